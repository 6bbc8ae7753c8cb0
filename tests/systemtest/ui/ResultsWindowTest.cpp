// The system test results window: what a finished run opens, the list's first
// column, order, totals row and copy, the report keys, the split, Chart, Update,
// New Test and the alert of a run that ended with an error.
#include "systemtest/ui/CSystemTestResultsWindow.h"

#include "app/ui/CSaveAsDialog.h"
#include "app/ui/DatabaseMenus.h"
#include "app/ui/DocumentOpeners.h"
#include "foundation/AlertSeam.h"
#include "foundation/AliasRecord.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "foundation/MainLoop.h"
#include "foundation/Scrap.h"
#include "systemtest/SystemTestChartOpener.h"
#include "systemtest/SystemTestResultsList.h"
#include "systemtest/ui/CSystemTestProgressWindow.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "systemtest/ui/SystemTestForms.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/systemtest/SystemTestFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/MaximisedRoundTripTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"
#include "ui/WindowFrame.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPoint>
#include <QTest>
#include <QTreeView>
#include <QPushButton>
#include <QRect>
#include <QSignalSpy>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
namespace vexil::test {

using namespace std::chrono_literals;

namespace {

class ResultsWindowTest : public test::SystemTestTest
{
protected:
    // The base fixture goes first, since the tickers and systems below are stored through it. The
    // main loop, the alert seam and the chart opener are then set globally but point into this
    // object, so TearDown has to clear them.
    void SetUp() override
    {
        SystemTestTest::SetUp();
        test::EnsureApplication();
        SetMainLoop(&mLoop);
        SetAlertSeam(&mAlerts);
        RegisterFrameworkNibs();
        CSystemTestResultsWindow::Register();
        SetSystemTestChartOpener([this](const SystemTestChartRequest& request) { mCharts.push_back(request); });
        // All three tickers get the same sawtooth series, so the items of a batch differ by ticker
        // and not by their prices. That is why the order tests sort on the first column.
        for (const char* t : {"AAA", "BBB", "CCC"})
            AddTicker(t, test::Sawtooth(test::kJan3, 40));
        mDip = SaveSystem("Dip", "C <= 10", "C >= 12");
        // Level declares the parameter Lvl, which gives the optimization something to vary. Dip
        // has plain numbers in its formulas and so has no parameter until a test saves it again
        // with one.
        mLevel = SaveSystem("Level", "Lvl : 9; C <= Lvl", "C >= 12");
    }
    // Windows close first, while the loop and the alert seam still stand, and the events and
    // deferred deletes are run so that nothing of them is left. Only then are the globals cleared,
    // before the members they point to are destroyed.
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
        SetSystemTestChartOpener(nullptr);
        SetSystemTestResultsOpener(nullptr);
        SetAlertSeam(nullptr);
        SetMainLoop(nullptr);
        SystemTestTest::TearDown();
    }

    // Fills in both the single ticker and the explicit list of three, so one record serves a
    // single test and a batch of tickers alike. A batch of systems still needs its TradingSystems
    // added by the caller. The record is returned by value, so a test can change it freely.
    CSystemTestSpecRec Spec(int32_t type) const
    {
        CSystemTestSpecRec spec;
        spec.TestType = type;
        spec.TradingSystemFileRef = mDip;
        spec.Scope.Ticker = test::Ticker("AAA", 1);
        spec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
        for (const char* t : {"AAA", "BBB", "CCC"})
            spec.Scope.BatchTickers.tickers.Insert(test::Ticker(t, 1));
        return spec;
    }

    // Null when no results window stands, which is what WaitForResults polls on. It does not tell
    // one results window from another.
    static CSystemTestResultsWindow* Results()
    {
        return dynamic_cast<CSystemTestResultsWindow*>(
            BWindowController::FindWindowControllerOfKind(kSystemTestResultsKind));
    }

    // Polls the progress window (ticks of 0.1 s, real time for the engine) until
    // a results window stands; at most about 10 s.
    CSystemTestResultsWindow* WaitForResults()
    {
        // The loop ends as soon as a window is found. If none comes, 2000 rounds of 5 ms make the
        // 10 s of real time, while the manual loop has moved on by 2000 times 0.1, or 200 s, of
        // its own time.
        for (int i = 0; i < 2000 && Results() == nullptr; ++i)
        {
            std::this_thread::sleep_for(5ms);
            // Real sleep alone would not move the progress window on: its timers run on the manual
            // loop, which goes forward only when it is told to. Qt's own events then need the
            // separate call below.
            mLoop.Advance(0.1);
            QCoreApplication::processEvents();
        }
        // One more round of events and deletes lets the hand-over finish, so that callers do not
        // meet leftovers of the progress window.
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
        // Looked up afresh after the deletes. Null means the time ran out, so callers assert on
        // the result before using it.
        return Results();
    }

    // Returns the results window or null after a timeout. A results window left from an earlier
    // run would end the wait at once and be returned in place of the new one.
    CSystemTestResultsWindow* Run(const CSystemTestSpecRec& spec, const BVector<BCFString>& names = BVector<BCFString>(1))
    {
        // The pointer is not kept: the progress controller is gone once the run has handed over,
        // and the results window is found by its kind.
        new CSystemTestProgressWindow(nullptr, CSystemTestProgressWindow::Opener::Specification, spec, names,
                                      StHandle());
        return WaitForResults();
    }

    // Only text ended by a line feed counts as a line; a remainder without one is dropped. "a\nb"
    // gives just "a", so a count of lines also proves that the last row was ended.
    static std::vector<std::string> Lines(const BCFString& text)
    {
        std::vector<std::string> lines;
        std::string line;
        for (char c : text.ToUTF8())
        {
            if (c == '\n')
            {
                lines.push_back(line);
                line.clear();
            }
            else
            {
                line += c;
            }
        }
        return lines;
    }

