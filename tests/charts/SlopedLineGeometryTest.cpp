// Sloped line-study segments: extended and clipped rising, flat and falling lines,
// the anchor-to-anchor form, the same-bar vertical and the logarithmic axis.
#include "charts/SlopedLineGeometry.h"
#include "tests/charts/ChartTestSupport.h"

#include <cmath>

namespace vexil::test {
namespace {

using SlopedLineGeometryTest = TestEnvironment;

// Bars 0..10 at x 0, 4, ..., 40; axis 0..100 over 204 px: row = 201 - 2 v.
const std::vector<float> kPositions{0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40};
const ValueScale kLinear{BPrice(), BPrice::FromDouble(100), false, 204};

SlopedLineInput Line(int32_t leftBar, int32_t rightBar, double slope, double intercept, bool extend = true)
{
    SlopedLineInput line;
    line.leftBar = leftBar;
    line.rightBar = rightBar;
    line.slope = BPrice::FromDouble(slope);
    line.intercept = BPrice::FromDouble(intercept);
    line.leftPrice = BPrice::FromDouble(intercept + slope * leftBar);
    line.rightPrice = BPrice::FromDouble(intercept + slope * rightBar);
    line.extend = extend;
    return line;
}

TEST_F(SlopedLineGeometryTest, ExtendedLinesClipAtTheAxisRange)
{
    struct Case { const char* name; SlopedLineInput line; float x1, y1, x2, y2; };
    const Case cases[] = {
        {"rising inside", Line(2, 4, 5, 20), 0, 161, 40, 61},
        {"rising from the bottom", Line(2, 4, 10, -10), 4, 201, 40, 21},
        {"rising out of the top", Line(1, 3, 20, 0), 0, 201, 20, 1},
        {"flat", Line(2, 4, 0, 50), 0, 101, 40, 101},
        {"falling through both", Line(3, 5, -20, 150), 10, 1, 30, 201},
        {"anchors only", Line(2, 4, 5, 20, false), 8, 141, 16, 121},
    };
    for (const Case& c : cases) {
        const SlopedLineSegment s = ComputeSlopedLineSegment(c.line, 0, 10, kPositions, 4, kLinear);
        ASSERT_TRUE(s.start.has_value()) << c.name;
        EXPECT_FLOAT_EQ(s.start->x, c.x1) << c.name;
        EXPECT_FLOAT_EQ(s.start->y, c.y1) << c.name;
        EXPECT_FLOAT_EQ(s.end.x, c.x2) << c.name;
        EXPECT_FLOAT_EQ(s.end.y, c.y2) << c.name;
    }
    // Wholly above the range: nothing.
    EXPECT_FALSE(ComputeSlopedLineSegment(Line(2, 4, 0, 150), 0, 10, kPositions, 4, kLinear).start);
    // Too few positions for the visible range: nothing, no read past the end.
    EXPECT_FALSE(ComputeSlopedLineSegment(Line(2, 4, 5, 20), 0, 11, kPositions, 4, kLinear).start);
}

TEST_F(SlopedLineGeometryTest, SameBarIsTheFullHeightVertical)
{
    for (const bool logarithmic : {false, true}) {
        const ValueScale axis{BPrice::FromDouble(1), BPrice::FromDouble(100), logarithmic, 204};
        const SlopedLineSegment s = ComputeSlopedLineSegment(Line(3, 3, 0, 50), 0, 10, kPositions, 4, axis);
        ASSERT_TRUE(s.start.has_value());
        EXPECT_FLOAT_EQ(s.start->x, 12);
        EXPECT_FLOAT_EQ(s.end.x, 12);
        EXPECT_NEAR(s.start->y, 201, 1e-3);
        EXPECT_NEAR(s.end.y, 1, 1e-3);
    }
}

TEST_F(SlopedLineGeometryTest, LogarithmicAxisMeetsBothAnchors)
{
    // 1..100 on a log axis: 10 at row 101, 100 at row 1. Anchors (bar 2, 10), (bar 6, 100).
    const ValueScale axis{BPrice::FromDouble(1), BPrice::FromDouble(100), true, 204};
    SlopedLineInput line = Line(2, 6, 22.5, -35);
    const SlopedLineSegment s = ComputeSlopedLineSegment(line, 0, 10, kPositions, 4, axis);
    ASSERT_TRUE(s.start.has_value());
    // Through (8, 101) and (24, 1): slope -6.25 per pixel.
    EXPECT_NEAR(s.start->x, 0, 1e-4);
    EXPECT_NEAR(s.start->y, 151, 1e-3);
    EXPECT_NEAR(s.end.x, 40, 1e-4);
    EXPECT_NEAR(s.end.y, -99, 1e-3);
    ASSERT_TRUE(s.leftHandle && s.rightHandle);
    EXPECT_NEAR(s.leftHandle->y, 101, 1e-3);
    EXPECT_NEAR(s.rightHandle->y, 1, 1e-3);

    // The left anchor before the visible bars: the line starts at its extrapolated place.
    const SlopedLineSegment late = ComputeSlopedLineSegment(line, 3, 10, std::span(kPositions).subspan(3), 4, axis);
    ASSERT_TRUE(late.start.has_value());
    EXPECT_NEAR(late.start->x, 8, 1e-4);
    EXPECT_NEAR(late.start->y, 101, 1e-3);
    EXPECT_NEAR(late.end.x, 40, 1e-4);
}

} // namespace
} // namespace vexil::test
