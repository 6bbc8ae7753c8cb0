// Every code of the application's command table is taken by its dispatch, and is
// sent by something a user reaches or named with its reason.
#include "app/CVexilVoskApp.h"
#include "app/CWelcomeWindow.h"
#include "app/CommandReach.h"
#include "app/MainNib.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/PopUpMenuTestSupport.h"
#include "tests/app/SenderSweep.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindowController.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

std::string CodeName(OSType code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// Takes the desktop's openings in place of the desktop.
class UrlSink : public QObject
{
    Q_OBJECT

public:
    int opened = 0;

public slots:
    void Open(const QUrl&) { ++opened; }
};

class CommandReachTest : public test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &mUrls, "Open");
        StartUpAndCloseEverything();
    }

    void TearDown() override
    {
        DismissDialogs();
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        AppTest::TearDown();
    }

    UrlSink mUrls;
};

// The maker's two tools answer not handled after acting: the step they ran counts.
TEST_F(CommandReachTest, TheApplicationsDispatchTakesEveryCodeOfItsTable)
{
    for (const OSType code : CVexilVoskApp::GetHandledCommands())
    {
        SCOPED_TRACE(CodeName(code));
        mApp->SetUpgrading(false);
        HICommand command;
        command.commandID = code;
        TakeSteps();
        const OSStatus status = mApp->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
        if (code == FourCharCode("BDQA") || code == FourCharCode("BHQM"))
        {
            EXPECT_EQ(status, eventNotHandledErr);
            EXPECT_FALSE(TakeSteps().empty());
        }
        else if (code == FourCharCode("Upgr"))
        {
            // The upgrade starts, and from then on every command is the upgrade's.
            EXPECT_EQ(status, eventNotHandledErr);
            EXPECT_TRUE(mApp->IsUpgrading());
        }
        else
        {
            EXPECT_EQ(status, noErr);
        }
        DismissDialogs();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
    }
    mApp->SetUpgrading(false);
}

// A code that nothing sends and that neither list names fails here; so does a list
// entry that names a code nobody handles any more.
TEST_F(CommandReachTest, EveryCodeOfTheTableHasASenderOrAReason)
{
    std::set<OSType> sent;
    CollectMenuCommands(*MakeMainMenuBar(), sent);
    std::set<OSType> named;
    for (const CommandReason& entry : GetCommandsSentIndirectly())
        if (entry.window == 0)
            named.insert(entry.code);
    for (const CommandReason& entry : GetCommandsAwaitingSenders())
        if (entry.window == 0)
            named.insert(entry.code);
    std::set<OSType> handled(CVexilVoskApp::GetHandledCommands().begin(), CVexilVoskApp::GetHandledCommands().end());
    handled.insert({kHICommandQuit, kHICommandOpen, kHICommandMoveWindowsToMainScreen});
    for (const OSType code : handled)
        EXPECT_TRUE(sent.count(code) != 0 || named.count(code) != 0) << CodeName(code) << " has no sender";
    for (const OSType code : named)
        EXPECT_TRUE(handled.count(code) != 0) << CodeName(code) << " is listed but nobody handles it";
}

// The windows in which a user sends a code the application takes, by the state name
// its excuse gives.
struct SenderWindow
{
    const char* state;
    std::function<QWidget*()> open;
};

QWidget* OpenWelcome()
{
    BCarbonEvent::ProcessCommand(kWelcomeWindowKind);
    QCoreApplication::processEvents();
    BWindowController* controller = BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind);
    return controller == nullptr ? nullptr : controller->GetWindowRef();
}

const SenderWindow kSenderWindows[] = {{"the welcome window open", &OpenWelcome}};

// An application code excused with a sender works there: in the window its state
// names, opened afresh, a sender whose description holds the excuse's delivers the
// code once to a handler that takes it, or the window it opens shows. A code no
// user sends (a timer's, the application's own) names no sender.
TEST_F(CommandReachTest, EachExcusedCodeWithASenderWorksFromIt)
{
    SenderSweep sweep(mAlerts, [this] { return int(TakeSteps().size()); });
    const auto fresh = [this](const SenderWindow& where) -> QWidget* {
        mApp->SetUpgrading(false);
        DismissDialogs();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        return where.open();
    };
    for (const CommandReason& entry : GetCommandsSentIndirectly())
    {
        if (entry.window != 0 || entry.sender == nullptr)
            continue;
        SCOPED_TRACE(CodeName(entry.code));
        const auto where = std::find_if(std::begin(kSenderWindows), std::end(kSenderWindows),
                                        [&entry](const SenderWindow& w) {
                                            return entry.state != nullptr && std::strcmp(w.state, entry.state) == 0;
                                        });
        ASSERT_NE(where, std::end(kSenderWindows)) << "no window for the state \""
                                                    << (entry.state == nullptr ? "" : entry.state) << "\"";
        QWidget* listed = fresh(*where);
        ASSERT_NE(listed, nullptr);
        std::vector<Sender> matching;
        for (const Sender& sender : sweep.ListSenders(*listed))
            if ((sender.command == 0 || sender.command == entry.code) &&
                sender.Describe().find(entry.sender) != std::string::npos)
                matching.push_back(sender);
        bool works = false;
        std::string uses;
        for (const Sender& sender : matching)
        {
            const QPointer<QWidget> window = fresh(*where);
            if (window == nullptr)
                break;
            const SenderUse use = sweep.Use(*window, sender);
            SenderSweep::CancelWhatWasOpened(window);
            // The application answers 'Upgr' not handled once the upgrade starts
            // (every later command is the upgrade's): it counts by the upgrade started.
            const bool delivered =
                std::any_of(use.deliveries.begin(), use.deliveries.end(),
                            [&entry](const SenderUse::Delivery& d) { return d.command == entry.code; });
            works = use.Works(entry.code) ||
                    (entry.code == FourCharCode("Upgr") && delivered && use.Taken(entry.code) == 0 &&
                     mApp->IsUpgrading());
            if (works)
                break;
            uses += "\n  " + sender.Describe() + ": " + use.Describe();
        }
        EXPECT_TRUE(works) << "no sender " << entry.sender << " in \"" << entry.state << "\" works"
                           << (matching.empty() ? " (none found)" : uses);
    }
    fresh({"", [] { return static_cast<QWidget*>(nullptr); }});
}

} // namespace
} // namespace vexil::test

#include "CommandReachTest.moc"