    // The main loop and the alert seam are handed out by address and the chart opener writes to
    // mCharts, so these members must outlive the windows of a test.
    ManualMainLoop mLoop;
    RecordingAlertSeam mAlerts;
    std::vector<SystemTestChartRequest> mCharts;
    StHandle mDip;
    StHandle mLevel;
};

TEST_F(ResultsWindowTest, FinishedRunOpensItsResultsInTheSameWindow)
{
    // Made here and not through Run, because the top-level window has to be noted before the run
    // ends to show that the results take over the very same one.
    auto* progress = new CSystemTestProgressWindow(nullptr, CSystemTestProgressWindow::Opener::Specification,
                                                   Spec(kTestBatchTickers), BVector<BCFString>(1), StHandle());
    const WindowRef topLevel = progress->GetWindowRef();
    CSystemTestResultsWindow* window = WaitForResults();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetWindowRef(), topLevel);
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind), nullptr);
    // No stored layout: 636 by 650. On a desktop the window manager answers the sizes
    // the hand-over passed through (the run's, then the least) after the window is laid
    // out: the split stays where the form has it, 400 from the top.
    ASSERT_TRUE(WaitForWindowManager(topLevel));
    EXPECT_EQ(topLevel->size(), QSize(636, 650));
    EXPECT_EQ(window->GetSplitterPosition(), 400);
    EXPECT_TRUE(window->IsUntitled());
    // A find result of 0 means that the title begins with this text; whatever follows it is left
    // open.
    EXPECT_EQ(window->GetWindowRef()->windowTitle().toStdString().find("System Test Results: Dip.tradingsystem"), 0u);

    // Three tickers and the totals row, last whichever way the list sorts.
    const CSystemTestSummaryList& rows = window->GetDocument().TestedItems;
    ASSERT_EQ(rows.GetCount(), 4);
    // A negative ItemIndex marks the totals row; the tested items are counted from 0 upwards.
    EXPECT_LT(rows[3]->ItemIndex, 0);
    window->GetList().SetSortProperty(kResultsFirstColumn);
    window->GetList().SetSortOrder(false);
    // Setting the property and the order on the list is not enough by itself: SortChanged makes
    // the window take them up and put the document's items in order. The checks below read the
    // document, not the view.
    window->SortChanged(false);
    EXPECT_LT(window->GetDocument().TestedItems[3]->ItemIndex, 0);
    CSystemTestItemRec first = window->GetDocument().TestedItems[0]->Item;
    EXPECT_EQ(first.GetDisplayName(kTestBatchTickers).ToUTF8(), "CCC");

    // Copy (Edit > Copy while the window is in front): titles, the items and the
    // totals row, tab-separated, each row ended by a line feed, as other programs read lines.
    window->GetList().SelectItem(1, false);
    // Known text goes on the scrap first, so a Copy that did nothing would leave "kept" there and
    // fail the comparison.
    PutScrapText(BCFString("kept"));
    const MenuRouteResult copied = SendThroughMenuRoute(window->GetWindowRef(), FourCharCode("copy"));
    EXPECT_TRUE(copied.enabled);
    EXPECT_EQ(copied.status, 0);
    EXPECT_EQ(GetScrapText().ToUTF8(), window->GetCopyText().ToUTF8());
    EXPECT_EQ(GetScrapText().ToUTF8().find('\r'), std::string::npos);
    const std::vector<std::string> lines = Lines(GetScrapText());
    // One line of titles, three items and the totals row. Just one item is selected, so the count
    // also shows that Copy takes the whole list and not the selection.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].substr(0, 12), "Rank\tTicker\t");
    // The list is still sorted descending from above, so the rank 1 belongs to CCC: ranks follow
    // the order shown.
    EXPECT_EQ(lines[1].substr(0, 6), "1\tCCC\t");
    EXPECT_EQ(lines[4].substr(0, 4), "AVG\t");
}

// A user's clicks on the Ticker column's header: each way the items follow it and
// the totals row ("AVG") stays last.
TEST_F(ResultsWindowTest, HeaderClicksSortTheItemsEachWayWithTheTotalsRowLast)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestBatchTickers));
    ASSERT_NE(window, nullptr);
    auto* view = qobject_cast<QTreeView*>(window->GetList().GetControlRef());
    ASSERT_NE(view, nullptr);
    // Reads the rows as the view has them, so a document that was sorted without the view
    // following would show up. A row's internal id is its item number counted from 1, hence the
    // step back by 1 into TestedItems. "AVG" is put in here for a negative ItemIndex and is not
    // read from the cell.
    const auto shown = [&] {
        std::vector<std::string> names;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const auto item = size_t(view->model()->index(r, 0).internalId());
            const auto& entry = window->GetDocument().TestedItems[int32_t(item - 1)];
            CSystemTestItemRec tested = entry->Item;
            names.push_back(entry->ItemIndex < 0 ? "AVG" : tested.GetDisplayName(kTestBatchTickers).ToUTF8());
        }
        return names;
    };
    DataBrowserTableViewColumnIndex ticker = 0;
    ASSERT_EQ(window->GetList().GetColumnPosition(kResultsFirstColumn, ticker), noErr);
    QHeaderView* header = view->header();
    // The list gives the column's position on screen, while the section sizes are asked for by
    // logical index, so the one is turned into the other first.
    const int section = header->logicalIndex(int(ticker));
    // The middle of the section is clear of its edges, where a press would start resizing the
    // column and not sort it.
    const QPoint middle(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
    using Names = std::vector<std::string>;
    const Names up{"AAA", "BBB", "CCC", "AVG"};
    const Names down{"CCC", "BBB", "AAA", "AVG"};
    // Sorted by Ticker ascending at first: each click turns the order round.
    ASSERT_EQ(shown(), up);
    // The clicks build on each other, so the expected orders must stay in this sequence. The last
    // one leaves the list descending, as the picture saved below is named.
    for (const Names& expected : {down, up, down}) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(), expected);
    }
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("system-test-results-descending.png"));
}

