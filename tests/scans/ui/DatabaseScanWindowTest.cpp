/*
 * Tests the database scan window end to end: what a new scan looks like, validation, running,
 * cancelling, showing hits, saving and reopening. The fixture builds a quotes database, writes
 * small quote files with predictable closes, and drives the window with four-character commands,
 * widget edits and direct calls. A run happens in an engine on another thread, and the window
 * learns of its progress by polling, so tests that wait for a result must keep advancing the
 * fixture's loop. Windows are looked up by kind through BWindowController, while hits handed to a
 * portfolio are caught by a registered opener that stores them in the fixture.
 */
#include "scans/ui/CDatabaseScanWindow.h"

#include "app/ui/CSaveAsDialog.h"
#include "app/ui/DocumentOpeners.h"
#include "formula/VoskKeywordTable.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "foundation/AliasRecord.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BMPQueue.h"
#include "foundation/BUPrefs.h"
#include "foundation/MPDuration.h"
#include "foundation/StOpenForRead.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/PortfolioFileTickers.h"
#include "quotes/QuotesDatabase.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/app/ui/FormulaWindowTestSupport.h"
#include "tests/quotes/QuoteFileWriting.h"
#include "tests/scans/DatabaseScanTestSupport.h"
#include "tests/ui/MaximisedRoundTripTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BPopupMenu.h"
#include "ui/BWindow.h"
#include "ui/NavDialogScript.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

BDate Jan(int32_t day)
{
    return CalendarDay(2008, 1, day);
}

// Sets up the state every test here shares: a quotes database, the keyword table formulas need,
// the scan window's registration and its defaults. The base fixture supplies the event loop and
// the recorded alerts.
class DatabaseScanWindowTest : public test::FormulaWindowTest
{
protected:
    void SetUp() override
    {
        test::FormulaWindowTest::SetUp();
        CreateQuotesDatabase();
        BuildKeywordTable();
        // MakeFile writes through this queue, so it has to exist before a test creates its first
        // quote file.
        mQueue = CQuotesDBProcessor::NewReplyQueue();
        CVadovuRurozeDB::GetVadovuRurozeDB();
        CDatabaseScanWindow::Register();
        // Defaults are read once here, so a test that changes stored preferences has to call
        // LoadPrefs again before opening a window that should see them.
        CDatabaseScanWindow::LoadPrefs();
        // Stands in for opening a real portfolio window: Show Hits ends in this callback, which
        // records the tickers and title for the test to compare. It captures the fixture itself,
        // so TearDown must unregister it.
        RegisterPortfolioWithTickersOpener([this](const std::vector<CTickerID>& tickers, const BCFString& title) {
            mPortfolioTickers = tickers;
            mPortfolioTitle = title.ToUTF8();
            return true;
        });
    }

    void TearDown() override
    {
        // Both callbacks go first because they outlive the test body: the opener points into this
        // fixture, and a test may have registered a reader. Clearing a reader that was not set is
        // harmless, so no test needs its own cleanup.
        RegisterPortfolioWithTickersOpener({});
        RegisterPortfolioTickersReader({});
        BWindowController::CloseAllWindows();
        // Closing a window can leave its deletion pending. Flushing here finishes that while the
        // queue and the quotes database still exist, since both are disposed of just below.
        test::FlushDeferredDeletes();
        CQuotesDBProcessor::DisposeReplyQueue(mQueue);
        DisposeQuotesDatabase();
        test::FormulaWindowTest::TearDown();
    }

    // A stock with a close of 10 + day on each listed day of January 2008.
    void MakeFile(const char* ticker, std::initializer_list<int32_t> days)
    {
        CQFileRec spec;
        // The second argument is 1 here and wherever a test builds a ticker for a selection. The
        // two must agree, or the selection would name a different security from the one written.
        spec.ticker = MakeTickerIDFromText(BCFString(ticker), 1);
        // A failed ASSERT returns only from this helper, not from the test that called it, so the
        // test goes on and the ticker in the message tells which file was not written.
        ASSERT_EQ(WriteQuoteFile(mQueue, spec, January2008Lines(days)), 0) << ticker;
    }

