/*
 * These tests cover the download window from opening to the end of a session. The first group
 * checks what the form shows and what the "SvWn" command stores in the shared CDialData settings;
 * another checks the alerts that refuse a start. The rest run a session with a body supplied by
 * the fixture, which can be held and released, and call Tick to let the window notice the
 * session's state. One top-level widget then passes from the form's controller to the progress and
 * results controllers. Clock, time zone, settings and session body are set before the step that
 * reads them.
 */
#include "download/ui/CDialDataProgressWindow.h"
#include "download/ui/CDialDataResultsWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "tests/download/DialDataLocalService.h"
#include "tests/download/ui/DialDataWindowFixture.h"
#include "foundation/AlertSeam.h"
#include "foundation/BDateLimits.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/OneLineFieldRules.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

namespace vexil::test {
namespace {

// Adds helpers to open the form, set an account that works with the local service, and fill fields
// by name.
class DownloadWindowTest : public DialDataWindowTest
{
protected:
    // The events are processed so that work posted while opening is done before the caller looks.
    // The reference is good only until the window is disposed of or turns into another one.
    CDialDataWindow& OpenWindow()
    {
        auto* window = new CDialDataWindow();
        QCoreApplication::processEvents();
        return *window;
    }
    static void SetValidAccount() { UseLocalServiceAccount(CDialData::GetDialData()); }
    // The text goes in at once, without key events, so a test can give the window a text such as
    // "13/45/" whole.
    static void SetField(QWidget* window, const char* name, const std::string& text)
    {
        if (QLineEdit* field = Child<QLineEdit>(window, name))
            field->setText(QString::fromStdString(text));
    }
};

// Opens a new window for each clock, zone and intraday setting and compares the end date it
// proposes.
TEST_F(DownloadWindowTest, EndDateAtOpeningFollowsTheClockAndTheZone)
{
    struct Case
    {
        BDate now;
        const char* zone;
        bool intraday;
        BDate expected;
    };
    // 2008-01-05 was a Saturday, the 7th a Monday.
    const Case cases[] = {
        {MakeDate(2008, 1, 5, 20, 0), "UTC0", false, MakeDate(2008, 1, 4)},
        {MakeDate(2008, 1, 6, 8, 0), "UTC0", true, MakeDate(2008, 1, 4)},
        {MakeDate(2008, 1, 7, 10, 0), "EST5", false, MakeDate(2008, 1, 4)},
        {MakeDate(2008, 1, 8, 15, 0), "CET-1", false, MakeDate(2008, 1, 7)},
        {MakeDate(2008, 1, 8, 15, 0), "CET-1", true, MakeDate(2008, 1, 8)},
    };
    CDialData& task = CDialData::GetDialData();
    for (const Case& c : cases)
    {
        // Zone, clock and schedules are set before the window is created, because the date is
        // worked out at opening.
        SetZone(c.zone);
        SetNow(c.now);
        CDialDataSchedulesRec schedules = task.GetSchedules();
        schedules.intradayOn = c.intraday;
        task.SetSchedules(schedules);
        CDialDataWindow& window = OpenWindow();
        QLineEdit* end = Child<QLineEdit>(window.GetWindowRef(), "endDate");
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->text().toStdString(), c.expected.Format().ToUTF8()) << c.now.Format().ToUTF8() << c.zone;
        // Each case needs a window that opens under its own clock, so this one is removed
        // completely first.
        BWindowController::DisposeWindow(window.GetWindowRef());
        FlushDeferredDeletes();
    }
}

// A count of 9 has no item of its own. The window shows the item at index 6, and saving writes
// that item's value, 5, over the 9.
TEST_F(DownloadWindowTest, RecollectNineShowsTheLastItemAndSaveWindowStoresFive)
{
    CDialData& task = CDialData::GetDialData();
    CDialDataSessionRec settings = task.GetSettings();
    settings.recollectCount = 9;
    settings.tickersCategory = kDialDataAllTickers;
    task.SetSettings(settings);
    CDialDataWindow& window = OpenWindow();
    EXPECT_EQ(Child<QComboBox>(window.GetWindowRef(), "recollect")->currentIndex(), 6);
    EXPECT_EQ(window.GetWindowRef()->size(), QSize(393, 368));
    EXPECT_EQ(Command(window, FourCharCode("SvWn")), 0);
    EXPECT_EQ(task.GetSettings().recollectCount, 5);
    // Saving must not close or replace the window.
    EXPECT_EQ(CDialDataWindow::FindDialDataWindow(), &window);
    EXPECT_TRUE(window.GetWindowRef()->isVisible());
}

// Changes the form by keyboard and mouse, saves through the menu, and checks that a second window
// opens with the same choices.
TEST_F(DownloadWindowTest, SaveWindowAsDefaultGivesTheNextWindowItsSettings)
{
    CDialDataSessionRec settings = CDialData::GetDialData().GetSettings();
    // Starting from 0 and all tickers makes sure that the later "2 Days" and one-ticker choices
    // come from this test's input.
    settings.recollectCount = 0;
    settings.tickersCategory = kDialDataAllTickers;
    CDialData::GetDialData().SetSettings(settings);
    CDialDataWindow& window = OpenWindow();
    QWidget* form = window.GetWindowRef();
    auto* recollect = Child<QComboBox>(form, "recollect");
    const int twoDays = recollect->findText(QStringLiteral("2 Days"));
    // The loop below only presses Down, so it can end only if the wanted item lies further down
    // the list.
    ASSERT_GT(twoDays, recollect->currentIndex());
    while (recollect->currentIndex() < twoDays)
        QTest::keyClick(recollect, Qt::Key_Down);
    // The click is aimed near the left edge, where a radio button draws its mark.
    QTest::mouseClick(Child<QRadioButton>(form, "oneTickerRadio"), Qt::LeftButton, {}, QPoint(6, 10));
    QLineEdit* ticker = Child<QLineEdit>(form, "ticker");
    QTest::keyClick(ticker, Qt::Key_A, Qt::ControlModifier);   // over whatever it held
    QTest::keyClicks(ticker, QStringLiteral("xyz"));

    // Going through the menu route also checks that the item is enabled and how it reads, which a
    // direct command would not show.
    const MenuRouteResult saved = SendThroughMenuRoute(form, FourCharCode("SvWn"));
    EXPECT_TRUE(saved.enabled);
    EXPECT_EQ(saved.text, "Save Window As Default");
    EXPECT_EQ(saved.status, 0);
    // The first window has to be gone, so that the next one takes its values from the stored
    // settings. The pointers into the form must not be used after this.
    BWindowController::DisposeWindow(form);
    FlushDeferredDeletes();

    CDialDataWindow& next = OpenWindow();
    EXPECT_EQ(Child<QComboBox>(next.GetWindowRef(), "recollect")->currentText().toStdString(), "2 Days");
    EXPECT_TRUE(Child<QRadioButton>(next.GetWindowRef(), "oneTickerRadio")->isChecked());
    // The ticker was typed as "xyz"; the field turns it into capitals.
    EXPECT_EQ(Child<QLineEdit>(next.GetWindowRef(), "ticker")->text().toStdString(), "XYZ");
    EXPECT_EQ(CDialData::GetDialData().GetSettings().recollectCount, 2);
}

// Typing a ticker must choose a security type that has a file and switch the form from all tickers
// to one.
TEST_F(DownloadWindowTest, TypingATickerSelectsItsLowestHeldTypeAndTheOneTickerChoice)
{
    MakeFile("ES", 4);
    // XYZ gets type 6 before type 2, so choosing the lowest type gives a different answer from
    // choosing the one made first.
    MakeFile("XYZ", 6);
    MakeFile("XYZ", 2);
    Wait();
    struct Case
    {
        const char* typed;
        const char* shown;
        int typeIndex;   // the security-type pop-up's index afterwards
    };
    // The index is the type less one: ES has type 4 and gives 3, and the lowest XYZ type is 2 and
    // gives 1. QQ has no file and gives 0.
    const Case cases[] = {{"es", "ES", 3}, {"xyz", "XYZ", 1}, {"qq", "QQ", 0}};
    for (const Case& c : cases)
    {
        CDialDataSessionRec settings;
        // Each pass starts from all tickers and an empty ticker, so the typed letters are the
        // whole text and the change of radio button can only come from typing.
        settings.tickersCategory = kDialDataAllTickers;
        settings.ticker = Ticker("", 1);
        CDialData::GetDialData().SetSettings(settings);
        CDialDataWindow& window = OpenWindow();
        QWidget* top = window.GetWindowRef();
        ASSERT_TRUE(Child<QRadioButton>(top, "allTickersRadio")->isChecked());
        QTest::keyClicks(Child<QLineEdit>(top, "ticker"), c.typed);
        QCoreApplication::processEvents();
        EXPECT_EQ(Child<QLineEdit>(top, "ticker")->text().toStdString(), c.shown);
        EXPECT_EQ(Child<QComboBox>(top, "secType")->currentIndex(), c.typeIndex) << c.typed;
        EXPECT_TRUE(Child<QRadioButton>(top, "oneTickerRadio")->isChecked()) << c.typed;
        BWindowController::DisposeWindow(top);
        FlushDeferredDeletes();
    }
}

// The window's dates typed past the last date the program keeps: Save Window As
// Default gives the date alert and stores nothing; the last date itself is stored.
// The Individual ticker field holds only what a ticker can, and stores what it shows.
TEST_F(DownloadWindowTest, DatesPastTheLastKeptAndUnstorableTickersAreRefusedAtTheFields)
{
    RecordingAlertSeam alerts;
    SetAlertSeam(&alerts);
    CDialDataWindow& window = OpenWindow();
    QWidget* form = window.GetWindowRef();
    // A copy taken before anything is typed; refused saves must leave the stored dates equal to
    // it.
    const CDialDataSessionRec before = CDialData::GetDialData().GetSettings();
    const struct
    {
        const char* field;
        const char* typed;
        // The first two dates lie past the limit, one in each field. The third is the limit itself
        // and must be stored.
        bool refused;
    } rows[] = {{"startDate", "6/15/2050", true}, {"endDate", "1/1/2100", true}, {"endDate", "12/31/39", false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.typed);
        QLineEdit* field = Child<QLineEdit>(form, row.field);
        const QString old = field->text();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, row.typed);
        const size_t shown = alerts.GetAlerts().size();
        // The command returns 0 whether or not the date is refused, so only the number of alerts
        // tells the two apart.
        EXPECT_EQ(SendThroughMenuRoute(form, FourCharCode("SvWn")).status, 0);
        ASSERT_EQ(alerts.GetAlerts().size(), shown + (row.refused ? 1 : 0));
        const CDialDataSessionRec stored = CDialData::GetDialData().GetSettings();
        EXPECT_EQ(stored.startDate, before.startDate);
        EXPECT_EQ(stored.endDate, row.refused ? before.endDate : vexil::kLastTypableDate);
        if (row.refused)
            field->setText(old);
    }