TEST_F(ResultsWindowTest, FirstColumnFollowsTheTestType)
{
    BVector<BCFString> one(1);
    one.push_back(BCFString("Lvl"));
    CSystemTestSpecRec optimize = Spec(kTestOptimize);
    // The optimization needs the system that declares Lvl, since that is the name passed along
    // with its values.
    optimize.TradingSystemFileRef = mLevel;
    optimize.Optimize.Values = BVector<BPrice>(1);
    optimize.Optimize.Values.push_back(BPrice::FromDouble(9));
    // Start and end are both 9, so the range holds a single value and the run stays short.
    optimize.Optimize.End = optimize.Optimize.Values;
    optimize.Optimize.Step = BVector<BPrice>(1);
    optimize.Optimize.Step.push_back(BPrice());
    CSystemTestSpecRec systems = Spec(kTestBatchSystems);
    // A batch of systems takes its systems from this list; with one system in it the run tests Dip
    // alone.
    systems.Scope.TradingSystems.Insert(mDip);
    const struct
    {
        CSystemTestSpecRec spec;
        BVector<BCFString> names;
        const char* title;
        int width;
    } cases[] = {
        {Spec(kTestSingle), BVector<BCFString>(1), "Ticker", 90},
        {optimize, one, "Parameters", 130},
        {systems, BVector<BCFString>(1), "Trading System", 210},
    };
    for (const auto& c : cases)
    {
        CSystemTestResultsWindow* window = Run(c.spec, c.names);
        ASSERT_NE(window, nullptr) << c.title;
        EXPECT_EQ(window->GetList().GetColumnTitle(kResultsFirstColumn).ToUTF8(), c.title);
        EXPECT_EQ(window->GetList().GetNamedColumnWidth(kResultsFirstColumn), c.width) << c.title;
        // Each case must start without a results window, as the next wait would otherwise end at
        // once on this one and check the wrong column.
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
    }
}

// The steps wrap round at both ends and pass over separators: 9 forward gives 11 because 10 is
// skipped, 3 back gives 1 because 2 is skipped, and 1 back gives 13.
TEST_F(ResultsWindowTest, ArrowKeysStepTheReportSectionPastSeparators)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestBatchTickers));
    ASSERT_NE(window, nullptr);
    const struct
    {
        int32_t from;
        bool forward;
        int32_t to;
    } cases[] = {{1, false, 13}, {9, true, 11}, {13, true, 1}, {3, false, 1}, {11, false, 9}};
    for (const auto& c : cases)
    {
        // Stepping forward wraps round, so any section that can be stopped at is reached from
        // wherever the last case ended. A separator as the starting section would keep this loop
        // going for ever.
        while (window->GetReportSection() != c.from)
            window->StepReportSection(true);
        window->StepReportSection(c.forward);
        EXPECT_EQ(window->GetReportSection(), c.to) << c.from;
    }
}

TEST_F(ResultsWindowTest, SplitBarKeepsItsDistancesFromTopAndBottom)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestBatchTickers));
    ASSERT_NE(window, nullptr);
    // The height the limits count from is the one the window keeps once the window
    // manager has answered the sizes the hand-over passed through.
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    // The distance is relative to the present position. From 400 a move of -1000 would end at
    // -600, so the limit from the top decides where the bar stops.
    window->MoveSplitter(-1000);
    EXPECT_EQ(window->GetSplitterPosition(), CSystemTestResultsWindow::kMinSplitFromTop);
    // The stored position and the bar's own frame are compared separately, since one could change
    // without the other.
    EXPECT_EQ(int(window->GetSplitter().GetFrame().origin.y), CSystemTestResultsWindow::kMinSplitFromTop);
    window->MoveSplitter(1000);
    // The lower limit depends on the window's height, so it is worked out from the height as it is
    // now and not from a fixed number.
    EXPECT_EQ(window->GetSplitterPosition(), window->GetWindowRef()->height() - CSystemTestResultsWindow::kMinSplitFromBottom);
    EXPECT_EQ(int(window->GetSplitter().GetFrame().origin.y), window->GetSplitterPosition());
    EXPECT_EQ(window->GetSplitter().GetLimits().minimum, CSystemTestResultsWindow::kMinSplitFromTop);
    EXPECT_EQ(window->GetSplitter().GetLimits().farMargin, CSystemTestResultsWindow::kMinSplitFromBottom);

    // A drag reports its distance; the panes follow the bar.
    auto* report = window->GetWindowRef()->findChild<QPlainTextEdit*>("reportText");
    // The bar stands at its lowest place after the move above, which leaves room for it to go 30
    // up without meeting a limit.
    const int reportTop = report->y();
    BCarbonEvent moved(kEventClassCRVN, FourCharCode("BSpl"));
    // The parameter is unsigned, so -30 travels as 4294967266 and has to be read back as a signed
    // number. The report moving up by exactly 30 shows that it is.
    moved.SetUInt32Param(FourCharCode("Delt"), uint32_t(-30));
    window->DoWindowFrameworkEvent(moved, FourCharCode("BSpl"));
    EXPECT_EQ(report->y(), reportTop - 30);
}

