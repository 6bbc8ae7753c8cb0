/*
 * Plans how a list of ids 1 to n follows its vector's size, and holds the order and lookup rules
 * for its rows. The functions keep no state.
 */
#include "ui/BrowserRecordSupport.h"

#include <algorithm>

namespace vexil {

BrowserRefreshPlan PlanBrowserRefresh(int32_t current, int32_t wanted)
{
    current = std::max(current, int32_t(0));
    wanted = std::max(wanted, int32_t(0));
    BrowserRefreshPlan plan;
    if (current == wanted)
        return plan;
    plan.clearSelection = true;
    if (wanted > current)
    {
        // From 5 to 8 rows this adds ids 6 to 8; from 8 to 5 the branch below removes the same
        // ids.
        plan.adding = true;
        plan.firstID = uint32_t(current) + 1;
        plan.lastID = uint32_t(wanted);
    }
    else if (wanted == 0)
        plan.removeAll = true;
    else
    {
        plan.firstID = uint32_t(wanted) + 1;
        plan.lastID = uint32_t(current);
    }
    return plan;
}

std::vector<uint32_t> SerialItemIDs(uint32_t firstID, uint32_t lastID)
{
    std::vector<uint32_t> ids;
    if (firstID > lastID)
        return ids;
    ids.reserve(size_t(lastID - firstID) + 1);
    // A 32-bit counter would wrap and never end when lastID is 0xFFFFFFFF.
    for (uint64_t id = firstID; id <= lastID; ++id)
        ids.push_back(uint32_t(id));
    return ids;
}

bool VectorRowPrecedes(uint32_t item1, uint32_t item2, uint32_t column, int32_t storedOrder)
{
    const bool descending = storedOrder == 2;
    if ((column != 0 && descending) || (column == 0 && !descending))
        return item2 < item1;
    return item1 < item2;
}

bool UseSortedRecordLookup(int32_t elementCount, int32_t recordCount)
{
    // Integer division: 205 elements need at least 21 records.
    return elementCount > 200 && recordCount > elementCount / 10;
}

} // namespace vexil
