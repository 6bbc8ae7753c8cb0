/*
 * Drives the batch processes window the way a user does: settings and quote files are prepared,
 * the window is opened on a process, Begin is sent, and labels, alerts, settings and files are
 * checked afterwards. The settings object is shared with the window, so values set before opening
 * appear in its panels. The window sees the end of a run from a timer on a hand-advanced main
 * loop, so a test has to go through WaitForEnd. Save dialogs are answered by a NavDialogScript
 * that is in place before Begin and delivers its answer after the run. The last fixture repeats
 * the essentials under a real window manager.
 */
#include "scans/ui/CBatchProcessesWindow.h"

#include "scans/ui/CExportFieldsDialog.h"

#include "app/ui/CBatchTickerSelectionDialog.h"
#include "foundation/AliasRecord.h"
#include "foundation/BDateLimits.h"
#include "foundation/BMPQueue.h"
#include "foundation/BPricePrefs.h"
#include "foundation/MPDuration.h"
#include "foundation/MainLoop.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuotesDatabase.h"
#include "scans/BatchProcessesSettings.h"
#include "tests/quotes/QuoteFileWriting.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FormFitTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/SheetTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindow.h"
#include "ui/BWindowPlacement.h"
#include "ui/NavDialogScript.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

// A day in January 2008 as seconds, the same month that MakeFile's quote lines lie in.
uint32_t Day(int day)
{
    return CalendarDay(2008, 1, day).GetSeconds();
}

class BatchProcessesWindowTest : public test::SheetTest
{
protected:
    void SetUp() override
    {
        test::SheetTest::SetUp();
        // Set before a window exists, so the timers windows start run on mLoop and fire when a
        // test advances it.
        SetMainLoop(&mLoop);
        CreateQuotesDatabase();
        mQueue = CQuotesDBProcessor::NewReplyQueue();
        CVadovuRurozeDB::GetVadovuRurozeDB();
        CQuotesDBProcessor::CheckVadovuRuroze(nullptr, mQueue);
        // Takes the answer off the queue before the test begins. Left there, it would be handed to
        // the next wait on mQueue in place of that request's own reply.
        QuotesDBReplyRec reply;
        (void)CQuotesDBProcessor::WaitForReply(mQueue, reply, kDurationForever);
        // With an explicit list, a run covers just the tickers that MakeFile inserts, and a test
        // that makes no file starts from an empty selection.
        Settings().admin.tickerSelection.kind = CBatchTickerSelectionRec::kExplicitList;
    }

    void TearDown() override
    {
        // Windows go first and their deferred deletes are flushed, so that they are destroyed
        // while the queue, the database and the main loop they may use still exist. The loop is
        // unhooked before mLoop itself goes away with the fixture.
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        CQuotesDBProcessor::DisposeReplyQueue(mQueue);
        DisposeQuotesDatabase();
        SetMainLoop(nullptr);
        test::SheetTest::TearDown();
    }

    static BatchProcessesSettings& Settings() { return BatchProcessesSettings::Get(); }

    // A stock with a close of 10 + day on each of the days, in the selection.
    void MakeFile(const char* ticker, std::initializer_list<int> days)
    {
        CQFileRec spec;
        spec.ticker = MakeTickerIDFromText(BCFString(ticker), 1);
        // A failure here leaves MakeFile but not the test that called it. The ticker is then not
        // added to the selection.
        ASSERT_EQ(WriteQuoteFile(mQueue, spec, January2008Lines(days)), 0) << ticker;
        Settings().admin.tickerSelection.tickers.Insert(spec.ticker);
    }

    CBatchProcessesWindow* OpenWindow(int32_t processType)
    {
        // The window shows the panel of the stored process type, so the type has to be set before
        // it opens.
        Settings().admin.processType = processType;
        return CBatchProcessesWindow::ShowBatchProcessesWindow();
    }