TEST_F(ResultsWindowTest, ChartNeedsASelectedItem)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestBatchTickers));
    ASSERT_NE(window, nullptr);
    // The selection is cleared expressly, so the test does not depend on what the window selects
    // when it opens.
    window->GetList().SelectItem(kDataBrowserNoItem, false);
    window->ChartSelectedItem();
    // Without a selected item there is a single beep and no chart request.
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
    EXPECT_TRUE(mCharts.empty());

    // Items are numbered from 1 in the list and from 0 in the document, so item 2 is
    // TestedItems[1].
    window->GetList().SelectItem(2, false);
    BCarbonEvent::SendCommandToTarget(kChartResultsItemCommand, window->GetEventTarget());
    ASSERT_EQ(mCharts.size(), 1u);
    CSystemTestItemRec item = window->GetDocument().TestedItems[1]->Item;
    EXPECT_EQ(mCharts[0].Ticker, item.Ticker);
    // The request carries the tickers of all three items along with the selected one, not just the
    // ticker to be charted.
    EXPECT_EQ(mCharts[0].Tickers.GetCount(), 3);
}

TEST_F(ResultsWindowTest, UpdateChecksTheSystemAndItsParameters)
{
    // A missing system: the alert, and nothing runs.
    const fs::path folder = GetDataFolders().tradingSystems;
    CSystemTestResultsWindow* window = Run(Spec(kTestSingle));
    ASSERT_NE(window, nullptr);
    // The file is moved away only after the run, which needed it. UpdateTest is then the first to
    // find it missing.
    fs::rename(folder / "Dip.tradingsystem", folder / "Dip.saved");
    window->UpdateTest();
    EXPECT_EQ(window->GetAlertSheetTag(), int32_t(FourCharCode("FlEr")));
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind), nullptr);
    BWindowController::CloseAllWindows();
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();
    // Put back under its old name, as the second half of the test runs the same system again.
    fs::rename(folder / "Dip.saved", folder / "Dip.tradingsystem");

    // The system gained a parameter: the alert; Continue runs the update, which
    // comes back untitled as it left.
    window = Run(Spec(kTestSingle));
    ASSERT_NE(window, nullptr);
    // Saved under the same name, so the results still refer to this system while its parameters no
    // longer match those of the run.
    SaveSystem("Dip", "Lvl : 9; C <= Lvl", "C >= 12");
    window->UpdateTest();
    EXPECT_EQ(window->GetAlertSheetTag(), int32_t(FourCharCode("PmEr")));
    auto* alert = qobject_cast<QMessageBox*>(window->GetAlertSheet());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text().toStdString(), "Updating a System Test with Potentially Obsolete Parameter Values");
    ASSERT_NE(alert->defaultButton(), nullptr);
    EXPECT_EQ(alert->defaultButton()->text().toStdString(), "Continue");
    // Noted before the update, because the old controller must not be used once the alert has been
    // answered.
    const WindowRef topLevel = window->GetWindowRef();
    // The old window goes and a new one may take its address: what tells the update
    // apart is its document, whose totals row is a new one (the old is kept alive here).
    const std::shared_ptr<CSystemTestItemSummaryRec> oldTotals = window->GetDocument().Totals;
    window->AlertSheetOK();
    // The old results window has to be gone before the wait below, which would otherwise find it
    // and return before the update has run.
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();
    CSystemTestResultsWindow* updated = WaitForResults();
    ASSERT_NE(updated, nullptr);
    EXPECT_NE(updated->GetDocument().Totals, oldTotals);
    EXPECT_EQ(updated->GetWindowRef(), topLevel);
    EXPECT_TRUE(updated->IsUntitled());
}

TEST_F(ResultsWindowTest, NewTestOpensASetUpWindowPresetFromTheResults)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestBatchTickers));
    ASSERT_NE(window, nullptr);
    // Sent as a command to the window's event target, so the window's command handling is tested
    // along with what it opens.
    BCarbonEvent::SendCommandToTarget(kNewSystemTestCommand, window->GetEventTarget());
    auto* setUp =
        dynamic_cast<CSystemTestSpecWindow*>(BWindowController::FindWindowControllerOfKind(kSystemTestSpecKind));
    ASSERT_NE(setUp, nullptr);
    EXPECT_EQ(setUp->GetSpec().TestType, kTestBatchTickers);
    EXPECT_EQ(setUp->GetSpec().Scope.BatchTickers.tickers.GetCount(), 3);
}

TEST_F(ResultsWindowTest, RunEndingInAnErrorOpensItsResultsWithTheAlert)
{
    CSystemTestSpecRec spec = Spec(kTestSingle);
    // No ticker ZZZ is stored by the fixture, so the run has nothing to read and ends with an
    // error.
    spec.Scope.Ticker = test::Ticker("ZZZ", 1);
    CSystemTestResultsWindow* window = Run(spec);
    ASSERT_NE(window, nullptr);
    // Such a run has no items and no totals row either, yet its window opens and carries the alert
    // as a sheet.
    EXPECT_EQ(window->GetDocument().TestedItems.GetCount(), 0);
    auto* alert = qobject_cast<QMessageBox*>(window->GetAlertSheet());
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->text().isEmpty());
}

TEST_F(ResultsWindowTest, RemovingTheSortColumnSortsByTheNextKey)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestBatchTickers));
    ASSERT_NE(window, nullptr);
    CSystemTestResultsList& list = window->GetList();
    // The same number names a column in three ways: added to kResultsFirstColumn it is the list's
    // property, it is the bit in ColumnBits, and it is the entry in GetShownColumns. Percent here
    // is 2 in all three.
    const uint32_t netPL = kResultsFirstColumn + 1;
    const uint32_t percentPL = kResultsFirstColumn + 2;
    list.SetSortProperty(netPL);
    list.SetSortOrder(true);
    window->SortChanged(false);
    list.SetSortProperty(percentPL);
    list.SetSortOrder(false);
    window->SortChanged(false);
    // The latest sort becomes the first key and the one before it moves down to second place,
    // which gives the list something to fall back on.
    ASSERT_EQ(window->GetSortKeys().GetColumnAt(0), percentPL);
    ASSERT_EQ(window->GetSortKeys().GetColumnAt(1), netPL);

    CSystemTestResultsFormatRec format = window->GetFormat();
    // Clears bit 2 alone and leaves the other columns: bits 110 become 010.
    format.ColumnBits &= ~(1u << 2);
    window->ApplyFormat(format, true);
    EXPECT_EQ(window->GetSortKeys().FindColumn(percentPL), -1);
    EXPECT_EQ(list.GetSortProperty(), netPL);
    // The next key comes back with its own direction. Net was sorted ascending, and the descending
    // order of the removed column does not pass to it.
    EXPECT_EQ(list.GetSortOrder(), kDataBrowserOrderIncreasing);
    const std::vector<int32_t> columns = window->GetShownColumns();
    EXPECT_EQ(std::count(columns.begin(), columns.end(), 2), 0);
    EXPECT_LT(window->GetDocument().TestedItems[3]->ItemIndex, 0);
}

