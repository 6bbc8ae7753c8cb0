/*
 * These tests work the account and schedules sheets of the download window through their own
 * widgets, then compare what the sheets leave in the shared CDialData object. The usual path is to
 * store a record there, open the sheet with a window command, type or click, press OK or Cancel,
 * and read the record back. The record has to be stored before the sheet opens, because the fields
 * are expected to show it at once. Alerts and password storage are watched through a recording
 * alert seam and the fixture's mSecrets. One last test measures the layout of the schedules sheet
 * instead of its data.
 */
#include "download/ui/CDialDataAccountDialog.h"
#include "download/ui/CDialDataSchedulesDialog.h"
#include "download/ui/CDialDataWindow.h"
#include "foundation/AlertSeam.h"
#include "foundation/BUPrefs.h"
#include "quotes/CHolidaysDB.h"
#include "tests/download/ui/DialDataWindowFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace vexil::test {
namespace {

// Adds to the shared window fixture a way to open a sheet and a ready schedules record. mWindow
// points at the window opened last; a test that opens several closes each one before it asks for
// the next.
class DownloadSheetsTest : public DialDataWindowTest
{
protected:
    // The open window's sheet for command ('Acct' or 'Sche'), asked for once the
    // window is active, as a user asks: on a desktop the window manager's late answer
    // to the window's own activation would otherwise take the focus from the sheet
    // and back while the test types.
    QWidget* OpenSheet(OSType command)
    {
        // Each call makes a new window and overwrites mWindow, so a pointer kept from an earlier
        // call no longer matches the member.
        mWindow = new CDialDataWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(mWindow->GetWindowRef()));
        // The checks here are EXPECT because gtest's ASSERT macros return without a value and
        // cannot stand in a function that returns one. A failure therefore comes back as nullptr,
        // and callers must assert on the result before they use it.
        EXPECT_EQ(Command(*mWindow, command), 0);
        BWindowController* sheet = mWindow->GetChildSheet();
        EXPECT_NE(sheet, nullptr);
        return sheet != nullptr ? sheet->GetWindowRef() : nullptr;
    }
    // Both downloads switched on: daily at 17:00, intraday from 9:30 to 16:00.
    static CDialDataSchedulesRec BothSchedulesOn()
    {
        // The two downloads get different times, so a test can tell which field a stored value
        // came from. What is not set here keeps the record's defaults.
        CDialDataSchedulesRec schedules;
        schedules.dailyOn = true;
        schedules.dailyTime = TimeOfDay(17, 0);
        schedules.intradayOn = true;
        schedules.intradayStart = TimeOfDay(9, 30);
        schedules.intradayEnd = TimeOfDay(16, 0);
        return schedules;
    }
    // Every file under the configuration home that holds text.
    static bool ConfigurationHolds(const std::string& text)
    {
        const char* home = std::getenv("XDG_CONFIG_HOME");
        if (home == nullptr)
            return false;
        // Subfolders are searched too, and the first file whose bytes contain the text ends the
        // search.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
            if (entry.is_regular_file() && ReadFileBytes(entry.path()).find(text) != std::string::npos)
                return true;
        return false;
    }

    CDialDataWindow* mWindow = nullptr;
};