    static CDatabaseScanWindow* Front()
    {
        // Gives null when no scan window is open, since a dynamic_cast of null is null. With
        // several open it returns whichever one the lookup finds, so tests with two windows use
        // Newest for the second.
        return dynamic_cast<CDatabaseScanWindow*>(
            BWindowController::FindWindowControllerOfKind(kDatabaseScanWindowKind));
    }
    static CDatabaseScanWindow* Newest()
    {
        // Takes the last entry of the list as the most recently opened window. The list must not
        // be empty, because back() on an empty vector is undefined.
        return dynamic_cast<CDatabaseScanWindow*>(
            BWindowController::GetWindowControllersOfKind(kDatabaseScanWindowKind).back());
    }
    static void Command(BWindowController* window, OSType code)
    {
        // Goes straight to the window's own event target, bypassing the menus, so it says nothing
        // about whether a menu item is enabled. The test of saved defaults uses
        // SendThroughMenuRoute where that matters.
        BCarbonEvent::SendCommandToTarget(code, window->GetEventTarget());
    }
    static std::string Text(BWindowController* window, const char* name)
    {
        return Child<QLabel>(window, name)->text().toStdString();
    }
    // Polls through the window's timer until done says so; about 20 s at most.
    template <class Done>
    bool PollUntil(Done done)
    {
        // The limit is measured in real time because the engine works on a real thread, whatever
        // the test loop's clock says.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is tested before the first wait, so a state already reached returns true
        // without advancing the loop.
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            // Two clocks move in each round: 5 ms of real time lets the engine's thread work, then
            // a quarter second of loop time lets the window's timer fire and collect the result.
            // Without the advance the window would not notice that the engine had finished.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            mLoop.Advance(0.25);
        }
        return true;
    }
    // A new window scanning "C > 18" over AAA, BBB and CCC from 7 to 9 January.
    CDatabaseScanWindow* OpenFormulaScan()
    {
        // Closes are 10 + day, so in the range 7 to 9 January AAA gives 17, 18 and 19, BBB gives
        // 17 and 18, and CCC has no data at all. With "C > 18" only AAA hits, on the 9th, because
        // 18 is not greater than 18.
        MakeFile("AAA", {2, 3, 4, 7, 8, 9});
        MakeFile("BBB", {7, 8});
        MakeFile("CCC", {2, 3});
        // EXPECT is used because the ASSERT macros return without a value and so cannot appear in
        // a function that returns a pointer.
        EXPECT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
        CDatabaseScanWindow* window = Front();
        window->ChooseCriterion(kScanCustomFormula);
        Type(window, "C > 18");
        CBatchTickerSelectionRec selection;
        selection.kind = CBatchTickerSelectionRec::kExplicitList;
        for (const char* ticker : {"AAA", "BBB", "CCC"})
            selection.tickers.Insert(MakeTickerIDFromText(BCFString(ticker), 1));
        window->TakeSelection(selection);
        // The default range is the latest date only. Both ends are set so that the run covers
        // three days and CCC, whose last day is the 3rd, falls outside it.
        Child<QLineEdit>(window, "beginDate")->setText(QStringLiteral("1/7/08"));
        Child<QLineEdit>(window, "endDate")->setText(QStringLiteral("1/9/08"));
        return window;
    }

    // Owned by the fixture from SetUp to TearDown and used for each quote file written.
    BMPQueue* mQueue = nullptr;
    // The tickers and title from the latest Show Hits; empty until a test sends that command.
    std::vector<CTickerID> mPortfolioTickers;
    std::string mPortfolioTitle;
};

TEST_F(DatabaseScanWindowTest, ANewScanIsACustomIndicatorOverStocksForTheLatestDate)
{
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetWindowRef()->isVisible());
    EXPECT_EQ(window->GetTitleText().ToUTF8(), "Database Scan");
    EXPECT_EQ(window->GetScan().criterion, kScanCustomIndicator);
    EXPECT_EQ(window->GetScan().selection.kind, CBatchTickerSelectionRec::kSecurityTypes);
    EXPECT_EQ(window->GetScan().selection.typeBits, 1);
    EXPECT_EQ(window->GetScan().dateRangeKind, kScanRangeLatest);
    EXPECT_EQ(Child<QComboBox>(window, "rangePopup")->currentText().toStdString(), "Latest");
    // isVisibleTo asks whether the widget would show if the form did, so the answer does not
    // depend on the form itself being on screen.
    EXPECT_FALSE(Child<QWidget>(window, "formulaEditor")->isVisibleTo(window->GetWindowRef()));
    EXPECT_EQ(Text(window, "summaryText"), "No securities have been selected for scanning.");
    EXPECT_EQ(Child<QPushButton>(window, "mainButton")->text().toStdString(), "Run Scan");
}