TEST_F(ResultsWindowTest, SavedDefaultsShapeTheNextRunsWindow)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestBatchTickers));
    ASSERT_NE(window, nullptr);
    // Resized only once the window manager has answered the run's window's own asks: a
    // resize sends the place the window reads, which an older answer can still hold.
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    window->GetWindowRef()->resize(700, 600);
    // The frame the user sees is what is saved (on a desktop, the window manager's
    // frame of the resized window).
    ASSERT_TRUE(WaitUntilFramed({window->GetWindowRef()}));
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    const QSize frame = FrameRect(window->GetWindowRef()).size();
    window->MoveSplitter(-40);
    // Read back and not worked out, so the comparison at the end holds wherever the limits let the
    // bar go.
    const int32_t split = window->GetSplitterPosition();
    CSystemTestResultsFormatRec format = window->GetFormat();
    format.ColumnBits |= 1u << 12;
    format.PriceDecimals = 0;
    window->ApplyFormat(format, true);
    // Column 12 was switched on by its bit just above; the sort uses the same column, so the
    // defaults must bring back both the column and its order.
    window->GetList().SetSortProperty(kResultsFirstColumn + 12);
    window->GetList().SetSortOrder(false);
    window->SortChanged(false);
    // Two steps from the first section end at 4: 1 goes to 3, past the separator at 2, and 3 goes
    // to 4.
    window->StepReportSection(true);
    window->StepReportSection(true);
    const MenuRouteResult saved = SendThroughMenuRoute(window->GetWindowRef(), kSaveWindowAsDefaultCommand);
    EXPECT_TRUE(saved.enabled);
    EXPECT_EQ(saved.text, "Save Window As Default");
    EXPECT_EQ(saved.status, 0);
    // Everything compared later is held in local copies by now, since the window pointer is of no
    // use after this.
    BWindowController::CloseAllWindows();
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();

    CSystemTestResultsWindow* next = Run(Spec(kTestBatchTickers));
    ASSERT_NE(next, nullptr);
    // The same frame, although the progress window the run's window was before had a
    // frame of its own (on a desktop, none to resize it by).
    ASSERT_TRUE(WaitForWindowManager(next->GetWindowRef()));
    EXPECT_WAIT_EQ(FrameRect(next->GetWindowRef()).size(), frame);
    // The content within it: the window manager may have added the handle of a window
    // the user can resize to the first window's frame only after it was saved.
    const std::optional<QMargins> margins = KnownFrameMargins(next->GetWindowRef());
    ASSERT_TRUE(margins.has_value());
    // The saved size is that of the frame, so the content is the frame less the margins of the
    // window as it stands now.
    EXPECT_EQ(next->GetWindowRef()->size(), frame.shrunkBy(*margins));
    SaveWidgetPicture(next->GetWindowRef(), Environment().ArtefactFile("system-test-results-saved-defaults.png"));
    // The saved size is given once: a size given after it stays once the window system
    // has it.
    QWidget* top = next->GetWindowRef();
    top->resize(720, 610);
    ASSERT_TRUE(WaitForWindowManager(top));
    EXPECT_EQ(top->size(), QSize(720, 610));
    // Compared after the window was made larger: the split stays at its distance from the top.
    EXPECT_EQ(next->GetSplitterPosition(), split);
    EXPECT_EQ(next->GetFormat(), format);
    EXPECT_EQ(next->GetSortKeys().GetColumnAt(0), kResultsFirstColumn + 12);
    EXPECT_TRUE(next->GetSortKeys().IsDescendingAt(0));
    EXPECT_EQ(next->GetReportSection(), 4);
    const std::vector<int32_t> columns = next->GetShownColumns();
    EXPECT_EQ(std::count(columns.begin(), columns.end(), 12), 1);
}

TEST_F(ResultsWindowTest, SavedMaximisedReopensMaximisedWithItsUserSize)
{
    const fs::path file = GetDataFolders().systemTests / "Wide.systest";
    // The helper gets the window, a way to save it and a way to open it again. The last gives null
    // if the file does not open, so a failure is not mistaken for a window.
    test::ExpectMaximisedRoundTrip(
        Run(Spec(kTestSingle)),
        [](BWindowController* w) {
            // An assertion in this function leaves only the function, not the test around it. It
            // also requires the function to return nothing.
            ASSERT_TRUE(dynamic_cast<CSystemTestResultsWindow*>(w)->SaveAs(BCFString("Wide.systest"),
                                                                           GetDataFolders().systemTests, false, false));
        },
        [&file]() -> BWindowController* { return CSystemTestResultsWindow::OpenWindow(file) ? Results() : nullptr; });
}

