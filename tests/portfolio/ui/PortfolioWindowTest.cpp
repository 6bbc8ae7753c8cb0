// The portfolio window offscreen over a temporary data tree: new and opened
// windows, the drain with a running engine, saving and reopening, a damaged
// file, copy as text, closing during a computation, and a screenshot.
#include "portfolio/ui/CPortfolioWindow.h"

#include "app/ui/DocumentOpeners.h"
#include "foundation/AliasRecord.h"
#include "portfolio/CPortfolioCellEngine.h"
#include "portfolio/CPortfolioDocRec.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CTickerChangesDB.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/portfolio/ui/PortfolioWindowFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"

#include <QCoreApplication>

#include <algorithm>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

// Each test gets the portfolios folder in mFolder, finds its window through the controller list
// and lets Settle finish before comparing rows. The wait matters because cell values come from the
// engine's thread and reach the sheet when the window drains its responses.
class PortfolioWindowTest : public test::PortfolioWindowFixture
{
protected:
    void SetUp() override
    {
        PortfolioWindowFixture::SetUp();
        // Read after the base set-up, so the folder is the one that set-up has left in place.
        mFolder = GetDataFolders().portfolios;
        fs::create_directories(mFolder);
    }
    // The list is asked for anew on each call, so a window closed in between does not linger in an
    // old copy.
    static std::vector<BWindowController*> Windows()
    {
        return BWindowController::GetWindowControllersOfKind(kPortfolioWindowKind);
    }
    // Counts on the controller list ending with the window opened last. The result is null when no
    // window is open or the last one is not a CPortfolioWindow, so callers assert on it before
    // use.
    static CPortfolioWindow* Newest()
    {
        const auto windows = Windows();
        return windows.empty() ? nullptr : dynamic_cast<CPortfolioWindow*>(windows.back());
    }
    // Drains until the engine has answered all its work and the final summaries
    // are in. Work just queued leaves the engine's state idle until its thread
    // takes it, so the pending cells are counted too; and the engine is asked
    // before the drain, so the drain takes its last answers.
    static void Settle(CPortfolioWindow* window)
    {
        const CPortfolioCellEngine& engine = window->GetEngine();
        // A steady clock keeps the limit at 20 seconds even if the system time is set meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            bool idle = engine.GetState() == 0;
            // Slots 0 to 63 are asked in turn; the first one with work left ends the scan and
            // makes this round count as busy.
            for (int32_t slot = 0; slot < 64 && idle; ++slot)
                idle = engine.GetPendingCount(slot) == 0;
            window->DrainCellEngineResponses();
            // All three must hold in the same round: an idle engine alone is not enough, since its
            // last answers can leave summaries still to be worked out.
            if (idle && window->GetSheet().summariesDirty == 0
                && window->GetSheet().GetStatus() == kPortfolioStatusIdle)
                return;
        }
        // FAIL returns from Settle only. The calling test carries on, so its own comparisons may
        // report failures after this one.
        FAIL() << "the engine did not settle";
    }
    // The tests expect the tickers of all rows here, in display order, even with one row selected:
    // the reopened window below has item 2 selected and must still answer three tickers.
    static std::vector<std::string> Tickers(CPortfolioWindow* window)
    {
        std::vector<CTickerID> tickers;
        window->GetSelectedTickers(tickers);
        std::vector<std::string> texts;
        for (const CTickerID& t : tickers)
            texts.push_back(t.GetTicker().ToUTF8());
        return texts;
    }

    fs::path mFolder;
};

// A null path asks for a new document instead of a file.
TEST_F(PortfolioWindowTest, NewWindowShowsTheDefaultColumnsSortedByTicker)
{
    ASSERT_TRUE(CPortfolioWindow::OpenWindow(nullptr));
    CPortfolioWindow* window = Newest();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ColumnTitles(window), (std::vector<std::string>{"Ticker", "Type", "Name", "Close", "Records"}));
    // Column properties count up from this code by column index: Ticker at index 0 is "COLA", and
    // Close at index 3 is "COLA" + 3, which is "COLD".
    EXPECT_EQ(window->GetSheet().sortKeys.GetColumnAt(0), FourCharCode("COLA"));
    EXPECT_TRUE(window->IsUntitled());
    EXPECT_FALSE(window->HasUnsavedChanges());
}

