// Shaded spans per mode, run edges, and the saturating pixel conversion.
#include "charts/ChartShading.h"
#include "quotes/CQuoteLineRec.h"
#include "tests/charts/ChartTestSupport.h"

#include <limits>

namespace vexil::test {
namespace {

using ChartShadingTest = TestEnvironment;

// Checks the rows that a shading mode covers on one price line, using an axis where the expected
// pixels can be worked out by hand.
TEST_F(ChartShadingTest, SpanPerMode)
{
    // 0..100 on 204 px: 2 px per unit, row = 201 - 2 v.
    const ValueScale axis{BPrice(), BPrice::FromDouble(100), false, 204};
    const BPrice scale = axis.Scale();
    CQuoteLineRec line;
    line.open = BPrice::FromDouble(40);
    line.high = BPrice::FromDouble(60);
    line.low = BPrice::FromDouble(30);
    line.close = BPrice::FromDouble(50);
    struct Case { int32_t mode; float full, first, second; };
    // Mode 2 runs from high to low: 201 - 2 * 60 = 81 and 201 - 2 * 30 = 141. Mode 3 runs from
    // open to close, 121 to 101, so first may be greater than second. The other modes fill from 0
    // to the full height passed in.
    for (const Case& c : {Case{2, 204, 81, 141}, Case{3, 204, 121, 101}, Case{5, 204, 0, 204}, Case{4, 10, 0, 10},
                          Case{1, 204, 0, 204}}) {
        const ShadeSpan span = GetShadeSpan(c.mode, line, c.full, axis, scale);
        EXPECT_FLOAT_EQ(span.first, c.first) << c.mode;
        EXPECT_FLOAT_EQ(span.second, c.second) << c.mode;
    }
}

TEST_F(ChartShadingTest, EdgesOnlyWhereRunsStartAndEnd)
{
    // Lines 0..7; valid 0..6. Long run 0..2 starts at the first valid line: no left edge.
    const std::vector<int32_t> p{1, 1, 1, 0, 1, 1, -1, 1};
    struct Case { int32_t bar, value; bool start, end; };
    for (const Case& c : {Case{0, 1, false, false}, Case{2, 1, false, true}, Case{1, 1, false, false},
                          Case{4, 1, true, false}, Case{5, 1, false, true}, Case{6, -1, true, false},
                          Case{6, 1, false, false}, Case{3, 1, false, false}, Case{7, 1, false, false}}) {
        const ShadingEdges e = GetShadingEdges(p, 0, 6, c.bar, c.value);
        EXPECT_EQ(e.start, c.start) << c.bar;
        EXPECT_EQ(e.end, c.end) << c.bar;
    }
}

TEST_F(ChartShadingTest, SaturatingPixel)
{
    EXPECT_EQ(SaturatingPixel(std::nan("")), 0);
    EXPECT_EQ(SaturatingPixel(-1e21), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SaturatingPixel(1e21), std::numeric_limits<int32_t>::max());
    // Fractions are cut towards zero, so -3.5 gives -3 and not -4.
    EXPECT_EQ(SaturatingPixel(12.9), 12);
    EXPECT_EQ(SaturatingPixel(-3.5), -3);
}

} // namespace
} // namespace vexil::test