TEST_F(ResultsWindowTest, FileBrowserOpensSavedResultsAndNewSetUps)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestSingle));
    ASSERT_NE(window, nullptr);
    const fs::path file = GetDataFolders().systemTests / "Dip.systest";
    ASSERT_TRUE(window->SaveAs(BCFString("Dip.systest"), GetDataFolders().systemTests, false, false));
    // The count is taken before the windows close, to be compared with what is read back from the
    // file.
    const int32_t rows = window->GetDocument().TestedItems.GetCount();
    BWindowController::CloseAllWindows();
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();

    ASSERT_TRUE(OpenDatabaseDocument(FourCharCode("FBTM"), file));
    CSystemTestResultsWindow* opened = Results();
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->IsUntitled());
    EXPECT_EQ(opened->GetDocument().TestedItems.GetCount(), rows);
    EXPECT_FALSE(opened->HasUnsavedChanges());
    // The same file again brings that window forward.
    ASSERT_TRUE(OpenDatabaseDocument(FourCharCode("FBTM"), file));
    // Counted by kind, since the lookup used above would return a window just the same if there
    // were two.
    EXPECT_EQ(BWindowController::GetWindowControllersOfKind(kSystemTestResultsKind).size(), 1u);

    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBTM")));
    EXPECT_NE(BWindowController::FindWindowControllerOfKind(kSystemTestSpecKind), nullptr);
}

TEST_F(ResultsWindowTest, ScreenshotOfATradeListing)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestBatchTickers));
    ASSERT_NE(window, nullptr);
    window->GetList().SelectItem(1, false);
    // Section 11 can be stopped at, so stepping forward reaches it.
    while (window->GetReportSection() != 11)
        window->StepReportSection(true);
    window->GetWindowRef()->show();
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    const std::string report =
        window->GetWindowRef()->findChild<QPlainTextEdit*>("reportText")->toPlainText().toStdString();
    EXPECT_FALSE(report.empty());
    const QImage image = SaveWidgetPicture(window->GetWindowRef(),
                                           Environment().ArtefactFile("system-test-results-trade-listing.png"));
    EXPECT_EQ(image.width(), 636);
}

TEST_F(ResultsWindowTest, HeadingAndReportFollowTheNumberAndDatePreferences)
{
    CSystemTestSpecRec spec = Spec(kTestBatchTickers);
    spec.Acctg.Commissions = BPrice::FromDouble(0.5);
    spec.Acctg.CommissionType = 1;
    CSystemTestResultsWindow* window = Run(spec);
    ASSERT_NE(window, nullptr);
    window->GetWindowRef()->show();
    // As after a save: the preferences' changes below must not mark it changed.
    window->SetModified(false);
    QLabel* heading = nullptr;
    // The heading is picked out by its control id, carried as a property of the label. The
    // assertion below stops the test if no label has it.
    for (QLabel* label : window->GetWindowRef()->findChildren<QLabel*>())
        if (label->property("controlId").toInt() == 1100)
            heading = label;
    ASSERT_NE(heading, nullptr);
    auto* report = window->GetWindowRef()->findChild<QPlainTextEdit*>("reportText");
    ASSERT_NE(report, nullptr);
    // Takes the text from "Test Range:" to the end of its line, so that slashes or dashes
    // elsewhere in the report do not count. It is empty when the heading is not there, which is
    // why the check for a dash goes with the check that the slash is gone.
    auto testRange = [report] {
        const std::string text = report->toPlainText().toStdString();
        const size_t at = text.find("Test Range:");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    EXPECT_NE(heading->text().toStdString().find("0.5"), std::string::npos) << heading->text().toStdString();
    ASSERT_NE(testRange().find('/'), std::string::npos) << testRange();
    auto* list = qobject_cast<QAbstractItemView*>(window->GetList().GetControlRef());
    ASSERT_NE(list, nullptr);
    // Set up before the preferences change, so it counts only the redraws that follow from them.
    QSignalSpy redrawn(list->model(), &QAbstractItemModel::dataChanged);

    BPricePrefs::Get().decimalMarker = ',';
    BPricePrefs::Get().thousandsMarker = '.';
    // Changing the fields tells nobody. The message is what makes the window write its heading,
    // report and list again, so it comes after both markers are set.
    BPricePrefs::Get().SendMessage(BPricePrefs::kChangedMessage, 0, nullptr);
    BDatePrefs::Get().separator = '-';
    BDatePrefs::Get().SendMessage(BDatePrefs::kChangedMessage, 0, nullptr);

    EXPECT_NE(heading->text().toStdString().find("0,5"), std::string::npos) << heading->text().toStdString();
    EXPECT_EQ(testRange().find('/'), std::string::npos) << testRange();
    EXPECT_NE(testRange().find('-'), std::string::npos) << testRange();
    // The text kept in the document is made anew too, not just the label that shows it.
    EXPECT_NE(window->GetDocument().SettingsRecapText.ToUTF8().find("0,5"), std::string::npos);
    // The list draws its numbers again at once, not at the next click.
    EXPECT_GE(redrawn.count(), 1);
    EXPECT_FALSE(window->GetWindowRef()->isWindowModified());
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("system-test-results-preferences-changed.png"));
}

// A run set to trade no shares trades one: its heading says what was run.
TEST_F(ResultsWindowTest, TheHeadingOfARunOfNoSharesGivesTheOneShareItTraded)
{
    CSystemTestSpecRec spec = Spec(kTestBatchTickers);
    spec.Acctg.TradeSizeType = 1;
    spec.Acctg.NumShares = BPrice::FromDouble(0);
    CSystemTestResultsWindow* window = Run(spec);
    ASSERT_NE(window, nullptr);
    window->GetWindowRef()->show();
    QLabel* heading = nullptr;
    for (QLabel* label : window->GetWindowRef()->findChildren<QLabel*>())
        if (label->property("controlId").toInt() == 1100)
            heading = label;
    ASSERT_NE(heading, nullptr);
    const std::string text = heading->text().toStdString();
    // The singular is part of the check: the wording has to follow the number that was traded, 1,
    // and not the 0 in the specification.
    EXPECT_NE(text.find("1 Fixed Share per Trade"), std::string::npos) << text;
    EXPECT_EQ(text.find("0 Fixed Shares"), std::string::npos) << text;
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("system-test-results-no-shares.png"));
}