    template <class Widget>
    static Widget* Find(CBatchProcessesWindow* window, const char* name)
    {
        // Gives null when no child has both this name and this type. Text and most callers use the
        // result unchecked, so a renamed widget ends the test with a crash rather than a failed
        // check.
        return window->GetWindowRef()->findChild<Widget*>(name);
    }
    static QString Text(CBatchProcessesWindow* window, const char* name)
    {
        return Find<QLabel>(window, name)->text();
    }
    static void Command(CBatchProcessesWindow* window, OSType code)
    {
        // Sends the command straight to the window and bypasses the button. Whether the buttons
        // themselves work is covered by the test that clicks them.
        BCarbonEvent::SendCommandToTarget(code, window->GetEventTarget());
    }
    static void ChooseProcess(CBatchProcessesWindow* window, int item)
    {
        QComboBox* popup = Find<QComboBox>(window, "processPopup");
        // Items count from 1 and combo box indexes from 0. Setting the index in code does not emit
        // activated, which Qt keeps for a user's choice, so it is emitted by hand, and the posted
        // events are sent so that the panel has changed on return.
        popup->setCurrentIndex(item - 1);
        emit popup->activated(item - 1);
        QCoreApplication::sendPostedEvents();
    }
    // Lets the poll timer see the end of the run.
    void WaitForEnd(CBatchProcessesWindow* window)
    {
        // Two clocks have to move: Advance fires the window's timer, and the sleep gives the
        // worker real time to do the job. The limit is 3000 turns, about 6 seconds of sleeping,
        // after which a stuck run fails instead of hanging.
        for (int i = 0; i < 3000 && window->GetState() == CBatchProcessesWindow::kStateRunning; ++i)
        {
            mLoop.Advance(0.2);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Also fails when the run never began, for example when Begin was refused and the window
        // is still in kStateSettings.
        ASSERT_EQ(window->GetState(), CBatchProcessesWindow::kStateFinished);
    }

    // Begins an adjust that doubles every volume, confirmed.
    CBatchProcessesWindow* StartDoubling()
    {
        CBatchProcessesWindow* window = OpenWindow(kBatchAdjust);
        Find<QLineEdit>(window, "adjustAmount")->setText(QStringLiteral("2"));
        Command(window, FourCharCode("BegB"));
        // Answers the confirmation sheet. Until then Begin has started nothing.
        window->AlertSheetOK();
        return window;
    }

    static BPrice Volume(const char* ticker)
    {
        // Opens the file anew on each call, so the value is what is stored now, and lets the
        // handle go on return so that it is not held during a run.
        QFileReadHandle file(MakeTickerIDFromText(BCFString(ticker), 1));
        return file->lines[0].volume;
    }

    // Begins an export in the window and answers its save dialog with action,
    // the selected folders and name; the window has closed on return.
    void RunExport(uint32_t action, const std::vector<std::filesystem::path>& selection, const char* name)
    {
        // Must exist before the run ends, because the export opens its save dialog then and the
        // script takes the dialog's place.
        NavDialogScript script;
        NavScriptAnswer answer;
        answer.action = action;
        answer.reply.validRecord = true;
        answer.reply.selection = selection;
        answer.reply.saveFileName = BCFString(name);
        script.QueueAnswer(answer);
        CBatchProcessesWindow* window = OpenWindow(kBatchExport);
        ChooseProcess(window, kBatchExport);
        Command(window, FourCharCode("BegB"));
        WaitForEnd(window);
        ASSERT_EQ(script.GetStarted().size(), 1u);
        // The answer reaches the window here and not when it was queued, so writing the file and
        // closing the window both happen inside this call. The flush then removes the closed
        // window before it is looked up.
        EXPECT_EQ(script.Deliver(), 1);
        test::FlushDeferredDeletes();
        EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kBatchProcessesWindowKind), nullptr);
    }

    // Time on this loop stands still until a test calls Advance.
    ManualMainLoop mLoop;
    // Receives the replies to the fixture's own requests. Made in SetUp and disposed of in
    // TearDown, after the windows are gone.
    BMPQueue* mQueue = nullptr;
};

// The fields of each line of text as a CSV reader splits them: a field in
// double quotes may hold the delimiter, a doubled quote inside stands for one.
std::vector<std::vector<std::string>> ReadDelimited(const std::string& text, char delim)
{
    std::vector<std::vector<std::string>> lines;
    // Starts with one empty field, so a line without a delimiter still gives one field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // Has to be tested before the plain quote below, which would otherwise end the field at
        // the first of two quotes. The increment skips the second one. With a comma as delimiter,
        // "1,234.5",2 gives the fields 1,234.5 and 2.
        if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"')
            fields.back() += text[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == delim)
            fields.emplace_back();
        else if (!quoted && c == '\n')
        {
            lines.push_back(std::move(fields));
            // The vector has just been moved from, so it is set back to a single empty field for
            // the next line.
            fields.assign(1, std::string());
        }
        else
            fields.back() += c;
    }
    // A line is added when its newline is met, so text after the last newline is not returned. An
    // export that lacked its final newline would come out one line short.
    return lines;
}

TEST_F(BatchProcessesWindowTest, CountTextFollowsTheSelection)
{
    CBatchProcessesWindow* window = OpenWindow(kBatchExport);
    EXPECT_EQ(Text(window, "countText"), QStringLiteral("0 securities will be processed."));
    // Begin on an empty selection must give the settings alert and leave the window in its
    // settings state.
    Command(window, FourCharCode("BegB"));
    EXPECT_EQ(window->GetAlertSheetTag(), CBatchProcessesWindow::kSettingsErrorAlert);
    EXPECT_EQ(window->GetState(), CBatchProcessesWindow::kStateSettings);
    window->AlertSheetOK();
    // Closes the window that was opened on the empty selection, so the next one is built anew and
    // counts the file made below.
    BWindowController::CloseAllWindows();
    test::FlushDeferredDeletes();

    MakeFile("AAA", {2});
    window = OpenWindow(kBatchExport);
    EXPECT_EQ(Text(window, "countText"), QStringLiteral("1 security will be processed."));
}

TEST_F(BatchProcessesWindowTest, AdjustAsksFirstThenReportsTheCount)
{
    MakeFile("AAA", {2, 3});
    CBatchProcessesWindow* window = OpenWindow(kBatchAdjust);
    Find<QLineEdit>(window, "adjustAmount")->setText(QStringLiteral("2"));
    Command(window, FourCharCode("BegB"));
    ASSERT_EQ(window->GetAlertSheetTag(), CBatchProcessesWindow::kConfirmAlert);
    // Nothing may run while the confirmation is still open.
    EXPECT_EQ(window->GetState(), CBatchProcessesWindow::kStateSettings);
    window->AlertSheetOK();
    EXPECT_EQ(window->GetState(), CBatchProcessesWindow::kStateRunning);
    // The close box is taken away for the length of the run and comes back once it has finished.
    EXPECT_FALSE(BWindow(window->GetWindowRef()).GetAttributes() & kWindowCloseBoxAttribute);
    WaitForEnd(window);
    EXPECT_EQ(Text(window, "progressStatus"), QStringLiteral("Completed.  1 security was adjusted."));
    EXPECT_TRUE(BWindow(window->GetWindowRef()).GetAttributes() & kWindowCloseBoxAttribute);
    QFileReadHandle file(MakeTickerIDFromText(BCFString("AAA"), 1));
    // The quote lines start with a volume of 1000, so doubling gives 2000.
    EXPECT_EQ(file->lines[0].volume, BPrice::FromDouble(2000));
}

