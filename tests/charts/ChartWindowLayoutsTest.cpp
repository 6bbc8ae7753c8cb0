// The chart window's layouts without a window: cell tables, cell rectangles in pixels
// and the minimum window height.
#include "charts/ChartWindowLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace vexil::test {
namespace {

using Rect4 = std::tuple<float, float, float, float>;

// Places the layout at the origin and returns the rectangle as a tuple, so that a whole cell can
// be compared, exactly, in one expectation.
Rect4 CellRect(const char (&code)[5], int32_t index, float w, float h, int32_t padding)
{
    const ChartRect r = GetLayoutCellRect(FourCharCode(code), index, 0, 0, w, h, padding);
    return {r.x, r.y, r.width, r.height};
}

TEST(ChartWindowLayoutsTest, GridCellsArePaddedApart)
{
    // 3 x 3 in 900 x 600 with 12 between cells: 292 x 192 each, last ones on the edge.
    const float xs[] = {0, 304, 608};
    const float ys[] = {0, 204, 408};
    ASSERT_EQ(GetLayoutCellCount(FourCharCode("CL33")), 9);
    // Cells are numbered along each row first, so i % 3 is the column and i / 3 the row. The gaps
    // come off before the split: (900 - 2 x 12) / 3 = 292, and the next cell starts at 292 + 12 =
    // 304.
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(CellRect("CL33", i, 900, 600, 12), Rect4(xs[i % 3], ys[i / 3], 292, 192)) << i;
}

TEST(ChartWindowLayoutsTest, MixedLayoutsAreWorkedExamples)
{
    // Two gaps of 10 leave 980 of the width: a quarter each, 245, for the first two columns and
    // half, 490, for the third. The third column is split in height, where one gap leaves 990 / 2
    // = 495 for each cell.
    const std::vector<Rect4> l212{{0, 0, 245, 1000}, {255, 0, 245, 1000}, {510, 0, 490, 495}, {510, 505, 490, 495}};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(CellRect("L212", i, 1000, 1000, 10), l212[size_t(i)]) << i;
    // One gap each way: (800 - 12) / 2 = 394 wide and (600 - 12) / 2 = 294 high for the two
    // stacked cells.
    const std::vector<Rect4> l112{{0, 0, 394, 600}, {406, 0, 394, 294}, {406, 306, 394, 294}};
    ASSERT_EQ(GetLayoutCellCount(FourCharCode("L112")), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(CellRect("L112", i, 800, 600, 12), l112[size_t(i)]) << i;
}

TEST(ChartWindowLayoutsTest, WithoutPaddingEveryLayoutTilesItsArea)
{
    // Neither side divides evenly by 2, 3, 4 or 5, so cell edges have to be rounded consistently
    // to meet. The offset from the origin shows that positions include the area's own x and y.
    const float w = 977, h = 613, ax = 31, ay = 7;
    ASSERT_EQ(GetLayoutCodes().size(), 22u);
    for (uint32_t code : GetLayoutCodes())
    {
        // One counter for each pixel of the area. After all cells are painted, 0 would mean a gap
        // and 2 an overlap.
        std::vector<uint8_t> covered(size_t(w * h), 0);
        for (int32_t i = 0; i < GetLayoutCellCount(code); ++i)
        {
            const ChartRect r = GetLayoutCellRect(code, i, ax, ay, w, h, 0);
            for (int32_t y = int32_t(r.y - ay); y < int32_t(r.y - ay + r.height); ++y)
                for (int32_t x = int32_t(r.x - ax); x < int32_t(r.x - ax + r.width); ++x)
                {
                    // This has to come before the increment: a cell reaching outside the area
                    // would otherwise write past the end of the vector.
                    ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << code << " cell " << i;
                    ++covered[size_t(y * int32_t(w) + x)];
                }
        }
        EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](uint8_t n) { return n == 1; })) << code;
    }
}

TEST(ChartWindowLayoutsTest, CodesWithoutATableActAsOneCell)
{
    // A cell is given in ten-thousandths of the area. Index 7 is far past the single cell of this
    // layout and still yields the full square.
    const CChartWindowLayoutRec full = GetLayoutCell(FourCharCode("CL11"), 7);
    EXPECT_EQ(full.width, 10000.0f);
    EXPECT_EQ(full.height, 10000.0f);
    for (uint32_t code : {FourCharCode("CL15"), FourCharCode("CL42"), uint32_t(0), FourCharCode("XYZW")})
    {
        EXPECT_EQ(GetLayoutCellCount(code), 1) << code;
        EXPECT_EQ(GetLayoutRowCount(code), 1) << code;
        // Padding goes between cells only, so a single cell keeps the full 500 x 400 in spite of
        // the 12.
        const ChartRect r = GetLayoutCellRect(code, 0, 0, 0, 500, 400, 12);
        EXPECT_EQ(Rect4(r.x, r.y, r.width, r.height), Rect4(0, 0, 500, 400)) << code;
    }
    // Past the cells of 'CL22': the default full square.
    const CChartWindowLayoutRec past = GetLayoutCell(FourCharCode("CL22"), 4);
    EXPECT_EQ(std::tuple(past.x, past.y, past.width, past.height, past.lastColumn, past.row),
              std::tuple(0.0f, 0.0f, 10000.0f, 10000.0f, 0, 0));
    // The plain number 4 is 'CL14' for a cell, but not for the count.
    EXPECT_EQ(GetLayoutCell(4, 3).y, 7500.0f);
    EXPECT_EQ(GetLayoutCellCount(4), 1);
    // The last third starts at 6666.7.
    EXPECT_EQ(GetLayoutCell(FourCharCode("CL31"), 2).x, 6666.7f);
}

// The numbers add up as 100 for each row, plus the toolbar, plus the padding once more than there
// are rows. Five rows give 500 + 56 + 6 x 19 = 670, three rows without padding 300 + 56 = 356, and
// one row without a toolbar 100 + 2 x 12 = 124.
TEST(ChartWindowLayoutsTest, MinimumHeightCountsRowsToolbarAndPadding)
{
    EXPECT_EQ(GetLayoutMinimumHeight(FourCharCode("CL55"), 56, 19), 670);
    EXPECT_EQ(GetLayoutMinimumHeight(FourCharCode("L221"), 56, 0), 356);
    EXPECT_EQ(GetLayoutMinimumHeight(FourCharCode("CL15"), 0, 12), 124);
}

} // namespace
} // namespace vexil::test