// Follows one edit of the account from record to sheet and back: what the fields show, what they
// let the user type, what OK stores, and where the password ends up.
TEST_F(DownloadSheetsTest, AccountSheetTakesDigitsMasksThePasswordAndKeepsItOutOfThePreferences)
{
    CDialData& task = CDialData::GetDialData();
    CDialDataAccountRec account = task.GetAccount();
    account.accountID = BCFString("12");
    account.accountPassword = BCFString("old-secret");
    // The sheet shows these three values but the test does not touch them, so the checks after OK
    // prove that untouched fields come back unchanged.
    account.domain = BCFString("quotes.example");
    account.endOfDayTime = TimeOfDay(18, 15);
    account.adjustForDistributions = false;
    task.SetAccount(account);
    // Storing the account above may already have used the secret store. Clearing the record of
    // calls makes sure that the last call checked below comes from the sheet.
    mSecrets.calls.clear();

    QWidget* sheet = OpenSheet(FourCharCode("Acct"));
    ASSERT_NE(sheet, nullptr);
    QLineEdit* id = Child<QLineEdit>(sheet, "accountId");
    QLineEdit* password = Child<QLineEdit>(sheet, "password");
    // A field in Password mode only draws its text masked; text() still returns the real
    // characters, which is why the next line can compare them.
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text().toStdString(), "old-secret");
    EXPECT_FALSE(Child<QCheckBox>(sheet, "adjustFunds")->isChecked());
    id->setFocus();
    // The cursor goes to the end with nothing selected, so typing adds to "12". Of "a3b45" the
    // letters are dropped, 3 and 4 are taken and 5 no longer fits, which leaves "1234".
    id->end(false);
    QTest::keyClicks(id, "a3b45");
    EXPECT_EQ(id->text().toStdString(), "1234");
    // Typed keys add to what the field holds, so the old password has to go first.
    password->clear();
    QTest::keyClicks(password, kPassword);
    Click(sheet, "okButton");

    EXPECT_EQ(mWindow->GetChildSheet(), nullptr);
    const CDialDataAccountRec stored = task.GetAccount();
    EXPECT_EQ(stored.accountID.ToUTF8(), "1234");
    EXPECT_EQ(stored.accountPassword.ToUTF8(), kPassword);
    EXPECT_EQ(stored.domain.ToUTF8(), "quotes.example");
    EXPECT_EQ(stored.endOfDayTime.GetSeconds(), TimeOfDay(18, 15).GetSeconds());
    EXPECT_FALSE(stored.adjustForDistributions);
    // The search below reads files, so the preferences are synchronized before it.
    BUPrefs::Synchronize();
    EXPECT_FALSE(ConfigurationHolds(kPassword));
    // The old password is looked for as well: it went through SetAccount during the setup, which
    // must not write it to the preferences either.
    EXPECT_FALSE(ConfigurationHolds("old-secret"));
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(mSecrets.calls.empty());
    EXPECT_EQ(mSecrets.calls.back(), "set " + CDialData::GetPasswordKey().ToUTF8());
    EXPECT_EQ(mSecrets.Get(CDialData::GetPasswordKey())->ToUTF8(), kPassword);
}

// Runs the same password change twice, first with a store that keeps secrets after quitting and
// then with one that does not. Both times the password must reach the account; only the second may
// raise the alert.
TEST_F(DownloadSheetsTest, WithoutAKeyringSavingThePasswordSaysItIsKeptUntilQuit)
{
    RecordingAlertSeam alerts;
    // The seam is given the address of a local object, so it is set back to null before the test
    // ends.
    SetAlertSeam(&alerts);
    for (const bool keyring : {true, false})
    {
        SCOPED_TRACE(keyring);
        mSecrets.keepsAfterQuit = keyring;
        // The recorder keeps its alerts from pass to pass, so each pass compares with the count at
        // its own start: no more with a keyring, exactly one more without.
        const size_t before = alerts.GetAlerts().size();
        QWidget* sheet = OpenSheet(FourCharCode("Acct"));
        ASSERT_NE(sheet, nullptr);
        QLineEdit* password = Child<QLineEdit>(sheet, "password");
        password->clear();
        QTest::keyClicks(password, kPassword);
        Click(sheet, "okButton");
        EXPECT_EQ(CDialData::GetDialData().GetAccount().accountPassword.ToUTF8(), kPassword);
        ASSERT_EQ(alerts.GetAlerts().size(), before + (keyring ? 0 : 1));
        if (!keyring)
        {
            EXPECT_EQ(alerts.GetAlerts().back().message.ToUTF8(), "Your password is kept until you quit.");
        }
        // The window of this pass is closed and its deferred deletes are run before the next
        // OpenSheet creates another.
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        FlushDeferredDeletes();
    }
    SetAlertSeam(nullptr);
}

TEST_F(DownloadSheetsTest, CancelledAccountSheetChangesNothing)
{
    CDialData& task = CDialData::GetDialData();
    // This is a copy, so it keeps the old domain whatever the sheet does to the task.
    const CDialDataAccountRec before = task.GetAccount();
    QWidget* sheet = OpenSheet(FourCharCode("Acct"));
    ASSERT_NE(sheet, nullptr);
    // The field must differ from the record, or the last check would pass even if Cancel stored
    // it.
    Child<QLineEdit>(sheet, "domain")->setText("elsewhere.example");
    Click(sheet, "cancelButton");
    EXPECT_EQ(mWindow->GetChildSheet(), nullptr);
    EXPECT_EQ(task.GetAccount().domain, before.domain);
}

