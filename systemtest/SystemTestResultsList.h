#pragma once
// The results list of a system test as text: its columns and titles, the
// text of each cell, the multi-key sort with the totals row kept last, and
// the rows the list copies. The results window draws what these give.

#include "foundation/BBrowserSortKeys.h"
#include "foundation/BCFString.h"
#include "systemtest/CSystemTestEngine.h"
#include "systemtest/CSystemTestResultsFormatRec.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSystemTestItemSummaryRec;

namespace vexil {
// List property codes: 'COLA' the rank, 'COLB' + i results column i.
inline constexpr uint32_t kResultsRankColumn = FourCharCode("COLA");
inline constexpr uint32_t kResultsFirstColumn = FourCharCode("COLB");
// The highest results column index.
inline constexpr int32_t kResultsLastColumn = 22;
} // namespace vexil

// A cell's text and whether it shows in dark red.
struct SystemTestResultsCell
{
    BCFString text;
    bool red = false;
};

// The short (header) or long (report) title of column -1..22; "" for the
// indices that are no column (3, 7, 11, 14, 19) and any other value.
BCFString GetSystemTestResultsColumnTitle(int32_t column, bool longTitle);

// The text of column column for entry: rank is the entry's row in the current
// order (from 1; "AVG" on the totals row). On the totals row zero amounts and
// the position and last-day cells are blank; counts still show.
SystemTestResultsCell GetCellText(const CSystemTestItemSummaryRec& entry, int32_t column, int32_t rank,
                                  int32_t testType, const CSystemTestResultsFormatRec& format);

// Orders two entries by one column: the display name (optimise runs: the
// parameter values, position by position), an integer or an amount; rank and
// unknown columns leave all entries equal. Descending reverses.
class CSystemTestItemSummaryRecSorter
{
public:
    CSystemTestItemSummaryRecSorter(int32_t column, bool descending, int32_t testType)
        : mColumn(column), mDescending(descending), mTestType(testType)
    {
    }
    bool operator()(const std::shared_ptr<CSystemTestItemSummaryRec>& a,
                    const std::shared_ptr<CSystemTestItemSummaryRec>& b) const;

private:
    int32_t mColumn;
    bool mDescending;
    int32_t mTestType;
};

// Sorts entries by keys (primary first, ties by the next, stable), a trailing
// totals row dropped first and totals appended last. Without keys or entries
// nothing changes.
void SortItems(CSystemTestSummaryList& entries, const BBrowserSortKeys& keys, int32_t testType,
               const std::shared_ptr<CSystemTestItemSummaryRec>& totals);

// The list as rows of cell texts for the columns in their shown order
// (indices -1..22), the titles first when asked; one row per entry, the
// totals row included.
std::vector<std::vector<BCFString>> BuildTableRows(const CSystemTestSummaryList& entries,
                                                   const std::vector<int32_t>& columns, int32_t testType,
                                                   const CSystemTestResultsFormatRec& format, bool withTitles);
