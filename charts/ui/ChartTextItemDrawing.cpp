/*
 * Lays out and paints one chart text item: a text with an optional enclosure and pointer, plus an
 * optional symbol beside it. DrawChartTextItem first rules out items that cannot be shown, then
 * finds the anchor point, measures text and symbol into boxes around a local origin, and moves the
 * boxes to the anchor. It hands the final rectangles to the caller before any painting, then
 * paints enclosure, text and symbol in that order between the selection look's Begin and End. The
 * two style caches belong to the caller, so a font is rebuilt only when its size changes.
 */
#include "charts/ui/ChartTextItemDrawing.h"

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartValueScale.h"
#include "charts/TextItemGeometry.h"
#include "charts/ui/ChartViewDrawing.h"
#include "indicators/engine/CIndicatorData.h"
#include "ui/StCGContext.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr UniChar kLeftArrow = 0x2190;
constexpr UniChar kUpArrow = 0x2191;
constexpr UniChar kRightArrow = 0x2192;
constexpr UniChar kDownArrow = 0x2193;

HIRect ChartRectToHIRect(const vexil::ChartRect& r)
{
    return HIRect{HIPoint{r.x, r.y}, HISize{r.width, r.height}};
}

QRectF ToQRect(const vexil::ChartRect& r)
{
    return QRectF(r.x, r.y, r.width, r.height);
}

// The smallest rectangle that holds both; an empty rectangle still counts with its position.
vexil::ChartRect Union(const vexil::ChartRect& a, const vexil::ChartRect& b)
{
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width);
    const float bottom = std::max(a.y + a.height, b.y + b.height);
    return vexil::ChartRect{left, top, right - left, bottom - top};
}

QPointF Normalized(QPointF v)
{
    const double length = std::hypot(v.x(), v.y());
    // A zero vector stays zero instead of being divided by its length.
    return length > 0 ? v / length : QPointF();
}

// Qt has no arc through a corner: from the current point towards corner, a circular
// arc of radius tangent to both edges, ending on the way to next (as a cubic).
void AddArcToPoint(QPainterPath& path, QPointF corner, QPointF next, double radius)
{
    // Both unit vectors point away from the corner, so the angle between them is the corner's
    // inner angle.
    const QPointF d1 = Normalized(path.currentPosition() - corner);
    const QPointF d2 = Normalized(next - corner);
    // Rounding can push the product just past 1 or -1, where acos would return NaN.
    const double cosine = std::clamp(d1.x() * d2.x() + d1.y() * d2.y(), -1.0, 1.0);
    const double between = std::acos(cosine);
    // With the edges folded onto each other the tangent length would divide by almost zero, and on
    // a straight line there is no corner to round, so a plain line does for both.
    if (between < 1e-6 || std::fabs(between - M_PI) < 1e-6) {
        path.lineTo(corner);
        return;
    }
    // At a right angle with radius 3, tan(45 degrees) is 1, so the arc begins and ends 3 away from
    // the corner, and the handle is 4/3 * tan(22.5 degrees) * 3, about 1.66.
    const double tangent = radius / std::tan(between / 2.0);
    const QPointF t1 = corner + d1 * tangent;
    const QPointF t2 = corner + d2 * tangent;
    const double turn = M_PI - between;
    const double handle = 4.0 / 3.0 * std::tan(turn / 4.0) * radius;
    path.lineTo(t1);
    // The handles run from the tangent points back towards the corner, hence the minus signs.
    path.cubicTo(t1 - d1 * handle, t2 - d2 * handle, t2);
}

} // namespace

const ATSUStyle& ChartTextStyleCache::For(int32_t fontSize)
{
    // An empty family name marks a style not yet filled in, so the first call builds the font even
    // if the size happens to match. The reference returned stays the cache's own and changes when
    // another size is asked for, which is why text and symbol use separate caches.
    if (size != fontSize || style.family.GetLength() == 0) {
        size = int16_t(fontSize);
        style = vexil::ChartFont(float(fontSize));
    }
    return style;
}

bool IsTextItemUndrawable(float paneHeight, bool shown, const CIndicatorData& data, const BVector<float>* xPositions,
                          int32_t firstVisible, int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis)
{
    if (data.GetCount() == 0 || !data.IsValidRange() || paneHeight < 12.0f || firstVisible > lastVisible)
        return true;
    // The null tests come before the axis limits are read below, and DrawChartTextItem relies on
    // them when it uses xPositions and axis unchecked.
    if (xPositions == nullptr || xPositions->items.empty() || !axis)
        return true;
    // An axis with both limits at zero is taken as having no scale yet.
    if (axis->specs.maximum.Nearest() == 0.0 && axis->specs.minimum.Nearest() == 0.0)
        return true;
    return !shown;
}

