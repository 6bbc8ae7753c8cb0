#pragma once
// The arithmetic of drawing a list's cells, free of any widget: the draw-info
// record, where a cell may paint, where its icon, text, pop-up arrow and guide line
// go, the alternate-row stripes of the empty area, the progress bar's value, and
// when and where a cell's pop-up menu opens. Rectangles are in the
// list's own coordinates unless said otherwise.

#include "foundation/BRGBAColorRec.h"
#include "foundation/BStream.h"

#include <cstdint>
#include <vector>

// What a window's cell drawing needs of its list, taken once per draw.
struct BBrowserDrawInfo
{
    uint8_t hasBorder = 0;
    uint8_t hasVerticalScrollBar = 0;
    uint8_t hasHorizontalScrollBar = 0;
    // The stripe colour is set and not white.
    uint8_t hasRowColor = 0;
    int32_t scrollBarWidth = 0;
    int16_t headerHeight = 0;
    RGBColor rowColor;
    // 3 with a border, else 1; plus the scroll-bar width with a horizontal scroll bar.
    int32_t bottomInset = 0;
    // Header height, plus 3 with a border.
    int32_t topInset = 0;
    // Minus the scroll-bar width with a vertical scroll bar, minus 3 more with a border.
    int32_t rightInset = 0;
};

namespace vexil {

// Alignments of a text cell; kCellAlignFromHeader takes the column header's.
inline constexpr int16_t kCellAlignLeft = 0;
inline constexpr int16_t kCellAlignCentre = 1;
inline constexpr int16_t kCellAlignRight = 2;
inline constexpr int16_t kCellAlignFromHeader = -99;
// The range of a progress cell's bar.
inline constexpr int32_t kProgressCellMaximum = 100000;

// The list's side of the draw info; rowColor null (or white) means no stripes.
BBrowserDrawInfo MakeDrawInfo(bool border, bool verticalScrollBar, bool horizontalScrollBar, const RGBColor* rowColor,
                              int32_t scrollBarWidth, int16_t headerHeight);
// True for a colour that stripes: not all three components 0xFFFF.
bool IsStripeColor(const RGBColor& color);

// Where a cell may paint: 12 pixels left and 13 right of it (the gaps between
// columns), one row lower, never above the header nor past the border or scroll
// bars of the list's rectangle list.
Rect CellClipRect(const BBrowserDrawInfo& info, const Rect& cell, const Rect& list);

// The alignment to draw with: kCellAlignFromHeader becomes the header's
// justification (flush right, -1, becoming 2); others are kept.
int16_t ResolveCellAlignment(int16_t alignment, int16_t headerJustification);

// The square of a cell icon (side row height - 4) at the cell's left, 2 below the
// clip's top; when the clip is shorter than a row and starts at most 25 pixels below
// the list's top (the row slides under the header) it keeps its place in the row.
Rect CellIconRect(const Rect& cell, const Rect& clip, int32_t rowHeight, int32_t listTop);

// The text rectangle: the cell with its top kCellTextTop lower, moved by inset's four
// offsets when given, its left 1.5 x icon side further right with an icon, clipped to clip.
inline constexpr int32_t kCellTextTop = 2;
Rect CellTextRect(const Rect& cell, const Rect& clip, const Rect* inset, bool icon, int32_t rowHeight);
// The least row height that shows a line of text of that height (ascent plus descent)
// whole in a cell: the text starts kCellTextTop below the row's top, and the row's
// last pixel row parts it from the next (a selection leaves it unpainted). 18 for
// the standard font's 15.
int32_t RowHeightForText(int32_t textHeight);

// The value of a progress cell's bar for fraction: trunc(fraction x 100000) within
// 0 ... 100000 (NaN gives 0).
int32_t ProgressCellValue(double fraction);

// Where a cell's pop-up arrow goes: from 5 below the cell's top and 6 left of its
// right edge to the cell's bottom-right corner.
Rect PopUpArrowRect(const Rect& cell);

// The guide line of a text cell, as the corners of one polyline: from 12 inside the
// cell's left edge, 2 above the text (whose top is 2 below the cell's), down to the
// cell's bottom, along it to 12 inside the right edge; a column that is not the first
// adds one more segment from there to clip's top-left corner.
std::vector<Point> GuideLinePath(const Rect& cell, const Rect& clip, bool firstColumn);

// What a click on a cell's pop-up menu does, given the list's state.
enum class CellPopUp
{
    // Not exactly one item selected: handled is set false, nothing pops up.
    NotHandled,
    // Exactly one, but the click or the window does not qualify: handled stays as the
    // caller set it, nothing pops up.
    Ignored,
    // The menu pops up; handled is set true.
    Show,
};
// flag must be 0 for the menu to pop up.
CellPopUp DecideCellPopUp(int32_t selectedCount, uint8_t flag, bool clickOnSelectedRow, bool windowActive);
// Where the menu pops up: at the cell's top, 21 pixels left of its left edge
// (global coordinates in, global out).
Point CellPopUpOrigin(const Rect& globalCell);
// The item reported: the chosen one, or 0 when nothing or the current item was chosen.
uint16_t CellPopUpResult(uint16_t chosen, uint16_t current);

// What the empty-area stripes depend on, in pixels.
struct StripeLayout
{
    int32_t visibleHeight = 0;
    int32_t visibleWidth = 0;
    int32_t rowHeight = 0;
    int32_t columnsWidth = 0;
    int32_t itemCount = 0;
    int32_t scrollTop = 0;
    int32_t headerHeight = 0;
    bool border = false;
};

// One stripe: the row it belongs to and where it is painted (list coordinates,
// right edge at `right` = the list's width minus its right inset).
struct StripeRect
{
    int32_t row = 0;
    Rect bounds;
};

// The stripes the list paints over its empty area after the rows are drawn: odd
// rows right of the last column when the columns end short of the width, and odd
// rows below the last item down to (visible height - 2) / row height + 1. Empty
// when the rows and columns fill the area.
std::vector<StripeRect> EmptyAreaStripes(const StripeLayout& layout, int32_t right);

} // namespace vexil