TEST_F(BatchProcessesWindowTest, DivisionByZeroIsRefusedBeforeAnythingRuns)
{
    MakeFile("AAA", {2});
    CBatchProcessesWindow* window = OpenWindow(kBatchAdjust);
    Find<QComboBox>(window, "adjustTypePopup")->setCurrentIndex(1);   // divide
    Find<QLineEdit>(window, "adjustAmount")->setText(QStringLiteral("0"));
    Command(window, FourCharCode("BegB"));
    // The error alert rather than kConfirmAlert: the zero is caught before the user is asked to
    // confirm.
    EXPECT_EQ(window->GetAlertSheetTag(), CBatchProcessesWindow::kSettingsErrorAlert);
    EXPECT_EQ(window->GetState(), CBatchProcessesWindow::kStateSettings);
}

// A range date typed past the last date the program keeps: Begin gives the date alert,
// nothing runs and the settings keep their dates; the last date itself is taken.
TEST_F(BatchProcessesWindowTest, ADatePastTheLastKeptIsRefusedBeforeAnythingRuns)
{
    MakeFile("AAA", {2});
    // The last row types the year as 39 and is accepted as kLastTypableDate, the end of 2039. It
    // shows that the limit itself is still inside the range.
    const struct
    {
        int32_t process;
        const char* field;
        const char* typed;
        bool refused;
    } rows[] = {{kBatchAdjust, "adjustBegin", "6/15/2050", true},
                {kBatchDelete, "deleteEnd", "1/1/2100", true},
                {kBatchExport, "exportEnd", "6/15/2050", true},
                {kBatchDelete, "deleteEnd", "12/31/39", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        // A copy and not a reference, so it keeps the old dates while the window may change the
        // shared settings.
        const BatchProcessesSettings before = Settings();
        CBatchProcessesWindow* window = OpenWindow(row.process);
        // Filled in for every row, so that the adjust row has a valid amount and its date is what
        // gets refused.
        Find<QLineEdit>(window, "adjustAmount")->setText(QStringLiteral("2"));
        auto* field = Find<QLineEdit>(window, row.field);
        field->setFocus();
        // Selecting the text first makes the typed date replace what the field showed. Real
        // keystrokes are used so that the field's own key filter takes part.
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(row.typed));
        // Alerts pile up over the rows, so the check is on the increase. The confirmation of the
        // accepted row is not among them, hence the expected increase of 0 there.
        const size_t alerts = mAlerts.GetAlerts().size();
        Command(window, FourCharCode("BegB"));
        ASSERT_EQ(mAlerts.GetAlerts().size(), alerts + (row.refused ? 1 : 0));
        EXPECT_EQ(window->GetState(), CBatchProcessesWindow::kStateSettings);
        if (row.refused) {
            EXPECT_NE(window->GetAlertSheetTag(), CBatchProcessesWindow::kConfirmAlert);
            // All three ranges are compared, whichever field was typed into, so a refused date may
            // not reach another process's settings either.
            EXPECT_EQ(Settings().adjust.begDate, before.adjust.begDate);
            EXPECT_EQ(Settings().deleteRange.endDate, before.deleteRange.endDate);
            EXPECT_EQ(Settings().exportSpec.endDate, before.exportSpec.endDate);
        } else {
            EXPECT_EQ(window->GetAlertSheetTag(), CBatchProcessesWindow::kConfirmAlert);
            EXPECT_EQ(Settings().deleteRange.endDate, vexil::kLastTypableDate);
        }
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
    }
}

