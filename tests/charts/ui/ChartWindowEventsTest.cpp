// A portfolio suite of an unsaved portfolio takes the portfolio's file once it is saved.
#include "quotes/CDataFoldersRec.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "ui/BDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// Stands in for a portfolio window: the same kind and a title.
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
    ~ChartWindowEventsTest() override { fs::remove(mFolder / "Growth"); }

    const CTickerID mTicker = MakeTickerIDFromText(BCFString("AAAA"), 1);
    const fs::path mFolder = GetDataFolders().portfolios;
};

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

} // namespace
} // namespace vexil::test