// ValidateScan reports one problem at a time, so each step here cures the last complaint to reach
// the next. The order is the criterion's file, the formula's syntax, the dates, then the
// selection; the selection can be checked only once the other parts are valid.
TEST_F(DatabaseScanWindowTest, EachValidationMessage)
{
    MakeFile("AAA", {7, 8, 9});
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    EXPECT_EQ(window->ValidateScan().ToUTF8(), "Please select a Custom Indicator file from the Criteria popup menu.");
    window->ChooseCriterion(kScanTradeEntry);
    EXPECT_EQ(window->ValidateScan().ToUTF8(), "Please select a Trading System file from the Criteria popup menu.");
    window->ChooseCriterion(kScanCustomFormula);
    Type(window, "C +");
    EXPECT_EQ(window->ValidateScan().ToUTF8(), "The criteria has a syntax error.");
    // setPlainText replaces the broken formula whole, where typing would have added to it.
    Child<QPlainTextEdit>(window, "formulaEditor")->setPlainText(QStringLiteral("C > 1"));
    Child<QLineEdit>(window, "beginDate")->setText(QString());
    EXPECT_EQ(window->ValidateScan().ToUTF8(), "Please enter a valid range of dates.");
    // Both ends are real dates here, but the 9th comes before the 7th in the fields, and a
    // reversed range gets the same message as an empty date.
    Child<QLineEdit>(window, "beginDate")->setText(QStringLiteral("1/9/08"));
    Child<QLineEdit>(window, "endDate")->setText(QStringLiteral("1/7/08"));
    EXPECT_EQ(window->ValidateScan().ToUTF8(), "Please enter a valid range of dates.");
    Child<QLineEdit>(window, "beginDate")->setText(QStringLiteral("1/7/08"));
    Child<QLineEdit>(window, "endDate")->setText(QStringLiteral("1/9/08"));
    CBatchTickerSelectionRec none;
    // An explicit list with no tickers in it is the empty selection that validation must catch.
    none.kind = CBatchTickerSelectionRec::kExplicitList;
    window->TakeSelection(none);
    EXPECT_EQ(window->ValidateScan().ToUTF8(), "No securities have been selection for scanning.");
    // The command runs the same check. It must end in an alert sheet with the status still at
    // none, which shows that no run was started.
    Command(window, FourCharCode("RunS"));
    EXPECT_EQ(window->GetAlertSheetTag(), CDatabaseScanWindow::kValidationAlert);
    EXPECT_EQ(window->GetScan().status, kScanStatusNone);
}

TEST_F(DatabaseScanWindowTest, TypingADateMakesACustomRangeAndLatestRewritesBoth)
{
    MakeFile("AAA", {7, 8, 9});
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    // A clean starting point, so that the modified flag below can only come from the keys sent.
    window->SetModified(false);
    // A Tab through the field, which it reports like any key, changes nothing.
    QTest::keyClick(Child<QLineEdit>(window, "beginDate"), Qt::Key_Tab);
    // Delivers whatever the key press posted, so the check sees the settled state. Without it, a
    // change made late would be missed and the test would pass too early.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->GetScan().dateRangeKind, kScanRangeLatest);
    EXPECT_FALSE(window->GetWindowRef()->isWindowModified());
    // One character is enough: the range becomes custom as soon as the text is edited, even though
    // "1" plus the old text may not be a date.
    QTest::keyClicks(Child<QLineEdit>(window, "beginDate"), QStringLiteral("1"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->GetScan().dateRangeKind, kScanRangeCustom);
    EXPECT_EQ(Child<QComboBox>(window, "rangePopup")->currentText().toStdString(), "Custom Range");
    EXPECT_TRUE(window->GetWindowRef()->isWindowModified());
    window->ChooseDateRange(kScanRangeLatest);
    // AAA's last quote is on the 9th, so the latest date in the database is 9 January and both
    // ends take it, overwriting the edited text.
    EXPECT_EQ(window->GetScan().begDate, Jan(9));
    EXPECT_EQ(window->GetScan().endDate, Jan(9));
    EXPECT_EQ(Child<QLineEdit>(window, "beginDate")->text(), Child<QLineEdit>(window, "endDate")->text());
    EXPECT_EQ(window->GetScan().dateRangeKind, kScanRangeLatest);
}

TEST_F(DatabaseScanWindowTest, ARunFinishesShowsCountsAndOpensTheHits)
{
    CDatabaseScanWindow* window = OpenFormulaScan();
    Command(window, FourCharCode("RunS"));
    // The window's status changes when it polls, so this holds even if the engine has already
    // finished by now.
    EXPECT_EQ(window->GetScan().status, kScanStatusRunning);
    EXPECT_EQ(Child<QPushButton>(window, "mainButton")->text().toStdString(), "Cancel");
    EXPECT_FALSE(Child<QWidget>(window, "criteriaPopup")->isEnabled());
    // While it runs, its progress bar lies clear of the rows of counts and the buttons.
    const QWidget* form = window->GetWindowRef();
    const QWidget* bar = Child<QWidget>(window, "progressBar");
    EXPECT_TRUE(bar->isVisibleTo(form));
    for (const char* name : {"summaryText", "hitsLabel", "hitsCount", "hitsPercent", "hitsBar", "missesLabel",
                             "missesCount", "missesPercent", "missesBar", "clearButton", "mainButton"}) {
        const QWidget* other = Child<QWidget>(window, name);
        // Only a visible widget counts: one that is hidden during the run may share the bar's
        // place, as long as the two are not shown together.
        EXPECT_FALSE(other->isVisibleTo(form) && other->geometry().intersects(bar->geometry())) << name;
    }
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("database-scan-running.png"));
    ASSERT_TRUE(PollUntil([&] { return window->GetScan().status == kScanStatusFinished; }));
    // AAA closes at 19 on the 9th; BBB has data and no hit; CCC has none in the range.
    EXPECT_EQ(window->GetScan().scanned, 3);
    // CCC counts as scanned and also as failed, and it is left out of the percentages. That leaves
    // 3 - 1 = 2 securities with data, so one hit is 50.0%.
    EXPECT_EQ(window->GetScan().failed, 1);
    EXPECT_EQ(Text(window, "hitsCount"), "1");
    EXPECT_EQ(Text(window, "hitsPercent"), "50.0%");
    // The bar counts in hundredths of a percent, so 50.0% is 5000.
    EXPECT_EQ(Child<QProgressBar>(window, "hitsBar")->value(), 5000);
    EXPECT_EQ(Child<QPushButton>(window, "mainButton")->text().toStdString(), "Show Hits");
    EXPECT_TRUE(Child<QWidget>(window, "clearButton")->isVisibleTo(window->GetWindowRef()));
    // rfind with position 0 matches only at the start of the text, which makes it a prefix test.
    // The date and what follows are left unchecked.
    EXPECT_EQ(Text(window, "summaryText").rfind("3 securities were scanned on ", 0), 0u);
    // A finished scan keeps its criteria locked, so the results on show still match them. Clearing
    // the results is what unlocks the controls, as checked further down.
    EXPECT_FALSE(Child<QWidget>(window, "criteriaPopup")->isEnabled());

    Command(window, FourCharCode("ShwH"));
    ASSERT_EQ(mPortfolioTickers.size(), 1u);
    EXPECT_EQ(mPortfolioTickers[0].GetTicker().ToUTF8(), "AAA");
    EXPECT_EQ(mPortfolioTitle, "Database Scan Hits");

    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("database-scan.png"));

    Command(window, FourCharCode("ClrR"));
    EXPECT_EQ(window->GetScan().status, kScanStatusNone);
    EXPECT_TRUE(Child<QWidget>(window, "criteriaPopup")->isEnabled());
    EXPECT_EQ(Child<QPushButton>(window, "mainButton")->text().toStdString(), "Run Scan");
}