QPainterPath AddTextItemBubblePath(const HIRect& enclosure, bool rounded, int16_t pointerType, float pointerLength)
{
    // The outline runs clockwise on screen from a point on the pointer's edge, round all four
    // corners and back to that edge, then out to the apex. The pointer type only selects the
    // starting edge: bottom for 8, left for 9, right for 10 and top otherwise.
    const vexil::ChartRect e{enclosure.origin.x, enclosure.origin.y, enclosure.size.width, enclosure.size.height};
    const vexil::BubblePointer pointer = TextItemBubblePointer(e, pointerType, pointerLength);
    const QPointF topLeft(e.x, e.y);
    const QPointF topRight(e.x + e.width, e.y);
    const QPointF bottomRight(e.x + e.width, e.y + e.height);
    const QPointF bottomLeft(e.x, e.y + e.height);
    // The corners in walking order, starting with the one past the pointer's end.
    std::array<QPointF, 4> corners{topRight, bottomRight, bottomLeft, topLeft};
    // Starting 4 from the corner leaves room for the corner arc, which begins 3 before it. An
    // enclosure at (0, 0) and 100 wide starts at (96, 0).
    QPointF start(e.x + e.width - 4.0f, e.y);
    switch (pointerType) {
    case 8:
        corners = {bottomLeft, topLeft, topRight, bottomRight};
        start = QPointF(e.x + 4.0f, e.y + e.height);
        break;
    case 9:
        corners = {topLeft, topRight, bottomRight, bottomLeft};
        start = QPointF(e.x, e.y + 4.0f);
        break;
    case 10:
        corners = {bottomRight, bottomLeft, topLeft, topRight};
        start = QPointF(e.x + e.width, e.y + e.height - 4.0f);
        break;
    default:
        break;
    }
    const QPointF baseFrom(pointer.baseFrom.x, pointer.baseFrom.y);
    QPainterPath path;
    path.moveTo(start);
    for (size_t i = 0; i < corners.size(); ++i) {
        // The last arc has to bend towards the pointer's base, as no further corner follows.
        const QPointF next = i + 1 < corners.size() ? corners[i + 1] : baseFrom;
        if (rounded)
            AddArcToPoint(path, corners[i], next, 3.0);
        else
            path.lineTo(corners[i]);
    }
    path.lineTo(baseFrom);
    path.lineTo(pointer.apex.x, pointer.apex.y);
    path.lineTo(pointer.baseTo.x, pointer.baseTo.y);
    // Closing joins the far end of the pointer's base to the starting point.
    path.closeSubpath();
    return path;
}

