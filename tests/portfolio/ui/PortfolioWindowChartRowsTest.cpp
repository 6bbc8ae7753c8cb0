// Chart windows that follow a portfolio see each open portfolio window by the same
// identity its announcements carry, with its title, file and rows.
#include "portfolio/ui/CPortfolioWindow.h"

#include "charts/OpenPortfolioWindows.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class PortfolioWindowChartRowsTest : public test::PortfolioWindowFixture
{
};

TEST_F(PortfolioWindowChartRowsTest, OpenWindowsAreListedWithTheirRowsInOrder)
{
    EXPECT_TRUE(GetOpenPortfolioWindows().empty());
    const std::vector<CTickerID> tickers = KnownTickers({"BBB", "AAA"});
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers(tickers, BCFString("Growth"));
    ASSERT_NE(window, nullptr);
    const std::vector<OpenPortfolioWindow> open = GetOpenPortfolioWindows();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].window, static_cast<const void*>(window));
    EXPECT_EQ(open[0].title, window->GetTitleText());
    EXPECT_TRUE(open[0].file.empty());
    std::vector<CTickerID> rows;
    window->GetSelectedTickers(rows);
    EXPECT_EQ(open[0].tickers, rows);
    EXPECT_EQ(open[0].tickers.size(), 2u);
}

} // namespace
} // namespace vexil::test