TEST_F(PortfolioWindowTest, TickersOpenerFillsANewWindowSortedWithSummaryRows)
{
    // The tickers are passed out of order, so the sorted list expected below cannot simply be the
    // input handed back.
    ASSERT_TRUE(OpenPortfolioWithTickers(KnownTickers({"MSFT", "AAPL", "IBM"}), BCFString("Hits")));
    CPortfolioWindow* window = Newest();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitleText().ToUTF8(), "Hits");
    Settle(window);
    EXPECT_EQ(Tickers(window), (std::vector<std::string>{"AAPL", "IBM", "MSFT"}));
    // Summary rows are items of the list too, so they are added to the three tickers.
    EXPECT_EQ(window->GetBrowser().GetItemCount(), 3 + window->GetSheet().CountSummaryRows());
    EXPECT_EQ(window->GetStatusText().ToUTF8(), "Idle");
    EXPECT_FALSE(window->IsBusyShown());
    // A quiet tick announces nothing.
    const int32_t announced = window->GetPortfolioEventCount();
    window->DrainCellEngineResponses();
    EXPECT_EQ(window->GetPortfolioEventCount(), announced);
}

TEST_F(PortfolioWindowTest, SaveAndReopenKeepRowsOrderColumnsAndSort)
{
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers({Known("BBB"), Known("CCC"), Known("AAA")});
    ASSERT_NE(window, nullptr);
    Settle(window);
    // Descending by ticker, the middle row selected.
    window->GetBrowser().SetSortOrder(false);
    window->BrowserStateChanged(true);
    // Item ids start at 1, so item 2 is the middle one of three rows.
    window->GetBrowser().SelectItem(2, false);
    // Rect lists top, left, bottom, right: this one is 400 high and 650 wide. The later one is 300
    // by 530 and also starts elsewhere, so no side can match by accident.
    const Rect saved{100, 150, 500, 800};
    window->SetWindowBounds(saved, 32);
    ASSERT_TRUE(window->SaveAs(BCFString("Desk"), mFolder, false, false));
    const fs::path file = mFolder / "Desk";
    ASSERT_TRUE(fs::exists(file)) << "saved as " << window->GetFileName().ToUTF8();
    // The last saved portfolio, whose folder a new one proposes.
    EXPECT_EQ(ResolveAliasToFSRef(window->GetLastSavedAlias()), file);
    // Moved after saving: the file's bounds, not the last place, come back.
    window->SetWindowBounds(Rect{120, 170, 420, 700}, 32);
    // The old window has to be gone before the file is opened again. Otherwise OpenWindow would
    // bring that window to the front, as the end of this test shows, and nothing would be read
    // from disk.
    BWindowController::CloseAllWindows();
    test::FlushDeferredDeletes();
    ASSERT_TRUE(Windows().empty());

    ASSERT_TRUE(CPortfolioWindow::OpenWindow(&file));
    CPortfolioWindow* reopened = Newest();
    ASSERT_NE(reopened, nullptr);
    Settle(reopened);
    EXPECT_EQ(Tickers(reopened), (std::vector<std::string>{"CCC", "BBB", "AAA"}));
    EXPECT_EQ(ColumnTitles(reopened), (std::vector<std::string>{"Ticker", "Type", "Name", "Close", "Records"}));
    EXPECT_TRUE(reopened->GetSheet().sortKeys.IsDescendingAt(0));
    EXPECT_EQ(reopened->GetBrowser().GetSelectedItems(), (std::vector<DataBrowserItemID>{2}));
    // Restoring columns, sort, selection and bounds must not count as an edit.
    EXPECT_FALSE(reopened->HasUnsavedChanges());
    const Rect bounds = reopened->GetWindowBounds(32);
    // Copied into int vectors so one comparison covers all four sides and a failure prints them.
    EXPECT_EQ(std::vector<int>({bounds.top, bounds.left, bounds.bottom, bounds.right}),
              std::vector<int>({saved.top, saved.left, saved.bottom, saved.right}));
    // Opened again: the same window comes to the front.
    ASSERT_TRUE(CPortfolioWindow::OpenWindow(&file));
    EXPECT_EQ(Windows().size(), 1u);
}

