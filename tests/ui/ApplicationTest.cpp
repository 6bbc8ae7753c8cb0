/*
 * Takes an application object through startup, quitting, command status updates and numbered
 * requests, and checks what the framework asks of it. The application, its document windows and
 * the fixture's nib write to one shared Log, so a test can compare the whole sequence of calls.
 * Much of the state involved is global, such as the window controllers, the alert seam and the
 * tool tip settings, so the fixture sets it up and clears it around each test. A test that enters
 * the event loop has to see to it that the loop ends.
 */
#include "ui/BApplication.h"

#include "foundation/AlertSeam.h"
#include "foundation/BUPrefs.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"
#include "ui/InstallQtSeams.h"
#include "ui/NavDialogScript.h"
#include "ui/QtEventTarget.h"
#include "ui/QtToolTips.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

using Log = std::vector<std::string>;

// An application that records what the framework asks of it.
class RecordingApplication : public BApplication
{
public:
    explicit RecordingApplication(Log& log) : mLog(log) {}

    OSType GetCreatorCode() override { return Record("creator", FourCharCode("Test")); }
    BCFString GetNibName() override { return Record("nib", BCFString("Main")); }
    BCFString GetMenuBarName() override { return Record("menubar", mMenuBarName); }
    // Passes on the base class's own minimum, so the question is logged without changing the
    // version check.
    int32_t GetMinimumSystemVersion() override { return Record("version", BApplication::GetMinimumSystemVersion()); }
    void PrepareToQuit() override { mLog.push_back("prepare"); }
    // Claims the single command 'mine' and leaves the rest unhandled, which gives
    // CommandStatusRule both a claimed and an unclaimed command.
    OSStatus UpdateCommandStatus(BCarbonEvent, const HICommand& command) override
    {
        return command.commandID == FourCharCode("mine") ? 0 : eventNotHandledErr;
    }
    // The index counts from 1, as in "open a.txt 1/3". Returning false raises no alert by itself:
    // in RequestsByNumber the single alert is about the missing file.
    bool OpenDocument(const std::filesystem::path& file, int32_t index, int32_t count) override
    {
        mLog.push_back("open " + file.filename().string() + " " + std::to_string(index) + "/" + std::to_string(count));
        return false;
    }
    void DeferredStartup() override
    {
        mLog.push_back("deferred");
        // Without a hook the loop is ended at once and Run returns. A hook takes over that duty
        // and has to quit the loop itself or arrange for it.
        if (mOnDeferred)
            mOnDeferred();
        else
            QuitApplicationEventLoop();
    }

    BCFString mMenuBarName = BCFString("MenuBar");
    std::function<void()> mOnDeferred;

private:
    // Logs the question and passes the answer through unchanged, so an override can do both in one
    // return statement.
    template <class T>
    T Record(const char* what, T value)
    {
        mLog.push_back(what);
        return value;
    }

    // Refers to the fixture's log, which is declared ahead of mApp there and so outlives the
    // application.
    Log& mLog;
};

// A document window that may have unsaved changes.
class DocumentWindow : public BWindowController
{
public:
    DocumentWindow(const char* name, bool unsaved, Log& log) : mName(name), mUnsaved(unsaved), mLog(log) {}

    bool HasUnsavedChanges() override { return mUnsaved; }
    OSStatus DoWindowActivated() override
    {
        // The global is read at the moment of activation, so the suffix tells a window brought up
        // by the quit review from one activated in the ordinary way.
        mLog.push_back(std::string("activated ") + mName + (g_ReviewingOnQuit ? " reviewing" : ""));
        return 0;
    }

private:
    // Only the pointer is kept, so the name has to outlive the window. The tests pass string
    // literals.
    const char* mName;
    bool mUnsaved;
    Log& mLog;
};

class ApplicationTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        mSeams = InstallQtSeams();
        // Set after the Qt seams, so that the recording seam is the one in force whatever they
        // installed.
        SetAlertSeam(&mAlerts);
        RegisterFrameworkNibs();
        // The function runs when the nib is loaded, not when it is registered, which is why "menu
        // file" comes after "menubar" in the startup log.
        RegisterNibFile(BCFString("Main"), [this] {
            mLog.push_back("menu file");
            NibFile file;
            file.menus.emplace_back(BCFString("MenuBar"), [] { return std::make_shared<MenuModel>(); });
            return file;
        });
        mApp = std::make_unique<RecordingApplication>(mLog);
    }

    void TearDown() override
    {
        // Windows go first, and their pending deletions are carried out while the application, the
        // log and the Qt seams still exist. The seams are released only after the application.
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        mApp.reset();
        SetAlertSeam(nullptr);
        mSeams.reset();
        // Turns tool tips back on with a delay of 700, since HelpTagDelayPreference changes these
        // global settings.
        SetToolTips(true, 700);
        test::TestEnvironment::TearDown();
    }

    DocumentWindow* OpenWindow(const char* name, bool unsaved)
    {
        // Not deleted by the tests: the controller goes away when its window is closed, by the
        // code under test or at the latest in TearDown.
        auto* window = new DocumentWindow(name, unsaved, mLog);
        window->Open();
        return window;
    }

    Log mLog;
    RecordingAlertSeam mAlerts;
    std::unique_ptr<QtSeams> mSeams;
    std::unique_ptr<RecordingApplication> mApp;
};

TEST_F(ApplicationTest, StartupRunsItsStepsInOrderAndTheDeferredStepOnTheFirstLoopTurn)
{
    // Gives the preferences something to write. Whether the file exists inside the deferred step
    // then shows if the synchronising came before it.
    BUPrefs::SaveLong(BCFString("Marker"), 1);
    const std::filesystem::path prefs = Environment().PreferencesFile();
    mApp->mOnDeferred = [&] {
        // The preferences timer armed before it has fired already.
        mLog.push_back(std::filesystem::exists(prefs) ? "synchronised" : "not synchronised");
        mApp->QuitApplicationEventLoop();
    };
    mApp->Run();
    EXPECT_EQ(mLog, (Log{"creator", "nib", "menubar", "menu file", "version", "deferred", "synchronised"}));
    // The creator code answered in the first step is kept as the framework's signature.
    EXPECT_EQ(g_FrameworkSignature, FourCharCode("Test"));
    EXPECT_NE(BApplication::GetMenuBar(), nullptr);
}

TEST_F(ApplicationTest, FailingStartupLogsAndRunReturns)
{
    // The fixture's nib holds a menu named "MenuBar" and no other, so asking for this name makes
    // startup fail.
    mApp->mMenuBarName = BCFString("NoSuchMenu");
    testing::internal::CaptureStdout();
    mApp->Run();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nVexil initialization failed.\n\n" + std::string(61, '-') + "\n");
    // The deferred step is what would normally end the loop, so with that step never reached Run
    // has to return by itself.
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "deferred"), 0);
}

TEST_F(ApplicationTest, HelpTagDelayPreference)
{
    struct Case
    {
        std::optional<int32_t> stored;
        bool toolTipsOn;
    };
    const int32_t systemDelay = GetToolTipDelay();
    // The order matters: each round ends by saving the preference, so the case with nothing stored
    // has to come first.
    for (const Case& c : {Case{std::nullopt, true}, Case{kHelpTagsOff, false}, Case{250, true}})
    {
        // Both settings are put back before each round, so that a result cannot be left over from
        // the one before.
        SetToolTips(true, systemDelay);
        g_HelpDelay = systemDelay;
        if (c.stored)
            BUPrefs::SaveLong(BCFString("HelpTagDelayMilliseconds"), *c.stored);
        BApplication::LoadDisplayPreferences();
        // With nothing stored the system delay is expected, and with 250 stored the global, the
        // tool tips and the saved value must all be 250. With kHelpTagsOff the tool tip delay is
        // not compared, but the off value must still survive the save.
        const int32_t expected = c.stored.value_or(systemDelay);
        EXPECT_EQ(g_HelpDelay, expected);
        EXPECT_EQ(AreToolTipsEnabled(), c.toolTipsOn);
        if (c.toolTipsOn)
        {
            EXPECT_EQ(GetToolTipDelay(), expected);
        }
        BApplication::SaveDisplayPreferences();
        int32_t saved = 0;
        ASSERT_TRUE(BUPrefs::LoadLong(BCFString("HelpTagDelayMilliseconds"), saved));
        EXPECT_EQ(saved, expected);
    }
}