TEST_F(DatabaseScanWindowTest, ThreeWithDataAndOneHitShowAThird)
{
    CDatabaseScanWindow* window = OpenFormulaScan();
    // DDD closes at 17 and 18, so it is a third security with data but no hit. AAA's 19 still
    // passes 18.5 and CCC still has nothing in range, giving 1 of 3.
    MakeFile("DDD", {7, 8});
    // Starts from the window's own selection, so that DDD is added to the three tickers already
    // there.
    CBatchTickerSelectionRec selection = window->GetScan().selection;
    selection.tickers.Insert(MakeTickerIDFromText(BCFString("DDD"), 1));
    window->TakeSelection(selection);
    Child<QPlainTextEdit>(window, "formulaEditor")->setPlainText(QStringLiteral("C > 18.5"));
    Command(window, FourCharCode("RunS"));
    ASSERT_TRUE(PollUntil([&] { return window->GetScan().status == kScanStatusFinished; }));
    EXPECT_EQ(Text(window, "hitsPercent"), "33.3%");
    // A third is 33.33...%, which the label rounds to one decimal and the bar holds as 3333
    // hundredths.
    EXPECT_EQ(Child<QProgressBar>(window, "hitsBar")->value(), 3333);
    EXPECT_EQ(Text(window, "missesPercent"), "66.7%");
}

TEST_F(DatabaseScanWindowTest, ACancelReturnsToNoResults)
{
    CDatabaseScanWindow* window = OpenFormulaScan();
    // Held, the run is still going when the cancel reaches it (a finish first is
    // the test below).
    HoldScanRuns(window->GetEngine());
    Command(window, FourCharCode("RunS"));
    Command(window, FourCharCode("CncR"));
    // Cancelling is a state of its own: the window asks the engine to stop and goes back to no
    // results only when a later poll finds that it has.
    EXPECT_EQ(window->GetScan().status, kScanStatusCancelling);
    EXPECT_EQ(Text(window, "summaryText"), "Cancelling Scan...");
    ASSERT_TRUE(PollUntil([&] { return window->GetScan().status == kScanStatusNone; }));
    // The run ended by the cancel, not by finishing.
    EXPECT_EQ(window->GetEngine().GetStatus(), kScanStatusNone);
    EXPECT_EQ(window->GetScan().scanned, 0);
    EXPECT_TRUE(window->GetScan().hitList.items.empty());
    EXPECT_TRUE(Child<QWidget>(window, "criteriaPopup")->isEnabled());
    EXPECT_EQ(Child<QPushButton>(window, "mainButton")->text().toStdString(), "Run Scan");
}