// A host of blanks would be stored and asked for by the next download: OK stays
// disabled until the host is a name (or emptied, which a download reports).
TEST_F(DownloadSheetsTest, AHostOfBlanksLeavesOKDisabled)
{
    CDialData& task = CDialData::GetDialData();
    const CDialDataAccountRec before = task.GetAccount();
    QWidget* sheet = OpenSheet(FourCharCode("Acct"));
    ASSERT_NE(sheet, nullptr);
    QLineEdit* domain = Child<QLineEdit>(sheet, "domain");
    auto* ok = Child<QPushButton>(sheet, "okButton");
    // Backspace over the selected text empties the field. An empty host leaves OK enabled; only
    // one made of blanks disables it.
    domain->setFocus();
    domain->selectAll();
    QTest::keyClick(domain, Qt::Key_Backspace);
    // Posted events are delivered before the button is checked, so that an update waiting in the
    // queue counts.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClicks(domain, "   ");
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ok->isEnabled());
    // Both ways to confirm are tried, the Return key and a click on OK. Neither may close the
    // sheet or change the stored domain.
    QTest::keyClick(domain, Qt::Key_Return);
    Click(sheet, "okButton");
    ASSERT_NE(mWindow->GetChildSheet(), nullptr);
    EXPECT_EQ(task.GetAccount().domain, before.domain);
    // The field is not cleared first: adding a name behind the blanks is enough to enable OK
    // again.
    QTest::keyClicks(domain, "q.example");
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ok->isEnabled());
}

// Opens the sheet on three records, checks that each shows correctly, changes the daily time and
// one weekday, and checks that OK writes back those changes and keeps the rest.
TEST_F(DownloadSheetsTest, SchedulesSheetShowsAndReadsBackItsRecord)
{
    struct Case
    {
        int32_t code;
        int periodIndex;
        const char* daily;          // typed daily time
        uint32_t dailySeconds;      // what it reads as
    };
    // Code 101 sits at index 0 of the period pop-up while 5 and 2 sit at the index of the same
    // number, so code and index cannot be used for each other. The times cover a 12-hour form,
    // seconds and a one-digit hour: 59400, 59415 and 32700 seconds.
    const Case cases[] = {
        {101, 0, "4:30 PM", 16 * 3600 + 30 * 60},
        {5, 5, "16:30:15", 16 * 3600 + 30 * 60 + 15},
        {2, 2, "9:05", 9 * 3600 + 5 * 60},
    };
    CDialData& task = CDialData::GetDialData();
    for (const Case& c : cases)
    {
        CDialDataSchedulesRec schedules = BothSchedulesOn();
        schedules.intradayPeriodCode = c.code;
        schedules.weekdayBits = 1 | 64;   // Sunday and Saturday
        schedules.holidayList = BCFString("Gone");
        task.SetSchedules(schedules);
        QWidget* sheet = OpenSheet(FourCharCode("Sche"));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(Child<QComboBox>(sheet, "period")->currentIndex(), c.periodIndex) << c.code;
        // The boxes do not follow the order of the bits. day2005 and day2006 are the two weekend
        // days, while day2000 stands for the bit of value 2, as the stored sum shows below.
        EXPECT_TRUE(Child<QCheckBox>(sheet, "day2005")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(sheet, "day2006")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(sheet, "day2000")->isChecked());
        // A holiday list that is gone shows as "None".
        EXPECT_EQ(Child<QComboBox>(sheet, "holidays")->currentIndex(), 0);
        Child<QLineEdit>(sheet, "dailyTime")->setText(c.daily);
        Child<QCheckBox>(sheet, "day2000")->setChecked(true);
        Click(sheet, "okButton");
        const CDialDataSchedulesRec stored = task.GetSchedules();
        EXPECT_EQ(stored.intradayPeriodCode, c.code);
        EXPECT_EQ(stored.dailyTime.GetSeconds(), c.dailySeconds) << c.daily;
        EXPECT_EQ(stored.intradayStart.GetSeconds(), TimeOfDay(9, 30).GetSeconds());
        // The weekend bits 1 and 64 stay and ticking day2000 adds 2, so 65 becomes 67.
        EXPECT_EQ(stored.weekdayBits, 1u | 64u | 2u);
        // OK stores what the pop-up shows. The list "Gone" was shown as the first item, so its
        // name is replaced by an empty one.
        EXPECT_TRUE(stored.holidayList.ToUTF8().empty());
        BWindowController::DisposeWindow(mWindow->GetWindowRef());
        FlushDeferredDeletes();
    }
}