    // The helper returns the text the field holds in the end. Saving must then store exactly that
    // text as the ticker.
    const QString held = TryOneLineField(Child<QLineEdit>(form, "ticker"), OneLineField::kTicker, 17, alerts);
    EXPECT_EQ(SendThroughMenuRoute(form, FourCharCode("SvWn")).status, 0);
    EXPECT_EQ(CDialData::GetDialData().GetSettings().ticker.GetTicker().ToUTF8(), held.toStdString());
    SetAlertSeam(nullptr);
}

// Each case spoils one thing, the account, the start date, the end date or the ticker, and presses
// start. The window must show the matching alert, start no session, and put the focus where the
// user can correct the entry.
TEST_F(DownloadWindowTest, StartErrorsShowTheirAlertAndMoveTheFocus)
{
    MakeFile("IBM", 1, {2, 3});
    CDialData& task = CDialData::GetDialData();
    // With this body in place a session started by mistake would leave a request, which the last
    // check would find.
    task.SetSessionBody(mSession.Body());
    struct Case
    {
        bool account;
        const char* start;
        const char* end;
        const char* ticker;   // nullptr: all tickers
        const char* title;
        std::string text;
        const char* focus;    // the field with the focus after OK; nullptr: unchanged
    };
    // These strings must outlive the table, since its rows keep only the pointers from c_str().
    const std::string start = MakeDate(2008, 1, 2).Format().ToUTF8();
    const std::string end = MakeDate(2008, 1, 4).Format().ToUTF8();
    const Case cases[] = {
        {false, start.c_str(), end.c_str(), nullptr, "Account Settings Error.",
         "Invalid UserID.  Please click the Account button in the Dial Data window.", nullptr},
        {true, "", end.c_str(), nullptr, "Dial Data Settings Error.", "Invalid Start Date.", "startDate"},
        {true, start.c_str(), "13/45/", nullptr, "Dial Data Settings Error.", "Invalid End Date.", "endDate"},
        {true, start.c_str(), end.c_str(), "ZZQ", "Dial Data Settings Error.",
         Ticker("ZZQ", 1).GetDescription().ToUTF8() + " not found.", "ticker"},
    };
    for (const Case& c : cases)
    {
        // Every pass begins with a valid account, because the first case empties the user ID and
        // would otherwise spoil the later ones.
        SetValidAccount();
        if (!c.account)
        {
            CDialDataAccountRec account = task.GetAccount();
            account.accountID = BCFString();
            task.SetAccount(account);
        }
        CDialDataWindow& window = OpenWindow();
        QWidget* top = window.GetWindowRef();
        SetField(top, "startDate", c.start);
        SetField(top, "endDate", c.end);
        if (c.ticker != nullptr)
        {
            Child<QRadioButton>(top, "oneTickerRadio")->setChecked(true);
            SetField(top, "ticker", c.ticker);
        }
        // The focus stands in a field none of the alerts sends it to.
        QComboBox* recollect = Child<QComboBox>(top, "recollect");
        recollect->setFocus();
        // The command counts as handled, with status 0, even when the start is refused; the
        // refusal shows only in the alert.
        EXPECT_EQ(Command(window, kStartDownloadCommand), 0);
        auto* alert = qobject_cast<QMessageBox*>(window.GetAlertSheet());
        ASSERT_NE(alert, nullptr) << c.title;
        EXPECT_EQ(alert->text().toStdString(), c.title);
        EXPECT_EQ(alert->informativeText().toStdString(), c.text);
        // A refused start leaves the window without a time stamp, so it lays no claim to a
        // session's results.
        EXPECT_EQ(window.GetStamp(), 0u);
        // Stopped while the alert shows: no poll runs.
        Tick(3);
        // The button is found by its role, so the test does not depend on its text.
        for (QAbstractButton* button : alert->buttons())
            if (alert->buttonRole(button) == QMessageBox::AcceptRole)
                button->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.IsSheetPending());
        // The cast gives both branches one type; a QLineEdit pointer and a QComboBox pointer
        // cannot be mixed in a conditional expression.
        QWidget* expected = c.focus != nullptr ? static_cast<QWidget*>(Child<QLineEdit>(top, c.focus)) : recollect;
        // focusWidget() asks the window which child last took the focus, so the answer does not
        // depend on the window being active.
        EXPECT_EQ(top->focusWidget(), expected) << c.title << " " << c.text;
        BWindowController::DisposeWindow(top);
        FlushDeferredDeletes();
    }
    EXPECT_TRUE(mSession.Requests().empty());
}