TEST_F(DatabaseScanWindowTest, AFinishBeforeTheCancelArrivesCountsAsCancelled)
{
    CDatabaseScanWindow* window = OpenFormulaScan();
    Command(window, FourCharCode("RunS"));
    // The engine finishes before the window looks or cancels.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // This loop sleeps without advancing the test loop, so the window's timer does not fire: the
    // engine reaches finished while the window still takes it to be running. PollUntil would let
    // the window see the finish first and defeat the test.
    while (window->GetEngine().GetStatus() != kScanStatusFinished && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Command(window, FourCharCode("CncR"));
    // Polls directly, so the window meets the finished engine right after the cancel. The cancel
    // must win and the hit on AAA must be dropped.
    window->PollEngine();
    EXPECT_EQ(window->GetScan().status, kScanStatusNone);
    EXPECT_EQ(window->GetScan().hits, 0);
    EXPECT_TRUE(Child<QWidget>(window, "criteriaPopup")->isEnabled());
}

TEST_F(DatabaseScanWindowTest, ARunThatFailsAsAWholeComesBackWithAnAlert)
{
    MakeFile("AAA", {7, 8, 9});
    // The portfolio reads for the window and fails for the engine's task.
    const std::thread::id main = std::this_thread::get_id();
    RegisterPortfolioTickersReader([main](Handle) {
        std::vector<CTickerID> tickers;
        // The thread tells the two callers apart: the window reads on the main thread and gets
        // AAA, while the engine's read on its own thread throws. The error therefore strikes after
        // the run has started.
        if (std::this_thread::get_id() != main)
            BException::Throw(-43);
        tickers.push_back(MakeTickerIDFromText(BCFString("AAA"), 1));
        return tickers;
    });
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    window->ChooseCriterion(kScanCustomFormula);
    Type(window, "C > 1");
    const fs::path portfolio = GetDataFolders().portfolios / "Watch";
    // The file needs to exist for the alias made from it, but its content does not matter, as the
    // reader registered above ignores its argument.
    std::ofstream(portfolio) << "x";
    CBatchTickerSelectionRec selection;
    selection.kind = CBatchTickerSelectionRec::kPortfolioFile;
    selection.portfolioFile = StHandle(NewAliasRecordHandle(portfolio), false);
    window->TakeSelection(selection);
    Command(window, FourCharCode("RunS"));
    // Running here proves that the window's own read succeeded, so the failure that follows comes
    // from the engine's task.
    ASSERT_EQ(window->GetScan().status, kScanStatusRunning);
    ASSERT_TRUE(PollUntil([&] { return window->GetScan().status == kScanStatusNone; }));
    EXPECT_NE(window->GetAlertSheetTag(), 0);
    EXPECT_TRUE(Child<QWidget>(window, "criteriaPopup")->isEnabled());
    EXPECT_EQ(Child<QPushButton>(window, "mainButton")->text().toStdString(), "Run Scan");
}

// The criterion's document pop-ups offer the saved documents, and a choice there
// becomes the scan's document.
TEST_F(DatabaseScanWindowTest, SavedIndicatorAndSystemAreChosenFromTheirPopUps)
{
    {
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(BCFString("C > 10"));
        BFile file(GetDataFolders().customIndicators, BCFString("Momentum"));
        SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
    }
    const fs::path system = GetDataFolders().tradingSystems / "Breakout.tradingsystem";
    // The length is given because the data contains zero bytes, which would end it early if it
    // were treated as a C string. Eight letters and twelve escapes make 20; "\10" is a single
    // octal escape.
    std::ofstream(system, std::ios::binary).write("VXLaVXLs\0\0\0\1\1\2\3\4\5\6\7\10", 20);
    // Lets the test answer a pop-up menu in code and keeps the items shown.
    PopUpRecorder popUps;
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    window->GetWindowRef()->show();
    window->GetWindowRef()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->GetWindowRef()));
    // Opens the named pop-up with a mouse click and picks the first item whose text starts with
    // the given name. It returns whether that item was enabled, so an item that is listed but
    // greyed out fails the caller's assertion too.
    const auto choose = [&](const char* popup, const char* item) {
        bool offered = false;
        popUps.choose = [&](QMenu& menu, MenuModel&) -> QAction* {
            for (QAction* action : menu.actions())
                if (action->text().startsWith(QString::fromLatin1(item)))
                {
                    offered = action->isEnabled();
                    return action;
                }
            std::string seen;
            // With no match, the failure lists the items that were shown, and the null return
            // picks nothing.
            for (const PopUpItem& shown : popUps.lastItems)
                seen += shown.path.join(QLatin1Char('>')).toStdString() + "; ";
            ADD_FAILURE() << "no " << item << " among " << seen;
            return nullptr;
        };
        auto* control = Child<QComboBox>(window, popup);
        QTest::mousePress(control, Qt::LeftButton, {}, control->rect().center());
        QTest::mouseRelease(control, Qt::LeftButton, {}, control->rect().center());
        QCoreApplication::processEvents();
        // The callback holds a reference to the local "offered", so it must be removed before this
        // function returns.
        popUps.choose = nullptr;
        return offered;
    };
    ASSERT_EQ(window->GetScan().criterion, kScanCustomIndicator);
    ASSERT_TRUE(choose("indicatorPopup", "Momentum"));
    EXPECT_EQ(Child<QComboBox>(window, "indicatorPopup")->currentText().toStdString(), "Momentum");

    auto* criteria = Child<QComboBox>(window, "criteriaPopup");
    // Menu positions start at 0 and criteria at 1, hence the - 1. Qt emits activated only for a
    // user's choice, not for setCurrentIndex, so the signal is sent by hand to make the window
    // react.
    criteria->setCurrentIndex(kScanTradeEntry - 1);
    emit criteria->activated(kScanTradeEntry - 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->GetScan().criterion, kScanTradeEntry);
    ASSERT_TRUE(choose("systemPopup", "Breakout"));
    EXPECT_EQ(Child<QComboBox>(window, "systemPopup")->currentText().toStdString(), "Breakout.tradingsystem");
    // Each pop-up took only its own item.
    EXPECT_EQ(Child<QComboBox>(window, "indicatorPopup")->currentText().toStdString(), "Momentum");
    criteria->setCurrentIndex(kScanCustomIndicator - 1);
    emit criteria->activated(kScanCustomIndicator - 1);
    QCoreApplication::processEvents();
    // Going back to the indicator criterion brings back the earlier choice: Momentum is still the
    // document that names the hits.
    EXPECT_EQ(window->GetHitsTitle().ToUTF8(), "Momentum Hits");
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("scan-chosen-system.png"));
}