TEST_F(ResultsWindowTest, ClicksOnAndBelowTheTotalsRowAreConsumed)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestBatchTickers));
    ASSERT_NE(window, nullptr);
    window->GetWindowRef()->show();
    auto* view = window->GetWindowRef()->findChild<QTreeView*>("resultsList");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    // The rows count from 0, so row 1 is the second item and row 3 the totals row after three
    // items. The places are taken after the window has settled, as the clicks depend on them.
    const QRect second = view->visualRect(view->model()->index(1, 0));
    const QRect totals = view->visualRect(view->model()->index(3, 0));
    const struct
    {
        QPoint point;
        bool consumed;
    } cases[] = {
        {second.center(), false},
        {totals.center(), true},
        {QPoint(second.center().x(), totals.bottom() + 20), true},
    };
    for (const auto& c : cases)
    {
        // Each case starts from item 1. A consumed click leaves it selected, while the ordinary
        // click on the second row moves the selection to item 2.
        window->GetList().SelectItem(1, false);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, c.point);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->GetList().GetSelectionAnchorFirst(), c.consumed ? 1u : 2u) << c.point.y();
        const QPoint inWindow = view->viewport()->mapTo(window->GetWindowRef(), c.point);
        // A Point holds the vertical part first, so y goes before x. The coordinates are those of
        // the window, not of the list's viewport, hence the mapping above.
        EXPECT_EQ(window->IsConsumedClick(Point{int16_t(inWindow.y()), int16_t(inWindow.x())}), c.consumed);
    }
}

TEST_F(ResultsWindowTest, UpdateOfABatchOfSystemsSkipsTheSystemFileCheck)
{
    CSystemTestSpecRec systems = Spec(kTestBatchSystems);
    // With no system handle, a check of the system's file would have nothing to find. A batch
    // takes its systems from the scope, so the update must go ahead without an alert.
    systems.TradingSystemFileRef = StHandle();
    systems.Scope.TradingSystems.Insert(mDip);
    CSystemTestResultsWindow* window = Run(systems);
    ASSERT_NE(window, nullptr);
    // Holding the old totals row keeps its address in use, so a different pointer below proves
    // that the results are new.
    const std::shared_ptr<CSystemTestItemSummaryRec> oldTotals = window->GetDocument().Totals;
    window->UpdateTest();
    EXPECT_EQ(window->GetAlertSheetTag(), 0);
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();
    CSystemTestResultsWindow* updated = WaitForResults();
    ASSERT_NE(updated, nullptr);
    EXPECT_NE(updated->GetDocument().Totals, oldTotals);
    // One system and the totals row.
    EXPECT_EQ(updated->GetDocument().TestedItems.GetCount(), 2);
}

TEST_F(ResultsWindowTest, TheTotalsRowOfASingleItemIsDrawnEmpty)
{
    // The grey band of the totals row shows with two items and not with one.
    for (int items : {1, 2})
    {
        CSystemTestSpecRec spec = Spec(kTestBatchTickers);
        if (items == 1)
            spec.Scope.BatchTickers.tickers.items.resize(1);
        else
            spec.Scope.BatchTickers.tickers.items.resize(2);
        CSystemTestResultsWindow* window = Run(spec);
        ASSERT_NE(window, nullptr);
        // Nothing is selected, so no highlight can colour the pixel that is read below.
        window->GetList().SelectItem(kDataBrowserNoItem, false);
        window->GetWindowRef()->show();
        QCoreApplication::processEvents();
        auto* view = window->GetWindowRef()->findChild<QTreeView*>("resultsList");
        ASSERT_NE(view, nullptr);
        // On a desktop the window manager may still be settling the window's size.
        QRect totals;
        // The condition also stores the latest place of the row in totals, which the code below
        // goes on using. Items take rows 0 to items - 1, so the row numbered items is the totals
        // row. The point 2 in from the left is the one read later.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            totals = view->visualRect(view->model()->index(items, 0));
            return view->viewport()->rect().contains(QPoint(totals.left() + 2, totals.center().y()));
        })) << "the totals row at " << totals.top() << " in a list " << view->viewport()->height() << " high";
        const QImage image = view->viewport()->grab().toImage();
        const QColor colour = image.pixelColor(totals.left() + 2, totals.center().y());
        // One comparison covers both cases: with two items the pixel must be the grey of the band,
        // and with one item it must not be.
        EXPECT_EQ(colour.red() == 214 && colour.green() == 214, items == 2) << items << " " << colour.name().toStdString();
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
    }
}

TEST_F(ResultsWindowTest, AClickOnTheRunNameOpensItsTradingSystem)
{
    // SetUp registers only the results window, so the kind of window that the click opens has to
    // be registered here.
    CTradingSystemWindow::Register();
    CSystemTestResultsWindow* window = Run(Spec(kTestSingle));
    ASSERT_NE(window, nullptr);
    window->GetWindowRef()->show();
    QTest::mouseClick(window->GetWindowRef()->findChild<QWidget*>("runName"), Qt::LeftButton);
    QCoreApplication::processEvents();
    const auto systems = BWindowController::GetWindowControllersOfKind(kTradingSystemWindowKind);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(dynamic_cast<CTradingSystemWindow*>(systems[0])->GetRecord().Name.ToUTF8(), "Dip.tradingsystem");
}

