#include "textimport/ui/CUTIProgressWindow.h"

#include "foundation/BDateLimits.h"
#include "foundation/BUPrefs.h"
#include "quotes/QFileReadHandle.h"
#include "tests/textimport/ui/ImportWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FormFitTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/WindowStateTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "textimport/UTIJobStates.h"
#include "textimport/ui/CUTICreateTickerDialog.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "ui/BCarbonEvent.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <string>

namespace vexil::test {
namespace {

class ProgressWindowTest : public ImportWindowTest
{
protected:
    // A job halted in state, and its progress window after the first poll.
    CUTIProgressWindow* OpenHalted(const std::string& text, const CUTISettingsRec& settings, int32_t state)
    {
        mJob = Enqueue(text, settings);
        EXPECT_TRUE(WaitForState(state)) << state;
        auto* window = new CUTIProgressWindow(mJob);
        Tick();
        return window;
    }
    static void Type(CUTIProgressWindow* window, int id, const char* text)
    {
        Control<QLineEdit>(window, id)->setText(QString::fromUtf8(text));
    }
    static QString Label(CUTIProgressWindow* window, int id) { return Control<QLabel>(window, id)->text(); }

    int32_t mJob = 0;
};

TEST_F(ProgressWindowTest, HaltHeightsAndSkippedLineGoesOn)
{
    CUTISettingsRec s = Settings();
    s.errorAction = 1;
    CUTIProgressWindow* window = OpenHalted("AAA,bad,1\nAAA,03/04/2024,1,2,0.5,1.5,100\n", s, kUTIStateHaltError);
    EXPECT_EQ(window->GetWindowState(), kUTIDocHalted);
    EXPECT_EQ(window->GetWindowRef()->height(), 152);
    EXPECT_TRUE(Label(window, 10600).startsWith("Line 1 will be skipped:\nAAA,bad,1"));
    Press(window, "ok");
    EXPECT_FALSE(Finish(mJob).report.ToUTF8().empty());
    EXPECT_EQ(Lines("AAA").size(), 1u);
}

TEST_F(ProgressWindowTest, UnknownTickerSkippedFromTheSavedChoice)
{
    BUPrefs::SaveLong(BCFString("UTIProgressWindowNewTickerRadio"), 2);
    CUTISettingsRec s = Settings();
    s.newSymbolAction = 2;
    CUTIProgressWindow* window = OpenHalted("ZZZ,03/04/2024,1,2,0.5,1.5,100\n", s, kUTIStateHaltNewSymbol);
    EXPECT_EQ(window->GetWindowRef()->height(), 175);
    EXPECT_TRUE(Control<QWidget>(window, 1700)->findChildren<QRadioButton*>()[1]->isChecked());
    Press(window, "ok");
    EXPECT_EQ(window->GetChildSheet(), nullptr);
    Finish(mJob);
    EXPECT_TRUE(Merges().empty());
}

TEST_F(ProgressWindowTest, CreateTickerSheetAnswersWithItsRecord)
{
    CUTISettingsRec s = Settings();
    s.newSymbolAction = 2;
    s.fields = {2, 4, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0};   // with a name column, no type column
    CUTIProgressWindow* window =
        OpenHalted("ZZZ,Zeta Corp,03/04/2024,1,2,0.5,1.5,100\n", s, kUTIStateHaltNewSymbol);
    const auto radios = Control<QWidget>(window, 1700)->findChildren<QRadioButton*>();
    radios[0]->setChecked(true);
    EXPECT_EQ(radios[0]->text(), "Create a new quote file for ticker symbol \"ZZZ\"");
    Press(window, "ok");
    auto* sheet = dynamic_cast<CUTICreateTickerDialog*>(window->GetChildSheet());
    ASSERT_NE(sheet, nullptr);
    // Nothing fixed the type: the user chooses it.
    ASSERT_FALSE(Control<QComboBox>(sheet, 1001)->isHidden());
    EXPECT_EQ(Control<QLineEdit>(sheet, 1100)->text(), "Zeta Corp");
    Control<QLineEdit>(sheet, 1100)->setText("Zeta Holdings");
    Control<QComboBox>(sheet, 1001)->setCurrentIndex(2);
    Press(sheet, "ok");
    Finish(mJob);
    QFileReadHandle file(Ticker("ZZZ", 3));
    EXPECT_EQ(file->spec.GetName().ToUTF8(), "Zeta Holdings");
    EXPECT_EQ(file->spec.decimalPlaces, kDefaultDecimalPlaces);
    EXPECT_EQ(Lines("ZZZ", 3).size(), 1u);
    int32_t choice = 0;
    BUPrefs::LoadLong(BCFString("UTIProgressWindowNewTickerRadio"), choice);
    EXPECT_EQ(choice, 1);
}

TEST_F(ProgressWindowTest, MissingTickerRefusesAnEmptyOneAndKnownTickerSelectsItsType)
{
    Import("BBB,03/01/2024,1,2,0.5,1.5,100\n", Settings());
    CUTISettingsRec s = Settings();
    s.errorAction = 1;
    s.fields = {6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0, 0};
    CUTIProgressWindow* window = OpenHalted("03/04/2024,1,2,0.5,1.5,100\n", s, kUTIStateHaltNeedTicker);
    // The layout's height, grown by as much as the texts above the question need
    // beyond their places (the detail ends at 120 when nothing wraps).
    EXPECT_EQ(window->GetWindowRef()->height(), 164 + Control<QLabel>(window, 10600)->geometry().bottom() + 1 - 120);
    EXPECT_EQ(Control<QLineEdit>(window, 1901)->text(), "QUOTES");   // proposed from the file name
    Type(window, 1901, "");
    Press(window, "ok");
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
    EXPECT_EQ(Queue().GetState(), kUTIStateHaltNeedTicker);

    Control<QComboBox>(window, 1903)->setCurrentIndex(3);
    Type(window, 1901, "BBB");
    window->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                  Control<QLineEdit>(window, 1901));
    EXPECT_EQ(Control<QComboBox>(window, 1903)->currentIndex(), 0);   // Stock, item 1
    Press(window, "ok");
    Finish(mJob);
    EXPECT_EQ(Lines("BBB").size(), 2u);
}

TEST_F(ProgressWindowTest, MissingDateRefusesAnUnreadableOne)
{
    CUTISettingsRec s = Settings();
    s.errorAction = 1;
    s.fields = {2, 0, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0};
    CUTIProgressWindow* window = OpenHalted("AAA,x,1,2,0.5,1.5,100\n", s, kUTIStateHaltNeedDate);
    EXPECT_EQ(window->GetWindowRef()->height(), 164);
    Type(window, 1801, "13/45/x");
    Press(window, "ok");
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
    Type(window, 1801, "03/04/2024");
    Press(window, "ok");
    Finish(mJob);
    ASSERT_EQ(Lines("AAA").size(), 1u);
}

// A date past the last one a quote line can hold is named in the date alert and the
// import waits on; the last date itself is taken for the line.
TEST_F(ProgressWindowTest, MissingDateRefusesOnePastTheLastKept)
{
    CUTISettingsRec s = Settings();
    s.errorAction = 1;
    s.fields = {2, 0, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0};
    CUTIProgressWindow* window = OpenHalted("AAA,x,1,2,0.5,1.5,100\n", s, kUTIStateHaltNeedDate);
    for (const char* typed : {"6/15/2050", "1/1/2100"})
    {
        SCOPED_TRACE(typed);
        const size_t alerts = mAlerts.GetAlerts().size();
        auto* date = Control<QLineEdit>(window, 1801);
        date->selectAll();
        QTest::keyClicks(date, QString::fromLatin1(typed));
        Press(window, "ok");
        ASSERT_EQ(mAlerts.GetAlerts().size(), alerts + 1);
        EXPECT_NE(mAlerts.GetAlerts().back().message.ToUTF8().find(typed), std::string::npos);
        EXPECT_EQ(Queue().GetState(), kUTIStateHaltNeedDate);
    }
    EXPECT_EQ(mAlerts.GetBeepCount(), 0);
    Type(window, 1801, "12/31/39");
    Press(window, "ok");
    Finish(mJob);
    ASSERT_EQ(Lines("AAA").size(), 1u);
    EXPECT_EQ(Lines("AAA")[0].date, vexil::kLastTypableDate.GetSeconds());
}

// Each halt's panel as the user sees it: every text whole, nothing over another, the
// long line of the file included; then the results of the import, every report line
// whole in its view.
TEST_F(ProgressWindowTest, HaltPanelsAndTheReportShowTheirTextsWhole)
{
    const std::string longLine =
        "AAA,bad,1,2,0.5,1.5,100,a note the file carries at the end of its line that runs on and on";
    struct Case
    {
        const char* picture;
        std::string text;
        int32_t state;
        decltype(CUTISettingsRec::fields) fields;
        int16_t newSymbolAction;
    };
    const decltype(CUTISettingsRec::fields) normal = Settings().fields;
    const Case cases[] = {
        {"bad-line", longLine + "\n", kUTIStateHaltError, normal, 1},
        {"ask-new-ticker", "ZZZZZZZZZZZZZZZZZ,03/04/2024,1,2,0.5,1.5,100,a long note the line ends with\n",
         kUTIStateHaltNewSymbol, normal, 2},
        {"ask-ticker", "03/04/2024,1,2,0.5,1.5,100\n", kUTIStateHaltNeedTicker, {6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0, 0}, 1},
        {"ask-date", "AAA,x,1,2,0.5,1.5,100\n", kUTIStateHaltNeedDate, {2, 0, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.picture);
        CUTISettingsRec s = Settings();
        s.errorAction = 1;
        s.newSymbolAction = c.newSymbolAction;
        s.fields = c.fields;
        CUTIProgressWindow* window = OpenHalted(c.text, s, c.state);
        QWidget* platform = window->GetWindowRef();
        platform->show();
        QCoreApplication::processEvents();
        SaveWidgetPicture(platform, Environment().ArtefactFile(std::string("import-halt-") + c.picture + ".png"));
        for (const std::string& fault : FindFormFaults(platform))
            ADD_FAILURE() << fault;
        // The wrapped detail needs no more room than its label has.
        auto* detail = Control<QLabel>(window, 10600);
        EXPECT_LE(detail->heightForWidth(detail->width()), detail->height()) << detail->text().toStdString();
        if (c.state != kUTIStateHaltError)
        {
            Queue().CancelJob(mJob);
            ASSERT_TRUE(PollUntil([&] { return CUTIProgressWindow::FindForJob(mJob) == nullptr; }));
            continue;
        }
        // Skip the bad line: the results follow in the same window.
        Press(window, "ok");
        ASSERT_TRUE(PollUntil([&] { return CUTIResultsWindow::FindForJob(mJob) != nullptr; }));
        CUTIResultsWindow* results = CUTIResultsWindow::FindForJob(mJob);
        QCoreApplication::processEvents();
        auto* report = results->GetWindowRef()->findChild<QPlainTextEdit*>();
        ASSERT_NE(report, nullptr);
        SaveWidgetPicture(results->GetWindowRef(), Environment().ArtefactFile("import-report-long-line.png"));
        // Every row the view lays a report line out in fits its width.
        const qreal room = report->viewport()->width() - 2 * report->document()->documentMargin();
        int rows = 0;
        for (QTextBlock block = report->document()->begin(); block.isValid(); block = block.next())
            for (int i = 0; block.layout() != nullptr && i < block.layout()->lineCount(); ++i, ++rows)
                EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), room) << block.text().toStdString();
        EXPECT_GT(rows, report->document()->blockCount());   // the long line took more than one
        EXPECT_FALSE(report->horizontalScrollBar()->isVisible());
        BWindowController::DisposeWindow(results->GetWindowRef());
        FlushDeferredDeletes();
    }
}

