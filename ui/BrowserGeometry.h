#pragma once
// The list control's arithmetic, free of any widget: column fitting and paging,
// header-divider hits, scroll limits, the far-reveal jump and row stepping.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vexil {

// One column as fitting sees it: its width and the range the user may give it.
struct BrowserColumnSpan
{
    int32_t width = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    // A column whose minimum is not below its maximum never changes.
    bool IsResizable() const { return minimum < maximum; }
};

// Widths that fill target: the difference shared by the resizable columns in
// proportion to their widths (truncated, clamped), then the remainder handed out in
// column order within the bounds. Fixed columns keep their widths; a remainder the
// bounds refuse stays unassigned.
std::vector<int32_t> FitColumnWidths(const std::vector<BrowserColumnSpan>& columns, int32_t target);

// Runs of consecutive columns (first, last position) whose widths fit pageWidth; a
// column wider than the page is a page of its own. Nothing for no columns.
std::vector<std::pair<uint32_t, uint32_t>> SplitColumnsIntoPages(const std::vector<int32_t>& widths,
                                                                int32_t pageWidth);

// True when the header position x lies within 3 pixels (inclusive) of the right edge
// of any column: such clicks would drag a divider.
bool IsNearColumnDivider(const std::vector<int32_t>& widths, int32_t x);

// What the scroll limits and rows area depend on, in pixels.
struct BrowserMetrics
{
    int32_t controlWidth = 0;
    int32_t controlHeight = 0;
    int32_t headerHeight = 0;
    int32_t rowHeight = 0;
    int32_t itemCount = 0;
    int32_t columnsWidth = 0;
    int32_t scrollBarWidth = 0;
    bool border = false;
    bool verticalScrollBar = false;
    bool horizontalScrollBar = false;

    int32_t VisibleHeight() const;
    int32_t VisibleWidth() const;
    int32_t AvailableWidth() const;
    int32_t OptimalWidth() const;
    // max(0, items x row height - visible height + 1).
    int32_t MaxScrollTop() const;
    // max(0, columns width - visible width).
    int32_t MaxScrollLeft() const;
};

// Rows further apart than this are reached by a direct jump before the reveal.
constexpr int32_t kRevealJumpRows = 1400;
// The top to jump to before revealing row, when it lies more than kRevealJumpRows
// from firstVisible; nullopt when the plain reveal suffices.
std::optional<int32_t> RevealJumpTop(int32_t row, int32_t firstVisible, int32_t rowHeight);

// The row SelectAdjacent moves to from current (-1: no selection) among count rows;
// nullopt when it does not move (fewer than two rows, or an end without wrap).
std::optional<int32_t> AdjacentRow(int32_t current, int32_t count, bool down, bool wrap);

// The position a Tab (backwards: Shift-Tab) reaches from current among the editable
// flags of the columns in position order; current when no other column is editable.
int32_t NextEditablePosition(const std::vector<bool>& editable, int32_t current, bool backwards);

} // namespace vexil