// Follows one widget through a whole session, from form to progress to results.
TEST_F(DownloadWindowTest, ASessionMorphsTheWindowIntoProgressThenResults)
{
    CDialData& task = CDialData::GetDialData();
    task.SetSessionBody(mSession.Body());
    CDialDataWindow& window = OpenWindow();
    QWidget* top = window.GetWindowRef();
    // On a desktop the window stands where it opens once the window manager has
    // framed it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    // Remembered before the change, because the smaller progress window must keep the same
    // horizontal centre.
    const int centre = top->geometry().center().x();
    // With no session running, polling must leave the form alone.
    Tick(2);
    EXPECT_EQ(ControllerOf(top), &window);

    // A session the window did not start still turns it into the progress window.
    mSession.Hold();
    task.StartSession(Request());
    ASSERT_TRUE(mSession.WaitForSessions(1));
    Tick();
    // The widget stays and its controller is exchanged, so from here on the controller is looked
    // up from top and window is no longer used.
    auto* progress = dynamic_cast<CDialDataProgressWindow*>(ControllerOf(top));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(CDialDataWindow::FindDialDataWindow(), nullptr);
    EXPECT_EQ(top->size(), QSize(393, 136));
    EXPECT_EQ(top->geometry().center().x(), centre);
    EXPECT_EQ(LabelText(top, "statusLine"), "Status:  Reviewing settings.");
    EXPECT_EQ(progress->GetLastSeenState(), CDialData::kStateIdle + 10);

    // The clock moves on so that the report's time is later than everything before it. The report
    // is set while the session is still held, so it is there when the poll finds the session over.
    mClock.AdvanceSeconds(1);
    task.SetLastReport(BCFString(u"Dial Data Session Report\rAll done.\r"), int64_t(GetMicroseconds()));
    mSession.Release();
    ASSERT_TRUE(WaitForIdle(task));
    Tick();
    auto* results = dynamic_cast<CDialDataResultsWindow*>(ControllerOf(top));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(top->windowTitle(), QString("Dial Data Session Report"));
    EXPECT_EQ(top->width(), 393);
    EXPECT_TRUE(Child<QPlainTextEdit>(top, "report")->toPlainText().contains("All done."));
    // The progress controller must be gone once the results have taken its place.
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kDialDataProgressKind), nullptr);
}

