// The upgrade wizard offscreen: its pages in order, the overwrite choice, locating
// the old application with a scripted file dialog, the categories, the run, cancel.

#include "foundation/EventTarget.h"
#include "foundation/MPDuration.h"
#include "foundation/ProcessContext.h"
#include "quotes/CQuotesDBProcessor.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FormFitTestSupport.h"
#include "tests/ui/OffscreenScreenTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "tests/upgrade/UpgradeFixture.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/NavDialogScript.h"
#include "ui/QtEventTarget.h"
#include "upgrade/ui/CUpgradeWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace vexil::test {
namespace {

class CRVNRecorder : public EventHandler
{
public:
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetClass() == kEventClassVexil)
            kinds.push_back(event.GetKind());
        else
            commands.push_back(event.GetClass());
        return kEventNotHandledErr;
    }
    int32_t Count(uint32_t kind) const { return int32_t(std::count(kinds.begin(), kinds.end(), kind)); }
    std::vector<uint32_t> kinds;
    std::vector<OSType> commands;
};

class UpgradeWindowTest : public UpgradeTest
{
protected:
    void SetUp() override
    {
        UpgradeTest::SetUp();
        EnsureApplication();
        RegisterFrameworkNibs();
        GetApplicationEventTarget().InstallHandler(&mEvents);
    }
    void TearDown() override
    {
        // A run held by a failed test goes on, so that its window can close.
        mGate.Release();
        BWindowController::CloseAllWindows();
        Pump();
        GetApplicationEventTarget().RemoveHandler(&mEvents);
        UpgradeTest::TearDown();
    }
    static void Pump()
    {
        QCoreApplication::processEvents();
        FlushDeferredDeletes();
    }
    CUpgradeWindow& Open()
    {
        mWindow = CUpgradeWindow::ShowUpgradeWindow();
        return *mWindow;
    }
    QWidget* Top() { return mWindow->GetWindowRef(); }
    template <class W>
    W* Child(const char* name)
    {
        auto* w = Top()->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string ButtonTitle() { return Child<QPushButton>("defaultButton")->text().toStdString(); }
    bool DefaultEnabled() { return Child<QPushButton>("defaultButton")->isEnabled(); }
    std::string Shown() { return Child<QPlainTextEdit>("explanation")->toPlainText().toStdString(); }
    void Next()
    {
        HICommand c;
        c.commandID = kUpgradeNextCommand;
        mWindow->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), c);
        Pump();
    }
    // Welcome, overwrite, locate, then the scripted choice of the old application.
    void ChooseApplication(const std::filesystem::path& app)
    {
        Next();
        Next();
        EXPECT_EQ(ButtonTitle(), "Locate");
        mScript.QueueChoose(kNavUserActionChoose, {app});
        Next();
        mScript.Deliver();
        Pump();
    }
    void Click(const char* button)
    {
        QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton);
        Pump();
    }
    // Polls the run with real time until done says so.
    template <class Done>
    bool PollRun(Done done)
    {
        for (int i = 0; i < 4000; ++i)
        {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            mLoop.Advance(1.0 / 15.0);
            Pump();
        }
        return false;
    }
    // Polls the run until the default button reads "Continue".
    bool FinishRun()
    {
        return PollRun([&] { return ButtonTitle() == "Continue"; });
    }

    // The wizard shows the pictures the application ships.
    ScopedBuiltResources mResources;
    CRVNRecorder mEvents;
    NavDialogScript mScript;
    CUpgradeWindow* mWindow = nullptr;
};