TEST_F(ProgressWindowTest, ImportingThenTheSameWindowBecomesTheResults)
{
    CloseGate();
    mJob = Enqueue("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    ASSERT_TRUE(WaitForState(kUTIStateImporting));
    auto* window = new CUTIProgressWindow(mJob);
    Tick();
    EXPECT_EQ(window->GetWindowRef()->height(), 81);
    WindowRef platform = window->GetWindowRef();
    // A user can size the window only once the window manager has framed it.
    if (vexil::test::IsDesktopRun())
        vexil::test::WaitForFrame(platform);
    platform->setGeometry(100, 40, 700, 81);

    mGateOpen = true;
    ASSERT_TRUE(PollUntil([&] { return CUTIResultsWindow::FindForJob(mJob) != nullptr; }));
    CUTIResultsWindow* results = CUTIResultsWindow::FindForJob(mJob);
    EXPECT_EQ(results->GetWindowRef(), platform);
    EXPECT_EQ(CUTIProgressWindow::FindForJob(mJob), nullptr);
    EXPECT_EQ(platform->geometry().width(), kUTIResultsWidth);
    EXPECT_EQ(platform->geometry().x(), 14);
    EXPECT_NE(results->GetReportText().ToUTF8().find("1 line was successfully imported."), std::string::npos);
}

// An import that ends before the window manager has framed its progress window: the
// results take the window at their own content width, the frame still to come around it.
TEST_F(ProgressWindowTest, ImportEndingBeforeTheFrameKeepsTheResultsWidth)
{
    CloseGate();
    mJob = Enqueue("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    ASSERT_TRUE(WaitForState(kUTIStateImporting));
    auto* window = new CUTIProgressWindow(mJob);
    WindowRef platform = window->GetWindowRef();
    mGateOpen = true;
    ASSERT_TRUE(WaitFor([&] { return Queue().CompletedJobExists(mJob); }));
    // The poll, with no window-system event handled since the window showed.
    mLoop.Advance(0.1);
    ASSERT_NE(CUTIResultsWindow::FindForJob(mJob), nullptr);
    EXPECT_EQ(CUTIResultsWindow::FindForJob(mJob)->GetWindowRef(), platform);
    if (vexil::test::IsDesktopRun())
        vexil::test::WaitForFrame(platform);
    QCoreApplication::processEvents();
    EXPECT_EQ(platform->width(), kUTIResultsWidth);
    SaveWidgetPicture(platform, Environment().ArtefactFile("import-results-before-frame.png"));
}

TEST_F(ProgressWindowTest, JobWaitingPausedClosesTheWindowAtTheFirstPoll)
{
    Queue().SetPaused(true);
    mJob = Enqueue("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    ASSERT_TRUE(WaitForState(kUTIStatePaused));
    new CUTIProgressWindow(mJob);
    ASSERT_NE(CUTIProgressWindow::FindForJob(mJob), nullptr);
    Tick();
    EXPECT_EQ(CUTIProgressWindow::FindForJob(mJob), nullptr);
}

// The halted import's window under a window manager.
class ProgressWindowDesktopTest : public ProgressWindowTest
{
protected:
    void SetUp() override
    {
        ProgressWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    }
};

// An import stopped to ask about a new ticker, answered with a new quote file: its
// Create Quote File sheet hangs on the window and stays above it when the window is
// clicked, and once the sheet is cancelled the window answers again.
TEST_F(ProgressWindowDesktopTest, TheCreateQuoteFileSheetStaysAboveTheClickedWindow)
{
    CUTISettingsRec s = Settings();
    s.newSymbolAction = 2;
    CUTIProgressWindow* window = OpenHalted("ZZZ,03/04/2024,1,2,0.5,1.5,100\n", s, kUTIStateHaltNewSymbol);
    QWidget* top = window->GetWindowRef();
    WaitForFrame(top);
    ASSERT_TRUE(BringToFront(top));
    Control<QWidget>(window, 1700)->findChildren<QRadioButton*>()[0]->setChecked(true);
    auto* ok = top->findChild<QPushButton*>("ok");
    ASSERT_NE(ok, nullptr);
    XClick(ok->mapToGlobal(ok->rect().center()));
    ASSERT_WAIT(window->GetChildSheet() != nullptr);
    QWidget* sheet = window->GetChildSheet()->GetWindowRef();
    WaitForFrame(sheet);
    EXPECT_EQ(TransientFor(sheet), desktop_detail::WindowId(top));
    ExpectSheetAboveItsWindowAfterAClick(sheet, "the Create Quote File sheet");
    SaveScreenPicture(Environment().ArtefactFile("import-create-quote-file-after-a-click-desktop.png"));

    auto* cancel = sheet->findChild<QPushButton*>("cancel");
    ASSERT_NE(cancel, nullptr);
    XClick(cancel->mapToGlobal(cancel->rect().center()));
    ASSERT_WAIT(window->GetChildSheet() == nullptr);
    // The question is asked again; skipping the ticker ends the import.
    ASSERT_TRUE(BringToFront(top));
    Control<QWidget>(window, 1700)->findChildren<QRadioButton*>()[1]->setChecked(true);
    XClick(ok->mapToGlobal(ok->rect().center()));
    EXPECT_WAIT(Queue().GetState() != kUTIStateHaltNewSymbol);
}

} // namespace
} // namespace vexil::test