// The rows as the list shows them, top to bottom: the tickers, "Totals" and "Avg".
std::vector<std::string> ShownRows(CPortfolioWindow* window)
{
    // If the control is not an item view the cast gives null, the loop does not run, and the empty
    // result fails the caller's comparison.
    auto* view = qobject_cast<QAbstractItemView*>(window->GetBrowser().GetControlRef());
    std::vector<std::string> shown;
    for (int r = 0; view != nullptr && r < view->model()->rowCount(); ++r) {
        // The model's row number is the place on screen, while its internal id is the item id,
        // counted from 1. Item 3 on the first line therefore means rowRecs[2] is shown at the top.
        const auto item = int32_t(view->model()->index(r, 0).internalId());
        const CPortfolioWindowRowRec& row = window->GetSheet().rowRecs[size_t(item - 1)];
        // Summary rows are told apart by their row id; other rows are named by cell 0, the Ticker
        // column.
        shown.push_back(row.rowId == kPortfolioTotalsRowId     ? "Totals"
                        : row.rowId == kPortfolioAveragesRowId ? "Avg"
                                                               : (*row.cells)[0].text.ToUTF8());
    }
    return shown;
}

// Letters and counts stand in the middle of their columns, names flush left and
// prices flush right, so "Type" and "Name" never read as one heading.
TEST_F(PortfolioWindowTest, DefaultColumnsAreAlignedByWhatTheyShow)
{
    ASSERT_TRUE(CPortfolioWindow::OpenWindow(nullptr));
    CPortfolioWindow* window = Newest();
    ASSERT_NE(window, nullptr);
    struct Case
    {
        const char* title;
        int16_t justification;
    };
    // As the list answers: flush left, centred, or 2 for flush right.
    const Case cases[] = {{"Type", kTextCenter}, {"Name", kTextFlushLeft}, {"Close", 2}, {"Records", kTextCenter}};
    const std::vector<std::string> titles = ColumnTitles(window);
    // Columns are looked up by title, so this test does not depend on their order. The assertion
    // comes before the distance is used as an index, since a missing title would give a position
    // past the last column.
    for (const Case& c : cases) {
        const auto at = std::find(titles.begin(), titles.end(), c.title);
        ASSERT_NE(at, titles.end()) << c.title;
        const uint32_t property = window->GetBrowser().GetColumnProperty(int32_t(at - titles.begin()));
        EXPECT_EQ(window->GetBrowser().GetColumnJustification(property), c.justification) << c.title;
    }
}

