#pragma once
// Where a text item's rectangles go: the enclosure around the text, the pointer's
// room, the placement against the anchor point, and the pointer's base and apex.
// y grows downwards.

#include "charts/SlopedLineGeometry.h"

#include <cstdint>

namespace vexil {

struct ChartRect
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

struct TextItemBoxes
{
    ChartRect text;
    ChartRect enclosure;
    ChartRect bounds;          // enclosure plus the pointer's room
    float pointerLength = 0;   // 0 without an enclosure
    int16_t anchorSide = 0;    // 0 centred, 1 top, 2 bottom, 3 left, 4 right edge on the anchor
};

// Boxes of a text width by height at the origin: enclosure types 3 and 4 grow it by
// textSize / 8 all round and 3 more pixels left and right, with a pointer of
// textSize / 2; pointer types 7 up, 8 down, 9 left, 10 right extend the bounds that way.
TextItemBoxes LayoutTextItemBoxes(float textWidth, float textHeight, int16_t enclosureType, int16_t pointerType,
                                  float textSize);
// Centres the bounds on the anchor, then moves them so the anchor side touches it;
// the text and enclosure move with them.
void PlaceTextItemBoxes(TextItemBoxes& boxes, ChartPoint anchor);
// Moves the placed boxes by the least distance that puts the bounds inside area (its
// top-left corner first where they are larger); the text and enclosure move with them.
void KeepTextItemBoxesInside(TextItemBoxes& boxes, const ChartRect& area);

struct BubblePointer
{
    ChartPoint baseFrom;
    ChartPoint baseTo;
    ChartPoint apex;
};
// The pointer of type 7..10 on an enclosure: its base on the pointer edge, kept 4
// pixels from the corners, and the apex off the base's middle by p (0.8 p left and
// right, so a sideways tip stops short of the anchor).
BubblePointer TextItemBubblePointer(const ChartRect& enclosure, int16_t pointerType, float pointerLength);

} // namespace vexil