// The date and amount fields take only their characters as they are typed.
TEST_F(BatchProcessesWindowTest, TheDateAndAmountFieldsTakeOnlyTheirCharacters)
{
    CBatchProcessesWindow* window = OpenWindow(kBatchAdjust);
    const struct
    {
        const char* field;
        const char* typed;
        // Each typed text holds exactly one character its field does not take, which is dropped
        // while the rest stays in order. That matches the single beep expected per row.
        const char* held;
    } rows[] = {{"adjustBegin", "1x/2/08", "1/2/08"}, {"adjustEnd", "3/4/0a9", "3/4/09"}, {"adjustAmount", "2q.5", "2.5"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        auto* field = Find<QLineEdit>(window, row.field);
        field->setFocus();
        field->selectAll();
        // Empties the field, so that the text compared below comes from the keystrokes alone.
        QTest::keyClick(field, Qt::Key_Delete);
        const int32_t beeps = mAlerts.GetBeepCount();
        QTest::keyClicks(field, QString::fromLatin1(row.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(row.held));
        EXPECT_EQ(mAlerts.GetBeepCount(), beeps + 1);
    }
}

TEST_F(BatchProcessesWindowTest, PanelEditsReachTheSettingsOnlyWhenThePanelIsLeft)
{
    CBatchProcessesWindow* window = OpenWindow(kBatchAdjust);
    Find<QLineEdit>(window, "adjustAmount")->setText(QStringLiteral("3.5"));
    ChooseProcess(window, kBatchDelete);
    EXPECT_EQ(window->GetShownPanel(), kBatchDelete);
    // Changing the process leaves the adjust panel, which is the moment its edits are stored.
    EXPECT_EQ(Settings().adjust.adjustAmt, BPrice::FromDouble(3.5));
    const BDate before = Settings().deleteRange.begDate;
    Find<QLineEdit>(window, "deleteBegin")->setText(QStringLiteral("1/2/08"));
    // Cancel closes the window without storing the panel, so the date typed above is lost on
    // purpose.
    Command(window, FourCharCode("CnlB"));
    test::FlushDeferredDeletes();
    EXPECT_EQ(Settings().deleteRange.begDate, before);
}

TEST_F(BatchProcessesWindowTest, WindowTakesEachPanelsSizeAndKeepsItsCorner)
{
    MakeFile("AAA", {2});
    CBatchProcessesWindow* window = OpenWindow(kBatchAdjust);
    BWindow frame(window->GetWindowRef());
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    const Rect start = frame.GetBounds(kWindowContentRgn);
    // Zero cannot equal a real panel's height, so the first comparison always passes.
    int16_t lastHeight = 0;
    // Begins with a change away from the adjust panel and ends by coming back to it, so the window
    // has to be able to grow as well as shrink.
    for (const int32_t type : {kBatchDelete, kBatchExport, kBatchEditSpecs, kBatchAdjust})
    {
        SCOPED_TRACE(type);
        ChooseProcess(window, type);
        // On a desktop the window manager answers each panel's size late, and an answer
        // to an earlier panel's can come in between: read once it has answered.
        ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
        const Rect bounds = frame.GetBounds(kWindowContentRgn);
        EXPECT_EQ(bounds.top, start.top);
        EXPECT_EQ(bounds.left, start.left);
        EXPECT_NE(bounds.bottom - bounds.top, lastHeight);   // each panel differs from the one before
        lastHeight = int16_t(bounds.bottom - bounds.top);
        // Every shown control, the buttons included, lies inside the window.
        for (QWidget* widget : window->GetWindowRef()->findChildren<QWidget*>())
        {
            // Looks at direct children that would show with the window. Their geometry is in the
            // window's own coordinates and can be compared with its content height, which that of
            // deeper children could not.
            if (widget->isVisibleTo(window->GetWindowRef()) && widget->parentWidget() == window->GetWindowRef())
            {
                EXPECT_LE(widget->geometry().bottom(), lastHeight) << widget->objectName().toStdString();
            }
        }
    }
    // The progress panel keeps the width and takes its own height.
    NavDialogScript script;
    // The run below ends in a save dialog, which this answer cancels.
    script.QueueAction(kNavUserActionCancel);
    const int16_t width = frame.GetWidth(kWindowContentRgn);
    ChooseProcess(window, kBatchExport);
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    // Taken with the export panel showing, as the height the progress panel must differ from. The
    // width is compared for equality instead.
    const int16_t exportHeight = frame.GetHeight(kWindowContentRgn);
    Command(window, FourCharCode("BegB"));
    ASSERT_TRUE(WaitForWindowManager(window->GetWindowRef()));
    EXPECT_EQ(frame.GetWidth(kWindowContentRgn), width);
    EXPECT_NE(frame.GetHeight(kWindowContentRgn), exportHeight);
    EXPECT_LE(Find<QPushButton>(window, "progressButton")->geometry().bottom(), frame.GetHeight(kWindowContentRgn));
    WaitForEnd(window);
    script.Deliver();
    test::FlushDeferredDeletes();
}

TEST_F(BatchProcessesWindowTest, ExportWithoutQuotesBeepsAndShowsNoDialog)
{
    MakeFile("AAA", {2});
    NavDialogScript script;
    // The file's one quote is dated 2 January, so a range that begins on the 20th holds nothing to
    // export.
    Settings().exportSpec.begDate = BDate(Day(20));
    CBatchProcessesWindow* window = OpenWindow(kBatchExport);
    Command(window, FourCharCode("BegB"));
    WaitForEnd(window);
    EXPECT_EQ(Text(window, "progressStatus"), QStringLiteral("No quotes fall within the specified range."));
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
    // The script is in place even though no dialog is expected: an unwanted one would be listed
    // here instead of opening.
    EXPECT_TRUE(script.GetStarted().empty());
}

TEST_F(BatchProcessesWindowTest, ExportSavesTheTextAndCloses)
{
    MakeFile("AAA", {2, 3});
    // Code 512 is the ticker and 16 the close, and the zeros are unused places. With the comma,
    // character 44, the file made above gives AAA,12 and AAA,13, the close being 10 plus the day.
    Settings().exportSpec.fields = {512, 16, 0, 0, 0, 0, 0, 0, 0, 0};
    Settings().exportSpec.delim = 44;
    const std::filesystem::path folder = GetDataFolders().quotes.parent_path();
    const std::filesystem::path other = GetDataFolders().quotes;
    struct Case
    {
        const char* name;
        uint32_t action;
        std::vector<std::filesystem::path> selection;
        const char* written;   // the file's bytes; null when no file
        int32_t beeps;
    } cases[] = {
        {"save.txt", kNavUserActionSaveAs, {folder}, "AAA,12\nAAA,13\n", 0},
        {"cancel.txt", kNavUserActionCancel, {}, nullptr, 0},
        // A reply naming several folders writes nothing and beeps.
        {"several.txt", kNavUserActionSaveAs, {folder, other}, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The count runs on over the cases, so the difference is checked.
        const int32_t beepsBefore = mAlerts.GetBeepCount();
        RunExport(c.action, c.selection, c.name);
        EXPECT_EQ(mAlerts.GetBeepCount() - beepsBefore, c.beeps);
        // Both folders are searched in each case, so a file written to the wrong one is found as
        // well as one that is missing.
        for (const std::filesystem::path& place : {folder, other})
        {
            const bool expected = c.written != nullptr && place == folder;
            ASSERT_EQ(std::filesystem::exists(place / c.name), expected) << place;
            if (!expected)
                continue;
            // Opened in binary, so the line ends are compared exactly as written.
            std::ifstream in(place / c.name, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            EXPECT_EQ(bytes, c.written);
        }
    }
}

TEST_F(BatchProcessesWindowTest, ExportedPricesNeverHoldTheDelimiter)
{
    // Prices and a volume past a thousand, so a thousands marker is due.
    CQuoteLineVector lines;
    for (const int day : {2, 3})
    {
        CQuoteLineRec line;
        line.date = Day(day);
        line.open = BPrice::FromDouble(1234.5);
        line.high = BPrice::FromDouble(2000.25);
        line.low = BPrice::FromDouble(999.75);
        line.close = BPrice::FromDouble(1500 + day);
        line.volume = BPrice::FromDouble(261923);
        lines.Insert(line);
    }
    CQFileRec spec;
    spec.ticker = MakeTickerIDFromText(BCFString("AA"), 1);
    ASSERT_EQ(WriteQuoteFile(mQueue, spec, lines), 0);
    Settings().admin.tickerSelection.tickers.Insert(spec.ticker);
    // Back to the default field list, which has seven fields: ticker, date, four prices and
    // volume.
    Settings().exportSpec.fields = CBatchProcessesExportRec{}.fields;
    const std::filesystem::path folder = GetDataFolders().quotes.parent_path();
    struct Case
    {
        int16_t delim;
        char decimal, thousands;
        // With a comma as delimiter the numbers are written plain, with a point and no thousands
        // marker, whatever the preferences say. With a tab, character 9, the preferences apply:
        // 1234.5 becomes 1,234.5 or 1.234,5.
        const char* prices;   // the price and volume fields of the first line
    } cases[] = {
        {44, '.', ',', "1234.5 2000.25 999.75 1502 261923"},
        {44, ',', '.', "1234.5 2000.25 999.75 1502 261923"},
        {9, '.', ',', "1,234.5 2,000.25 999.75 1,502 261,923"},
        {9, ',', '.', "1.234,5 2.000,25 999,75 1.502 261.923"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.delim << " " << c.decimal);
        BPricePrefs::Get().decimalMarker = c.decimal;
        BPricePrefs::Get().thousandsMarker = c.thousands;
        Settings().exportSpec.delim = c.delim;
        // Removes the previous case's file, so that a run that writes nothing cannot pass on old
        // content.
        std::filesystem::remove(folder / "export.txt");
        RunExport(kNavUserActionSaveAs, {folder}, "export.txt");
        std::ifstream in(folder / "export.txt", std::ios::binary);
        const auto read = ReadDelimited(std::string{std::istreambuf_iterator<char>(in), {}}, char(c.delim));
        ASSERT_EQ(read.size(), 2u);
        // A marker taken for the delimiter would split a number and give more than seven fields.
        // This also makes the indexing below safe.
        for (const auto& fields : read)
            ASSERT_EQ(fields.size(), 7u);
        EXPECT_EQ(read[0][0], "AA");
        EXPECT_EQ(read[0][1], "1/2/08");
        std::string prices;
        // Joins fields 2 to 6 with spaces between them. The close is 1502 because the first line
        // is day 2 and the close is 1500 plus the day.
        for (size_t f = 2; f < 7; ++f)
            prices += (f > 2 ? " " : "") + read[0][f];
        EXPECT_EQ(prices, c.prices);
    }
}

TEST_F(BatchProcessesWindowTest, RunEndedEarlyLeavesEachFileWholeAndTheWriterFree)
{
    const char* const tickers[] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"};
    for (const char* ticker : tickers)
        MakeFile(ticker, {2, 3, 4});
    struct Way
    {
        const char* name;
        // A plain function pointer is enough, since neither lambda captures anything.
        void (*end)(CBatchProcessesWindow*);
    } ways[] = {
        {"Cancel", [](CBatchProcessesWindow* window) { Command(window, FourCharCode("CnlB")); }},
        // Quitting closes every window, a running one included.
        {"quit", [](CBatchProcessesWindow*) { BWindowController::CloseAllWindows(); }},
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        // Read again for each way of ending, because the first run may already have doubled some
        // of the files. A file at 2000 by then must end at 2000 or 4000 in the second.
        std::vector<BPrice> before;
        for (const char* ticker : tickers)
            before.push_back(Volume(ticker));
        CBatchProcessesWindow* window = StartDoubling();
        // Without this, a run that was never started would leave the files untouched and pass the
        // checks below.
        ASSERT_EQ(window->GetState(), CBatchProcessesWindow::kStateRunning);
        way.end(window);
        test::FlushDeferredDeletes();
        EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kBatchProcessesWindowKind), nullptr);
        // Every file is either untouched or adjusted whole.
        for (size_t i = 0; i < std::size(tickers); ++i)
        {
            const BPrice now = Volume(tickers[i]);
            EXPECT_TRUE(now == before[i] || now == before[i] * 2.0) << tickers[i];
        }
        // The writer answers the next request.
        CQuotesDBProcessor::CheckVadovuRuroze(nullptr, mQueue);
        QuotesDBReplyRec reply;
        // This wait has a limit, unlike the one in SetUp, so a writer left blocked by the ended
        // run fails the test instead of hanging it.
        EXPECT_EQ(CQuotesDBProcessor::WaitForReply(mQueue, reply, 10000), 0);
    }
}

TEST_F(BatchProcessesWindowTest, SaveDialogStartsInTheStoredFolderWhenItIsOne)
{
    MakeFile("AAA", {2});
    const std::filesystem::path folder = GetDataFolders().quotes.parent_path() / "Exports";
    std::filesystem::create_directories(folder);
    const std::filesystem::path plainFile = folder / "plain.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // an alias to it is made.
    std::ofstream(plainFile) << "x";
    struct Case
    {
        const char* name;
        std::filesystem::path stored;   // empty: no stored folder
        // No value means that the dialog gets no starting folder. That is expected both when
        // nothing is stored and when the stored alias leads to a file.
        std::optional<std::filesystem::path> start;
    } cases[] = {
        {"folder", folder, folder},
        {"none", {}, std::nullopt},
        {"a file", plainFile, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings().exportSpec.destFolder.Adopt(c.stored.empty() ? nullptr : NewAliasRecordHandle(c.stored));
        NavDialogScript script;
        script.QueueAction(kNavUserActionCancel);
        CBatchProcessesWindow* window = OpenWindow(kBatchExport);
        Command(window, FourCharCode("BegB"));
        WaitForEnd(window);
        ASSERT_EQ(script.GetStarted().size(), 1u);
        const std::optional<std::filesystem::path>& start = script.GetStarted()[0].startFolder;
        ASSERT_EQ(start.has_value(), c.start.has_value());
        if (start)
        {
            // Asks whether both paths lead to the same folder, because a resolved alias may spell
            // the path differently.
            EXPECT_TRUE(std::filesystem::equivalent(*start, *c.start)) << *start;
        }
        script.Deliver();
        test::FlushDeferredDeletes();
    }
    // Only read, never replaced by the folder chosen.
    EXPECT_TRUE(std::filesystem::equivalent(ResolveAliasToFSRef(Settings().exportSpec.destFolder.Get()), plainFile));
}

TEST_F(BatchProcessesWindowTest, ExportThatCannotBeWrittenIsShownAndWritesNothing)
{
    MakeFile("AAA", {2});
    NavDialogScript script;
    const std::filesystem::path missing = GetDataFolders().quotes.parent_path() / "No Such Folder";
    // The folder is never created, so the answer itself is accepted and the failure comes when the
    // file is to be written.
    script.QueueSave(missing, BCFString("out.txt"));
    CBatchProcessesWindow* window = OpenWindow(kBatchExport);
    Command(window, FourCharCode("BegB"));
    WaitForEnd(window);
    EXPECT_EQ(script.Deliver(), 1);
    test::FlushDeferredDeletes();
    ASSERT_EQ(mAlerts.GetAlerts().size(), 1u);
    EXPECT_TRUE(mAlerts.GetAlerts()[0].message.IsNotEmpty());
    // The export may not create the missing folder to make the write succeed.
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The window closes after a failed write too, just as it does after a successful one.
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kBatchProcessesWindowKind), nullptr);
}

TEST_F(BatchProcessesWindowTest, ChosenSecuritiesReplaceTheSelectionAndItsCount)
{
    MakeFile("AAA", {2});
    MakeFile("BBB", {2});
    // Takes the tickers out of the selection while their files stay in the database, so the two
    // securities counted later can come only from the sheet.
    Settings().admin.tickerSelection.tickers.items.clear();
    CBatchProcessesWindow* window = OpenWindow(kBatchExport);
    EXPECT_EQ(Text(window, "countText"), QStringLiteral("0 securities will be processed."));
    Command(window, FourCharCode("BaTk"));
    auto* sheet = dynamic_cast<CBatchTickerSelectionDialog*>(
        BWindowController::FindWindowControllerOfKind(FourCharCode("BatS")));
    ASSERT_NE(sheet, nullptr);
    sheet->SwitchCategory(2);
    HICommand checkAll;
    checkAll.commandID = kBatchSelectCheckAllCommand;
    sheet->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), checkAll);
    sheet->GetWindowRef()->findChild<QPushButton*>("okButton")->click();
    // The button's hit is queued, so it has to be sent on before the sheet closes and the settings
    // change.
    QCoreApplication::sendPostedEvents();
    test::FlushDeferredDeletes();
    // The kind changes from the explicit list to security types: accepting the sheet replaces the
    // selection rather than adding to it.
    EXPECT_EQ(Settings().admin.tickerSelection.kind, CBatchTickerSelectionRec::kSecurityTypes);
    EXPECT_EQ(Text(window, "countText"), QStringLiteral("2 securities will be processed."));
    EXPECT_EQ(Text(window, "selectionText").toStdString(),
              Settings().admin.tickerSelection.GetDescription().ToUTF8());
}

