#pragma once
// The drawing a window does for its list's custom cells ('BrCD'), and the stripes
// the list paints over its empty area. Cell rectangles are in the coordinates of
// the painter the list draws its rows with (BBrowser::GetCurrentDrawContext during
// 'BrCD'). Every function leaves the painter's state as it found it. Main thread only.

#include "foundation/BCFString.h"
#include "ui/BBrowser.h"
#include "ui/BrowserCellGeometry.h"

#include <QColor>
#include <QStyleOptionProgressBar>

class QPainter;

namespace vexil {

// Fills info from the list (border, scroll bars, stripe colour, header height and
// the insets that follow); answers the border flag.
bool GetCustomDrawInfo(const BBrowser& list, BBrowserDrawInfo& info);

// The list's rectangle in the coordinates of its rows (the header lies above 0).
Rect ListRectInRowCoordinates(const BBrowser& list);

// Where a cell may paint (see CellClipRect); without info, from the list's own metrics.
Rect GetCellClipRect(const BBrowser& list, const BBrowserDrawInfo* info, const Rect& cell);

// A cell background request. Without info the list's own metrics serve, and the
// plain list background is painted only when the list has a border.
struct CellBackground
{
    BBrowser* list = nullptr;
    const BBrowserDrawInfo* info = nullptr;
    Rect cell;
    DataBrowserItemID item = 0;
    bool selected = false;
    // The caller's view of the list's activity (usually the application's).
    bool active = false;
    // Paints the whole cell when given; else odd rows get the stripe colour.
    const RGBColor* background = nullptr;
};

// Paints a cell background with the selection over it (one pixel row short). While
// the list's 'SkpB' count is above 0 it is lowered by one and nothing is painted.
// True when the selection was painted in the active colour (the text then goes white).
bool DrawCellBackground(QPainter& painter, const CellBackground& request);

// The theme font id that stands for the painter's current font.
inline constexpr int16_t kCellFontCurrent = 200;

// A text cell request; pointers may be null for "none".
struct TextCell
{
    BBrowser* list = nullptr;
    const BBrowserDrawInfo* info = nullptr;
    BCFString text;
    Rect cell;
    DataBrowserItemID item = 0;
    DataBrowserPropertyID column = 0;
    DataBrowserItemState state = kDataBrowserItemNoState;
    // 0 left, 1 centre, 2 right, kCellAlignFromHeader the column header's.
    int16_t alignment = kCellAlignLeft;
    const RGBColor* textColor = nullptr;
    const RGBColor* background = nullptr;
    bool popUpArrow = false;
    IconRef icon;
    // kCellFontCurrent uses the painter's font; any other value the list's font.
    int16_t themeFontID = kCellFontCurrent;
    // Offsets added to the text rectangle's top, left, bottom and right.
    const Rect* textInset = nullptr;
};

// Background, then the optional icon, the text (one line, truncated at the end when
// left-aligned and in the middle otherwise) and the optional pop-up arrow.
void DrawTextCell(QPainter& painter, const TextCell& request);

// DrawTextCell from the list's own metrics, aligned as the column's header, without
// a text inset.
void DrawTextCellFlipped(QPainter& painter, BBrowser& list, const BCFString& text, const Rect& cell,
                         DataBrowserItemID item, DataBrowserPropertyID column, DataBrowserItemState state,
                         const RGBColor* textColor, const RGBColor* background, bool popUpArrow, IconRef icon,
                         int16_t themeFontID);

// A text cell that belongs to no particular row (painted as an even row), with an
// optional guide line (GuideLinePath); pointers may be null for "none".
struct TextCellQD
{
    BBrowser* list = nullptr;
    Rect cell;
    DataBrowserItemState state = kDataBrowserItemNoState;
    BCFString text;
    const RGBColor* textColor = nullptr;
    const RGBColor* background = nullptr;
    const RGBColor* guideLineColor = nullptr;
    DataBrowserPropertyID column = 0;
    bool popUpArrow = false;
};

// The text colour of a TextCellQD: the given one; else white for a selected item in
// the front, non-floating window of the active application; else black.
QColor TextCellQDColor(const TextCellQD& request);
// Background, the text in the painter's font aligned as the column's header, the
// optional pop-up arrow and the optional guide line.
void DrawTextCellQD(QPainter& painter, const TextCellQD& request);

// The bar a progress cell shows: 3 pixels below the cell's top to 4 above its
// bottom, range 0 ... 100000, value ProgressCellValue(fraction).
QStyleOptionProgressBar ProgressCellOption(const BBrowser& list, const Rect& cell, double fraction);
// Background, then the bar, clipped to the cell.
void DrawProgressCell(QPainter& painter, BBrowser& list, const Rect& cell, DataBrowserItemID item,
                      DataBrowserItemState state, double fraction);

// The empty-area stripes (EmptyAreaStripes) in the stripe colour (white without
// one), on a painter over the list's rows area.
void PaintEmptyAreaStripes(QPainter& painter, const BBrowser& list);

} // namespace vexil