// While a sheet is open the window may not change, so a whole session can pass unseen. The stamp
// is what lets the window recognize the report as its own afterwards.
TEST_F(DownloadWindowTest, AStampedWindowWhoseSessionRanDuringASheetGoesStraightToResults)
{
    CDialData& task = CDialData::GetDialData();
    task.SetSessionBody(mSession.Body());
    CDialDataWindow& window = OpenWindow();
    QWidget* top = window.GetWindowRef();
    EXPECT_EQ(Command(window, FourCharCode("Acct")), 0);
    ASSERT_NE(window.GetChildSheet(), nullptr);
    // The stamp is set by hand, before the session starts and a second before the report, so the
    // report is the later of the two.
    window.StampTime();
    task.StartSession(Request());
    ASSERT_TRUE(mSession.WaitForSessions(1));
    ASSERT_TRUE(WaitForIdle(task));
    mClock.AdvanceSeconds(1);
    task.SetLastReport(BCFString(u"Ran while the sheet showed.\r"), int64_t(GetMicroseconds()));
    // The session is over and its report is ready, but the open sheet still holds the change back.
    Tick(3);
    EXPECT_EQ(ControllerOf(top), &window);
    Click(window.GetChildSheet()->GetWindowRef(), "cancelButton");
    EXPECT_EQ(window.GetChildSheet(), nullptr);
    // One poll after the sheet closes is enough, and the progress window is skipped.
    Tick();
    ASSERT_NE(dynamic_cast<CDialDataResultsWindow*>(ControllerOf(top)), nullptr);
    EXPECT_TRUE(Child<QPlainTextEdit>(top, "report")->toPlainText().contains("Ran while the sheet showed."));
}