TEST_F(DatabaseScanWindowTest, ShowHitsNamesTheTradingSystemAndCondition)
{
    // New scans default to Trade Entry on Breakout, as a saved default gives them.
    const fs::path system = GetDataFolders().tradingSystems / "Breakout.tradingsystem";
    std::ofstream(system, std::ios::binary).write("VXLaVXLs\0\0\0\1\1\2\3\4\5\6\7\10", 20);
    const StHandle alias(NewAliasRecordHandle(system), false);
    BFingerprintedFileRef::ConvertFlattenedToPrefs(alias.Get(), BCFString("CDatabaseScanWindowDefaultCriteriaFileRef"),
                                                   GetDataFolders().tradingSystems);
    BUPrefs::SaveLong(BCFString("CDatabaseScanWindowDefaultCritera"), kScanTradeEntry);
    // SetUp loaded the defaults before these preferences were written, so they are loaded again
    // for the new window to use them.
    CDatabaseScanWindow::LoadPrefs();
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    EXPECT_EQ(window->GetScan().criterion, kScanTradeEntry);
    EXPECT_TRUE(Child<QWidget>(window, "systemPopup")->isVisibleTo(window->GetWindowRef()));
    // The title takes the file's name without its extension, followed by the condition.
    EXPECT_EQ(window->GetHitsTitle().ToUTF8(), "Breakout - Trade Entry Hits");
}

TEST_F(DatabaseScanWindowTest, SavingWhileRunningWritesClearedResultsAndAFinishedScanReopensInactive)
{
    CDatabaseScanWindow* window = OpenFormulaScan();
    const fs::path file = GetDataFolders().scans / "Breakouts.dbscan";
    Command(window, FourCharCode("RunS"));
    // Saved during the run: the file must hold the criteria but no half-finished results, which
    // the block below checks by reading it straight from disk.
    ASSERT_TRUE(window->SaveAs(BCFString("Breakouts.dbscan"), GetDataFolders().scans, false, false));
    {
        BFile saved(file.parent_path(), BCFString("Breakouts.dbscan"));
        StOpenForRead open(saved);
        CDatabaseScanSpecRec read;
        DatabaseScanWindowState state;
        ReadDatabaseScanDocument(saved, read, state);
        EXPECT_EQ(read.status, kScanStatusNone);
        EXPECT_EQ(read.formula.ToUTF8(), "C > 18");
    }
    ASSERT_TRUE(PollUntil([&] { return window->GetScan().status == kScanStatusFinished; }));
    // Writes the same document again, now with its results, so the reopened window has a finished
    // scan to show.
    ASSERT_TRUE(window->WriteFile(false));
    BWindowController::DisposeWindow(window->GetWindowRef());
    // The old window has to be gone before the file is reopened, or Front could find it in place
    // of the new one.
    test::FlushDeferredDeletes();

    ASSERT_TRUE(OpenDatabaseDocument(FourCharCode("FBSM"), file));
    CDatabaseScanWindow* reopened = Front();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetScan().status, kScanStatusFinished);
    EXPECT_EQ(reopened->GetScan().hits, 1);
    EXPECT_EQ(Text(reopened, "summaryText").rfind("3 securities were scanned on ", 0), 0u);
    EXPECT_FALSE(Child<QWidget>(reopened, "criteriaPopup")->isEnabled());
    // The dates are locked along with the criteria in a reopened finished scan, and clearing the
    // results frees them as it does after a live run.
    EXPECT_FALSE(Child<QWidget>(reopened, "beginDate")->isEnabled());
    Command(reopened, FourCharCode("ClrR"));
    EXPECT_TRUE(Child<QWidget>(reopened, "beginDate")->isEnabled());
}

