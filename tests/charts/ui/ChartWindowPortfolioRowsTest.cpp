// A portfolio's suite shows its open window's rows and follows that window's
// announcements: new rows reload it, and once the window closes it forgets it.
#include "charts/OpenPortfolioWindows.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/PortfolioFileTickers.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "ui/BCarbonEvent.h"

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

class ChartWindowPortfolioRowsTest : public ChartWindowFixture
{
protected:
    ChartWindowPortfolioRowsTest()
    {
        PrepareSuite({"AAAA", "BBBB", "CCCC"}, FourCharCode("CL11"), 0);
        SetOpenPortfolioWindowsReader([this] { return mOpen; });
    }
    ~ChartWindowPortfolioRowsTest() override { SetOpenPortfolioWindowsReader({}); }

    static CTickerID Ticker(const char* name) { return MakeTickerIDFromText(BCFString(name), 1); }

    OpenPortfolioWindow Portfolio(const void* identity, const char* title, std::vector<const char*> rows)
    {
        OpenPortfolioWindow window;
        window.window = identity;
        window.title = BCFString(title);
        for (const char* row : rows)
            window.tickers.push_back(Ticker(row));
        return window;
    }

    std::string Contents()
    {
        std::string names;
        for (const CChartWindowContentRec& content : TheWindow().GetSuite().doc.contents.items)
            names += std::string(content.ticker.GetTickerView()) + " ";
        return names;
    }

    std::vector<OpenPortfolioWindow> mOpen;
    int mGrowth = 0;   // identities of two untitled portfolio windows
    int mIncome = 0;
};

TEST_F(ChartWindowPortfolioRowsTest, UnsavedPortfolioSuiteFollowsItsWindowUntilItCloses)
{
    mOpen = {Portfolio(&mGrowth, "Growth", {"AAAA", "BBBB"}), Portfolio(&mIncome, "Income", {"CCCC"})};
    const BCFString title("Growth");
    ASSERT_TRUE(OpenPortfolioSuite(Ticker("AAAA"), 0, nullptr, &mGrowth, &title));
    EXPECT_EQ(Contents(), "AAAA BBBB ");

    // Rows of the other portfolio change: nothing here.
    mOpen[0].tickers.push_back(Ticker("CCCC"));
    BCarbonEvent::SendToApplicationWithParam(FourCharCode("PBLC"), &mIncome);
    EXPECT_EQ(Contents(), "AAAA BBBB ");
    BCarbonEvent::SendToApplicationWithParam(FourCharCode("PBLC"), &mGrowth);
    EXPECT_EQ(Contents(), "AAAA BBBB CCCC ");

    // The closing window announces itself while still listed: it is looked for later.
    BCarbonEvent::SendSimpleToApplication(FourCharCode("PCld"));
    QCoreApplication::processEvents();
    EXPECT_EQ(TheWindow().GetFollowedPortfolioWindow(), &mGrowth);
    mOpen.erase(mOpen.begin());
    BCarbonEvent::SendSimpleToApplication(FourCharCode("PCld"));
    QCoreApplication::processEvents();
    EXPECT_EQ(TheWindow().GetFollowedPortfolioWindow(), nullptr);
    EXPECT_EQ(Contents(), "");
}

TEST_F(ChartWindowPortfolioRowsTest, SavedPortfolioSuiteTakesTheOpenWindowsRowsOverTheFile)
{
    RegisterPortfolioTickersReader([](Handle) {
        std::vector<CTickerID> tickers;
        tickers.push_back(MakeTickerIDFromText(BCFString("AAAA"), 1));
        return tickers;
    });
    const std::filesystem::path folder = GetDataFolders().portfolios;
    std::filesystem::create_directories(folder);
    const std::filesystem::path growth = folder / "Growth";
    {
        // Our header (creator, type 'VXLp', version 1, fingerprint 1), no rows.
        std::ofstream out(growth, std::ios::binary);
        const char header[20] = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'p', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
        out.write(header, sizeof header);
    }
    ASSERT_TRUE(OpenPortfolioSuite(Ticker("AAAA"), -1, &growth, nullptr, nullptr));
    EXPECT_EQ(Contents(), "AAAA ");

    // The portfolio's window opens and shows other rows, then announces them.
    mOpen = {Portfolio(&mGrowth, "Growth", {"BBBB", "CCCC"})};
    mOpen[0].file = growth;
    BCarbonEvent::SendToApplicationWithParam(FourCharCode("PBLC"), &mGrowth);
    EXPECT_EQ(Contents(), "BBBB CCCC ");
    RegisterPortfolioTickersReader({});
}

} // namespace
} // namespace vexil::test