// The counterpart of the test before: the same hidden session, but the window was never stamped,
// so the report is not its own and the form stays.
TEST_F(DownloadWindowTest, AnUnstampedWindowStaysAfterASessionEndsUnseen)
{
    CDialData& task = CDialData::GetDialData();
    task.SetSessionBody(mSession.Body());
    CDialDataWindow& window = OpenWindow();
    EXPECT_EQ(Command(window, FourCharCode("Sche")), 0);
    task.StartSession(Request());
    ASSERT_TRUE(mSession.WaitForSessions(1));
    // No Tick runs between the start and this point, so the window never polls while the session
    // is running.
    ASSERT_TRUE(WaitForIdle(task));
    mClock.AdvanceSeconds(1);
    task.SetLastReport(BCFString(u"Someone else's.\r"), int64_t(GetMicroseconds()));
    Click(window.GetChildSheet()->GetWindowRef(), "cancelButton");
    Tick(2);
    EXPECT_EQ(ControllerOf(window.GetWindowRef()), &window);
}

// Covers opening the window while a session runs and again after it has ended.
TEST_F(DownloadWindowTest, OpeningDuringASessionShowsItsProgressAndTickersOnlyBeep)
{
    MakeFile("ES", 4);
    Wait();
    CDialData& task = CDialData::GetDialData();
    task.SetSessionBody(mSession.Body());
    // The session is held so that it is still running through all the openings below.
    mSession.Hold();
    task.StartSession(Request());
    ASSERT_TRUE(mSession.WaitForSessions(1));
    BWindowController* shown = CDialDataWindow::ShowDialDataWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetKind(), kDialDataProgressKind);
    // Asking again gives back the window already showing.
    EXPECT_EQ(CDialDataWindow::ShowDialDataWindow(), shown);
    // During a session there is no form to put a ticker in, so the call returns null and the
    // progress window stays as it is.
    EXPECT_EQ(CDialDataWindow::ShowForTicker(Ticker("ES", 4)), nullptr);
    EXPECT_EQ(CDialDataWindow::FindDialDataWindow(), nullptr);

    // Closing the progress window leaves the session running.
    BWindowController::DisposeWindow(shown->GetWindowRef());
    FlushDeferredDeletes();
    EXPECT_NE(task.GetSessionState(), CDialData::kStateIdle);
    // The session ends with no window open, and the polls that follow have nothing to change
    // before the form is opened again.
    mSession.Release();
    ASSERT_TRUE(WaitForIdle(task));
    Tick(2);

    CDialDataWindow* window = CDialDataWindow::ShowForTicker(Ticker("ES", 4));
    ASSERT_NE(window, nullptr);
    QWidget* top = window->GetWindowRef();
    EXPECT_EQ(Child<QLineEdit>(top, "ticker")->text().toStdString(), "ES");
    // ES was made with type 4, which is index 3 in the pop-up.
    EXPECT_EQ(Child<QComboBox>(top, "secType")->currentIndex(), 3);
    EXPECT_TRUE(Child<QRadioButton>(top, "oneTickerRadio")->isChecked());
    // The form opened for the ticker is reused; no second window is made.
    EXPECT_EQ(CDialDataWindow::ShowDialDataWindow(), window);
}

} // namespace
} // namespace vexil::test
