/*
 * Computes the rectangles of a text item in stages that share one set of boxes. Layout builds them
 * at the origin and notes which side of the bounds goes on the anchor, placing moves them there,
 * and a last shift keeps them within an area, so it has to follow the placing. The pointer is
 * worked out from the enclosure's current position and no longer fits once that moves.
 */
#include "charts/TextItemGeometry.h"

#include "charts/CChartTextItem.h"

#include <algorithm>

namespace vexil {
namespace {

void Move(ChartRect& rect, float dx, float dy)
{
    rect.x += dx;
    rect.y += dy;
}

} // namespace

TextItemBoxes LayoutTextItemBoxes(float textWidth, float textHeight, int16_t enclosureType, int16_t pointerType,
                                  float textSize)
{
    TextItemBoxes boxes;
    boxes.text = ChartRect{0, 0, textWidth, textHeight};
    boxes.enclosure = boxes.text;
    if (enclosureType == 3 || enclosureType == 4) {
        // Size 16 with a text of 100 by 20 grows by 2: the enclosure starts at (-5, -2) and
        // measures 110 by 24, and the pointer is 8 long.
        const float grow = textSize / 8.0f;
        boxes.enclosure = ChartRect{-grow - 3.0f, -grow, textWidth + 2.0f * grow + 6.0f, textHeight + 2.0f * grow};
        boxes.pointerLength = textSize * 0.5f;
    }
    boxes.bounds = boxes.enclosure;
    // Without an enclosure p is 0, so a pointer type then leaves the bounds as they are but still
    // selects the anchor side.
    const float p = boxes.pointerLength;
    switch (pointerType) {
    case kPointerUp:
        boxes.bounds.y -= p;
        boxes.bounds.height += p;
        boxes.anchorSide = 1;
        break;
    case kPointerDown:
        boxes.bounds.height += p;
        boxes.anchorSide = 2;
        break;
    case kPointerLeft:
        boxes.bounds.x -= p;
        boxes.bounds.width += p;
        boxes.anchorSide = 3;
        break;
    case kPointerRight:
        boxes.bounds.width += p;
        boxes.anchorSide = 4;
        break;
    default:
        break;
    }
    return boxes;
}

void PlaceTextItemBoxes(TextItemBoxes& boxes, ChartPoint anchor)
{
    // A reference into boxes, so both distances must be settled before the first Move changes it.
    // Bounds at (-5, -10) of 110 by 32 with side 1 and the anchor (200, 50) give dx 150 and dy 60.
    const ChartRect& b = boxes.bounds;
    float dx = anchor.x - (b.x + b.width / 2.0f);
    float dy = anchor.y - (b.y + b.height / 2.0f);
    switch (boxes.anchorSide) {
    case 1: dy = anchor.y - b.y; break;
    case 2: dy = anchor.y - (b.y + b.height); break;
    case 3: dx = anchor.x - b.x; break;
    case 4: dx = anchor.x - (b.x + b.width); break;
    default: break;
    }
    Move(boxes.bounds, dx, dy);
    Move(boxes.enclosure, dx, dy);
    Move(boxes.text, dx, dy);
}

void KeepTextItemBoxesInside(TextItemBoxes& boxes, const ChartRect& area)
{
    // Past the far edge first, so a box larger than the area ends on its near edge.
    auto shift = [](float from, float length, float areaFrom, float areaLength) {
        // In an area from 0 to 100, a box at 90 of length 30 goes to 70; one of length 120 would
        // go to -20 and is brought back to 0.
        float to = std::min(from, areaFrom + areaLength - length);
        to = std::max(to, areaFrom);
        return to - from;
    };
    const ChartRect& b = boxes.bounds;
    const float dx = shift(b.x, b.width, area.x, area.width);
    const float dy = shift(b.y, b.height, area.y, area.height);
    Move(boxes.bounds, dx, dy);
    Move(boxes.enclosure, dx, dy);
    Move(boxes.text, dx, dy);
}

BubblePointer TextItemBubblePointer(const ChartRect& e, int16_t pointerType, float p)
{
    const float cx = e.x + e.width / 2.0f;
    const float cy = e.y + e.height / 2.0f;
    const float right = e.x + e.width;
    const float bottom = e.y + e.height;
    const float side = 0.8f * p;
    BubblePointer b;
    // In each case the base runs clockwise round an enclosure larger than 8 pixels both ways, and
    // the apex is centred on the base after its limits are applied.
    switch (pointerType) {
    case kPointerUp:
        b.baseFrom = ChartPoint{std::max(e.x + 4.0f, cx - p), e.y};
        b.baseTo = ChartPoint{std::min(right - 4.0f, cx + p), e.y};
        b.apex = ChartPoint{(b.baseFrom.x + b.baseTo.x) / 2.0f, e.y - p};
        break;
    case kPointerDown:
        b.baseFrom = ChartPoint{std::min(right - 4.0f, cx + p), bottom};
        b.baseTo = ChartPoint{std::max(e.x + 4.0f, cx - p), bottom};
        b.apex = ChartPoint{(b.baseFrom.x + b.baseTo.x) / 2.0f, bottom + p};
        break;
    case kPointerLeft:
        b.baseFrom = ChartPoint{e.x, std::min(bottom - 4.0f, cy + side)};
        b.baseTo = ChartPoint{e.x, std::max(e.y + 4.0f, cy - side)};
        b.apex = ChartPoint{e.x - side, (b.baseFrom.y + b.baseTo.y) / 2.0f};
        break;
    case kPointerRight:
        b.baseFrom = ChartPoint{right, std::max(e.y + 4.0f, cy - side)};
        b.baseTo = ChartPoint{right, std::min(bottom - 4.0f, cy + side)};
        b.apex = ChartPoint{right + side, (b.baseFrom.y + b.baseTo.y) / 2.0f};
        break;
    default:
        break;
    }
    return b;
}

} // namespace vexil
