// Opening chart windows from other windows, and the chart windows' titles.
#include "charts/ChartWindowOpeners.h"
#include "tests/foundation/TestEnvironment.h"

#include <fstream>
#include <stdexcept>

namespace vexil::test {
namespace {

using ChartWindowOpenersTest = TestEnvironment;

TEST_F(ChartWindowOpenersTest, ChartForTickerNeedsAnOpener)
{
    const CTickerID ticker = MakeTickerIDFromText(BCFString("IBM"), 1);
    // The opener is state shared by all callers, so this check has to run before one is set.
    // Without an opener the call reports failure and does nothing else that the caller must
    // handle.
    EXPECT_FALSE(OpenChartForTicker(ticker, -1));
    std::vector<std::pair<std::string, int16_t>> opened;
    SetChartForTickerOpener([&](const CTickerID& t, int16_t type) {
        opened.emplace_back(std::string(t.GetTickerView()), type);
        return true;
    });
    EXPECT_TRUE(OpenChartForTicker(ticker, 3));
    EXPECT_EQ(opened, (std::vector<std::pair<std::string, int16_t>>{{"IBM", 3}}));
    // Setting an opener replaces the previous one. An exception thrown inside it does not reach
    // the caller; it comes back as false, like a missing opener.
    SetChartForTickerOpener([](const CTickerID&, int16_t) -> bool { throw std::runtime_error("no window"); });
    EXPECT_FALSE(OpenChartForTicker(ticker, 3));
}

TEST_F(ChartWindowOpenersTest, PortfolioSuiteFindsTheSuiteSavedBesideThePortfolio)
{
    const std::filesystem::path portfolio = Environment().Root() / "Growth";
    std::ofstream(portfolio) << "p";
    std::vector<PortfolioSuiteRequest> requests;
    const CTickerID ticker = MakeTickerIDFromText(BCFString("AA"), 1);
    // No opener is set yet, so this call fails and leaves no request behind; that is why only
    // three are counted below.
    EXPECT_FALSE(OpenPortfolioSuite(ticker, 0, &portfolio, nullptr, nullptr));
    SetPortfolioSuiteOpener([&](const PortfolioSuiteRequest& r) {
        requests.push_back(r);
        return true;
    });
    // The suite file does not exist yet, so this request goes out with an empty suite path. The
    // same call after the file is written finds it, which shows that the disk is looked at on each
    // call.
    EXPECT_TRUE(OpenPortfolioSuite(ticker, 2, &portfolio, nullptr, nullptr));
    std::ofstream(Environment().Root() / "Growth - (Suite)") << "s";
    EXPECT_TRUE(OpenPortfolioSuite(ticker, 2, &portfolio, nullptr, nullptr));
    int window = 0;
    const BCFString title("Untitled 3");
    // A portfolio that was never saved has no path to search beside. The request then carries its
    // window and title instead, and the window pointer is passed on as it is.
    EXPECT_TRUE(OpenPortfolioSuite(ticker, -1, nullptr, &window, &title));
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[0].suiteFile.empty());
    EXPECT_EQ(requests[0].row, 2);
    EXPECT_EQ(requests[1].suiteFile, Environment().Root() / "Growth - (Suite)");
    EXPECT_TRUE(requests[2].portfolioFile.empty());
    EXPECT_EQ(requests[2].portfolioWindow, &window);
    EXPECT_EQ(requests[2].portfolioTitle.ToUTF8(), "Untitled 3");
}

TEST_F(ChartWindowOpenersTest, Titles)
{
    // Each call uses up a number, and the first title carries none. The three expectations
    // therefore depend on their order and on no untitled suite having been named before them.
    EXPECT_EQ(MakeUntitledSuiteTitle().ToUTF8(), "Dizaz Evidu");
    EXPECT_EQ(MakeUntitledSuiteTitle().ToUTF8(), "Dizaz Evidu 2");
    EXPECT_EQ(MakeUntitledSuiteTitle().ToUTF8(), "Dizaz Evidu 3");
    EXPECT_EQ(MakePortfolioSuiteTitle(BCFString("Growth")).ToUTF8(), "Portfolio Suite: Growth");
    EXPECT_EQ(MakePortfolioSuiteTitle(BCFString()).ToUTF8(), "Portfolio Suite: Untitled");
}

} // namespace
} // namespace vexil::test
