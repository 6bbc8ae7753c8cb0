/*
 * Drives the audit window and its settings sheet against real quote files and checks the rows, the
 * status text and the stored settings. A test makes a file, may write settings, and then opens the
 * window, which takes its settings when it is created; later changes reach it through the settings
 * sheet. The window rereads the file when the event loop advances, so edits made elsewhere show up
 * in its list. Several tests share the file with one gap from MakeGappedFile and vary what counts
 * as missing.
 */
#include "quotes/ui/CQuoteFileAuditSettingsDialog.h"
#include "quotes/ui/CQuoteFileAuditWindow.h"
#include "quotes/ui/CQuotesWindow.h"

#include "tests/quotes/QuoteEditorFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"

#include "quotes/CHolidaysDB.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vexil::test {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Adds the windows to the quote editor fixture. The quotes window is registered as well, because
// opening a finding brings up the editor.
class AuditWindowTest : public QuoteEditorTest
{
protected:
    void SetUp() override
    {
        QuoteEditorTest::SetUp();
        EnsureApplication();
        CQuoteFileAuditWindow::Register();
        CQuotesWindow::Register();
    }
    void TearDown() override
    {
        // Closing only schedules the windows for deletion; the flush removes them before the base
        // class takes away the database they use.
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QuoteEditorTest::TearDown();
    }
    // Weekdays from Monday 3/4 to Thursday 3/14 (the day before today) but Friday 3/8,
    // Monday 3/11 and Tuesday 3/12, around the change to summer time on 3/10.
    void MakeGappedFile()
    {
        // Days count from Monday 3/4, so the file lacks days 4, 7 and 8. Days 5 and 6 are the
        // weekend and are not expected, which makes the gap one run of three missing days.
        MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(1, 10), QuoteLine(2, 10), QuoteLine(3, 10),
                                 QuoteLine(9, 10), QuoteLine(10, 10)});
    }
    // Stores the settings that the next new window starts with; call it before the window is
    // shown. Values not set here keep the auditor's defaults.
    static void WriteSettings(bool missing, bool invalid, const char* holidays)
    {
        CQuoteFileAuditor settings;
        settings.missingDates = missing;
        settings.invalidDates = invalid;
        settings.holidays = BCFString(holidays);
        settings.WriteSettings();
    }
};

// Follows one gap from the first listing through an edit to the editor opened from it.
TEST_F(AuditWindowTest, ListsOneRunOfMissingDaysAndFollowsTheFile)
{
    MakeGappedFile();
    CQuoteFileAuditWindow* window = CQuoteFileAuditWindow::ShowAuditWindowForTicker(Stock("ACME"));
    // The run is shown from its first to its last missing day, 3/8 to 3/12, and the weekend inside
    // does not split it. The number counts only the missing weekdays, hence 3 and not 5.
    const std::string range = BDate::FormatRange(BDate(Day(4)), BDate(Day(8))).ToUTF8();
    EXPECT_EQ((Rows{{range, "Missing Dates (3)"}}), window->GetRowTexts());
    EXPECT_NE(std::string::npos, window->GetStatus().GetText().ToUTF8().find("6 records"));

    // The quote editor fills one of the days: the list follows within a poll.
    CQuotesDBProcessor::AddQuoteLine(Stock("ACME"), QuoteLine(8, 10), mQueue, 0);
    // The line has to be in the file before the loop advances, or the poll would find the old
    // contents.
    Wait();
    mLoop.Advance(0.2);
    // With day 8 filled, days 4 and 7 remain: the run now ends on Monday 3/11 and counts 2.
    const std::string shorter = BDate::FormatRange(BDate(Day(4)), BDate(Day(7))).ToUTF8();
    EXPECT_EQ((Rows{{shorter, "Missing Dates (2)"}}), window->GetRowTexts());

    window->OpenFinding(window->GetFindingsList().GetItems().front());
    CQuotesWindow* editor = CQuotesWindow::FindForTicker(Stock("ACME"));
    ASSERT_NE(nullptr, editor);
    ASSERT_EQ(1, editor->GetSelectedLines().GetCount());
    EXPECT_EQ(Day(3), editor->GetSelectedLines()[0].date);   // the last line before the gap
}

TEST_F(AuditWindowTest, ACleanFileHasOneRowAndNoChecksNone)
{
    MakeFile(Stock("ACME"), {QuoteLine(0, 10), QuoteLine(1, 10), QuoteLine(2, 10), QuoteLine(3, 10),
                             QuoteLine(4, 10), QuoteLine(7, 10), QuoteLine(8, 10), QuoteLine(9, 10),
                             QuoteLine(10, 10)});
    CQuoteFileAuditWindow* window = CQuoteFileAuditWindow::ShowAuditWindowForTicker(Stock("ACME"));
    EXPECT_EQ((Rows{{"", "No errors were found"}}), window->GetRowTexts());
    // The window is closed and deleted so that the next call creates a new one, which reads the
    // settings written below.
    window->GetWindowRef()->close();
    FlushDeferredDeletes();

    WriteSettings(false, false, "");
    window = CQuoteFileAuditWindow::ShowAuditWindowForTicker(Stock("ACME"));
    // With the checks off there is no row at all, not even the one for a file without errors,
    // since nothing was examined. The status still gives the 9 records.
    EXPECT_TRUE(window->GetRowTexts().empty());
    EXPECT_NE(std::string::npos, window->GetStatus().GetText().ToUTF8().find("9 records"));

    // The open window is used again for the other ticker, so the old pointer stays good and shows
    // the new status.
    CQuoteFileAuditWindow::ShowAuditWindowForTicker(Stock("NONE"));
    EXPECT_TRUE(window->GetRowTexts().empty());
    EXPECT_EQ("Ticker not found.", window->GetStatus().GetText().ToUTF8());
}