TEST_F(DatabaseScanWindowTest, ASelectionDescribedTheSameLeavesTheDocumentUnmodified)
{
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    window->SetModified(false);
    // A copy with equal content, as would come back from a selection that was confirmed without a
    // change.
    CBatchTickerSelectionRec same = window->GetScan().selection;
    window->TakeSelection(same);
    EXPECT_FALSE(window->GetWindowRef()->isWindowModified());
    CBatchTickerSelectionRec other;
    other.typeBits = 3;
    window->TakeSelection(other);
    EXPECT_TRUE(window->GetWindowRef()->isWindowModified());
    EXPECT_EQ(window->GetScan().selection.typeBits, 3);
}

TEST_F(DatabaseScanWindowTest, ADeletedScanClosesOnlyAnUnmodifiedWindow)
{
    CDatabaseScanWindow* kept = OpenFormulaScan();
    ASSERT_TRUE(kept->SaveAs(BCFString("Kept.dbscan"), GetDataFolders().scans, false, false));
    // Typed after the save, so this window has unsaved changes while the second one, saved and
    // left alone, has none.
    Type(kept, " AND C > 1");
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* clean = Newest();
    ASSERT_NE(clean, kept);
    ASSERT_TRUE(clean->SaveAs(BCFString("Clean.dbscan"), GetDataFolders().scans, false, false));
    fs::remove(GetDataFolders().scans / "Kept.dbscan");
    fs::remove(GetDataFolders().scans / "Clean.dbscan");
    // Queued before the event is sent, so that an alert raised while it is handled finds its
    // answer waiting.
    mAlerts.QueueAnswer(1);
    BCarbonEvent::SendSimpleToApplication(FourCharCode("ScDB"));
    test::FlushDeferredDeletes();
    const auto windows = BWindowController::GetWindowControllersOfKind(kDatabaseScanWindowKind);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0], kept);
    // The modified window survives but no longer belongs to a file, since the one it was saved to
    // has been removed.
    EXPECT_TRUE(kept->IsUntitled());
}

TEST_F(DatabaseScanWindowTest, SavedMaximisedReopensMaximisedWithItsUserSize)
{
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    const fs::path file = GetDataFolders().scans / "Wide.dbscan";
    // The helper gets two callbacks, one to save the window and one to reopen it from the file.
    // Any result other than 1 from OpenWindow becomes null, so a failed open cannot pass off an
    // older window as the reopened one.
    test::ExpectMaximisedRoundTrip(
        Front(),
        [](BWindowController* w) {
            ASSERT_TRUE(dynamic_cast<CDatabaseScanWindow*>(w)->SaveAs(BCFString("Wide.dbscan"), GetDataFolders().scans,
                                                                      false, false));
        },
        [&file]() -> BWindowController* { return CDatabaseScanWindow::OpenWindow(&file) == 1 ? Front() : nullptr; });
}

TEST_F(DatabaseScanWindowTest, SavedDefaultsShapeTheNextNewScan)
{
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    window->ChooseCriterion(kScanCustomFormula);
    CBatchTickerSelectionRec selection;
    // A value other than the 1 a new scan starts with, so finding it in the next window proves
    // that it came from the saved default.
    selection.typeBits = 6;
    window->TakeSelection(selection);
    const MenuRouteResult saved = SendThroughMenuRoute(window->GetWindowRef(), FourCharCode("SvWn"));
    EXPECT_TRUE(saved.enabled);
    EXPECT_EQ(saved.text, "Save Window As Default");
    EXPECT_EQ(saved.status, 0);
    int32_t stored = 0;
    // Reads the stored preference directly, which checks the writing apart from the loading that
    // follows. ShowHitsNamesTheTradingSystemAndCondition writes the same key, so the two tests
    // must follow any change to it.
    ASSERT_TRUE(BUPrefs::LoadLong(BCFString("CDatabaseScanWindowDefaultCritera"), stored));
    EXPECT_EQ(stored, kScanCustomFormula);
    CDatabaseScanWindow::LoadPrefs();
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* next = Newest();
    ASSERT_NE(next, window);
    EXPECT_EQ(next->GetScan().criterion, kScanCustomFormula);
    EXPECT_EQ(next->GetScan().selection.typeBits, 6);
    EXPECT_TRUE(Child<QWidget>(next, "formulaEditor")->isVisibleTo(next->GetWindowRef()));
}

// A From date that does not exist would be saved as no date: Save As is refused
// with an alert naming the field, which keeps what was typed.
TEST_F(DatabaseScanWindowTest, AnImpossibleDateIsNotSaved)
{
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    auto* begin = Child<QLineEdit>(window, "beginDate");
    // Selects the old text so that the keys replace it instead of adding to it.
    begin->selectAll();
    QTest::keyClicks(begin, QStringLiteral("2/30/2025"));
    const size_t before = mAlerts.GetAlerts().size();
    Command(window, FourCharCode("svas"));
    // No sheet means that the Save As dialog did not open: the date is checked before a name is
    // asked for.
    EXPECT_EQ(window->GetChildSheet(), nullptr);
    ASSERT_EQ(mAlerts.GetAlerts().size(), before + 1);
    EXPECT_NE(mAlerts.GetAlerts().back().message.ToUTF8().find("From date"), std::string::npos);
    EXPECT_EQ(begin->text(), QStringLiteral("2/30/2025"));
    begin->selectAll();
    QTest::keyClicks(begin, QStringLiteral("2/3/2025"));
    Command(window, FourCharCode("svas"));
    // With a real date in the same field the dialog opens, so the earlier refusal was due to the
    // date alone.
    EXPECT_NE(window->GetChildSheet(), nullptr);
}