// A typed time that does not read is refused through OK's real click: the sheet
// stays open on the field, selected, an alert says what a time looks like, and
// nothing is stored until the field reads.
TEST_F(DownloadSheetsTest, AnUnreadableTimeKeepsTheSheetOpenUntilItReads)
{
    RecordingAlertSeam alerts;
    SetAlertSeam(&alerts);
    CDialData& task = CDialData::GetDialData();
    task.SetSchedules(BothSchedulesOn());
    QWidget* sheet = OpenSheet(FourCharCode("Sche"));
    ASSERT_NE(sheet, nullptr);
    // OpenSheet waits for the parent window only. Here the sheet must be active as well, since the
    // test types into several fields and checks the selection.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // Selecting everything first makes the typed text replace the old text instead of adding to
    // it.
    const auto type = [&](const char* name, const char* text) {
        QLineEdit* field = Child<QLineEdit>(sheet, name);
        field->selectAll();
        QTest::keyClicks(field, text);
    };
    struct Case
    {
        const char* field;
        const char* typed;
    };
    // One time lacks its colon, one has an hour past 23 and one has no minutes. Each pass ends by
    // typing 10:00 into its field, so the next pass has a single unreadable field and the alert
    // can only be about that one.
    for (const Case c : {Case{"dailyTime", "0715"}, Case{"intradayStart", "25:00"}, Case{"intradayEnd", "4 PM"}}) {
        SCOPED_TRACE(c.typed);
        type(c.field, c.typed);
        const size_t before = alerts.GetAlerts().size();
        Click(sheet, "okButton");
        ASSERT_EQ(mWindow->GetChildSheet() != nullptr, true);
        ASSERT_EQ(alerts.GetAlerts().size(), before + 1);
        EXPECT_EQ(alerts.GetAlerts().back().informative.ToUTF8(), "Type a time such as 7:15 AM or 19:15.");
        // The whole text is selected, so the user can type straight over it.
        EXPECT_EQ(Child<QLineEdit>(sheet, c.field)->selectedText().toStdString(), c.typed);
        // From the second pass on the daily field already reads 10:00, yet the record still holds
        // 17:00: one unreadable field holds back the readable ones too.
        EXPECT_EQ(task.GetSchedules().dailyTime.GetSeconds(), TimeOfDay(17, 0).GetSeconds());
        EXPECT_EQ(task.GetSchedules().intradayStart.GetSeconds(), TimeOfDay(9, 30).GetSeconds());
        type(c.field, "10:00");
    }
    type("dailyTime", "7:15");
    // A switched-off field is not asked: what it holds is kept, never stored as midnight.
    type("intradayEnd", "later");
    // The record had intraday on, so this click turns it off and "later" stays behind in a
    // disabled field.
    Child<QCheckBox>(sheet, "intradayOn")->click();
    QCoreApplication::processEvents();
    const size_t before = alerts.GetAlerts().size();
    Click(sheet, "okButton");
    EXPECT_EQ(mWindow->GetChildSheet(), nullptr);
    EXPECT_EQ(alerts.GetAlerts().size(), before);
    const CDialDataSchedulesRec stored = task.GetSchedules();
    EXPECT_EQ(stored.dailyTime.GetSeconds(), TimeOfDay(7, 15).GetSeconds());
    // Intraday is off, yet the readable 10:00 typed earlier is stored. Only the end time, whose
    // field says "later", falls back to the 16:00 of the record.
    EXPECT_EQ(stored.intradayStart.GetSeconds(), TimeOfDay(10, 0).GetSeconds());
    EXPECT_EQ(stored.intradayEnd.GetSeconds(), TimeOfDay(16, 0).GetSeconds());
    EXPECT_FALSE(stored.intradayOn);
    SetAlertSeam(nullptr);
}

TEST_F(DownloadSheetsTest, TheTwoSwitchesEnableTheirFields)
{
    CDialDataSchedulesRec schedules;
    schedules.dailyOn = true;
    schedules.intradayOn = true;
    CDialData::GetDialData().SetSchedules(schedules);
    QWidget* sheet = OpenSheet(FourCharCode("Sche"));
    ASSERT_NE(sheet, nullptr);
    // The label is listed with the fields, since it must turn grey with them.
    const char* intradayParts[] = {"intradayStart", "intradayEnd", "period", "periodLabel"};
    for (const char* name : intradayParts)
        EXPECT_TRUE(Child<QWidget>(sheet, name)->isEnabled()) << name;
    Child<QCheckBox>(sheet, "intradayOn")->click();
    QCoreApplication::processEvents();
    for (const char* name : intradayParts)
        EXPECT_FALSE(Child<QWidget>(sheet, name)->isEnabled()) << name;
    // The switches are independent: turning intraday off leaves the daily time enabled.
    EXPECT_TRUE(Child<QWidget>(sheet, "dailyTime")->isEnabled());
    Child<QCheckBox>(sheet, "dailyOn")->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Child<QWidget>(sheet, "dailyTime")->isEnabled());
    // With both switches off the holiday list and the weekdays stay enabled, as they belong to
    // neither switch.
    EXPECT_TRUE(Child<QWidget>(sheet, "holidays")->isEnabled());
    EXPECT_TRUE(Child<QWidget>(sheet, "day2003")->isEnabled());
}

