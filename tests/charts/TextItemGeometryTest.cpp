// Text item boxes: enclosure growth, placement per anchor side and pointer, and the
// pointer's apex (sideways tips stop 0.2 p short of the anchor).
#include "charts/TextItemGeometry.h"
#include "tests/charts/ChartTestSupport.h"

namespace vexil::test {
namespace {

using TextItemGeometryTest = TestEnvironment;

TEST_F(TextItemGeometryTest, EnclosureAndPointerRoom)
{
    // Text 40 by 12 at size 12: grown by 1.5 all round and 3 more sideways; pointer 6.
    const TextItemBoxes up = LayoutTextItemBoxes(40, 12, 3, 7, 12);
    EXPECT_FLOAT_EQ(up.enclosure.x, -4.5f);
    EXPECT_FLOAT_EQ(up.enclosure.y, -1.5f);
    EXPECT_FLOAT_EQ(up.enclosure.width, 49);
    EXPECT_FLOAT_EQ(up.enclosure.height, 15);
    EXPECT_FLOAT_EQ(up.pointerLength, 6);
    EXPECT_FLOAT_EQ(up.bounds.y, -7.5f);
    EXPECT_FLOAT_EQ(up.bounds.height, 21);
    EXPECT_EQ(up.anchorSide, 1);

    // No enclosure: no pointer room, whatever the pointer type.
    const TextItemBoxes bare = LayoutTextItemBoxes(40, 12, 2, 7, 12);
    EXPECT_FLOAT_EQ(bare.bounds.height, 12);
    EXPECT_FLOAT_EQ(bare.pointerLength, 0);
}

TEST_F(TextItemGeometryTest, PlacementPerPointer)
{
    const ChartPoint anchor{100, 50};
    struct Case { int16_t pointer; float left, top, right, bottom; };
    // Bounds are 49 by 15 plus 6 towards the pointer.
    for (const Case& c : {Case{6, 75.5f, 42.5f, 124.5f, 57.5f}, Case{7, 75.5f, 50, 124.5f, 71},
                          Case{8, 75.5f, 29, 124.5f, 50}, Case{9, 100, 42.5f, 155, 57.5f},
                          Case{10, 45, 42.5f, 100, 57.5f}}) {
        TextItemBoxes boxes = LayoutTextItemBoxes(40, 12, 3, c.pointer, 12);
        PlaceTextItemBoxes(boxes, anchor);
        EXPECT_FLOAT_EQ(boxes.bounds.x, c.left) << c.pointer;
        EXPECT_FLOAT_EQ(boxes.bounds.y, c.top) << c.pointer;
        EXPECT_FLOAT_EQ(boxes.bounds.x + boxes.bounds.width, c.right) << c.pointer;
        EXPECT_FLOAT_EQ(boxes.bounds.y + boxes.bounds.height, c.bottom) << c.pointer;
        // The text moves with the bounds: still 1.5 + 3 inside the enclosure.
        EXPECT_FLOAT_EQ(boxes.text.x - boxes.enclosure.x, 4.5f) << c.pointer;
    }
}

TEST_F(TextItemGeometryTest, PointerTips)
{
    const ChartPoint anchor{100, 50};
    TextItemBoxes up = LayoutTextItemBoxes(40, 12, 3, 7, 12);
    PlaceTextItemBoxes(up, anchor);
    const BubblePointer tipUp = TextItemBubblePointer(up.enclosure, 7, up.pointerLength);
    EXPECT_FLOAT_EQ(tipUp.apex.x, 100);
    EXPECT_FLOAT_EQ(tipUp.apex.y, 50);   // an up pointer ends at the anchor
    EXPECT_FLOAT_EQ(tipUp.baseFrom.x, 94);
    EXPECT_FLOAT_EQ(tipUp.baseTo.x, 106);

    TextItemBoxes left = LayoutTextItemBoxes(40, 12, 3, 9, 12);
    PlaceTextItemBoxes(left, anchor);
    const BubblePointer tipLeft = TextItemBubblePointer(left.enclosure, 9, left.pointerLength);
    EXPECT_FLOAT_EQ(tipLeft.apex.x, 101.2f);   // 0.2 x 6 short of the anchor
    EXPECT_FLOAT_EQ(tipLeft.apex.y, 50);

    TextItemBoxes right = LayoutTextItemBoxes(40, 12, 3, 10, 12);
    PlaceTextItemBoxes(right, anchor);
    EXPECT_FLOAT_EQ(TextItemBubblePointer(right.enclosure, 10, right.pointerLength).apex.x, 98.8f);

    // A narrow enclosure keeps the base 4 pixels from the corners.
    const BubblePointer narrow = TextItemBubblePointer(ChartRect{0, 0, 10, 10}, 8, 6);
    EXPECT_FLOAT_EQ(narrow.baseFrom.x, 6);
    EXPECT_FLOAT_EQ(narrow.baseTo.x, 4);
    EXPECT_FLOAT_EQ(narrow.apex.y, 16);
}

} // namespace
} // namespace vexil::test