TEST_F(PortfolioWindowTest, HeaderClicksSortEachWayWithBlanksAndSummaryRowsLast)
{
    // NUL has a quote file without lines: its Close cell stays blank.
    CQFileRec spec;
    spec.ticker = PortfolioTicker("NUL");
    QFileReadCache::GetQFileReadCache().CreateQuoteFile(spec);
    CVadovuRurozeRec record;
    // This ticker is not made through Known, so its database record is filled from the ticker id
    // and added by hand.
    record.InitFromTickerID(spec.ticker);
    CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    // The input order matches neither sort direction, so each order below must come from sorting:
    // LOW goes with 10, MID with 20 and TOP with 30.
    CPortfolioWindow* window =
        CPortfolioWindow::NewWithTickers({Known("MID", 20), Known("LOW", 10), spec.ticker, Known("TOP", 30)});
    ASSERT_NE(window, nullptr);
    // Writing the header flag is not enough by itself; RebuildSummaryRows has to follow so that
    // the sheet's rows agree with the header.
    window->GetDocument().header.showAveragesRow = 1;
    window->RebuildSummaryRows();
    Settle(window);
    auto* view = qobject_cast<QTreeView*>(window->GetBrowser().GetControlRef());
    ASSERT_NE(view, nullptr);
    DataBrowserTableViewColumnIndex close = 0;
    ASSERT_EQ(window->GetBrowser().GetColumnPosition(FourCharCode("COLA") + 3, close), noErr);
    // Confirms that index 3 is the Close column before its header is clicked; a changed default
    // layout stops the test here instead of sorting by another column.
    ASSERT_EQ(window->GetDocument().GetColumn(3).name.ToUTF8(), "Close");
    // Sends a real mouse click to the header's viewport, where Qt's scroll areas receive mouse
    // input. The position is turned into a logical section, and the click lands in the middle of
    // it, away from the edges that resize columns.
    const auto clickClose = [&] {
        QHeaderView* header = view->header();
        const int section = header->logicalIndex(int(close));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                 header->height() / 2));
        QCoreApplication::processEvents();
        window->DrainCellEngineResponses();
    };
    using Rows = std::vector<std::string>;
    // The first click on a column that was not the sort column sorts it ascending: 10, 20, 30,
    // then the blank cell.
    clickClose();
    EXPECT_EQ(ShownRows(window), (Rows{"LOW", "MID", "TOP", "NUL", "Totals", "Avg"}));
    // The second click turns round only the rows with a value. NUL stays behind them and the
    // summary rows stay last, so this is not the ascending list read backwards.
    clickClose();
    EXPECT_TRUE(window->GetSheet().sortKeys.IsDescendingAt(0));
    EXPECT_EQ(ShownRows(window), (Rows{"TOP", "MID", "LOW", "NUL", "Totals", "Avg"}));
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("portfolio-sorted-descending.png"));
    // A third click goes back to ascending; there is no unsorted state in the cycle.
    clickClose();
    EXPECT_EQ(ShownRows(window), (Rows{"LOW", "MID", "TOP", "NUL", "Totals", "Avg"}));
}

// A view saved sorted ascending, chosen from the Views menu in a window sorted
// descending: the rows read ascending again, the Totals row last.
TEST_F(PortfolioWindowTest, AViewSavedAscendingListsTheRowsAscendingWithTotalsLastOnceApplied)
{
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers({Known("BBB"), Known("CCC"), Known("AAA")});
    ASSERT_NE(window, nullptr);
    window->GetDocument().header.showTotalsRow = 1;
    window->RebuildSummaryRows();
    Settle(window);
    using Rows = std::vector<std::string>;
    ASSERT_EQ(ShownRows(window), (Rows{"AAA", "BBB", "CCC", "Totals"}));
    // The view is saved while the rows are ascending, before the order is flipped, so applying it
    // later has something to change.
    window->SaveView(BCFString("Rising"), GetDataFolders().views);
    window->GetBrowser().SetSortOrder(false);
    window->BrowserStateChanged(true);
    Settle(window);
    ASSERT_EQ(ShownRows(window), (Rows{"CCC", "BBB", "AAA", "Totals"}));

    // Built after SaveView so the new view can be among its items. The shared pointer must outlive
    // the command, which holds only the raw menu pointer.
    const std::shared_ptr<vexil::MenuModel> menu = window->MakeViewsMenu();
    HICommand choice;
    choice.commandID = FourCharCode("FBFi");
    choice.menu = menu.get();
    // The command code does not tell which view is meant, so the item's text is compared as well
    // and its index travels with the command.
    for (int32_t i = 0; i < menu->GetCount(); ++i)
        if (menu->GetItem(i)->command == choice.commandID && menu->GetItem(i)->text.ToUTF8() == "Rising")
            choice.menuItemIndex = i;
    ASSERT_GE(choice.menuItemIndex, 0);
    // No system event lies behind this command, hence the null event; the choice carries what the
    // window needs.
    window->ProcessCommand(BCarbonEvent(nullptr), choice);
    Settle(window);
    EXPECT_EQ(ShownRows(window), (Rows{"AAA", "BBB", "CCC", "Totals"}));
}

