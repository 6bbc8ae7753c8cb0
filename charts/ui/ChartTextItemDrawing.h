#pragma once
// Drawing of one chart text item: its text block, enclosure with an optional pointer,
// and symbol, placed against its anchor (a date and price, or a pixel position). The
// text-item view, the trade markers and the text-item tracking all draw through it.

#include "containers/BVector.h"
#include "ui/BTextLayout.h"
#include "ui/QtPlatformTypes.h"

#include <QPainterPath>

#include <cstdint>
#include <memory>

class CChartTextItem;
class CChartYAxisRec;
class CIndicatorData;
class StCGContext;
struct BRGBAColorRec;

namespace vexil {
class ChartSelectionLayer;
}

// A text style kept between draws while its size stays the same.
struct ChartTextStyleCache
{
    int16_t size = 0;
    ATSUStyle style;
    const ATSUStyle& For(int32_t fontSize);
};

// The rectangles of the last draw, in the context's coordinates; all zero when
// nothing was drawn.
struct ChartTextItemRects
{
    HIRect bounds;
    HIRect enclosure;
    HIRect symbol;
};

// True when the series has no line or no valid range, the pane is under 12 px, the
// visible range is empty, there are no positions or axis, or the axis range is 0;
// otherwise !shown.
bool IsTextItemUndrawable(float paneHeight, bool shown, const CIndicatorData& data, const BVector<float>* xPositions,
                          int32_t firstVisible, int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis);

// Where a drawn item goes: exactly at its anchor (a placed item, which may stand
// partly outside its pane), or moved the least needed to be whole inside the frame
// (a trade marker's caption, which the user cannot move into view).
enum class TextItemFit
{
    AtAnchor,
    InsideFrame
};

// Draws item in the plotting area frame (y downwards) and reports its rectangles.
// selected: a soft shadow on a light background, 70 % opacity on a dark one. Flags:
// 2 black-and-white printing (white fills, black frames and text unless the item has
// its own text colour). With a layer a selected item's shadowed picture is kept there
// and painted again while it still fits; the rectangles are reported either way.
// fit InsideFrame keeps the whole item inside the frame's drawn area.
void DrawChartTextItem(StCGContext& context, const HIRect& frame, bool selected, bool shown,
                       const CIndicatorData& data, const BVector<float>* xPositions, int32_t firstVisible,
                       int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                       const BRGBAColorRec& background, const CChartTextItem& item, ChartTextItemRects& rects,
                       ChartTextStyleCache& textStyle, ChartTextStyleCache& symbolStyle, int32_t flags,
                       vexil::ChartSelectionLayer* layer = nullptr, TextItemFit fit = TextItemFit::AtAnchor);

// The closed outline of an enclosure with its pointer (7 up, 8 down, 9 left, 10
// right); rounded corners of radius 3 when asked. The caller fills or strokes it.
QPainterPath AddTextItemBubblePath(const HIRect& enclosure, bool rounded, int16_t pointerType, float pointerLength);