TEST_F(BatchProcessesWindowTest, AdjustPanelShowsOHLCAndTheAmountAsStored)
{
    // The stored code 30 is not the pop-up's position: the field must show as item 8. The adjust
    // type is stored as its item number, 4.
    Settings().adjust.field = 30;
    Settings().adjust.adjustType = 4;
    Settings().adjust.adjustAmt = BPrice::FromDouble(1234.5);
    CBatchProcessesWindow* window = OpenWindow(kBatchAdjust);
    // The first pass checks what opening the window shows, the second what comes back after the
    // panel has been stored and filled again. A one-way mistake in the code-to-item mapping would
    // show in the second pass or in the settings below.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        EXPECT_EQ(Find<QComboBox>(window, "adjustFieldPopup")->currentIndex() + 1, 8);
        EXPECT_EQ(Find<QComboBox>(window, "adjustTypePopup")->currentIndex() + 1, 4);
        // The amount is shown with a thousands marker, so reading it back has to accept the marker
        // and still give 1234.5.
        EXPECT_EQ(Find<QLineEdit>(window, "adjustAmount")->text(), QStringLiteral("1,234.5"));
        // Leaving the panel stores it and coming back fills it again.
        ChooseProcess(window, kBatchDelete);
        ChooseProcess(window, kBatchAdjust);
    }
    EXPECT_EQ(Settings().adjust.field, 30);
    EXPECT_EQ(Settings().adjust.adjustAmt, BPrice::FromDouble(1234.5));
}