TEST_F(PortfolioWindowTest, DamagedFileGivesAnAlertAndAnUntitledEmptyWindow)
{
    const fs::path file = mFolder / "Broken";
    {
        std::ofstream out(file, std::ios::binary);
        out << "VXLp but not a portfolio at all";
    }
    // Opening still reports success, because a window does appear: the damage shows in the single
    // alert and in the empty, untitled document with its five default columns.
    ASSERT_TRUE(CPortfolioWindow::OpenWindow(&file));
    CPortfolioWindow* window = Newest();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(mAlerts.GetAlerts().size(), 1u);
    EXPECT_TRUE(window->IsUntitled());
    EXPECT_EQ(window->GetSheet().CountRealRows(), 0);
    EXPECT_EQ(ColumnTitles(window).size(), 5u);
}

TEST_F(PortfolioWindowTest, RowsAsTextInDisplayOrderWithSummaryLines)
{
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers({Known("BBB"), Known("AAA")});
    ASSERT_NE(window, nullptr);
    window->GetDocument().header.showAveragesRow = 1;
    window->RebuildSummaryRows();
    Settle(window);
    const std::string text = window->GetRowsAsText().ToUTF8();
    // Lines are parted by newlines alone, without carriage returns.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with the headings, a blank line and the AAA row. AAA was passed second, which shows that
    // display order is used.
    EXPECT_EQ(text.rfind("Ticker\tType\tName\tClose\tRecords\n\nAAA\t", 0), 0u) << text;
    EXPECT_NE(text.find("\nBBB\t"), std::string::npos);
    // A blank line also sets the summary lines apart from the ticker rows.
    EXPECT_NE(text.find("\n\nTotals\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\nAvg\t"), std::string::npos) << text;
    EXPECT_LT(text.find("BBB"), text.find("Totals"));
}

TEST_F(PortfolioWindowTest, ClosingDuringAComputationEndsTheTaskFirst)
{
    // With 120 tickers there should be plenty of work left after the single drain below. Settle is
    // left out on purpose, as it would wait until nothing is left to interrupt.
    std::vector<CTickerID> many;
    for (int i = 0; i < 120; ++i)
        many.push_back(Known(("T" + std::to_string(i)).c_str(), 1 + i));
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers(many);
    ASSERT_NE(window, nullptr);
    window->DrainCellEngineResponses();
    BWindowController::CloseAllWindows();
    // Runs the postponed deletions inside the test, so a window that hangs or crashes while being
    // destroyed does so here and not in a later test.
    test::FlushDeferredDeletes();
    EXPECT_TRUE(Windows().empty());
}

TEST_F(PortfolioWindowTest, Screenshot)
{
    // Declared before the window is made, so the built resources are there while it is set up and
    // drawn, until the test ends.
    const test::ScopedBuiltResources resources;
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers(KnownTickers({"MSFT", "AAPL", "IBM"}));
    ASSERT_NE(window, nullptr);
    window->GetDocument().header.showAveragesRow = 1;
    window->RebuildSummaryRows();
    Settle(window);
    QWidget* widget = window->GetWindowRef();
    widget->resize(640, 240);
    const QImage shot = SaveWidgetPicture(widget, Environment().ArtefactFile("portfolio-window.png"));
    // Only the making of the picture is checked; its contents are left for a person to look at.
    EXPECT_FALSE(shot.isNull());
}

} // namespace

