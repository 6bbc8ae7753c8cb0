/*
 * Computes column widths, print pages, scroll limits and the next row or column for a list from
 * plain numbers, without keeping state between calls. Column fitting works in two passes, a
 * proportional one and one that hands out what rounding and bounds left over. The scroll limits
 * build on the visible sizes of the same metrics. Sums and products that could outgrow 32 bits are
 * formed in 64 bits.
 */
#include "ui/BrowserGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace vexil {

// For example, widths 100 and 200, both with the range 50 to 250, and target 400: the shares of
// the missing 100 are 33 and 66, giving 133 and 250 after clamping. The remaining 17 goes to the
// first column, so the result is 150 and 250.
std::vector<int32_t> FitColumnWidths(const std::vector<BrowserColumnSpan>& columns, int32_t target)
{
    std::vector<int32_t> widths;
    widths.reserve(columns.size());
    int64_t current = 0;
    int64_t resizableSum = 0;
    for (const BrowserColumnSpan& c : columns) {
        widths.push_back(c.width);
        current += c.width;
        if (c.IsResizable())
            resizableSum += c.width;
    }
    if (columns.empty() || current == target)
        return widths;
    const int64_t difference = target - current;
    // Columns of width 0 get no proportional share; the second pass still reaches them.
    if (resizableSum != 0) {
        for (size_t i = 0; i < columns.size(); ++i) {
            const BrowserColumnSpan& c = columns[i];
            if (!c.IsResizable())
                continue;
            const int64_t share = int64_t(c.width) * difference / resizableSum;
            // IsResizable guarantees minimum < maximum, which clamp needs. A width that began
            // outside its range is pulled into it here, and the remainder below accounts for that.
            widths[i] = int32_t(std::clamp<int64_t>(c.width + share, c.minimum, c.maximum));
        }
    }
    int64_t remainder = target - std::accumulate(widths.begin(), widths.end(), int64_t(0));
    for (size_t i = 0; i < columns.size() && remainder != 0; ++i) {
        const BrowserColumnSpan& c = columns[i];
        if (!c.IsResizable())
            continue;
        int64_t step = 0;
        if (remainder > 0)
            step = std::min<int64_t>(remainder, c.maximum - widths[i]);
        else
            step = -std::min<int64_t>(-remainder, widths[i] - c.minimum);
        // Skips a column already at its bound, and one lying beyond it, whose step would have the
        // wrong sign.
        if ((remainder > 0 && step <= 0) || (remainder < 0 && step >= 0))
            continue;
        widths[i] += int32_t(step);
        remainder -= step;
    }
    return widths;
}

// Widths 60, 50, 120 on a page of 100 give (0,0), (1,1), (2,2): 60 + 50 is too wide, and 120 fills
// a page alone.
std::vector<std::pair<uint32_t, uint32_t>> SplitColumnsIntoPages(const std::vector<int32_t>& widths,
                                                                int32_t pageWidth)
{
    std::vector<std::pair<uint32_t, uint32_t>> pages;
    if (widths.empty())
        return pages;
    uint32_t first = 0;
    int64_t running = 0;
    for (uint32_t i = 0; i < widths.size(); ++i) {
        running += widths[i];
        // The test i > first keeps an overwide column at the start of a page from closing an empty
        // page before it.
        if (running > pageWidth && i > first) {
            // The column does not fit beside the others: it opens the next page.
            pages.emplace_back(first, i - 1);
            first = i;
            running = widths[i];
        }
        if (running >= pageWidth) {
            pages.emplace_back(first, i);
            first = i + 1;
            running = 0;
        }
    }
    if (first < widths.size())
        pages.emplace_back(first, uint32_t(widths.size() - 1));
    return pages;
}

bool IsNearColumnDivider(const std::vector<int32_t>& widths, int32_t x)
{
    int64_t edge = 0;
    for (int32_t w : widths) {
        edge += w;
        // The left edge of the first column, 0, is not tested.
        if (std::llabs(int64_t(x) - edge) <= 3)
            return true;
    }
    return false;
}

int32_t BrowserMetrics::VisibleHeight() const
{
    // Height 300 and header 17 without a horizontal bar give 277 with a border and 284 without.
    int32_t h = controlHeight - headerHeight - 6 - (horizontalScrollBar ? scrollBarWidth : 0);
    if (!border)
        h += 7;
    return h;
}

int32_t BrowserMetrics::VisibleWidth() const
{
    // Unlike AvailableWidth, this deducts the scroll bar's width whether or not the bar is shown.
    return controlWidth - scrollBarWidth - (border ? 6 : 0);
}

int32_t BrowserMetrics::AvailableWidth() const
{
    return controlWidth - (verticalScrollBar ? scrollBarWidth : 0) - (border ? 6 : 0);
}

int32_t BrowserMetrics::OptimalWidth() const
{
    return columnsWidth + (verticalScrollBar ? scrollBarWidth : 0) + (border ? 6 : 0);
}

int32_t BrowserMetrics::MaxScrollTop() const
{
    // 100 rows of 18 in a visible height of 277 give 1800 - 277 + 1 = 1524.
    const int64_t top = int64_t(itemCount) * rowHeight - VisibleHeight() + 1;
    return int32_t(std::clamp<int64_t>(top, 0, INT32_MAX));
}

int32_t BrowserMetrics::MaxScrollLeft() const
{
    return std::max(0, columnsWidth - VisibleWidth());
}

std::optional<int32_t> RevealJumpTop(int32_t row, int32_t firstVisible, int32_t rowHeight)
{
    if (std::llabs(int64_t(row) - firstVisible) <= kRevealJumpRows)
        return std::nullopt;
    // Lands 3000 pixels above the row: row 5000 at height 18 gives 87000. Rows near the top clamp
    // to 0.
    const int64_t top = int64_t(row) * rowHeight - 3000;
    return int32_t(std::clamp<int64_t>(top, 0, INT32_MAX));
}

std::optional<int32_t> AdjacentRow(int32_t current, int32_t count, bool down, bool wrap)
{
    if (count < 2)
        return std::nullopt;
    // Without a valid current row, down starts at the first row and up at the last, whatever wrap
    // says.
    if (current < 0 || current >= count)
        return down ? 0 : count - 1;
    if (down) {
        if (current + 1 < count)
            return current + 1;
        return wrap ? std::optional<int32_t>(0) : std::nullopt;
    }
    if (current > 0)
        return current - 1;
    return wrap ? std::optional<int32_t>(count - 1) : std::nullopt;
}

int32_t NextEditablePosition(const std::vector<bool>& editable, int32_t current, bool backwards)
{
    const int32_t n = int32_t(editable.size());
    if (n < 2 || current < 0 || current >= n)
        return current;
    for (int32_t step = 1; step < n; ++step) {
        // Adding n keeps the dividend from going negative: from 0 backwards among 4 columns, step
        // 1 gives 3.
        const int32_t p = backwards ? (current - step + n) % n : (current + step) % n;
        if (editable[size_t(p)])
            return p;
    }
    return current;
}

} // namespace vexil