TEST_F(AuditWindowTest, NoneInTheSettingsSheetStoresNoHolidayFile)
{
    MakeGappedFile();
    // Names a holiday file that this test does not add to the database. The window keeps the
    // stored name until the sheet is confirmed.
    WriteSettings(true, true, "Old Calendar");
    CQuoteFileAuditWindow* window = CQuoteFileAuditWindow::ShowAuditWindowForTicker(Stock("ACME"));
    EXPECT_EQ("Old Calendar", window->GetAuditor().holidays.ToUTF8());
    window->EditSettings();
    auto* sheet = dynamic_cast<CQuoteFileAuditSettingsDialog*>(window->GetChildSheet());
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(1, sheet->GetHolidayPopup().GetSelectedItem());   // "None": the old one is gone
    for (int32_t i = 0; i < 4; ++i)
    {
        sheet->GetCheckBox(i).SetValue(0, true);
        // Setting the value does not by itself run the dialog's own handling, so the hit is
        // reported as a click would do it.
        sheet->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                     sheet->GetCheckBox(i).GetControlRef());
    }
    // An audit without any check is not accepted: OK stays off until at least one box is ticked.
    EXPECT_FALSE(sheet->GetOKButton().IsActive());
    sheet->GetCheckBox(0).SetValue(1, true);
    sheet->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                 sheet->GetCheckBox(0).GetControlRef());
    EXPECT_TRUE(sheet->GetOKButton().IsActive());
    HICommand ok;
    ok.commandID = kHICommandOK;
    sheet->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), ok);
    FlushDeferredDeletes();
    EXPECT_EQ("", window->GetAuditor().holidays.ToUTF8());
    // Just the first box was ticked again, so the check for invalid dates, on at the start, is now
    // off.
    EXPECT_FALSE(window->GetAuditor().invalidDates);
    CQuoteFileAuditor stored;
    // A preset text, so that the check below can tell a value that ReadSettings stored from one it
    // left alone.
    stored.holidays = BCFString("unchanged");
    stored.ReadSettings();
    EXPECT_EQ("", stored.holidays.ToUTF8());
}

TEST_F(AuditWindowTest, TheSettingsButtonOpensTheSheetAndAnotherHolidayFileChangesTheFindings)
{
    MakeGappedFile();
    CHolidaysDBRec spring;
    spring.name = BCFString("Spring");
    // The same three days that the file lacks, so this calendar accounts for the whole gap.
    for (const int32_t day : {4, 7, 8})
        spring.holidays.Insert(CHoliday(BDate(Day(day)), "Closed"));
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(spring, false, nullptr, nullptr);
    WriteSettings(true, true, "");
    CQuoteFileAuditWindow* window = CQuoteFileAuditWindow::ShowAuditWindowForTicker(Stock("ACME"));
    QWidget* form = window->GetWindowRef();
    const std::string range = BDate::FormatRange(BDate(Day(4)), BDate(Day(8))).ToUTF8();
    // Before the calendar is chosen the days count as missing; this makes the change at the end
    // meaningful.
    ASSERT_EQ((Rows{{range, "Missing Dates (3)"}}), window->GetRowTexts());

    auto* settings = form->findChild<QPushButton*>(QStringLiteral("settingsButton"));
    ASSERT_NE(nullptr, settings);
    QTest::mouseClick(settings, Qt::LeftButton);
    auto* sheet = dynamic_cast<CQuoteFileAuditSettingsDialog*>(window->GetChildSheet());
    ASSERT_NE(nullptr, sheet);
    QWidget* sheetForm = sheet->GetWindowRef();
    SaveWidgetPicture(form, Environment().ArtefactFile("audit-window.png"));
    SaveWidgetPicture(sheetForm, Environment().ArtefactFile("audit-settings-sheet.png"));

    // The user steps the holiday pop-up down to "Spring" with the arrow key.
    auto* holidays = sheetForm->findChild<QComboBox*>(QStringLiteral("holidays"));
    ASSERT_NE(nullptr, holidays);
    const int target = holidays->findText(QStringLiteral("Spring"));
    // findText gives -1 for an absent entry, which fails here. The target must also lie below the
    // current entry, because the loop only steps down.
    ASSERT_GT(target, holidays->currentIndex());
    while (holidays->currentIndex() < target)
        QTest::keyClick(holidays, Qt::Key_Down);
    QTest::mouseClick(sheetForm->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    // Lets the sheet finish closing and hand its settings to the window before the window is
    // examined.
    QCoreApplication::processEvents();
    FlushDeferredDeletes();

    EXPECT_EQ("Spring", window->GetAuditor().holidays.ToUTF8());
    EXPECT_EQ((Rows{{"", "No errors were found"}}), window->GetRowTexts());   // the gap is all holidays
}

// The file exists under type 2 only, and the window starts without a ticker. Typing the symbol
// alone has to find that type and set the pop-up to match.
TEST_F(AuditWindowTest, ATypedTickerTakesTheTypeItIsListedUnder)
{
    MakeFile(Ticker("FUNDX", 2), {QuoteLine(0, 10)});
    CQuoteFileAuditWindow* window = CQuoteFileAuditWindow::ShowAuditWindow();
    EXPECT_EQ("No ticker specified.", window->GetStatus().GetText().ToUTF8());
    window->GetTickerField().SetText(BCFString("FUNDX"), true);
    window->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                  window->GetTickerField().GetControlRef());
    EXPECT_EQ(2, window->GetTypePopup().GetSelectedItem());
    EXPECT_TRUE(window->GetAuditor().ticker == Ticker("FUNDX", 2));
    EXPECT_NE(std::string::npos, window->GetStatus().GetText().ToUTF8().find("1 record"));
}

} // namespace
} // namespace vexil::test
