#pragma once
// How a portfolio's list is cut into printed pages: column groups that fit the
// page width, rows per page below the title band and the column titles, and the
// order of the pages (across the column groups first, then down the row blocks).

#include <cstdint>
#include <utility>
#include <vector>

namespace vexil {

// Height of the title band at the top of every page, in points.
inline constexpr int32_t kPortfolioPrintTitleBand = 40;

// The columns (widths in display order) in groups [first, end): a group ends at
// the column where the running width reaches or passes pageWidth, except that a
// group of more than one column that passes it leaves its last column to the next
// group; every group holds at least one column, so a column wider than the page
// stands alone.
std::vector<std::pair<int32_t, int32_t>> GroupPortfolioPrintColumns(const std::vector<int32_t>& widths,
                                                                    int32_t pageWidth);
// (pageHeight - band - rowHeight) / rowHeight, at least 1: a page too short for one
// row still prints one.
int32_t CountPortfolioPrintRows(int32_t pageHeight, int32_t rowHeight);
// (items / rowsPerPage + 1) x groups: a count that is an exact multiple of
// rowsPerPage ends with a block of the headings only.
int32_t CountPortfolioPrintPages(int32_t items, int32_t rowsPerPage, int32_t groups);

} // namespace vexil
