/*
 * Checks the arithmetic of the drawing helpers without painting anything: pixel alignment, rounded
 * rectangle and ellipse paths, text baselines, conversion between float and integer geometry, and
 * growing a rectangle. Most tests walk a table of inputs and expected results. The results are
 * compared exactly, which works because the expected coordinates are whole numbers or halves, and
 * a float holds both without error. The tests share no state.
 */
#include "ui/DrawingGeometry.h"

#include "tests/ui/RectTestSupport.h"
#include "ui/StCGContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexil::test {
namespace {

using vexil::test::Frame;

TEST(DrawingGeometryTest, AlignRectStartsOnPixelCentresAndEndsOnWholeCoordinates)
{
    struct Case { HIRect in; HIRect out; };
    // The end is rounded on its own and the size follows from it: in the first case 10 + 20 gives
    // 30, and 30 - 10.5 = 19.5. An empty extent therefore turns negative: in the third case y
    // starts at 3.5 and ends at 3, a height of -0.5.
    const Case cases[] = {
        {Frame(10, 10, 20, 20), Frame(10.5f, 10.5f, 19.5f, 19.5f)},
        {Frame(10.4f, 9.6f, 5.2f, 5), Frame(10.5f, 10.5f, 5.5f, 4.5f)},   // ends near(15.6) = 16, near(14.6) = 15
        {Frame(-2.5f, 2.5f, 5, 0), Frame(-2.5f, 3.5f, 5.5f, -0.5f)},       // halves go away from zero: -3, 3
    };
    for (const Case& c : cases) {
        const HIRect a = AlignRect(c.in);
        EXPECT_EQ(a.origin.x, c.out.origin.x) << c.in.origin.x;
        EXPECT_EQ(a.origin.y, c.out.origin.y) << c.in.origin.x;
        EXPECT_EQ(a.size.width, c.out.size.width) << c.in.origin.x;
        EXPECT_EQ(a.size.height, c.out.size.height) << c.in.origin.x;
    }
}

TEST(DrawingGeometryTest, RoundedRectPath)
{
    QPainterPath plain;
    plain.addRect(QRectF(10, 20, 40, 20));
    // Radius 0 must give the very elements of a plain rectangle, not just the same outline.
    EXPECT_EQ(RoundedRectPath(Frame(10, 20, 40, 20), 0, false), plain);

    const QPainterPath rounded = RoundedRectPath(Frame(10, 20, 40, 20), 4, false);
    EXPECT_EQ(rounded.boundingRect(), QRectF(10, 20, 40, 20));
    const QPointF start = rounded.elementAt(0);
    const QPointF end = rounded.currentPosition();
    EXPECT_EQ(start, QPointF(50, 30));   // the middle of the right edge, where it closes
    EXPECT_EQ(end, start);
    // Each corner is cut by a quarter circle of radius 4: its corner point lies outside,
    // the points where the straight edges begin lie on the outline.
    struct Probe { QPointF p; bool inside; };
    const Probe probes[] = {
        {{10.3, 20.3}, false}, {{49.7, 20.3}, false}, {{10.3, 39.7}, false}, {{49.7, 39.7}, false},
        {{14, 20.3}, true}, {{10.3, 24}, true}, {{46, 39.7}, true}, {{30, 30}, true},
        {{11.1, 21.1}, false},   // 4.1 from the arc's centre (14, 24): just outside
        {{11.3, 21.3}, true},    // 3.8 from it: just inside
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(rounded.contains(probe.p), probe.inside) << probe.p.x() << "," << probe.p.y();

    // Aligned, the rectangle runs from 10.5 to 30 both ways, as AlignRect would place it.
    EXPECT_EQ(RoundedRectPath(Frame(10, 10, 20, 20), 4, true).boundingRect(), QRectF(10.5, 10.5, 19.5, 19.5));
}

TEST(DrawingGeometryTest, EllipseReplacesThePath)
{
    // No painter is needed, since only the path is built and read. The move and the small
    // rectangle are there to be discarded: had they stayed, the bounds would begin at 0.
    StCGContext context;
    context.MoveToPoint(0, 0, false);
    context.AddRect(Frame(0, 0, 5, 5), false);
    context.AddEllipseInRect(Frame(10, 10, 20, 10), true);
    EXPECT_EQ(context.GetPath(), EllipsePath(Frame(10, 10, 20, 10), true));
    EXPECT_EQ(context.GetPath().boundingRect(), QRectF(10.5, 10.5, 19.5, 9.5));
}

TEST(DrawingGeometryTest, MultilineBaselines)
{
    struct Case { int32_t lines; int16_t vertical; std::vector<float> baselines; };
    // The first baseline is y less half the height of the gaps between lines when centred: 100 -
    // 12 * (3 - 1) / 2 = 88.
    const Case cases[] = {
        {3, 0, {100, 112, 124}},
        {3, 1, {88, 100, 112}},    // centred: the first line one line height up
        {1, 1, {100}},
        {0, 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MultilineBaselines(c.lines, 100, 12, c.vertical), c.baselines) << c.lines << "/" << c.vertical;
}

TEST(DrawingGeometryTest, QuickDrawConversions)
{
    struct Case { HIRect in; Rect out; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each edge is converted by itself, not origin plus size: 1.9 + 10.5 = 12.4 gives right = 12,
    // where 1 + 10 would give 11. NaN becomes 0. Rect lists top, left, bottom, right.
    const Case cases[] = {
        {Frame(1.9f, -1.9f, 10.5f, 3.2f), Rect{-1, 1, 1, 12}},      // truncated towards zero
        {Frame(1e6f, -1e6f, 1, 1), Rect{-32768, 32767, -32768, 32767}},  // saturated
        {Frame(nan, 0, 0, 0), Rect{0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Rect r = HIRectToRect(c.in);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.bottom, c.out.bottom);
        EXPECT_EQ(r.right, c.out.right);
    }
    const Point p = HIPointToPoint(3.7f, -2.9f);
    EXPECT_EQ(p.v, -2);
    EXPECT_EQ(p.h, 3);
    // Point holds v before h, so the pair arrives swapped as x = -4, y = 7.
    const HIPoint back = PointToHIPoint(Point{7, -4});
    EXPECT_EQ(back.x, -4);
    EXPECT_EQ(back.y, 7);
}

TEST(DrawingGeometryTest, GrowRectToInclude)
{
    struct Case { HIRect add; HIRect out; };
    // The result spans both rectangles: in the first case x runs from 5 to 30 and y from 10 to 35,
    // hence 25 by 25.
    const Case cases[] = {
        {Frame(5, 25, 10, 10), Frame(5, 10, 25, 25)},     // further left and further down
        {Frame(12, 12, 2, 2), Frame(10, 10, 20, 20)},     // inside: unchanged
        {Frame(0, 0, 40, 40), Frame(0, 0, 40, 40)},       // all round
    };
    for (const Case& c : cases) {
        HIRect r = Frame(10, 10, 20, 20);
        GrowRectToInclude(r, c.add.origin.x, c.add.origin.y, c.add.size.width, c.add.size.height);
        EXPECT_EQ(r.origin.x, c.out.origin.x);
        EXPECT_EQ(r.origin.y, c.out.origin.y);
        EXPECT_EQ(r.size.width, c.out.size.width);
        EXPECT_EQ(r.size.height, c.out.size.height);
    }
}

} // namespace
} // namespace vexil::test
