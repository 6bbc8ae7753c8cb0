// A portfolio's suite is opened once: asking again brings the open one to the front.
#include "quotes/CDataFoldersRec.h"
#include "quotes/PortfolioFileTickers.h"
#include "tests/charts/ui/ChartWindowFixture.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace vexil::test {
namespace {

// Checks when asking for a portfolio's suite reuses an open window and when it opens or reads
// another. An unsaved portfolio is recognised by the identity of its window, a saved one by its
// file, and a suite stored beside the portfolio is read back in place of building a new one. The
// last test compares the navigator's layout in a portfolio suite and a ticker suite. Tests here
// may leave several chart windows open, so the fixture closes whatever remains.
class ChartWindowPortfolioTest : public ChartWindowFixture
{
protected:
    ChartWindowPortfolioTest() { PrepareSuite({"AAAA"}, FourCharCode("CL11"), 0); }
    ~ChartWindowPortfolioTest() override
    {
        // Tests open up to two suites, so the windows are taken from the list of open controllers
        // and not just from mWindow.
        for (BWindowController* window : BWindowController::GetWindowControllersOfKind(kChartWindowKind))
            window->GetWindowRef()->close();
        // Closing leaves the deletion pending. It is carried out here, and mWindow is cleared
        // after it so that the base class's destructor does not find a pointer to a deleted
        // window.
        FlushDeferredDeletes();
        mWindow = nullptr;
    }

    // A portfolio file as far as a reference to it reads: our header (creator, type
    // 'VXLp', version 1, fingerprint), no rows.
    static void WritePortfolio(const std::filesystem::path& file, char fingerprint)
    {
        std::ofstream out(file, std::ios::binary);
        // The fingerprint fills the last byte, so files written with 1 and 2 differ in content as
        // well as in name.
        const char header[20] = {'V', 'X', 'L', 'a', 'V', 'X', 'L', 'p', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, fingerprint};
        out.write(header, sizeof header);
    }

    static size_t OpenSuites() { return BWindowController::GetWindowControllersOfKind(kChartWindowKind).size(); }

    const CTickerID mTicker = MakeTickerIDFromText(BCFString("AAAA"), 1);
};

TEST_F(ChartWindowPortfolioTest, UnsavedPortfolioFindsItsSuiteByItsWindow)
{
    // The addresses of these two integers serve as the windows' identities; their values play no
    // part.
    int growth = 0;
    int income = 0;
    const BCFString growthTitle("Growth");
    const BCFString incomeTitle("Income");
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, -1, nullptr, &growth, &growthTitle));
    // The same identity again succeeds without adding a window, so the count stays at 1. Another
    // address below raises it to 2.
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

TEST_F(ChartWindowPortfolioTest, SuiteReadBesideThePortfolioShowsTheAskedRowFirst)
{
    RegisterPortfolioTickersReader([](Handle) {
        std::vector<CTickerID> tickers;
        for (const char* name : {"AAAA", "BBBB", "CCCC"})
            tickers.push_back(MakeTickerIDFromText(BCFString(name), 1));
        return tickers;
    });
    const std::filesystem::path folder = GetDataFolders().portfolios;
    std::filesystem::create_directories(folder);
    const std::filesystem::path growth = folder / "Growth";
    WritePortfolio(growth, 1);
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, 0, &growth, nullptr, nullptr));
    CChartWindow& saved = TheWindow();
    ASSERT_EQ(saved.GetSuite().doc.contents.items.size(), 3u);
    // The suite is saved under the name and in the folder where opening the portfolio looks for
    // it.
    const std::filesystem::path suite = PortfolioSuitePath(growth);
    ASSERT_TRUE(saved.SaveAs(BCFString(suite.filename().string().c_str()), folder, false, false));
    // With the window closed and deleted, the next request cannot just bring it forward and has to
    // go to the file.
    saved.GetWindowRef()->close();
    FlushDeferredDeletes();
    mWindow = nullptr;

    // Rows count from 0, so CCCC is row 2. The suite was saved from a request for row 0, AAAA, so
    // seeing CCCC in the first cell shows that the asked row wins over what was stored.
    ASSERT_TRUE(OpenPortfolioSuite(MakeTickerIDFromText(BCFString("CCCC"), 1), 2, &growth, nullptr, nullptr));
    CChartWindow& read = TheWindow();
    // The window being the document of the suite's file shows that it was read from there and not
    // built from the portfolio.
    EXPECT_EQ(BDocument::FindDocumentForFile(kChartWindowKind, &suite), &read);
    EXPECT_EQ(std::string(read.GetChartView(0)->GetChart().ticker.GetTickerView()), "CCCC");
    RegisterPortfolioTickersReader({});
}

// The navigator's title sits below the list; a portfolio suite's list reaches down
// where the title would be, so the title does not show there and never covers a row.
TEST_F(ChartWindowPortfolioTest, NothingIsPaintedOverTheNavigatorList)
{
    int hits = 0;
    const BCFString hitsTitle("Database Scan Hits");
    ASSERT_TRUE(OpenPortfolioSuite(mTicker, -1, nullptr, &hits, &hitsTitle));
    ASSERT_TRUE(OpenChartForTicker(mTicker, -1));
    const auto windows = BWindowController::GetWindowControllersOfKind(kChartWindowKind);
    ASSERT_EQ(windows.size(), 2u);
    for (BWindowController* controller : windows) {
        auto* window = static_cast<CChartWindow*>(controller);
        QWidget* frame = window->GetWindowRef();
        frame->resize(900, 600);
        window->DoWindowResized(BCarbonEvent(FourCharCode("wind"), 27), frame, Rect{}, Rect{});
        const bool portfolio = window->GetSuite().doc.navigatorMode == 4;
        QWidget* list = FindControl(frame, 1200);
        QWidget* title = FindControl(frame, 1290);
        ASSERT_TRUE(list != nullptr && title != nullptr);
        ASSERT_TRUE(list->isVisibleTo(frame));
        // Both boxes are mapped into the frame's coordinates, as list and title may have different
        // parents.
        const QRect listBox(list->mapTo(frame, QPoint(0, 0)), list->size());
        const QRect titleBox(title->mapTo(frame, QPoint(0, 0)), title->size());
        // A hidden title may share the list's area; the check fails when it is visible and
        // overlaps as well.
        EXPECT_FALSE(title->isVisibleTo(frame) && titleBox.intersects(listBox))
            << (portfolio ? "portfolio suite" : "ticker suite");
        // Outside a portfolio suite the title names the list, under it.
        if (!portfolio)
        {
            // QRect::bottom() is the last row inside the box: a list from 0 with height 100 has
            // bottom 99. A title starting at 99 would pass here, but the overlap check above would
            // catch it.
            EXPECT_TRUE(title->isVisibleTo(frame) && titleBox.top() >= listBox.bottom());
        }
        SaveWidgetPicture(frame, mEnvironment.ArtefactFile(portfolio ? "chart-navigator-portfolio-suite.png"
                                                                      : "chart-navigator-ticker-suite.png"));
    }
}

} // namespace
} // namespace vexil::test
