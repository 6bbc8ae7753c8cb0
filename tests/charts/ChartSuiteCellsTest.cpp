// A chart suite's cells: layout switches adding and dropping charts, paging, the
// mouse wheel's steps, and picking contents for new cells when the list is short.
#include "tests/charts/ChartSuiteTestSupport.h"
#include "tests/foundation/TestEnvironment.h"

namespace vexil::test {
namespace {

// The fixture builds a chart suite on a fake host and fills it with tickers T1 to Tn, and the
// tests compare the tickers of all cells as one string after each operation. Changing the layout,
// paging, scrolling and zooming all redistribute the same content list over the cells, while
// charts that lose their cell go into the document's stored states. The zoom tests further down
// reuse this set-up.
class ChartSuiteCellsTest : public TestEnvironment
{
protected:
    // Declared before the suite so that it is destroyed after it, since the suite is constructed
    // on this host.
    FakeSuiteHost host;
    std::unique_ptr<CChartSuite> suite;

    // A custom list T1..Tn showing ticker `first` (from 1) in one cell.
    void Open(int32_t count, int32_t first, const char (&layout)[5] = "CL11")
    {
        // Each call replaces the former suite, so one test can start over with another list.
        suite = std::make_unique<CChartSuite>(host);
        suite->doc.navigatorMode = 3;
        for (int32_t i = 1; i <= count; ++i)
            suite->AppendContent(Stock("T" + std::to_string(i)));
        // The argument counts from 1 and the list from 0. This must be set before the layout,
        // which fills the first cell from it.
        suite->firstContentId = suite->doc.contents[first - 1].id;
        suite->SetLayout(FourCharCode(layout));
    }
};

TEST_F(ChartSuiteCellsTest, MoreCellsTakeTheContentsNoChartShows)
{
    Open(10, 4);
    EXPECT_EQ(CellTickers(*suite), "T4");
    suite->SetLayout(FourCharCode("CL22"));
    EXPECT_EQ(CellTickers(*suite), "T4 T5 T6 T7");

    Open(2, 1);
    // T1 stays in its cell and T2 is the only content not shown, so the two cells left over start
    // again from the top of the list.
    suite->SetLayout(FourCharCode("CL22"));
    EXPECT_EQ(CellTickers(*suite), "T1 T2 T1 T2");

    Open(1, 1);
    suite->SetLayout(FourCharCode("CL13"));
    EXPECT_EQ(CellTickers(*suite), "T1 T1 T1");
}

TEST_F(ChartSuiteCellsTest, FewerCellsDropChartsIntoStoredStatesAndResetTheCurrentCell)
{
    Open(10, 1, "CL33");
    EXPECT_EQ(CellTickers(*suite), "T1 T2 T3 T4 T5 T6 T7 T8 T9");
    suite->SetCurrentChart(7);
    // Nine cells become four, so five charts are dropped and stored, T9 among them. Cell 7 no
    // longer exists, and the current cell goes back to 0.
    suite->SetLayout(FourCharCode("CL22"));
    EXPECT_EQ(CellTickers(*suite), "T1 T2 T3 T4");
    EXPECT_EQ(suite->doc.currentChart, 0);
    EXPECT_EQ(suite->doc.fileRecs.size(), 5);
    EXPECT_TRUE(suite->HasFileRec(suite->doc.contents[8].id));
}

TEST_F(ChartSuiteCellsTest, PagingMovesEveryCellOnByAPageAndWraps)
{
    Open(10, 1, "CL22");
    suite->SetCurrentChart(2);
    suite->PageContents(true);
    EXPECT_EQ(CellTickers(*suite), "T5 T6 T7 T8");
    EXPECT_EQ(suite->doc.currentChart, 2);
    // A page is four cells here. After T8 come T9 and T10, and the last two cells wrap round to T1
    // and T2.
    suite->PageContents(true);
    EXPECT_EQ(CellTickers(*suite), "T9 T10 T1 T2");
    suite->PageContents(false);
    EXPECT_EQ(CellTickers(*suite), "T5 T6 T7 T8");
    suite->ScrollContents(true);
    EXPECT_EQ(CellTickers(*suite), "T6 T7 T8 T9");
    // The chart in cell 2 changes places with the one in cell 3, and the current index follows it.
    suite->MoveCurrentChart(true);
    EXPECT_EQ(CellTickers(*suite), "T6 T7 T9 T8");
    EXPECT_EQ(suite->doc.currentChart, 3);
    // Going to the end shows the last full page, T7 to T10, without wrapping.
    suite->ShowFirstOrLastContent(false);
    EXPECT_EQ(CellTickers(*suite), "T7 T8 T9 T10");
}

TEST_F(ChartSuiteCellsTest, StepsLookUpByIdAndWrap)
{
    Open(3, 1);
    const int32_t first = suite->doc.contents[0].id;
    EXPECT_EQ(suite->StepContent(first, 1, false).ticker, Stock("T3"));
    // Seven steps through three contents come to one step past T1, as 7 mod 3 is 1.
    EXPECT_EQ(suite->StepContent(first, 7, true).ticker, Stock("T2"));
    // For an id not in the list, zero steps give a record with id -1, while one step forward lands
    // on the first content.
    EXPECT_EQ(suite->StepContent(-5, 0, true).id, -1);
    EXPECT_EQ(suite->StepContent(-5, 1, true).ticker, Stock("T1"));
}

TEST_F(ChartSuiteCellsTest, PickingNeverLoopsWhenTheIdIsAbsentOrEveryContentIsShown)
{
    Open(3, 1, "CL13");
    EXPECT_EQ(CellTickers(*suite), "T1 T2 T3");
    std::string picked;
    // The id is unknown and all three contents are already shown, so the walk starts at the top
    // and repeats until four are picked.
    for (const CChartWindowContentRec& c : suite->PickContentsForNewCells(12345, 4))
        picked += std::string(c.ticker.GetTickerView()) + " ";
    EXPECT_EQ(picked, "T1 T2 T3 T1 ");
    // With the id present the walk restarts after the given content.
    picked.clear();
    for (const CChartWindowContentRec& c : suite->PickContentsForNewCells(suite->doc.contents[1].id, 2))
        picked += std::string(c.ticker.GetTickerView()) + " ";
    EXPECT_EQ(picked, "T3 T1 ");
}

TEST(ChartSuiteWheelTest, HorizontalNotchesScrollFiveStepsBack)
{
    EXPECT_EQ(CChartSuite::WheelScrollSteps(1, true, false), -5);
    // Each notch counts as five steps in the opposite direction, so -2 gives 10. With the last
    // flag set it counts as one, so 3 gives -3.
    EXPECT_EQ(CChartSuite::WheelScrollSteps(-2, true, false), 10);
    EXPECT_EQ(CChartSuite::WheelScrollSteps(3, true, true), -3);
    EXPECT_EQ(CChartSuite::WheelScrollSteps(4, false, false), 0);
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

class ChartSuiteZoomTest : public ChartSuiteCellsTest
{
};

TEST_F(ChartSuiteZoomTest, ZoomKeepsTheCurrentChartAndRevertingShowsTheRememberedCells)
{
    Open(10, 1, "CL22");
    suite->SetCurrentChart(2);
    // Kept only to compare addresses after the zoom, which must move the chart object and not
    // build a new one.
    const ChartSuiteChart* zoomed = suite->chartViews[2].view.get();
    suite->ToggleZoomToOne();
    EXPECT_EQ(CellTickers(*suite), "T3");
    EXPECT_EQ(suite->chartViews[0].view.get(), zoomed);   // the same chart, its undo list with it
    EXPECT_EQ(suite->doc.layoutCode, FourCharCode("CL11"));
    EXPECT_EQ(suite->doc.zoomedToOne, 1);
    EXPECT_EQ(suite->doc.currentChart, 0);
    // The three charts other than T3 lost their cells and were stored.
    EXPECT_EQ(suite->doc.fileRecs.size(), 3);

    suite->StepCurrentContent(true);   // moving on while zoomed changes nothing remembered
    suite->ToggleZoomToOne();
    EXPECT_EQ(CellTickers(*suite), "T1 T2 T3 T4");
    EXPECT_EQ(suite->doc.layoutCode, FourCharCode("CL22"));
    EXPECT_EQ(suite->doc.zoomedToOne, 0);
    EXPECT_EQ(suite->doc.currentChart, 2);

    // A 1x1 layout has nothing to zoom.
    Open(10, 1);
    suite->ToggleZoomToOne();
    EXPECT_EQ(suite->doc.zoomedToOne, 0);
    EXPECT_EQ(CellTickers(*suite), "T1");
}

TEST_F(ChartSuiteZoomTest, RevertingFromAReadSuiteChecksWhatItRemembers)
{
    // As read from a document: zoomed from 'CL22' with cell 7 current, three ids of
    // which one names no content any more.
    Open(10, 1);
    suite->doc.zoomedToOne = 1;
    suite->doc.zoomSavedLayout = FourCharCode("CL22");
    suite->doc.zoomSavedCurrent = 7;
    suite->doc.zoomSavedContentIds.items = {suite->doc.contents[4].id, 9999, suite->doc.contents[0].id};
    suite->ToggleZoomToOne();
    // The second cell is empty because 9999 matches no content, and the fourth because only three
    // ids were remembered. Each leaves an empty name between the separators. The saved cell 7 is
    // outside the four cells, so the current one becomes 0.
    EXPECT_EQ(CellTickers(*suite), "T5  T1 ");
    EXPECT_EQ(suite->doc.currentChart, 0);

    // A layout chosen while zoomed ends the zoom.
    suite->ToggleZoomToOne();
    // This ends the zoom without going back to 'CL22', so the next toggle zooms afresh and
    // remembers 'CL12'.
    suite->SetLayout(FourCharCode("CL12"));
    EXPECT_EQ(suite->doc.zoomedToOne, 0);
    suite->ToggleZoomToOne();
    EXPECT_EQ(suite->doc.zoomedToOne, 1);
    EXPECT_EQ(suite->doc.zoomSavedLayout, FourCharCode("CL12"));
}

} // namespace
} // namespace vexil::test