TEST_F(UpgradeWindowTest, PagesInOrderAndTheReport)
{
    MakeOldTree();
    CUpgradeWindow& window = Open();
    EXPECT_EQ(window.GetStep(), kUpgradeStepWelcome);
    EXPECT_EQ(window.GetStepIcon(kUpgradeStepWelcome), "status_blue");
    ASSERT_TRUE(mResources.Found());
    EXPECT_FALSE(Child<QLabel>("osxImage")->pixmap().isNull());
    // The current step's mark differs from the marks of the steps not yet begun.
    const QImage current = Child<QLabel>("icon1520")->pixmap().toImage();
    const QImage later = Child<QLabel>("icon1525")->pixmap().toImage();
    EXPECT_FALSE(current.isNull());
    EXPECT_FALSE(later.isNull());
    EXPECT_NE(current, later);
    EXPECT_EQ(later, Child<QLabel>("icon1524")->pixmap().toImage());
    EXPECT_EQ(Shown().rfind("Welcome to the Vexil Classic Database Updater.", 0), 0u);
    EXPECT_EQ(Child<QLabel>("pageTitle")->text().toStdString(), "Introduction");
    Next();
    // The heading follows the step.
    EXPECT_EQ(Child<QLabel>("pageTitle")->text().toStdString(), "Overwrite");
    // An empty database: no choice, the location notice.
    EXPECT_FALSE(Child<QWidget>("Overwrite")->isVisible());
    // The data folder and the preferences file by the paths a user can look up.
    const ProcessContext& context = ProcessContext::Current();
    EXPECT_NE(Shown().find("    " + context.GetApplicationDataFolder().string()), std::string::npos) << Shown();
    EXPECT_NE(Shown().find("    " + (context.GetConfigHome() / kPreferencesFileName).string()), std::string::npos);
    EXPECT_EQ(Shown().find('$'), std::string::npos);
    SaveWidgetPicture(Top(), Environment().ArtefactFile("upgrade-data-folder.png"));
    Next();
    EXPECT_EQ(window.GetStepIcon(kUpgradeStepOverwrite), "checkmark_gray");
    EXPECT_EQ(ButtonTitle(), "Locate");
    mScript.QueueChoose(kNavUserActionChoose, {mApp});
    Next();
    mScript.Deliver();
    Pump();
    ASSERT_EQ(window.GetStep(), kUpgradeStepCategories);
    EXPECT_EQ(Child<QLabel>("pageTitle")->text().toStdString(), "Categories");
    EXPECT_EQ(ButtonTitle(), "Upgrade");
    EXPECT_TRUE(Child<QCheckBox>("category1700")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>("category1709")->isChecked());
    // Without the Vosk folder its three categories are dimmed; the others are offered.
    EXPECT_TRUE(Child<QCheckBox>("category1701")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>("category1720")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>("category1720")->isChecked());
    Next();
    EXPECT_FALSE(DefaultEnabled());
    ASSERT_TRUE(FinishRun());
    EXPECT_TRUE(DefaultEnabled());
    EXPECT_FALSE(Child<QPushButton>("cancelButton")->isEnabled());
    EXPECT_EQ(mEvents.Count(kUpgradeDoneEvent), 1);
    EXPECT_EQ(window.GetRequest().overwrite, 1);
    Next();
    EXPECT_EQ(ButtonTitle(), "Close");
    EXPECT_EQ(Child<QLabel>("pageTitle")->text().toStdString(), "Upgrade Report");
    EXPECT_EQ(Shown().rfind("The upgrading process is complete.", 0), 0u) << Shown();
    EXPECT_NE(Shown().find("6 files were successfully upgraded."), std::string::npos) << Shown();
    SaveWidgetPicture(Top(), Environment().ArtefactFile("upgrade-report.png"));
    Next();
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kUpgradeWindowKind), nullptr);
    EXPECT_EQ(mEvents.Count(kUpgradeDoneEvent), 2);
}

