// How a portfolio's list is cut into printed pages: column groups, rows per
// page and the page count.
#include "portfolio/PortfolioPrintLayout.h"

#include <gtest/gtest.h>


namespace vexil::test {
namespace {

TEST(PortfolioPrintLayout, ColumnGroupsRowsAndPages)
{
    using Groups = std::vector<std::pair<int32_t, int32_t>>;
    struct Case
    {
        std::vector<int32_t> widths;
        int32_t page;
        Groups groups;
    } cases[] = {
        {{100, 100, 100, 100, 100}, 200, {{0, 2}, {2, 4}, {4, 5}}},   // reaching the width ends a group
        {{60, 60, 60, 60}, 100, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},    // passing it leaves the column over
        {{300, 50, 50}, 200, {{0, 1}, {1, 3}}},                       // too wide: alone
        {{50}, 200, {{0, 1}}},
        {{}, 200, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupPortfolioPrintColumns(c.widths, c.page), c.groups);
    EXPECT_EQ(CountPortfolioPrintRows(40 + 18 + 5 * 18, 18), 5);
    EXPECT_EQ(CountPortfolioPrintRows(50, 18), 1);   // too short for a row: one a page
    EXPECT_EQ(CountPortfolioPrintRows(500, 0), 1);
    EXPECT_EQ(CountPortfolioPrintPages(5, 5, 1), 2);
    EXPECT_EQ(CountPortfolioPrintPages(4, 5, 3), 3);
    EXPECT_EQ(CountPortfolioPrintPages(7, 5, 3), 6);
}

} // namespace
} // namespace vexil::test