TEST_F(DownloadSheetsTest, TheHolidayPopUpFollowsTheListsAndItsShowItemIsNeverTheChoice)
{
    CDialDataSchedulesRec schedules;
    // No list of this name has been added yet, so the pop-up starts on its first item although the
    // record names NYSE.
    schedules.holidayList = BCFString("NYSE");
    CDialData::GetDialData().SetSchedules(schedules);
    QWidget* sheet = OpenSheet(FourCharCode("Sche"));
    ASSERT_NE(sheet, nullptr);
    QComboBox* holidays = Child<QComboBox>(sheet, "holidays");
    EXPECT_EQ(holidays->currentIndex(), 0);
    // The list appears while the sheet shows: the pop-up is rebuilt and chooses it.
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut("NYSE"), {}}, false, nullptr, nullptr);
    // The rebuild happens while events are processed. The sheet must still know the name from the
    // record, because the pop-up itself was showing another item.
    QCoreApplication::processEvents();
    EXPECT_EQ(holidays->currentText().toStdString(), "NYSE");
    const int last = holidays->count() - 1;
    holidays->setCurrentIndex(last);
    // Qt sends activated only when a user picks an item, not from setCurrentIndex, so the test
    // sends it itself. The last item is the one that shows the lists, and the pop-up must then
    // return to NYSE.
    emit holidays->activated(last);
    QCoreApplication::processEvents();
    EXPECT_EQ(holidays->currentText().toStdString(), "NYSE");
    Click(sheet, "okButton");
    EXPECT_EQ(CDialData::GetDialData().GetSchedules().holidayList.ToUTF8(), "NYSE");
}

// Every label of the schedules sheet sits on the row of the field it names ("to,
// every:" beside the end time and the period), and no two controls overlap.
TEST_F(DownloadSheetsTest, SchedulesLabelsSitOnTheirFieldsRows)
{
    mWindow = new CDialDataWindow();
    // This test opens the sheet with the window's own button, where the others send the command.
    QTest::mouseClick(Child<QPushButton>(mWindow->GetWindowRef(), "schedulesButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_NE(mWindow->GetChildSheet(), nullptr);
    QWidget* sheet = mWindow->GetChildSheet()->GetWindowRef();
    // Gives a control's rectangle in the sheet's coordinates, so controls with different parents
    // could still be compared.
    const auto box = [sheet](const char* name) {
        QWidget* w = Child<QWidget>(sheet, name);
        return QRect(w->mapTo(sheet, QPoint(0, 0)), w->size());
    };
    const QRect label = box("periodLabel");
    for (const char* field : {"intradayEnd", "period"}) {
        EXPECT_EQ(box(field).center().y(), label.center().y()) << field;
        EXPECT_GE(box(field).left(), label.right()) << field;
    }
    EXPECT_EQ(box("holidays").center().y(), box("holidaysLabel").center().y());
    std::vector<QWidget*> shown;
    // geometry() is relative to the parent, so only direct children can be compared with the
    // sheet's rectangle and with each other. Widgets without a controlId are left out.
    for (QWidget* w : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(sheet) && w->property("controlId").isValid())
            shown.push_back(w);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(sheet->rect().contains(shown[i]->geometry())) << shown[i]->objectName().toStdString();
        // A check box shows its whole text.
        if (qobject_cast<QCheckBox*>(shown[i]) != nullptr)
        {
            EXPECT_LE(shown[i]->sizeHint().width(), shown[i]->width()) << shown[i]->objectName().toStdString();
        }
        // Starting at i + 1 checks each pair once and never compares a control with itself.
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " over " << shown[j]->objectName().toStdString();
    }
    // The picture is taken before Cancel closes the sheet.
    SaveWidgetPicture(sheet, Environment().ArtefactFile("download-schedules-sheet.png"));
    Click(sheet, "cancelButton");
}

} // namespace
} // namespace vexil::test
