#include "ui/BrowserCellGeometry.h"

#include <algorithm>
#include <cmath>

namespace vexil {

namespace {

constexpr int32_t kBorderInset = 3;

int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

Rect MakeRect(int64_t top, int64_t left, int64_t bottom, int64_t right)
{
    return Rect{Clamp16(top), Clamp16(left), Clamp16(bottom), Clamp16(right)};
}

Rect Intersect(const Rect& a, const Rect& b)
{
    Rect r = MakeRect(std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                      std::min(a.right, b.right));
    // An empty result keeps its place but has no area.
    r.bottom = std::max(r.bottom, r.top);
    r.right = std::max(r.right, r.left);
    return r;
}

} // namespace

bool IsStripeColor(const RGBColor& color)
{
    return !(color.red == 0xFFFF && color.green == 0xFFFF && color.blue == 0xFFFF);
}

BBrowserDrawInfo MakeDrawInfo(bool border, bool verticalScrollBar, bool horizontalScrollBar, const RGBColor* rowColor,
                              int32_t scrollBarWidth, int16_t headerHeight)
{
    BBrowserDrawInfo info;
    info.hasBorder = border;
    info.hasVerticalScrollBar = verticalScrollBar;
    info.hasHorizontalScrollBar = horizontalScrollBar;
    info.hasRowColor = rowColor && IsStripeColor(*rowColor);
    if (rowColor)
        info.rowColor = *rowColor;
    info.scrollBarWidth = scrollBarWidth;
    info.headerHeight = headerHeight;
    info.bottomInset = (border ? kBorderInset : 1) + (horizontalScrollBar ? scrollBarWidth : 0);
    info.topInset = headerHeight + (border ? kBorderInset : 0);
    info.rightInset = -(verticalScrollBar ? scrollBarWidth : 0) - (border ? kBorderInset : 0);
    return info;
}

Rect CellClipRect(const BBrowserDrawInfo& info, const Rect& cell, const Rect& list)
{
    return MakeRect(std::max<int64_t>(cell.top, int64_t(list.top) + info.topInset), int64_t(cell.left) - 12,
                    std::min<int64_t>(int64_t(cell.bottom) + 1, int64_t(list.bottom) - info.bottomInset),
                    std::min<int64_t>(int64_t(cell.right) + 13, int64_t(list.right) + info.rightInset));
}

int16_t ResolveCellAlignment(int16_t alignment, int16_t headerJustification)
{
    if (alignment != kCellAlignFromHeader)
        return alignment;
    return headerJustification == -1 ? kCellAlignRight : headerJustification;
}

Rect CellIconRect(const Rect& cell, const Rect& clip, int32_t rowHeight, int32_t listTop)
{
    const int32_t side = rowHeight - 4;
    const bool underHeader = clip.bottom - clip.top < rowHeight && clip.top - listTop <= 25;
    const int64_t top = underHeader ? int64_t(cell.bottom) - rowHeight + 2 : int64_t(clip.top) + 2;
    return MakeRect(top, cell.left, top + side, int64_t(cell.left) + side);
}

Rect CellTextRect(const Rect& cell, const Rect& clip, const Rect* inset, bool icon, int32_t rowHeight)
{
    int64_t top = int64_t(cell.top) + kCellTextTop;
    int64_t left = cell.left;
    int64_t bottom = cell.bottom;
    int64_t right = cell.right;
    if (inset)
    {
        top += inset->top;
        left += inset->left;
        bottom += inset->bottom;
        right += inset->right;
    }
    if (icon)
        left += int64_t(1.5 * (rowHeight - 4));
    return Intersect(MakeRect(top, left, bottom, right), clip);
}

int32_t RowHeightForText(int32_t textHeight)
{
    return kCellTextTop + std::max(textHeight, 0) + 1;
}

int32_t ProgressCellValue(double fraction)
{
    if (std::isnan(fraction))
        return 0;
    const double scaled = std::trunc(fraction * kProgressCellMaximum);
    return int32_t(std::clamp(scaled, 0.0, double(kProgressCellMaximum)));
}

std::vector<StripeRect> EmptyAreaStripes(const StripeLayout& layout, int32_t right)
{
    std::vector<StripeRect> stripes;
    if (layout.rowHeight <= 0)
        return stripes;
    const int32_t lastRow = std::max(layout.visibleHeight - 2, 0) / layout.rowHeight + 1;
    const bool shortRows = layout.itemCount < lastRow;
    const bool shortColumns = layout.columnsWidth < layout.visibleWidth;
    if (!shortRows && !shortColumns)
        return stripes;
    const int32_t inset = layout.border ? kBorderInset : 0;
    const int64_t rowsTop = int64_t(layout.headerHeight) + inset;
    if (shortColumns)
    {
        const int32_t first = std::max(layout.scrollTop, 0) / layout.rowHeight;
        const int64_t stripeLeft = int64_t(layout.columnsWidth) + inset;
        for (int32_t row = first | 1; row <= first + lastRow && row < layout.itemCount; row += 2)
        {
            const int64_t top = rowsTop + int64_t(row) * layout.rowHeight - layout.scrollTop;
            stripes.push_back({row, MakeRect(top, stripeLeft, top + layout.rowHeight, right)});
        }
    }
    for (int32_t row = std::max(layout.itemCount, 0) | 1; row <= lastRow; row += 2)
    {
        const int64_t top = rowsTop + int64_t(row) * layout.rowHeight;
        stripes.push_back({row, MakeRect(top, inset, top + layout.rowHeight, right)});
    }
    return stripes;
}

Rect PopUpArrowRect(const Rect& cell)
{
    return MakeRect(int64_t(cell.top) + 5, int64_t(cell.right) - 6, cell.bottom, cell.right);
}

std::vector<Point> GuideLinePath(const Rect& cell, const Rect& clip, bool firstColumn)
{
    constexpr int32_t kGuideIndent = 12;
    const int16_t left = Clamp16(int64_t(cell.left) + kGuideIndent);
    const int16_t right = Clamp16(int64_t(cell.right) - kGuideIndent);
    const int16_t textTop = Clamp16(int64_t(cell.top) + 2);
    std::vector<Point> path{Point{Clamp16(int64_t(textTop) - 2), left}, Point{cell.bottom, left},
                            Point{cell.bottom, right}};
    if (!firstColumn)
        path.push_back(Point{clip.top, clip.left});
    return path;
}

CellPopUp DecideCellPopUp(int32_t selectedCount, uint8_t flag, bool clickOnSelectedRow, bool windowActive)
{
    if (selectedCount != 1)
        return CellPopUp::NotHandled;
    return flag == 0 && clickOnSelectedRow && windowActive ? CellPopUp::Show : CellPopUp::Ignored;
}

Point CellPopUpOrigin(const Rect& globalCell)
{
    return Point{globalCell.top, Clamp16(int64_t(globalCell.left) - 21)};
}

uint16_t CellPopUpResult(uint16_t chosen, uint16_t current) { return chosen == current ? 0 : chosen; }

} // namespace vexil