// A date typed past the last date the program keeps is refused the same way, never
// saved as that last date; the last date itself, the range's usual end, saves.
TEST_F(DatabaseScanWindowTest, ADatePastTheLastKeptIsNotSaved)
{
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    // The accepted row must stay last, because its Save As leaves a sheet open on the window. The
    // refused rows leave none and put their field back for the next one.
    const struct
    {
        const char* field;
        const char* name;
        const char* typed;
        bool refused;
    } rows[] = {{"endDate", "To date", "6/15/2050", true},
                {"beginDate", "From date", "1/1/2100", true},
                {"endDate", "To date", "12/31/39", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        auto* field = Child<QLineEdit>(window, row.field);
        const QString old = field->text();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(row.typed));
        const size_t before = mAlerts.GetAlerts().size();
        Command(window, FourCharCode("svas"));
        EXPECT_EQ(window->GetChildSheet() == nullptr, row.refused);
        ASSERT_EQ(mAlerts.GetAlerts().size(), before + (row.refused ? 1 : 0));
        if (row.refused) {
            EXPECT_NE(mAlerts.GetAlerts().back().message.ToUTF8().find(row.name), std::string::npos);
            EXPECT_EQ(field->text(), QString::fromLatin1(row.typed));
            field->selectAll();
            // Deletes the bad date explicitly: if the old text were empty, typing it would send no
            // keys and the bad date would stay, to be reported again in the next row.
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, old);
        }
    }
}

// The save offered when the window closes is refused the same way: the alert names
// the field, nothing is asked or written and the window stays open with the text.
TEST_F(DatabaseScanWindowTest, AnImpossibleDateIsNotSavedOnTheWayToClosing)
{
    NavDialogScript script;
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    auto* begin = Child<QLineEdit>(window, "beginDate");
    // A date typed, then mistyped: the window holds a change to save.
    for (const QString& typed : {QStringLiteral("2/3/2025"), QStringLiteral("2/30/2025")}) {
        begin->selectAll();
        QTest::keyClicks(begin, typed);
        QCoreApplication::sendPostedEvents();
    }
    // An unmodified window would close without offering to save, and the refusal would not be
    // tested.
    ASSERT_TRUE(window->HasUnsavedChanges());
    const size_t before = mAlerts.GetAlerts().size();
    window->GetWindowRef()->close();
    // Chooses to save in the question raised by closing, and Deliver then hands over that answer.
    // The events and deletions that follow would complete a close if one had wrongly gone ahead.
    script.QueueAction(kNavUserActionSaveChanges);
    script.Deliver();
    QCoreApplication::processEvents();
    FlushDeferredDeletes();
    ASSERT_EQ(Front(), window);
    EXPECT_EQ(window->GetChildSheet(), nullptr);
    ASSERT_EQ(mAlerts.GetAlerts().size(), before + 1);
    EXPECT_NE(mAlerts.GetAlerts().back().message.ToUTF8().find("From date"), std::string::npos);
    EXPECT_EQ(begin->text(), QStringLiteral("2/30/2025"));
    EXPECT_TRUE(window->HasUnsavedChanges());
    // The intention to close must be dropped with the refused save. If it stayed set, a later
    // ordinary save would close the window.
    EXPECT_FALSE(window->IsCloseAfterSave());
}

TEST_F(DatabaseScanWindowTest, SaveAsOffersTheScanFoldersOnly)
{
    fs::create_directories(GetDataFolders().scans / "Weekly");
    // A folder that really exists among the indicators, so that its absence from the menu means
    // something.
    fs::create_directories(GetDataFolders().customIndicators / "Momentum");
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBSM")));
    CDatabaseScanWindow* window = Front();
    Command(window, FourCharCode("svas"));
    BWindowController* sheet = window->GetChildSheet();
    ASSERT_NE(sheet, nullptr);
    BPopupMenu location;
    location.AttachByID(kSaveAsLocationPopup, sheet->GetWindowRef());
    const MenuRef menu = location.GetMenuRefData();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < menu->GetCount(); ++i)
        texts.push_back(menu->GetItem(i)->text.ToUTF8());
    // Finding the two expected folders first guards the absence checks below, which an empty menu
    // would also pass.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Scans"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Weekly"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Momentum"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Custom Indicators"), texts.end());
}

} // namespace
} // namespace vexil::test