TEST_F(ApplicationTest, QuitWithoutUnsavedWindowsClosesThemAndSynchronises)
{
    OpenWindow("A", false);
    OpenWindow("B", false);
    // Leaves a change waiting to be written. Since Run is never called here, the quit itself has
    // to bring the file to disk.
    BUPrefs::SaveLong(BCFString("Marker"), 1);
    EXPECT_TRUE(mApp->QuitRequested());
    // Deletions may be deferred, and no event loop is running to carry them out.
    test::FlushDeferredDeletes();
    EXPECT_TRUE(g_WindowControllers.empty());
    EXPECT_TRUE(std::filesystem::exists(Environment().PreferencesFile()));
}

TEST_F(ApplicationTest, QuitWithOneUnsavedWindowLetsItsSavePromptDecide)
{
    OpenWindow("clean", false);
    OpenWindow("unsaved", true);
    // False means that the quit does not go ahead yet. The unsaved window is brought up to ask
    // about its changes, and both windows stay open until that is settled.
    EXPECT_FALSE(mApp->QuitRequested());
    EXPECT_TRUE(g_ReviewingOnQuit);
    EXPECT_EQ(mLog, (Log{"prepare", "activated unsaved reviewing"}));
    EXPECT_EQ(g_WindowControllers.size(), 2u);
    // The review question is for several unsaved windows; a single one is asked directly.
    EXPECT_EQ(mApp->GetPendingReviewDialog(), nullptr);
}

TEST_F(ApplicationTest, QuitWithSeveralUnsavedWindowsAsksAndDiscardingQuitsWithoutPrompts)
{
    // Owned by the test so it cannot fire into a later test's fixture.
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [&] {
        mLog.push_back("timed out");
        mApp->QuitApplicationEventLoop();
    });
    mApp->mOnDeferred = [&] {
        OpenWindow("one", true);
        OpenWindow("two", true);
        mApp->HandleEventByNumber(kAEQuitApplication);
        QMessageBox* review = mApp->GetPendingReviewDialog();
        ASSERT_NE(review, nullptr);
        // A second quit while the question is up waits for it.
        EXPECT_FALSE(mApp->QuitRequested());
        for (QAbstractButton* button : review->buttons())
        {
            // The zero timer puts the click off until this function has returned to the event
            // loop. With the button as context, nothing is called if it is destroyed first.
            if (button->text() == QStringLiteral("Discard Changes"))
                QTimer::singleShot(0, button, &QAbstractButton::click);
        }
        // If discarding does not end the loop, this ends it after 5 seconds and leaves "timed out"
        // in the log, so the test fails instead of hanging.
        timeout.start(5000);
    };
    mApp->Run();
    EXPECT_TRUE(mApp->IsQuitting());
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "timed out"), 0);
    // One entry comes from the quit event, one from the second request made while the question was
    // up, and one from the quit that goes ahead after the changes are discarded.
    EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "prepare"), 3);
    // No window was asked to save.
    EXPECT_EQ(std::count_if(mLog.begin(), mLog.end(),
                            [](const std::string& s) { return s.find("reviewing") != std::string::npos; }),
              0);
    EXPECT_EQ(mApp->GetPendingReviewDialog(), nullptr);
}

