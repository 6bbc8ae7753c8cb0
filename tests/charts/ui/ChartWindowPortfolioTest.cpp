// A portfolio's suite is opened once: asking again brings the open one to the front.
#include "quotes/CDataFoldersRec.h"
#include "tests/charts/ui/ChartWindowFixture.h"

#include <filesystem>
#include <fstream>

namespace vexil::test {
namespace {

class ChartWindowPortfolioTest : public ChartWindowFixture
{
protected:
    ChartWindowPortfolioTest() { PrepareSuite({"AAAA"}, FourCharCode("CL11"), 0); }
    ~ChartWindowPortfolioTest() override
    {
        for (BWindowController* window : BWindowController::GetWindowControllersOfKind(kChartWindowKind))
            window->GetWindowRef()->close();
        FlushDeferredDeletes();
    }

    // A portfolio file as far as a reference to it reads: our header (creator, type
    // 'VXLp', version 1, fingerprint), no rows.
    static void WritePortfolio(const std::filesystem::path& file, char fingerprint)
    {
        std::ofstream out(file, std::ios::binary);
        const char header[20] = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'p', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, fingerprint};
        out.write(header, sizeof header);
    }

    static size_t OpenSuites() { return BWindowController::GetWindowControllersOfKind(kChartWindowKind).size(); }

    const CTickerID mTicker = MakeTickerIDFromText(BCFString("AAAA"), 1);
};

TEST_F(ChartWindowPortfolioTest, UnsavedPortfolioFindsItsSuiteByItsWindow)
{
    int growth = 0;
    int income = 0;
    const BCFString growthTitle("Growth");
    const BCFString incomeTitle("Income");
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, -1, nullptr, &growth, &growthTitle));
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, -1, nullptr, &growth, &growthTitle));
    EXPECT_EQ(OpenSuites(), 1u);
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, -1, nullptr, &income, &incomeTitle));
    EXPECT_EQ(OpenSuites(), 2u);
}

TEST_F(ChartWindowPortfolioTest, SavedPortfolioFindsItsSuiteByItsFile)
{
    const std::filesystem::path folder = GetDataFolders().portfolios;
    std::filesystem::create_directories(folder);
    const std::filesystem::path growth = folder / "Growth";
    const std::filesystem::path income = folder / "Income";
    WritePortfolio(growth, 1);
    WritePortfolio(income, 2);
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, -1, &growth, nullptr, nullptr));
    EXPECT_EQ(TheWindow().GetTitle(), BCFString("Portfolio Suite: Growth"));
    mWindow = nullptr;
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, -1, &growth, nullptr, nullptr));
    EXPECT_EQ(OpenSuites(), 1u);
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, -1, &income, nullptr, nullptr));
    EXPECT_EQ(OpenSuites(), 2u);
}

} // namespace
} // namespace vexil::test
