#include "ui/BrowserCellDrawing.h"

#include "ui/BApplication.h"
#include "ui/PaletteShades.h"
#include "ui/QtPlatformTypes.h"
#include "ui/QtStrings.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

namespace vexil {

namespace {

constexpr OSType kSkipBackgroundsTag = FourCharCode("SkpB");

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QColor ToQColor(const RGBColor& c) { return QColor::fromRgba64(c.red, c.green, c.blue, 0xFFFF); }

QAbstractScrollArea* AreaOf(const BBrowser& list) { return qobject_cast<QAbstractScrollArea*>(list.GetControlRef()); }

// The offset of the rows area inside the list widget.
QPoint RowsOffset(const BBrowser& list)
{
    QAbstractScrollArea* area = AreaOf(list);
    return area ? area->viewport()->mapTo(area, QPoint(0, 0)) : QPoint(0, 0);
}

bool IsFloating(const QWidget& window) { return window.windowType() == Qt::Tool; }

// The active selection colour needs the caller's word and a window in front; with a
// draw-info record a sheet or a floating window in front of the list's window counts.
bool SelectionIsActive(const BBrowser& list, bool callerActive, bool withInfo)
{
    const QWidget* control = list.GetControlRef();
    if (!callerActive || !control)
        return false;
    QWidget* window = control->window();
    if (window->isActiveWindow() && !IsFloating(*window))
        return true;
    if (!withInfo)
        return false;
    const WindowClass windowClass = GetWindowClass(window);
    return windowClass == kSheetWindowClass || windowClass == kSheetAlertWindowClass || IsFloating(*window);
}

const QPalette& PaletteOf(const BBrowser& list)
{
    static const QPalette fallback;
    return list.GetControlRef() ? list.GetControlRef()->palette() : fallback;
}

Qt::Alignment HorizontalAlignment(int16_t alignment)
{
    return alignment == kCellAlignRight    ? Qt::AlignRight
           : alignment == kCellAlignCentre ? Qt::AlignHCenter
                                           : Qt::AlignLeft;
}

// One line, cut at the end when left-aligned and in the middle otherwise.
void DrawCellText(QPainter& painter, const QRect& rect, const BCFString& text, int16_t alignment, const QColor& color)
{
    const Qt::Alignment horizontal = HorizontalAlignment(alignment);
    const Qt::TextElideMode elide = horizontal == Qt::AlignLeft ? Qt::ElideRight : Qt::ElideMiddle;
    const QString shown = QFontMetrics(painter.font()).elidedText(ToQString(text), elide, rect.width());
    painter.setPen(color);
    painter.drawText(rect, int(horizontal | Qt::AlignTop | Qt::TextSingleLine), shown);
}

// A small down-pointing arrow in the cell's top-right corner, clipped to the cell.
void DrawPopUpArrow(QPainter& painter, const Rect& cell, const QColor& color)
{
    const Rect r = PopUpArrowRect(cell);
    painter.save();
    painter.setClipRect(ToQRect(cell), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const int mid = (r.top + r.bottom) / 2;
    painter.drawPolygon(QPolygon({QPoint(r.right - 7, mid - 2), QPoint(r.right, mid - 2), QPoint(r.right - 3, mid + 2)}));
    painter.restore();
}

// The colour under a cell's text: the cell's own background, the stripe of an odd
// row, or the list's base.
QColor CellFill(const BBrowser& list, const BBrowserDrawInfo& info, DataBrowserItemID item, const RGBColor* background)
{
    const QPalette& palette = PaletteOf(list);
    if (background)
        return ToQColor(*background);
    if (info.hasRowColor && list.GetItemRow(item) % 2 == 1)
        return StripeColour(palette, ToQColor(info.rowColor));
    return palette.color(QPalette::Active, QPalette::Base);
}

// Black or the colour asked for on a light palette. On a dark palette's dark rows
// the palette's text colour, and a colour asked for (a rise's green, a fall's red)
// in a shade light enough to read.
QColor CellTextColour(const BBrowser& list, const QColor& fill, const RGBColor* wanted)
{
    const QPalette& palette = PaletteOf(list);
    if (!IsDarkPalette(palette) || !IsDarkColour(fill))
        return wanted ? ToQColor(*wanted) : QColor(Qt::black);
    return LightenedToRead(wanted ? ToQColor(*wanted) : palette.color(QPalette::Active, QPalette::Text), fill);
}

} // namespace

bool GetCustomDrawInfo(const BBrowser& list, BBrowserDrawInfo& info)
{
    RGBColor rowColor;
    const bool hasRowColor = list.GetRowColor(rowColor);
    const QWidget* control = list.GetControlRef();
    const int32_t scrollBarWidth =
        control ? control->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, control) : 0;
    // The insets leave out the scroll bars that show: a list's bar shows only while
    // it has something to scroll, and the room of a hidden one holds rows.
    const auto* area = qobject_cast<const QAbstractScrollArea*>(control);
    const bool vertical =
        list.HasVerticalScrollBar() && area != nullptr && area->verticalScrollBar()->isVisibleTo(area);
    const bool horizontal =
        list.HasHorizontalScrollBar() && area != nullptr && area->horizontalScrollBar()->isVisibleTo(area);
    info = MakeDrawInfo(list.GetDrawBorder(), vertical, horizontal, hasRowColor ? &rowColor : nullptr, scrollBarWidth,
                        int16_t(list.GetHeaderBtnHeight()));
    return info.hasBorder != 0;
}

Rect ListRectInRowCoordinates(const BBrowser& list)
{
    const QWidget* control = list.GetControlRef();
    if (!control)
        return {};
    const QRect r = control->rect().translated(-RowsOffset(list));
    return Rect{int16_t(r.top()), int16_t(r.left()), int16_t(r.top() + r.height()), int16_t(r.left() + r.width())};
}

Rect GetCellClipRect(const BBrowser& list, const BBrowserDrawInfo* info, const Rect& cell)
{
    BBrowserDrawInfo own;
    if (!info)
    {
        GetCustomDrawInfo(list, own);
        info = &own;
    }
    return CellClipRect(*info, cell, ListRectInRowCoordinates(list));
}

bool DrawCellBackground(QPainter& painter, const CellBackground& request)
{
    BBrowser& list = *request.list;
    const int32_t skip = list.GetLongProperty(kSkipBackgroundsTag);
    if (skip > 0)
    {
        list.SetLongProperty(kSkipBackgroundsTag, skip - 1);
        return false;
    }
    BBrowserDrawInfo own;
    const BBrowserDrawInfo* info = request.info;
    if (!info)
    {
        GetCustomDrawInfo(list, own);
        info = &own;
    }
    const QPalette& palette = PaletteOf(list);
    QRect cell = ToQRect(request.cell);
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    const bool oddRow = list.GetItemRow(request.item) % 2 == 1;
    if (request.background)
        painter.fillRect(cell, ToQColor(*request.background));
    else if (info->hasRowColor && oddRow)
        painter.fillRect(cell, StripeColour(palette, ToQColor(info->rowColor)));
    else if (request.info || info->hasBorder)
        painter.fillRect(cell, palette.color(QPalette::Active, QPalette::Base));
    bool active = false;
    if (request.selected)
    {
        active = SelectionIsActive(list, request.active, request.info != nullptr);
        cell.setBottom(cell.bottom() - 1);
        painter.fillRect(cell, palette.color(active ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    }
    painter.restore();
    return active;
}

void DrawTextCell(QPainter& painter, const TextCell& request)
{
    BBrowser& list = *request.list;
    BBrowserDrawInfo own;
    const BBrowserDrawInfo* info = request.info;
    if (!info)
    {
        GetCustomDrawInfo(list, own);
        info = &own;
    }
    const int16_t alignment = ResolveCellAlignment(request.alignment, list.GetColumnJustification(request.column));

    CellBackground background{&list, request.info, request.cell, request.item,
                              request.state == kDataBrowserItemIsSelected, g_ApplicationIsFront, request.background};
    const bool white = DrawCellBackground(painter, background);

    const Rect clip = CellClipRect(*info, request.cell, ListRectInRowCoordinates(list));
    const int32_t rowHeight = list.GetRowHeight();
    painter.save();
    painter.setClipRect(ToQRect(clip), Qt::IntersectClip);
    if (request.icon)
    {
        painter.save();
        painter.setClipRect(ToQRect(request.cell), Qt::IntersectClip);
        const int32_t listTop = ListRectInRowCoordinates(list).top;
        request.icon->paint(&painter, ToQRect(CellIconRect(request.cell, clip, rowHeight, listTop)));
        painter.restore();
    }
    const QColor textColor =
        white ? QColor(Qt::white)
              : CellTextColour(list, CellFill(list, *info, request.item, request.background), request.textColor);
    if (request.themeFontID != kCellFontCurrent && list.GetControlRef())
        painter.setFont(list.GetControlRef()->font());
    const QRect textRect =
        ToQRect(CellTextRect(request.cell, clip, request.textInset, request.icon != nullptr, rowHeight));
    DrawCellText(painter, textRect, request.text, alignment, textColor);
    painter.restore();

    if (request.popUpArrow)
        DrawPopUpArrow(painter, request.cell, request.textColor ? ToQColor(*request.textColor) : textColor);
}

void DrawTextCellFlipped(QPainter& painter, BBrowser& list, const BCFString& text, const Rect& cell,
                         DataBrowserItemID item, DataBrowserPropertyID column, DataBrowserItemState state,
                         const RGBColor* textColor, const RGBColor* background, bool popUpArrow, IconRef icon,
                         int16_t themeFontID)
{
    TextCell request;
    request.list = &list;
    request.text = text;
    request.cell = cell;
    request.item = item;
    request.column = column;
    request.state = state;
    request.alignment = kCellAlignFromHeader;
    request.textColor = textColor;
    request.background = background;
    request.popUpArrow = popUpArrow;
    request.icon = icon;
    request.themeFontID = themeFontID;
    DrawTextCell(painter, request);
}

QColor TextCellQDColor(const TextCellQD& request)
{
    const BBrowser& list = *request.list;
    BBrowserDrawInfo info;
    GetCustomDrawInfo(list, info);
    const QColor fill = CellFill(list, info, kDataBrowserNoItem, request.background);
    if (request.textColor)
        return CellTextColour(list, fill, request.textColor);
    const bool selected = request.state == kDataBrowserItemIsSelected;
    return selected && SelectionIsActive(list, g_ApplicationIsFront, false) ? QColor(Qt::white)
                                                                            : CellTextColour(list, fill, nullptr);
}

void DrawTextCellQD(QPainter& painter, const TextCellQD& request)
{
    BBrowser& list = *request.list;
    CellBackground background{&list, nullptr, request.cell, kDataBrowserNoItem,
                              request.state == kDataBrowserItemIsSelected, g_ApplicationIsFront, request.background};
    DrawCellBackground(painter, background);
    const QColor textColor = TextCellQDColor(request);
    const Rect& c = request.cell;
    const int16_t alignment = ResolveCellAlignment(kCellAlignFromHeader, list.GetColumnJustification(request.column));
    painter.save();
    painter.setClipRect(ToQRect(c), Qt::IntersectClip);
    DrawCellText(painter, ToQRect(Rect{int16_t(c.top + 2), c.left, c.bottom, c.right}), request.text, alignment,
                 textColor);
    painter.restore();
    if (request.popUpArrow)
        DrawPopUpArrow(painter, c, textColor);
    if (request.guideLineColor)
    {
        DataBrowserTableViewColumnIndex position = 0;
        list.GetColumnPosition(request.column, position);
        const Rect clip = GetCellClipRect(list, nullptr, c);
        QPolygon line;
        for (const Point& p : GuideLinePath(c, clip, position == 0))
            line << QPoint(p.h, p.v);
        painter.save();
        painter.setClipRect(ToQRect(clip), Qt::IntersectClip);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(ToQColor(*request.guideLineColor));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
        painter.restore();
    }
}

QStyleOptionProgressBar ProgressCellOption(const BBrowser& list, const Rect& cell, double fraction)
{
    QStyleOptionProgressBar option;
    if (QWidget* control = list.GetControlRef())
        option.initFrom(control);
    option.rect = QRect(cell.left, cell.top + 3, cell.right - cell.left, (cell.bottom - 4) - (cell.top + 3));
    option.minimum = 0;
    option.maximum = kProgressCellMaximum;
    option.progress = ProgressCellValue(fraction);
    option.state |= QStyle::State_Horizontal;
    option.textVisible = false;
    return option;
}

void DrawProgressCell(QPainter& painter, BBrowser& list, const Rect& cell, DataBrowserItemID item,
                      DataBrowserItemState state, double fraction)
{
    CellBackground background{&list, nullptr, cell, item, state == kDataBrowserItemIsSelected, g_ApplicationIsFront,
                              nullptr};
    DrawCellBackground(painter, background);
    const QStyleOptionProgressBar option = ProgressCellOption(list, cell, fraction);
    painter.save();
    painter.setClipRect(ToQRect(cell), Qt::IntersectClip);
    QWidget* control = list.GetControlRef();
    QStyle* style = control ? control->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ProgressBar, &option, &painter, control);
    painter.restore();
}

void PaintEmptyAreaStripes(QPainter& painter, const BBrowser& list)
{
    StripeLayout layout;
    layout.visibleHeight = list.GetVisibleHeight();
    layout.visibleWidth = list.GetVisibleWidth();
    layout.rowHeight = list.GetRowHeight();
    layout.columnsWidth = list.GetColumnsWidth();
    // Every shown row, those under open containers included.
    layout.itemCount = list.GetItemCount(kDataBrowserItemAnyState, kDataBrowserNoItem, true);
    layout.scrollTop = int32_t(list.GetScrollTop());
    layout.headerHeight = list.GetHeaderBtnHeight();
    layout.border = list.GetDrawBorder();
    BBrowserDrawInfo info;
    GetCustomDrawInfo(list, info);
    const Rect listRect = ListRectInRowCoordinates(list);
    // The stripes are laid out from the list's top-left corner; the painter works in
    // the rows area, whose top-left lies at listRect's negated corner.
    const QPoint origin(listRect.left, listRect.top);
    const std::vector<StripeRect> stripes = EmptyAreaStripes(layout, listRect.right - listRect.left + info.rightInset);
    if (stripes.empty())
        return;
    const QColor color =
        info.hasRowColor ? StripeColour(PaletteOf(list), ToQColor(info.rowColor)) : PaletteOf(list).color(QPalette::Base);
    const QRect rowsArea(QPoint(listRect.left, listRect.top + info.topInset),
                         QPoint(listRect.right + info.rightInset - 1, listRect.bottom - info.bottomInset - 1));
    painter.save();
    painter.setClipRect(rowsArea, Qt::IntersectClip);
    for (const StripeRect& stripe : stripes)
        painter.fillRect(ToQRect(stripe.bounds).translated(origin), color);
    painter.restore();
}

} // namespace vexil