// Clicks the push button of that name in window, then lets its queued hit arrive.
void ClickButton(QWidget* window, const char* name)
{
    auto* button = window->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    // A simulated click on a hidden or disabled button would do nothing and the test would fail
    // much later, so this is checked first.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
}

TEST_F(BatchProcessesWindowTest, ButtonsChooseSecuritiesAndFieldsBeginCancelAndExport)
{
    MakeFile("AAA", {2, 3});
    MakeFile("BBB", {2});
    Settings().admin.tickerSelection.tickers.items.clear();
    Settings().exportSpec.fields = {512, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Settings().exportSpec.delim = 44;
    CBatchProcessesWindow* window = OpenWindow(kBatchAdjust);
    QWidget* frame = window->GetWindowRef();
    // The process pop-up's keys: Down twice passes Delete and lands on Export.
    QComboBox* process = Find<QComboBox>(window, "processPopup");
    // The keys go to the pop-up itself, so this covers the path that ChooseProcess shortcuts by
    // emitting the signal.
    process->setFocus();
    QTest::keyClick(process, Qt::Key_Down);
    QTest::keyClick(process, Qt::Key_Down);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(window->GetShownPanel(), kBatchExport);

    // Securities…: the sheet's types panel, every type ticked.
    ClickButton(frame, "selectButton");
    auto* tickers = BWindowController::FindWindowControllerOfKind(FourCharCode("BatS"));
    ASSERT_NE(tickers, nullptr);
    // Casting to a reference throws if the window found is of another class, so no separate null
    // check is needed.
    dynamic_cast<CBatchTickerSelectionDialog&>(*tickers).SwitchCategory(CBatchTickerSelectionRec::kSecurityTypes);
    ClickButton(tickers->GetWindowRef(), "checkAllButton");
    ClickButton(tickers->GetWindowRef(), "okButton");
    test::FlushDeferredDeletes();
    EXPECT_EQ(Text(window, "countText"), QStringLiteral("2 securities will be processed."));

    // Fields…: the ticker, then the close.
    ClickButton(frame, "fieldsButton");
    auto* fields = dynamic_cast<CExportFieldsDialog*>(BWindowController::FindWindowControllerOfKind(kExportFieldsDialogKind));
    ASSERT_NE(fields, nullptr);
    // Puts item 11 into the second place, which counts from 0. The settings below show it stored
    // as code 16, after the ticker's 512.
    fields->SelectItem(1, 11);
    ClickButton(fields->GetWindowRef(), "okButton");
    test::FlushDeferredDeletes();
    EXPECT_EQ(Settings().exportSpec.fields, (CExportFieldsDialog::Codes{512, 16, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Text(window, "fieldsText"), QStringLiteral("Ticker, Close"));
    // The picture is kept for a person to look at and is not compared with anything.
    frame->grab().save(QString::fromStdString(Environment().ArtefactFile("batch-processes-export.png").string()));

    // Begin, then the progress panel's Cancel ends the run and the window.
    ClickButton(frame, "beginButton");
    ASSERT_EQ(window->GetState(), CBatchProcessesWindow::kStateRunning);
    frame->grab().save(QString::fromStdString(Environment().ArtefactFile("batch-processes-progress.png").string()));
    // During a run the same place offers progressButton, which ends the run and closes the window.
    // The settings panel has its own cancelButton, tried at the end.
    ClickButton(frame, "progressButton");
    test::FlushDeferredDeletes();
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kBatchProcessesWindowKind), nullptr);

    // A second run keeps the choices, completes and writes its file.
    const std::filesystem::path folder = GetDataFolders().quotes.parent_path();
    // Created after the cancelled run, which closes its window without a save dialog and so needs
    // no answer.
    NavDialogScript script;
    script.QueueSave(folder, BCFString("export.txt"));
    // Opened without setting the process type, unlike OpenWindow, so showing the export panel
    // proves that the earlier choice was kept.
    window = CBatchProcessesWindow::ShowBatchProcessesWindow();
    EXPECT_EQ(window->GetShownPanel(), kBatchExport);
    ClickButton(window->GetWindowRef(), "beginButton");
    WaitForEnd(window);
    EXPECT_EQ(script.Deliver(), 1);
    test::FlushDeferredDeletes();
    {
        std::ifstream in(folder / "export.txt", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // Tickers come in selection order and each one's days in date order. BBB has the one quote
        // of 2 January, hence 12.
        EXPECT_EQ(bytes, "AAA,12\nAAA,13\nBBB,12\n");
    }
    // Another program's line reader sees one record a line.
    std::ifstream lines(folder / "export.txt", std::ios::binary);
    std::vector<std::string> records;
    for (std::string line; std::getline(lines, line);)
        records.push_back(line);
    EXPECT_EQ(records, (std::vector<std::string>{"AAA,12", "AAA,13", "BBB,12"}));

    // The settings panel's Cancel closes the window.
    window = CBatchProcessesWindow::ShowBatchProcessesWindow();
    ClickButton(window->GetWindowRef(), "cancelButton");
    test::FlushDeferredDeletes();
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kBatchProcessesWindowKind), nullptr);
}

