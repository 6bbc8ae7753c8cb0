#pragma once
// The arithmetic of the typed list templates, free of any widget and of the record
// type: how a vector-backed list follows its vector's size, how rows of such a
// list compare, and when looking records up pays for sorting them first.

#include <cstdint>
#include <vector>

namespace vexil {

// What a vector-backed list holding the ids 1 ... current must do to hold 1 ... wanted.
struct BrowserRefreshPlan
{
    // The row count changes, so the selection does not survive.
    bool clearSelection = false;
    // The vector became empty: every row goes.
    bool removeAll = false;
    // Ids firstID ... lastID are added (when adding) or removed; none when firstID > lastID.
    bool adding = false;
    uint32_t firstID = 1;
    uint32_t lastID = 0;
};

// The plan for current rows (negative counts as 0) and wanted elements (likewise):
// nothing but a redraw when they are equal.
BrowserRefreshPlan PlanBrowserRefresh(int32_t current, int32_t wanted);

// The ids firstID ... lastID in order; empty when firstID > lastID.
std::vector<uint32_t> SerialItemIDs(uint32_t firstID, uint32_t lastID);

// Whether rows of a vector-backed list come in the order item1, item2: the ids are
// the positions in the vector, read backwards when the column is not 0 and the stored
// order is descending (2), or the column is 0 and it is not.
bool VectorRowPrecedes(uint32_t item1, uint32_t item2, uint32_t column, int32_t storedOrder);

// Whether finding recordCount records among elementCount elements sorts the records
// first (more than 200 elements and more than a tenth of them asked for) rather than
// searching the vector once per record.
bool UseSortedRecordLookup(int32_t elementCount, int32_t recordCount);

} // namespace vexil
