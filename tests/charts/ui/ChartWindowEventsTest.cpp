// What a chart window takes from other windows' announcements: portfolio windows
// whose tickers a suite shows, and files saved or renamed elsewhere.
#include "quotes/CDataFoldersRec.h"
#include "quotes/PortfolioFileTickers.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "ui/BDocument.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <fstream>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// Stands in for a portfolio window: the same kind, a title and maybe a file.
class StandInPortfolio : public BDocument
{
public:
    OSType GetKind() override { return FourCharCode("Port"); }
};

class ChartWindowEventsTest : public ChartWindowFixture
{
protected:
    ChartWindowEventsTest()
    {
        PrepareSuite({"AAAA", "BBBB", "CCCC"}, FourCharCode("CL11"), 0);
        fs::create_directories(mFolder);
        // A portfolio file as far as a reference to it reads: header, no rows.
        std::ofstream out(mFolder / "Growth", std::ios::binary);
        const char header[20] = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'p', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
        out.write(header, sizeof header);
    }
    ~ChartWindowEventsTest() override
    {
        RegisterPortfolioTickersReader(nullptr);
        fs::remove(mFolder / "Growth");
    }

    static void Announce(uint32_t kind, const void* subject)
    {
        BCarbonEvent event(kEventClassCRVN, kind);
        event.SetPtrParam(kEventParamDirectObject, const_cast<void*>(subject));
        event.SendToApplication();
    }

    const CTickerID mTicker = MakeTickerIDFromText(BCFString("AAAA"), 1);
    const fs::path mFolder = GetDataFolders().portfolios;
};

TEST_F(ChartWindowEventsTest, AnUnsavedPortfolioIsFollowedUntilItsWindowCloses)
{
    auto* portfolio = new StandInPortfolio;
    const BCFString title = portfolio->GetTitleText();
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, -1, nullptr, portfolio, &title));
    CChartWindow& suite = TheWindow();
    StandInPortfolio other;
    EXPECT_TRUE(suite.ShowsPortfolio(portfolio));
    EXPECT_FALSE(suite.ShowsPortfolio(&other));

    // Closing announces itself while still listed: the suite lets go once it has gone.
    Announce(FourCharCode("PCld"), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(suite.GetPortfolioWindow(), portfolio);
    delete portfolio;
    Announce(FourCharCode("PCld"), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(suite.GetPortfolioWindow(), nullptr);
}

TEST_F(ChartWindowEventsTest, AFirstSaveOfThePortfolioGivesTheSuiteItsFile)
{
    StandInPortfolio portfolio;
    const BCFString title = portfolio.GetTitleText();
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, -1, nullptr, &portfolio, &title));
    CChartWindow& suite = TheWindow();
    ASSERT_TRUE(suite.GetPortfolioFile().empty());
    // Another document's save changes nothing.
    StandInPortfolio other;
    other.SendDocumentSavedEvent(mFolder / "Growth");
    EXPECT_TRUE(suite.GetPortfolioFile().empty());
    portfolio.SendDocumentSavedEvent(mFolder / "Growth");
    EXPECT_EQ(suite.GetPortfolioFile(), mFolder / "Growth");
    suite.GetWindowRef()->close();
    FlushDeferredDeletes();
    mWindow = nullptr;
}

TEST_F(ChartWindowEventsTest, ChangedTickersOfTheSuitesPortfolioRebuildItsContents)
{
    std::vector<const char*> names{"AAAA"};
    RegisterPortfolioTickersReader([&names](Handle, BVector<CTickerID>& tickers) {
        for (const char* name : names)
            tickers.items.push_back(MakeTickerIDFromText(BCFString(name), 1));
    });
    const fs::path growth = mFolder / "Growth";
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, -1, &growth, nullptr, nullptr));
    CChartWindow& suite = TheWindow();
    ASSERT_EQ(suite.GetSuite().doc.contents.items.size(), 1u);
    StandInPortfolio elsewhere;
    StandInPortfolio same;
    same.SetAlias(growth);
    names = {"AAAA", "BBBB", "CCCC"};
    Announce(FourCharCode("PBLC"), &elsewhere);
    EXPECT_EQ(suite.GetSuite().doc.contents.items.size(), 1u);
    Announce(FourCharCode("PBLC"), &same);
    EXPECT_EQ(suite.GetSuite().doc.contents.items.size(), 3u);
}

} // namespace
} // namespace vexil::test
