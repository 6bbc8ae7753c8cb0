// Every code of the application's command table is taken by its dispatch, and is
// sent by something a user reaches or named with its reason.
#include "app/CVexilVoskApp.h"
#include "app/CommandReach.h"
#include "app/MainNib.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/app/PopUpMenuTestSupport.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <algorithm>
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

} // namespace
} // namespace vexil::test

#include "CommandReachTest.moc"