TEST_F(ResultsWindowTest, ToolbarHoldsChartFormatUpdateAndNewTestWithADividerAfterUpdate)
{
    // The icons come from the build's resources. The object is kept to the end of the test, as the
    // toolbar is built only when the run opens its window.
    const test::ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder holds no icons";
    CSystemTestResultsWindow* window = Run(Spec(kTestBatchTickers));
    ASSERT_NE(window, nullptr);
    FormulaDocumentToolbar& toolbar = window->GetToolbar();
    const char* const labels[] = {"Chart", "Format", "Update", "New Test"};
    ASSERT_EQ(toolbar.GetItemCount(), 4);
    std::vector<QImage> pictures;
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(toolbar.GetItem(i).GetLabel().ToUTF8(), labels[i]);
        ASSERT_NE(toolbar.GetItem(i).GetIcon(), nullptr) << labels[i];
        const QImage picture = toolbar.GetItem(i).GetIcon()->pixmap(32, 32).toImage();
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << labels[i];
        pictures.push_back(picture);
    }
    EXPECT_TRUE(toolbar.GetItem(0).IsActive());
    const BToolbarHeaderView* header = nullptr;
    // The header is known by its controller and not by a widget name, so each child is asked for
    // the controller that belongs to it.
    for (const QWidget* child : window->GetWindowRef()->findChildren<QWidget*>())
        if (const auto* view = dynamic_cast<const BToolbarHeaderView*>(BViewController::GetFromView(child)))
            header = view;
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetView()->height(), kFormulaDocumentToolbarHeight + 5);
    ASSERT_EQ(header->GetDividers().size(), 1u);
    // The divider is tied to the item it follows: item 2, counted from 0, is Update.
    EXPECT_EQ(header->GetDividers()[0].itemView, toolbar.GetItem(2).GetView());
    // The run's name stands clear below the toolbar.
    EXPECT_GE(window->GetWindowRef()->findChild<QWidget*>("runName")->y(), header->GetView()->height());
}

TEST_F(ResultsWindowTest, SaveAsSheetProposesTheRunInTheSystemTestsFolder)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestSingle));
    ASSERT_NE(window, nullptr);
    BCarbonEvent::SendCommandToTarget(FourCharCode("svas"), window->GetEventTarget());
    auto* sheet = dynamic_cast<CSaveAsDialog*>(window->GetChildSheet());
    ASSERT_NE(sheet, nullptr);
    auto* name = sheet->GetWindowRef()->findChild<QLineEdit*>("nameField");
    ASSERT_NE(name, nullptr);
    // The proposed name is the run's own, which is the name of its trading system with the ending
    // still on it.
    EXPECT_EQ(name->text().toStdString(), "Dip.tradingsystem");
    bool kindShown = false;
    for (const QLabel* label : sheet->GetWindowRef()->findChildren<QLabel*>())
        kindShown = kindShown || label->text() == "System Test";
    EXPECT_TRUE(kindShown);

    name->setText("Dip run");
    QTest::mouseClick(sheet->GetWindowRef()->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    // The sheet goes away through posted events and a deferred delete, so both have to run before
    // the window can be asked whether it still has one.
    QCoreApplication::sendPostedEvents();
    test::FlushDeferredDeletes();
    EXPECT_EQ(window->GetChildSheet(), nullptr);
    // The name is used as typed, with no ending added to it.
    EXPECT_TRUE(fs::exists(GetDataFolders().systemTests / "Dip run"));
    EXPECT_FALSE(window->IsUntitled());
    EXPECT_EQ(window->GetFileName().ToUTF8(), "Dip run");
    EXPECT_FALSE(window->HasUnsavedChanges());
}

TEST_F(ResultsWindowTest, ShowDatabaseOpensTheFileBrowserOnSystemTests)
{
    std::vector<OSType> shown;
    // The function holds a reference to the local list, so it is taken out again below before the
    // list goes.
    RegisterFileBrowserShower([&](OSType mode) { shown.push_back(mode); });
    CSystemTestResultsWindow* window = Run(Spec(kTestSingle));
    ASSERT_NE(window, nullptr);
    BCarbonEvent::SendCommandToTarget(kShowDatabaseCommand, window->GetEventTarget());
    RegisterFileBrowserShower(nullptr);
    // Comparing the whole list checks the mode and also that the browser was asked for exactly
    // once.
    EXPECT_EQ(shown, std::vector<OSType>{FourCharCode("FBTM")});
}

TEST_F(ResultsWindowTest, TheTotalsBandRunsOnRightOfTheLastColumn)
{
    CSystemTestResultsWindow* window = Run(Spec(kTestBatchTickers));
    ASSERT_NE(window, nullptr);
    // Only Rank and Ticker: the columns end well short of the list's edge.
    CSystemTestResultsFormatRec format = window->GetFormat();
    format.ColumnBits = 0;
    window->ApplyFormat(format, true);
    window->GetList().SelectItem(kDataBrowserNoItem, false);
    window->GetWindowRef()->show();
    QCoreApplication::processEvents();
    auto* view = window->GetWindowRef()->findChild<QTreeView*>("resultsList");
    ASSERT_NE(view, nullptr);
    const int columnsRight = view->header()->length();
    // Makes sure there is room to the right of the columns. The pixels are read 10 beyond them,
    // which would otherwise fall outside the picture.
    ASSERT_LT(columnsRight + 20, view->viewport()->width());
    const QRect totals = view->visualRect(view->model()->index(3, 0));
    const QRect item = view->visualRect(view->model()->index(2, 0));
    const QImage image = view->viewport()->grab().toImage();
    const int x = columnsRight + 10;
    EXPECT_EQ(image.pixelColor(x, totals.center().y()), QColor(214, 214, 214));
    // The row's top line is black and runs on to the right just as the grey does.
    EXPECT_EQ(image.pixelColor(x, totals.top()), QColor(Qt::black));
    // The last item's row and the space below the totals row are read at the same x, to show that
    // the band keeps to its own row.
    EXPECT_NE(image.pixelColor(x, item.center().y()), QColor(214, 214, 214));
    EXPECT_NE(image.pixelColor(x, totals.bottom() + 4), QColor(214, 214, 214));
}

} // namespace
} // namespace vexil::test