// Under a window manager: the window comes back at its panel's height after every run,
// its export's save dialog opens over it, and the ticker selection it opens shows its
// buttons apart, in every category.
class BatchProcessesDesktopTest : public BatchProcessesWindowTest
{
protected:
    void SetUp() override
    {
        BatchProcessesWindowTest::SetUp();
        // RequireDesktop can only leave itself on a failed assertion. The wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    }
    static void ExpectWhole(QWidget* window, const std::string& what)
    {
        // Reports each fault separately, so one run lists whatever is wrong with the form.
        for (const std::string& fault : FindFormFaults(window))
            ADD_FAILURE() << what << ": " << fault;
    }
};

TEST_F(BatchProcessesDesktopTest, RunClosedAndReopenedKeepsItsHeightAndItsTickerSelectionItsButtonsApart)
{
    MakeFile("AAA", {2});
    Settings().exportSpec.fields = {512, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Filled in during round 1 and compared in the later rounds, so a window that creeps or
    // shrinks a little at each reopening is caught.
    QRect firstFrame;
    int contentHeight = 0;
    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE(round);
        CBatchProcessesWindow* window = OpenWindow(kBatchExport);
        QWidget* form = window->GetWindowRef();
        ASSERT_TRUE(WaitForWindowManager(form));
        const QRect frame = WaitForFrame(form);
        ASSERT_FALSE(frame.isEmpty());
        SaveWidgetPicture(form, Environment().ArtefactFile("batch-processes-open-" + std::to_string(round) + ".png"));
        ExpectWhole(form, "opening " + std::to_string(round));
        if (round == 1)
            firstFrame = frame, contentHeight = form->height();
        // Where the run left it: the run takes the close box away, which shows the
        // window anew, and its frame stays where it was.
        EXPECT_EQ(frame, firstFrame);
        EXPECT_EQ(form->height(), contentHeight);
        // Run the export: its save dialog opens over the window, below its title bar,
        // as the window shows anew with its close box back. Cancelled, the window closes.
        ClickButton(form, "beginButton");
        // The assertion inside WaitForEnd leaves just that helper. The wrapper ends the test here
        // instead of letting it wait for a dialog that will not come.
        ASSERT_NO_FATAL_FAILURE(WaitForEnd(window));
        QFileDialog* dialog = nullptr;
        // The dialog appears some time after the run has ended, so the lookup is repeated within
        // the wait until it exists and is visible.
        ASSERT_WAIT((dialog = form->findChild<QFileDialog*>()) != nullptr && dialog->isVisible());
        ASSERT_TRUE(WaitForWindowManager(form));
        ASSERT_TRUE(WaitForWindowManager(dialog));
        const QRect parentFrame = WaitForFrame(form);
        const QRect dialogFrame = WaitForFrame(dialog);
        SaveScreenPicture(Environment().ArtefactFile("batch-processes-export-dialog-" + std::to_string(round) + ".png"));
        // The form's point (0, 0) is the top left of its content, just under the title bar, and
        // the dialog's outer frame has to start at that height.
        EXPECT_EQ(dialogFrame.top(), form->mapToGlobal(QPoint(0, 0)).y())
            << "the dialog at " << dialogFrame.x() << "," << dialogFrame.y() << ", its window at " << parentFrame.x()
            << "," << parentFrame.y();
        // Sideways the dialog need not be centred. It is enough that the window's middle lies
        // somewhere within the dialog's width.
        EXPECT_TRUE(dialogFrame.left() <= parentFrame.center().x() && parentFrame.center().x() <= dialogFrame.right())
            << "the dialog from " << dialogFrame.left() << " to " << dialogFrame.right() << ", its window's middle at "
            << parentFrame.center().x();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(dialogFrame));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
        ASSERT_NE(cancel, nullptr);
        // Clicks at a screen position through the display server, so the button has to be really
        // visible there and not covered.
        XClick(cancel->mapToGlobal(cancel->rect().center()));
        // The deletes are flushed on each try, because the closed window is still found until its
        // deferred delete has run.
        ASSERT_WAIT((FlushDeferredDeletes(),
                     BWindowController::FindWindowControllerOfKind(kBatchProcessesWindowKind) == nullptr));
    }

