/*
 * Checks the arithmetic that places custom controls and chooses their looks: hit tests, splitter
 * limits, toolbar item frames, icon and label positions, button faces and menu origins. The tests
 * hand literal inputs, mostly from tables, to free functions and compare the results exactly, with
 * no window or event loop involved. As no tolerance is given for rounding, the tables also fix
 * where half a pixel is dropped and which of two conflicting rules wins.
 */
#include "ui/FrameworkViewGeometry.h"

#include "tests/ui/RectTestSupport.h"
#include "ui/StCGContext.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

using vexil::test::Frame;

// The near edges belong to the part and the far ones do not: in the 20 by 10 frame x = 0 hits part
// 1 and x = 20 hits nothing, so two controls that share an edge never both claim a point on it.
TEST(FrameworkViewGeometryTest, OnePartHitTestKeepsTheFarEdgesOutside)
{
    struct Case { HIPoint point; ControlPartCode part; };
    const Case cases[] = {{{0, 0}, 1}, {{19.5f, 9.5f}, 1}, {{20, 5}, 0}, {{5, 10}, 0}, {{-0.5f, 5}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PartInBounds(c.point, Frame(0, 0, 20, 10)), c.part) << c.point.x << "," << c.point.y;
}

// The limits are the minimum, the maximum and the room kept before the superview's far edge. A sum
// of 35000 has to saturate at 32767: wrapped to 16 bits it would turn negative and end at the
// minimum, 0.
TEST(FrameworkViewGeometryTest, SplitterPositionStaysWithinItsLimits)
{
    struct Case { float edge; int32_t delta; SplitterLimits limits; float extent; int32_t expected; };
    const Case cases[] = {
        {150, -130, {100, 400, 50}, 300, 100},   // dragged to 20: held at the minimum
        {150, 140, {100, 400, 50}, 300, 250},    // dragged to 290: kept 50 before the far edge
        {150, 20, {100, 400, 50}, 300, 170},     // inside the limits
        {150, 350, {100, 200, 0}, 1000, 200},    // the maximum caps a wide superview
        {150, 0, {200, 180, 0}, 1000, 180},      // the maximum wins over the minimum
        {30000, 5000, {0, 40000, 0}, 50000, 32767},   // taken to 16 bits first
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampSplitterPosition(c.edge, c.delta, c.limits, c.extent), c.expected) << c.edge << " " << c.delta;
}

TEST(FrameworkViewGeometryTest, ToolbarItemFrames)
{
    // A header 400 wide and 40 high at x 5; an anchor item at (100, 0, 50, 40).
    auto placement = [](int32_t labelWidth, bool twoLines, int16_t height, bool anchored, bool left, int16_t offset) {
        // headerY is not set here, and the expected y of 2 is top alone; the menu bar case sets it
        // and gets 22 + 2 = 24.
        ToolbarItemPlacement p;
        p.labelWidth = labelWidth;
        p.twoLines = twoLines;
        p.sideMargin = 4;
        p.labelGap = -7;
        p.top = 2;
        p.height = height;
        p.headerHeight = 40;
        p.headerX = 5;
        p.headerWidth = 400;
        p.anchoredToItem = anchored;
        p.anchorFrame = Frame(100, 0, 50, 40);
        p.horizontalOffset = offset;
        p.leftAnchored = left;
        return p;
    };
    struct Case { const char* what; ToolbarItemPlacement p; HIRect expected; };
    // The width is the larger of 40 and the label plus 1 plus both side margins: 50 + 1 + 2 x 4 =
    // 59, while a label of 20 gives only 29. Height 0 comes to 40 - 2 - 1 = 37. From the right
    // edge x is 400 - 40 - 10 = 350, without the header's own x. Next to an item it is 100 + 50 +
    // 15 = 165 on the right or 100 - 40 - 1 = 59 on the left.
    const Case cases[] = {
        {"narrow label keeps the icon's width", placement(20, false, 40, false, true, 3), Frame(8, 2, 40, 40)},
        {"wide label", placement(50, false, 40, false, true, 0), Frame(5, 2, 59, 40)},
        {"height 0 fills the header below top", placement(20, false, 0, false, true, 0), Frame(5, 2, 40, 37)},
        {"natural one-line height", placement(20, false, -1, false, true, 0), Frame(5, 2, 40, 52)},
        {"natural two-line height", placement(20, true, -1, false, true, 0), Frame(5, 2, 40, 63)},
        {"from the header's right edge", placement(20, false, 40, false, false, -10), Frame(350, 2, 40, 40)},
        {"right of an item", placement(20, false, 40, true, true, 15), Frame(165, 2, 40, 40)},
        {"left of an item", placement(20, false, 40, true, false, -1), Frame(59, 2, 40, 40)},
        {"under a menu bar: below the header's top", [&] {
             ToolbarItemPlacement p = placement(20, false, 40, false, true, 3);
             p.headerY = 22;
             return p;
         }(), Frame(8, 24, 40, 40)},
    };
    for (const Case& c : cases) {
        const HIRect r = ToolbarItemFrame(c.p);
        EXPECT_EQ(r.origin.x, c.expected.origin.x) << c.what;
        EXPECT_EQ(r.origin.y, c.expected.origin.y) << c.what;
        EXPECT_EQ(r.size.width, c.expected.size.width) << c.what;
        EXPECT_EQ(r.size.height, c.expected.size.height) << c.what;
    }

    // The gaps on the two sides differ only in sign, so one added to an anchored position always
    // leads away from the neighbour.
    struct Offset { bool left; bool wide; int16_t expected; };
    const Offset offsets[] = {{true, false, 1}, {true, true, 15}, {false, false, -1}, {false, true, -15}};
    for (const Offset& o : offsets)
        EXPECT_EQ(ToolbarItemNeighbourOffset(o.left, o.wide), o.expected) << o.left << o.wide;

    // A header's divider next to the item at x 100, 50 wide.
    EXPECT_EQ(ToolbarDividerX(100, 50, -9, true), 91);
    // A divider after the item counts from its right edge, 100 + 50 + 4 = 154; the one before it
    // counts from the left edge, 100 - 9 = 91.
    EXPECT_EQ(ToolbarDividerX(100, 50, 4, false), 154);
}

TEST(FrameworkViewGeometryTest, ToolbarIconAndLabelPositions)
{
    struct Case { float width, height; int16_t hOffset, topOffset, gap; bool twoLines; float x, y; int16_t labelTop; };
    // Centring drops the half pixel: (40 - 31) / 2 = 4.5 gives x 4. In a short item y is 6 plus
    // topOffset, so -6 brings the icon to 0.
    const Case cases[] = {
        {40, 40, 0, -6, -7, false, 4, 0, 26},    // a short item: icon hangs from the top
        {61, 56, 2, 0, 0, false, 17, 6, 39},     // (61 - 31) / 2 + 2; still short at 56
        {60, 80, 0, 0, 0, false, 14, 18, 51},    // tall: (80 - 47) / 2 = 16.5 -> 16, + 2
        {60, 80, 0, 0, 4, true, 14, 11, 48},     // two lines: (80 - 62) / 2 + 2
    };
    for (const Case& c : cases) {
        const HIPoint icon = ToolbarIconOrigin(c.width, c.height, c.hOffset, c.topOffset, c.gap, c.twoLines);
        EXPECT_EQ(icon.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(icon.y, c.y) << c.width << "x" << c.height;
        // The label's top is the icon's y plus 33 plus the gap: 0 + 33 - 7 = 26 in the first row,
        // 11 + 33 + 4 = 48 in the last.
        EXPECT_EQ(ToolbarLabelTop(icon.y, c.gap), c.labelTop) << c.width << "x" << c.height;
    }

    struct Label { const char* text; const char* first; const char* second; bool twoLines; };
    // The carriage return alone makes a label two lines, so one that ends with it counts as two
    // although its second line is empty.
    const Label labels[] = {
        {"Charts", "Charts", "", false},
        {"Two\rWords", "Two", "Words", true},
        {"Ends\r", "Ends", "", true},
        {"", "", "", false},
    };
    for (const Label& l : labels) {
        const auto [first, second] = SplitToolbarLabel(BCFString(l.text));
        EXPECT_TRUE(first.IsEqual(BCFString(l.first), true)) << l.text;
        EXPECT_TRUE(second.IsEqual(BCFString(l.second), true)) << l.text;
        EXPECT_EQ(IsTwoLineToolbarLabel(BCFString(l.text)), l.twoLines) << l.text;
    }
}

TEST(FrameworkViewGeometryTest, PressedAndInactiveLooks)
{
    struct Case { bool menuShowing, active; ControlPartCode hilited; ImageButtonFace face; int16_t transform; };
    // The rows fix an order of precedence: an open menu looks pressed even when inactive, being
    // inactive hides a hilite, and of the hilited parts only 1 looks pressed, not 2.
    const Case cases[] = {
        {true, false, 0, ImageButtonFace::Pressed, kTransformSelected},
        {false, false, 1, ImageButtonFace::Inactive, kTransformDisabled},
        {false, true, 1, ImageButtonFace::Pressed, kTransformSelected},
        {false, true, 2, ImageButtonFace::Normal, kTransformNone},
        {false, true, 0, ImageButtonFace::Normal, kTransformNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseImageButtonFace(c.menuShowing, c.active, c.hilited), c.face) << c.menuShowing << c.active;
        EXPECT_EQ(ToolbarIconTransform(c.menuShowing, c.active, c.hilited), c.transform) << c.menuShowing << c.active;
    }
}

TEST(FrameworkViewGeometryTest, ImageButtonMenuOrigins)
{
    // A button 20 x 20; the window's content is 300 high, the screen's usable bottom 800.
    struct Case { const char* what; float globalY, contentY; Point expected; };
    // Point gives v before h. Under the button means 3 below it, 200 + 20 + 3 = 223. Only when the
    // window and the screen both run short does the menu start 4 below the button's top and 1 left
    // of its edge: 710 + 4 = 714 and 30 - 1 = 29.
    const Case cases[] = {
        {"more room below: under the button", 200, 50, Point{223, 30}},
        {"near the window's bottom, far from the screen's", 600, 250, Point{623, 30}},
        {"near both bottoms: beside it", 710, 250, Point{714, 29}},
    };
    for (const Case& c : cases) {
        // The first frame is in screen coordinates and the second in those of the window's
        // content, each to be held against its own bottom, 800 and 300.
        const Point p = ImageButtonMenuOrigin(Frame(30, c.globalY, 20, 20), Frame(10, c.contentY, 20, 20), 300, 800);
        EXPECT_EQ(p.v, c.expected.v) << c.what;
        EXPECT_EQ(p.h, c.expected.h) << c.what;
    }
}

} // namespace
} // namespace vexil::test