TEST_F(ApplicationTest, CommandStatusRule)
{
    struct Case
    {
        const char* command;
        uint32_t menuContext;
        int32_t menuID;
        bool enabledBefore;
        bool enabledAfter;
    };
    const Case cases[] = {
        {"none", kMenuContextPullDown, 128, true, false},    // unclaimed in a pull-down menu
        {"none", kMenuContextPullDown, 6666, true, true},    // except in menu 6666
        {"none", 0, 128, true, true},                        // not from a pull-down: left alone
        {"MvDW", kMenuContextPullDown, 128, false, true},    // always enabled
        {"mine", kMenuContextPullDown, 128, false, true},    // claimed by the application
    };
    // Without the handlers the event sent below would not reach the rule being tested.
    mApp->InstallEventHandlers();
    for (const Case& c : cases)
    {
        MenuModel menu;
        // The item's own command is 'none' in each case. The rule is tried on the command carried
        // by the event, and the menu is there to show the resulting state.
        menu.AppendItem(BCFString("Item"), FourCharCode("none"));
        menu.SetItemEnabled(0, c.enabledBefore);
        HICommand command;
        // Packs the four characters with the first in the highest byte, so "mine" gives
        // 0x6D696E65, the value FourCharCode("mine") is compared with. Going through uint8_t keeps
        // a negative char from spreading its sign over the other bytes.
        command.commandID = (OSType(uint8_t(c.command[0])) << 24) | (OSType(uint8_t(c.command[1])) << 16) |
                            (OSType(uint8_t(c.command[2])) << 8) | OSType(uint8_t(c.command[3]));
        command.menu = &menu;
        command.menuItemIndex = 0;
        BCarbonEvent status(kEventClassCommand, kEventCommandUpdateStatus);
        status.SetHICommandParam(kEventParamDirectObject, command);
        status.SetUInt32Param(kEventParamMenuContext, c.menuContext);
        status.SetLongParam(kEventParamMenuID, c.menuID);
        status.SendToApplication();
        EXPECT_EQ(menu.GetItem(0)->enabled, c.enabledAfter) << c.command << " in menu " << c.menuID;
    }
}

TEST_F(ApplicationTest, RequestsByNumber)
{
    const std::filesystem::path folder = Environment().Root();
    std::ofstream(folder / "a.txt") << "a";
    std::ofstream(folder / "c.txt") << "c";
    const DocumentList list{folder / "a.txt", folder / "missing.txt", folder / "c.txt"};
    EXPECT_EQ(mApp->HandleEventByNumber(kAEOpenDocuments, &list), 0);
    // A file keeps its place in the request: c.txt is still 3/3 although the second one was passed
    // over.
    EXPECT_EQ(mLog, (Log{"open a.txt 1/3", "open c.txt 3/3"}));
    // The missing one is told once the others are open, never skipped without a word.
    ASSERT_EQ(mAlerts.GetAlerts().size(), 1u);
    EXPECT_EQ(mAlerts.GetAlerts().front().message,
              BCFString("An error occurred opening the file missing.txt: File not found."));
    // Requests to read or set data are refused with an error, so the sender can tell they were not
    // carried out.
    for (int32_t data : {kAEGetData, kAEGetDataSize, kAESetData})
        EXPECT_EQ(mApp->HandleEventByNumber(data), errAEEventNotHandled) << data;
}

TEST_F(ApplicationTest, CloseWindowEventDisposesTheControllersWindow)
{
    mApp->InstallEventHandlers();
    DocumentWindow* window = OpenWindow("A", false);
    // A QPointer becomes null when its widget is deleted, which is what the last check relies on.
    QPointer<QWidget> widget = window->GetWindowRef();
    EXPECT_EQ(BCarbonEvent::SendToApplicationWithParam(kEventCloseWindow, window), 0);
    test::FlushDeferredDeletes();
    EXPECT_TRUE(g_WindowControllers.empty());
    EXPECT_TRUE(widget.isNull());
}

} // namespace

TEST_F(ApplicationTest, OpenCommandOpensWhatTheOpenDialogChose)
{
    mApp->InstallEventHandlers();
    NavDialogScript script;
    const std::filesystem::path folder = Environment().Root();
    std::ofstream(folder / "a.txt") << "a";
    std::ofstream(folder / "b.txt") << "b";
    // Queued before the command is sent, so that the answer is ready when the dialog starts.
    script.QueueChoose(kNavUserActionOpen, {folder / "a.txt", folder / "b.txt"});
    BCarbonEvent::ProcessCommand(kHICommandOpen);
    ASSERT_EQ(script.GetStarted().size(), 1u);
    EXPECT_EQ(script.GetStarted()[0].kind, BNavSvc::Kind::GetFile);
    // The command only starts the dialog, and the files are opened when the answer is delivered.
    // Clearing the log here leaves just the entries made by that delivery.
    mLog.clear();
    EXPECT_EQ(script.Deliver(), 1);
    EXPECT_EQ(mLog, (Log{"open a.txt 1/2", "open b.txt 2/2"}));
}

} // namespace vexil::test
