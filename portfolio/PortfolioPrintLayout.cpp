/*
 * Plain arithmetic for cutting a list into printed pages: columns per group, rows per page, and
 * the page total from both.
 */
#include "portfolio/PortfolioPrintLayout.h"

#include <algorithm>

namespace vexil {

// Widths 100, 200 and 300 on a page of 350 give [0, 2) and [2, 3). No columns give no groups.
std::vector<std::pair<int32_t, int32_t>> GroupPortfolioPrintColumns(const std::vector<int32_t>& widths,
                                                                    int32_t pageWidth)
{
    std::vector<std::pair<int32_t, int32_t>> groups;
    const int32_t count = int32_t(widths.size());
    int32_t first = 0;
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        sum += widths[size_t(i)];
        if (sum > pageWidth && i > first) {
            // The column that overflows starts the next group.
            groups.emplace_back(first, i);
            first = i;
            sum = widths[size_t(i)];
        }
        // Also closes a column just carried over that fills the page by itself.
        if (sum >= pageWidth || i == count - 1) {
            groups.emplace_back(first, i + 1);
            first = i + 1;
            sum = 0;
        }
    }
    return groups;
}

int32_t CountPortfolioPrintRows(int32_t pageHeight, int32_t rowHeight)
{
    if (rowHeight <= 0)
        return 1;
    // Height 700 with rows of 20 gives (700 - 40 - 20) / 20 = 32.
    return std::max(1, (pageHeight - kPortfolioPrintTitleBand - rowHeight) / rowHeight);
}

int32_t CountPortfolioPrintPages(int32_t items, int32_t rowsPerPage, int32_t groups)
{
    // With 32 rows a page and 2 groups, 64 items give (2 + 1) x 2 = 6 pages.
    return (std::max(items, 0) / std::max(rowsPerPage, 1) + 1) * groups;
}

} // namespace vexil