namespace {

TEST_F(PortfolioWindowTest, ARenamedTickerIsReplacedOnOpeningAndMarksTheDocumentModified)
{
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers({Known("OLD"), Known("KEEP")});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->SaveAs(BCFString("Renamed"), mFolder, false, false));
    // The document must be read from the file again, so the window that still holds OLD in memory
    // goes first.
    BWindowController::CloseAllWindows();
    test::FlushDeferredDeletes();
    // The quote database moved OLD to NEW meanwhile.
    const CTickerID renamed = Known("NEW");
    CVadovuRurozeDB::GetVadovuRurozeDB().RemoveTicker(test::PortfolioTicker("OLD"));
    CTickerChangesDB::GetTickerChangesDB().RecordTickerChange(test::PortfolioTicker("OLD"), renamed);
    const fs::path file = mFolder / "Renamed";
    ASSERT_TRUE(CPortfolioWindow::OpenWindow(&file));
    CPortfolioWindow* reopened = Newest();
    ASSERT_NE(reopened, nullptr);
    // Sorting comes after the replacement: KEEP stands before NEW, whereas OLD would also have
    // followed KEEP under its old name.
    EXPECT_EQ(Tickers(reopened), (std::vector<std::string>{"KEEP", "NEW"}));
    // The document in memory now differs from its file, which still names OLD, so it has to offer
    // saving.
    EXPECT_TRUE(reopened->HasUnsavedChanges());
}

TEST_F(PortfolioWindowTest, ItsFileGoneAnUnmodifiedWindowClosesAModifiedOneStaysUntitled)
{
    // Each pass uses its own ticker and file name, so the second does not meet leftovers of the
    // first.
    for (bool modified : {false, true}) {
        CPortfolioWindow* window = CPortfolioWindow::NewWithTickers({Known(modified ? "KEPT" : "GONE")});
        ASSERT_NE(window, nullptr);
        const BCFString name = BCFString::FromUTF8(modified ? "Kept" : "Gone");
        ASSERT_TRUE(window->SaveAs(name, mFolder, false, false));
        // Set after saving, so this value is the one in force when the file disappears.
        window->SetModified(modified);
        fs::remove(mFolder / name.ToUTF8());
        EXPECT_NO_THROW(BCarbonEvent::SendSimpleToApplication(FourCharCode("PtDB")));
        // Handling the event may postpone a deletion, and processing further events may postpone
        // another, so the flush is done on both sides.
        test::FlushDeferredDeletes();
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
        // The window may be deleted by now. Its address is only compared with the open ones, and
        // the pointer is followed only once it has been found among them.
        const auto windows = Windows();
        const bool open = std::find(windows.begin(), windows.end(), window) != windows.end();
        EXPECT_EQ(open, modified) << modified;
        if (open) {
            EXPECT_TRUE(window->IsUntitled());
        }
    }
}

} // namespace

namespace {

TEST_F(PortfolioWindowTest, ACustomIndicatorChangeRecomputesTheDocumentColumnsOnly)
{
    CPortfolioWindow* window = CPortfolioWindow::NewWithTickers({Known("AAA")});
    ASSERT_NE(window, nullptr);
    CPortfolioColRec indicator(kPortfolioKindCustomIndicator, BCFString("Ind"));
    indicator.strings[0] = BCFString("Missing");
    // Afterwards slot serves as the new column's index into the cells of a row.
    int32_t slot = 0;
    window->AddColumnToWindow(indicator, slot, nullptr, true);
    // Taken once the column has been added, so the row has a cell at that index.
    const CPortfolioCells& cells = *window->GetSheet().rowRecs[0].cells;
    // The engine may not have taken a new request yet, so the window can look
    // settled before it starts: wait for the cell itself.
    const auto waitForTheCell = [&] {
        // On a timeout the result is false, and the caller decides how to report it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (cells[size_t(slot)].computed != 1 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            window->DrainCellEngineResponses();
        }
        return cells[size_t(slot)].computed == 1;
    };
    ASSERT_TRUE(waitForTheCell());
    // The awaited cell may arrive before the others; this makes sure that Close is computed too,
    // as the check after the event relies on it.
    Settle(window);
    BCarbonEvent::SendSimpleToApplication(FourCharCode("InDB"));
    // Checked right after the event, with no drain in between, since a drain could already bring
    // the new value. The indicator's cell has been reset while Close keeps its value.
    EXPECT_EQ(cells[size_t(slot)].computed, 0);
    EXPECT_EQ(cells[3].computed, 1);    // Close
    EXPECT_TRUE(waitForTheCell());
}

} // namespace
} // namespace vexil::test