// A user's walk through every step, each reached by a click on the default button,
// on a small screen and a wide one: the window lies on the screen, the heading names
// the step, every control shows whole and clear of the others, and the explanation's
// text ends above the step's own controls.
class UpgradeWindowWalkTest : public UpgradeWindowTest, public testing::WithParamInterface<OffscreenScreen>
{
protected:
    void ExpectStepShown(const std::string& heading, const std::string& picture)
    {
        SCOPED_TRACE(heading);
        // The step may have resized the window: its frame is read once the window
        // manager has answered.
        WaitForWindowManager(Top());
        SaveWidgetPicture(Top(), Environment().ArtefactFile("upgrade-walk-" + OffscreenScreenName({GetParam(), 0}) +
                                                            "-" + picture + ".png"));
        EXPECT_EQ(Child<QLabel>("pageTitle")->text().toStdString(), heading);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(available.contains(Top()->frameGeometry()));
        for (const std::string& fault : FindFormFaults(Top()))
            ADD_FAILURE() << fault;
        auto* text = Child<QPlainTextEdit>("explanation");
        QTextCursor end(text->document());
        end.movePosition(QTextCursor::End);
        const int textBottom = text->viewport()->mapTo(Top(), text->cursorRect(end).bottomLeft()).y();
        for (const char* name : {"Overwrite", "Categories", "Progress"})
        {
            const QWidget* pane = Child<QWidget>(name);
            if (pane->isVisible())
            {
                EXPECT_LT(textBottom, pane->geometry().top()) << name;
            }
        }
    }
};

TEST_P(UpgradeWindowWalkTest, EveryStepShowsWhole)
{
    if (!RunHereOrOnScreen(GetParam()))
        return;
    MakeOldTree();
    // A database with a document in it: the overwrite step offers its choice.
    CreateCurrentQuoteFile("BETA");
    CUpgradeWindow& window = Open();
    Pump();
    ExpectStepShown("Introduction", "1-introduction");
    Click("defaultButton");
    ASSERT_EQ(window.GetStep(), kUpgradeStepOverwrite);
    EXPECT_TRUE(Child<QWidget>("Overwrite")->isVisible());
    ExpectStepShown("Overwrite", "2-overwrite");
    Click("defaultButton");
    ASSERT_EQ(window.GetStep(), kUpgradeStepLocate);
    EXPECT_EQ(ButtonTitle(), "Locate");
    ExpectStepShown("Locate", "3-locate");
    mScript.QueueChoose(kNavUserActionChoose, {mApp});
    Click("defaultButton");
    mScript.Deliver();
    Pump();
    ASSERT_EQ(window.GetStep(), kUpgradeStepCategories);
    ExpectStepShown("Categories", "4-categories");
    Click("defaultButton");
    ASSERT_EQ(window.GetStep(), kUpgradeStepRun);
    ExpectStepShown("Upgrade", "5-upgrade");
    ASSERT_TRUE(FinishRun());
    ExpectStepShown("Upgrade", "6-upgraded");
    Click("defaultButton");
    ASSERT_EQ(window.GetStep(), kUpgradeStepReport);
    ExpectStepShown("Upgrade Report", "7-report");
    Click("defaultButton");
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kUpgradeWindowKind), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, UpgradeWindowWalkTest,
                         testing::Values(OffscreenScreen{800, 800}, OffscreenScreen{1280, 800}), OffscreenScreenName);

TEST_F(UpgradeWindowTest, KeepingCurrentDocumentsSendsOverwriteZero)
{
    MakeOldTree();
    CreateCurrentQuoteFile("BETA");

    CUpgradeWindow& window = Open();
    Next();
    EXPECT_TRUE(Child<QWidget>("Overwrite")->isVisible());
    EXPECT_TRUE(Child<QRadioButton>("overwriteRadio")->isChecked());
    EXPECT_NE(Shown().find("will be overwritten"), std::string::npos);
    Child<QRadioButton>("keepRadio")->click();
    Pump();
    EXPECT_NE(Shown().find("will be preserved"), std::string::npos) << Shown();
    Next();
    EXPECT_EQ(window.GetRequest().overwrite, 0);
}

TEST_F(UpgradeWindowTest, MissingDataFolderAlertsAndStays)
{
    const auto stray = Environment().Root() / "elsewhere" / "app";
    WriteBytes(stray, {0});
    CUpgradeWindow& window = Open();
    ChooseApplication(stray);
    EXPECT_EQ(window.GetStep(), kUpgradeStepLocate);
    EXPECT_TRUE(window.IsSheetPending());
}