    CBatchProcessesWindow* window = OpenWindow(kBatchExport);
    WaitForFrame(window->GetWindowRef());
    ClickButton(window->GetWindowRef(), "selectButton");
    auto* tickers = dynamic_cast<CBatchTickerSelectionDialog*>(BWindowController::FindWindowControllerOfKind(FourCharCode("BatS")));
    ASSERT_NE(tickers, nullptr);
    WaitForFrame(tickers->GetWindowRef());
    // Brought forward before its tabs are clicked and its pictures are taken.
    ASSERT_TRUE(BringToFront(tickers->GetWindowRef()));
    for (const int32_t category : {CBatchTickerSelectionRec::kSecurityTypes, CBatchTickerSelectionRec::kPortfolioFile,
                                   CBatchTickerSelectionRec::kExplicitList})
    {
        SCOPED_TRACE(category);
        // A click on the category's tab, as the user chooses it.
        auto* tabs = tickers->GetWindowRef()->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        // Categories count from 1 and tabs from 0, so category 1 is tab 0.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(category - 1).center());
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // The wait runs Qt's events but not mLoop, whose timers stand still unless they are
            // advanced here on every try.
            mLoop.Advance(0.01);
            return tickers->GetCategory() == category;
        })) << tabs->currentIndex();
        WaitForFrame(tickers->GetWindowRef());
        (void)QTest::qWaitFor([&] { return AgreesWithServer(tickers->GetWindowRef()); }, 5000);
        // Handles the events still pending after the resize, so the picture and the form check see
        // the settled layout.
        QCoreApplication::processEvents();
        SaveWidgetPicture(tickers->GetWindowRef(),
                          Environment().ArtefactFile("batch-ticker-selection-" + std::to_string(category) + ".png"));
        ExpectWhole(tickers->GetWindowRef(), "ticker selection " + std::to_string(category));
    }
}

} // namespace
} // namespace vexil::test