void DrawChartTextItem(StCGContext& context, const HIRect& frame, bool selected, bool shown,
                       const CIndicatorData& data, const BVector<float>* xPositions, int32_t firstVisible,
                       int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                       const BRGBAColorRec& background, const CChartTextItem& item, ChartTextItemRects& rects,
                       ChartTextStyleCache& textStyle, ChartTextStyleCache& symbolStyle, int32_t flags,
                       vexil::ChartSelectionLayer* layer, TextItemFit fit)
{
    // Cleared before the early returns, so an item that is not drawn leaves no old rectangles
    // behind for the hit test.
    rects = ChartTextItemRects{};
    const float h = frame.size.height;
    if (context.Get() == nullptr ||
        IsTextItemUndrawable(h, shown, data, xPositions, firstVisible, lastVisible, axis))
        return;

    // An unanchored item sits at a fixed offset from the frame's corner; an anchored one follows
    // its date and price instead.
    vexil::ChartPoint anchor{frame.origin.x + item.xOffset, frame.origin.y + item.yOffset};
    if (item.anchored != 0) {
        const int32_t bar = data.series.GetGTOETRecNum(item.date);
        // An item whose date has no visible bar is left out. The positions may be fewer than the
        // visible range suggests, so the index is checked too, with a 64-bit difference that
        // cannot overflow.
        if (bar < 0 || bar < firstVisible || bar > lastVisible ||
            size_t(int64_t(bar) - firstVisible) >= xPositions->items.size())
            return;
        // Positions count from the first visible bar: with firstVisible 100, bar 103 uses entry 3.
        anchor.x = xPositions->items[size_t(bar - firstVisible)] + frame.origin.x;
        anchor.y = frame.origin.y + float(ChartYAxisValueToPixel(item.price, h, axis).GetDouble());
    }

    const vexil::TextMeasurer& measurer = vexil::GetTextMeasurer();
    const bool blackAndWhite = (flags & vexil::kChartDrawBlackAndWhite) != 0;
    StCGContextState state(context.Get());
    context.Get()->setRenderHint(QPainter::Antialiasing, true);
    // The frame's last pixel row stays unpainted; the fit to the frame further down uses the same
    // h - 1.
    context.Get()->setClipRect(QRectF(frame.origin.x, frame.origin.y, frame.size.width, h - 1));

    const bool textShown = item.textShown != 0;
    const bool symbolShown = item.symbolShown != 0 && item.symbol != 0;
    vexil::TextItemBoxes boxes;
    BVector<BCFString> lines;
    if (textShown) {
        const ATSUStyle& font = textStyle.For(item.textSize);
        lines = item.text.Split(13);
        float width = 0;
        float height = 0;
        if (lines.items.size() <= 1) {
            // Empty text is measured as a space, so the item still has a box with a height.
            const vexil::TextMetrics m = measurer.Measure(item.text.GetLength() > 0 ? item.text : BCFString(" "), font);
            width = m.width;
            height = m.imageHeight + 4.0f;
        } else {
            for (const BCFString& line : lines.items) {
                // An empty line is measured as "X" to keep the height of a line; it also counts
                // with that width. Two lines with ascent 9 and descent 3 give 24, and 26 with the
                // margin added below.
                const vexil::TextMetrics m = measurer.Measure(line.GetLength() > 0 ? line : BCFString("X"), font);
                width = std::max(width, m.width);
                height += m.ascent + m.descent;
            }
            height += 2.0f;
        }
        boxes = vexil::LayoutTextItemBoxes(width, height, int16_t(item.enclosure), int16_t(item.pointer),
                                    float(item.textSize));
    }
    vexil::ChartRect symbol;
    float symbolDrop = 0;
    if (symbolShown) {
        const ATSUStyle& font = symbolStyle.For(item.symbolSize);
        const vexil::TextMetrics m = measurer.Measure(BCFString(std::u16string(1, char16_t(item.symbol))), font);
        // The margin grows with the symbol: size 12 gives 3, so a glyph 10 wide and 12 high gets a
        // box of 16 by 18 starting at (-3, -3).
        const float grow = float(item.symbolSize) / 12.0f + 2.0f;
        symbol = vexil::ChartRect{-grow, -grow, m.width + 2.0f * grow, m.imageHeight + 2.0f * grow};
        if (textShown) {
            if (item.enclosure == vexil::kEnclosureNone) {
                symbol.y += 2.0f;
                // Without an enclosure the box is 4 lower in height, so a symbol above or below
                // the text sits 2 closer to it.
                symbol.height -= 4.0f;
            }
            // The bounds still hold only the text and its enclosure here; the symbol joins them
            // after it has been placed against them.
            const vexil::ChartRect& b = boxes.bounds;
            const float centreX = b.x + (b.width - symbol.width) / 2.0f;
            const float centreY = b.y + (b.height - symbol.height) / 2.0f;
            switch (item.symbolSide) {
            case vexil::kSymbolAbove: symbol.x = centreX; symbol.y = b.y - symbol.height; break;
            case vexil::kSymbolBelow: symbol.x = centreX; symbol.y = b.y + b.height; break;
            case vexil::kSymbolLeft: symbol.x = b.x - symbol.width; symbol.y = centreY; break;
            default: symbol.x = b.x + b.width; symbol.y = centreY; break;
            }
            if (item.symbolSide == vexil::kSymbolLeft || item.symbolSide == vexil::kSymbolRight)
                symbolDrop = float(item.symbolSize) / 12.0f;
            boxes.bounds = Union(boxes.bounds, symbol);
        } else
            boxes.bounds = symbol;
        // An arrow replaces the anchor side chosen by the layout, so this must come before
        // PlaceTextItemBoxes; other symbols keep the layout's side.
        switch (item.symbol) {
        case kLeftArrow: boxes.anchorSide = 3; break;
        case kUpArrow: boxes.anchorSide = 1; break;
        case kRightArrow: boxes.anchorSide = 4; break;
        case kDownArrow: boxes.anchorSide = 2; break;
        default: break;
        }
    }
    if (textShown || symbolShown) {
        // The symbol's rectangle is not part of boxes, so it is shifted by however far the bounds
        // move. If they go from x -3 to 117, the symbol moves by 120 as well, including any shift
        // made to fit the frame.
        const vexil::ChartRect before = boxes.bounds;
        PlaceTextItemBoxes(boxes, anchor);
        if (fit == TextItemFit::InsideFrame)
            vexil::KeepTextItemBoxesInside(boxes, vexil::ChartRect{frame.origin.x, frame.origin.y, frame.size.width,
                                                                   h - 1.0f});
        symbol.x += boxes.bounds.x - before.x;
        symbol.y += boxes.bounds.y - before.y;
    }
    // The rectangles serve the hit test, so they are set even when a kept picture
    // stands in for the drawing.
    rects.bounds = ChartRectToHIRect(boxes.bounds);
    rects.enclosure = ChartRectToHIRect(boxes.enclosure);
    rects.symbol = symbolShown ? ChartRectToHIRect(symbol) : HIRect{};
    vexil::ChartSelectionLook look(context, background, selected, 0.7f, layer, flags);
    // End is reached only when Begin returned true.
    if (!look.Begin())
        return;
    QPainter& p = *context.Get();
    p.setRenderHint(QPainter::Antialiasing, true);

    // Picks the pair's colour for the background, then lets the selection look alter it; the
    // black-and-white cases below bypass both steps.
    auto itemColour = [&](const CChartDualRGBARec& pair) { return look.Apply(vexil::ChartColor(pair, background, 0)); };
    if (textShown && item.enclosure != vexil::kEnclosureNone) {
        const bool rounded = item.enclosure == vexil::kEnclosureRoundRect;
        const HIRect enclosure = ChartRectToHIRect(boxes.enclosure);
        // Left empty for a plain rectangle without a pointer, which the fill and the frame below
        // take as the sign to draw the enclosure rectangle directly.
        QPainterPath outline;
        if (item.pointer >= vexil::kPointerUp && item.pointer <= vexil::kPointerRight)
            outline = AddTextItemBubblePath(enclosure, rounded, int16_t(item.pointer), boxes.pointerLength);
        else if (rounded)
            outline.addRoundedRect(ToQRect(boxes.enclosure), 3, 3);
        if (item.fillShown != 0) {
            const QColor fill =
                vexil::ToChartQColor(blackAndWhite ? BRGBAColorRec{1, 1, 1, 1} : itemColour(item.fillColor));
            if (outline.isEmpty())
                p.fillRect(ToQRect(boxes.enclosure), fill);
            else
                p.fillPath(outline, fill);
        }
        if (item.frameShown != 0) {
            const QColor frameColour = vexil::ToChartQColor(blackAndWhite ? kOpaqueBlack : itemColour(item.frameColor));
            if (outline.isEmpty()) {
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setPen(QPen(frameColour, 0));
                p.setBrush(Qt::NoBrush);
                // A one-pixel pen covers one column and one row more than the rectangle's size, so
                // a box of 40 by 16 is drawn as 39 by 15 and the frame stays inside the fill.
                p.drawRect(ToQRect(boxes.enclosure).adjusted(0, 0, -1, -1));
                p.setRenderHint(QPainter::Antialiasing, true);
            } else
                p.strokePath(outline, QPen(frameColour, 1.0));
        }
    }
    QColor lastTextColour = Qt::black;
    if (textShown) {
        // Text without a colour of its own contrasts with the background by taking its inverse.
        BRGBAColorRec colour = blackAndWhite ? kOpaqueBlack : BRGBAColorRec::Inverse(background);
        if (item.textColorSet != 0)
            colour = vexil::ChartColor(item.textColor, background, 0);
        // Kept after the text is drawn because the symbol uses it in black and white; it stays
        // black when no text is shown.
        lastTextColour = vexil::ToChartQColor(look.Apply(colour));
        p.setPen(lastTextColour);
        const vexil::ChartRect& t = boxes.text;
        const float centreX = t.x + t.width / 2.0f;
        const float middleY = t.y + t.height / 2.0f;
        // The same test as in the measuring above, so the text is drawn by the layout its box was
        // sized for.
        if (lines.items.size() <= 1)
            BTextLayout(item.text, textStyle.For(item.textSize))
                .Draw(&p, int16_t(centreX), int16_t(middleY), 1, 999);
        else
            context.DrawMultilineText(item.text, textStyle.For(item.textSize), int16_t(centreX + 0.5f),
                                      int16_t(middleY), 1, 999);
    }
    if (symbolShown) {
        p.setPen(blackAndWhite ? lastTextColour : vexil::ToChartQColor(itemColour(item.symbolColor)));
        BTextLayout(BCFString(std::u16string(1, char16_t(item.symbol))), symbolStyle.For(item.symbolSize))
            .Draw(&p, int16_t(symbol.x + symbol.width / 2.0f), int16_t(symbol.y + symbol.height / 2.0f + symbolDrop),
                  1, 999);
    }
    look.End();
}