TEST_F(UpgradeWindowTest, UncheckingEverythingDimsUpgrade)
{
    MakeOldTree();
    CUpgradeWindow& window = Open();
    ChooseApplication(mApp);
    ASSERT_EQ(window.GetStep(), kUpgradeStepCategories);
    for (const char* name : {"category1700", "category1701", "category1702", "category1703", "category1704",
                             "category1705", "category1706", "category1707", "category1708", "category1709"})
    {
        EXPECT_TRUE(DefaultEnabled());
        Child<QCheckBox>(name)->click();
        Pump();
    }
    EXPECT_FALSE(DefaultEnabled());
    Child<QCheckBox>("category1707")->click();
    Pump();
    EXPECT_TRUE(DefaultEnabled());
}

// Cancel clicked while the run holds at a known file: the run ends at the next file
// with the partial report; clicked during the last file, the run has nothing left to
// skip and its report says it is complete. The old tree's files are begun in this order:
// holidays, mapping, ACME, BETA (no lines, so not counted as upgraded), then the
// preferences file for the text import formats and again for the preferences.
struct CancelCase
{
    const char* name;
    bool withPreferences;   // the old preferences file and its category
    int heldAt;
    std::vector<std::string> report;   // its paragraphs in order, the first at its start
};

void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpgradeWindowCancelTest : public UpgradeWindowTest, public testing::WithParamInterface<CancelCase>
{
};

TEST_P(UpgradeWindowCancelTest, CancelDuringTheRunGivesATruthfulReport)
{
    const CancelCase& c = GetParam();
    MakeOldTree();
    if (!c.withPreferences)
        std::filesystem::remove(Prefs() / "Vexil™ Preferences");
    CUpgradeWindow& window = Open();
    ChooseApplication(mApp);
    ASSERT_EQ(window.GetStep(), kUpgradeStepCategories);
    if (!c.withPreferences)
    {
        Child<QCheckBox>("category1709")->click();
        Pump();
    }
    window.GetUpgradeTask().SetFileObserver(mGate.HoldAt(c.heldAt));
    Click("defaultButton");
    ASSERT_EQ(window.GetStep(), kUpgradeStepRun);
    ASSERT_TRUE(PollRun([&] { return mGate.Held(); }));
    ASSERT_TRUE(Child<QPushButton>("cancelButton")->isEnabled());
    Click("cancelButton");
    mGate.Release();
    ASSERT_TRUE(FinishRun());
    EXPECT_EQ(window.GetStep(), kUpgradeStepRun);
    Click("defaultButton");
    size_t at = 0;
    for (const std::string& paragraph : c.report)
    {
        const size_t found = Shown().find(paragraph, at);
        EXPECT_TRUE(found != std::string::npos && (at != 0 || found == 0)) << paragraph << "\n" << Shown();
        at = found == std::string::npos ? at : found + paragraph.size();
    }
}

const char* const kPartial = "The upgrading process was partially completed.  A user-cancel was detected.";
const char* const kComplete = "The upgrading process is complete.";

INSTANTIATE_TEST_SUITE_P(
    HeldFiles, UpgradeWindowCancelTest,
    testing::Values(
        CancelCase{"FirstFile", true, 1,
                   {kPartial, "1 file was successfully upgraded.",
                    "5 files were skipped because the user cancelled prior to completion."}},
        CancelCase{"LastFile", true, 6, {kComplete, "6 files were successfully upgraded.", "No errors were encountered."}},
        // The text import formats' step finds no file after the last one: nothing is left.
        CancelCase{"LastFileWithoutPreferences", false, 4,
                   {kComplete, "3 files were successfully upgraded.", "No errors were encountered."}}),
    [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(UpgradeWindowTest, CancelBeforeTheRunShowsWelcome)
{
    Open();
    HICommand c;
    c.commandID = kUpgradeCancelCommand;
    mWindow->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), c);
    Pump();
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kUpgradeWindowKind), nullptr);
    EXPECT_EQ(mEvents.Count(kUpgradeDoneEvent), 1);
    EXPECT_FALSE(mEvents.commands.empty());
}

} // namespace
} // namespace vexil::test
