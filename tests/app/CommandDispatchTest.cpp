#include "app/ApplicationHooks.h"
#include "app/CPrefsWindow.h"
#include "app/CVexilVoskApp.h"
#include "app/ui/BlockApplicationCommands.h"
#include "app/ui/TickerCommands.h"
#include "tests/app/AppTestSupport.h"
#include "ui/LModelObject.h"

#include <QCoreApplication>

#include <algorithm>

namespace vexil::test {

using Steps = std::vector<std::string>;

namespace {

// A window of any kind that records the commands it is asked about and answers as told.
class KindWindow : public BWindowController
{
public:
    // The window opens itself and callers keep no pointer to it; they find it again by its kind.
    // With the default answer it declines commands, so it can be counted without changing how a
    // command is dispatched.
    explicit KindWindow(OSType kind, OSStatus answer = eventNotHandledErr) : mKind(kind), mAnswer(answer)
    {
        Open();
    }
    OSType GetKind() override { return mKind; }
    OSStatus ProcessCommand(BCarbonEvent, const HICommand&) override { return mAnswer; }
    OSStatus UpdateCommandStatus(BCarbonEvent, const HICommand&) override { return mAnswer; }

private:
    OSType mKind;
    OSStatus mAnswer;
};

// A four-character code from a table's text.
OSType Code(const char* text)
{
    // The first character becomes the highest byte, so "TKPK" gives 0x544B504B. The uint8_t casts
    // stop a char above 127 from being sign-extended over the other bytes. The text must have at
    // least four characters.
    return OSType(uint8_t(text[0])) << 24 | OSType(uint8_t(text[1])) << 16 | OSType(uint8_t(text[2])) << 8 |
           OSType(uint8_t(text[3]));
}

size_t CountOfKind(const char* kind)
{
    return BWindowController::GetWindowControllersOfKind(Code(kind)).size();
}

HICommand Command(const char* code)
{
    HICommand command;
    command.commandID = Code(code);
    return command;
}

BCarbonEvent ProcessEvent()
{
    return BCarbonEvent(kEventClassCommand, kEventCommandProcess);
}

BCarbonEvent StatusEvent()
{
    return BCarbonEvent(kEventClassCommand, kEventCommandUpdateStatus);
}

} // namespace

class CommandDispatchTest : public test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The window counts below rely on starting with no windows left from the start-up.
        StartUpAndCloseEverything();
    }

    // The status the menu shows for an item of command in a menu of its own.
    bool IsEnabledInMenu(const char* code)
    {
        MenuModel menu;
        HICommand command = Command(code);
        // The item must be appended first, since its index tells the status request which item to
        // update.
        command.menuItemIndex = menu.AppendItem(BCFString("Item"), command.commandID);
        command.menu = &menu;
        BCarbonEvent::ProcessCommandStatus(command, kMenuContextPullDown, 1);
        return menu.GetItem(command.menuItemIndex)->enabled;
    }
};

TEST_F(CommandDispatchTest, WhileUpgradingEveryCommandIsUnhandledAndDisabled)
{
    for (const char* code : {"pref", "abou", "Welc", "TKPK", "NotT", "SVFl", "CIns", "NwCS"})
    {
        SCOPED_TRACE(code);
        // Cleared on each pass because the pass before left it set. Seeing the item enabled first
        // shows that the flag alone disables it.
        mApp->SetUpgrading(false);
        EXPECT_TRUE(IsEnabledInMenu(code));
        mApp->SetUpgrading(true);
        EXPECT_FALSE(IsEnabledInMenu(code));
        EXPECT_EQ(mApp->ProcessCommand(ProcessEvent(), Command(code)), eventNotHandledErr);
    }
    // "pref" was among the commands sent, so a preferences window here would mean one had run
    // despite its answer.
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kPrefsWindowKind), nullptr);
    EXPECT_TRUE(TakeSteps().empty());
}

TEST_F(CommandDispatchTest, WhileAPasswordSheetStandsEveryCommandIsUnhandledAndDisabled)
{
    BlockApplicationCommands(true);
    for (const char* code : {"pref", "Welc", "NwTS", "FNLI", "SVFl"})
    {
        SCOPED_TRACE(code);
        EXPECT_FALSE(IsEnabledInMenu(code));
        EXPECT_EQ(mApp->ProcessCommand(ProcessEvent(), Command(code)), eventNotHandledErr);
    }
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kPrefsWindowKind), nullptr);
    // Lifting the block must bring the same command back, which shows the block had disabled it.
    BlockApplicationCommands(false);
    EXPECT_TRUE(IsEnabledInMenu("pref"));
}

TEST_F(CommandDispatchTest, ToolWindowsAreReusedAndOthersMadeAtEveryCommand)
{
    // Each hook makes a window whose kind equals the command's code, so the command text also
    // serves to count the windows.
    SetApplicationHook("ShowToolWindow:TKPK", [] { new KindWindow(FourCharCode("TKPK")); });
    SetApplicationHook(hook::kNewHQAdminWindow, [] { new KindWindow(FourCharCode("BHQM")); });
    struct Case
    {
        const char* command;
        OSStatus answer;
        size_t windowsAfterTwo;
    };
    const Case cases[] = {
        {"TKPK", 0, 1},                    // the open VadovuRuroze window comes forward
        {"BHQM", eventNotHandledErr, 2},   // a new administration window each time
        {"TRSY", 0, 0},                    // nothing serves it yet
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        // For TKPK the first pass runs the hook and the second finds that window, leaving one.
        // BHQM runs its hook both times and leaves two, although its answer is eventNotHandledErr.
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(mApp->ProcessCommand(ProcessEvent(), Command(c.command)), c.answer);
        EXPECT_EQ(CountOfKind(c.command), c.windowsAfterTwo);
    }
}

TEST_F(CommandDispatchTest, TickerCommandsOpenTheWindowOfTheirSecurity)
{
    struct Case
    {
        const char* ticker;   // nullptr: the event carries no security
        int16_t secType;
        const char* command;
        Steps steps;
        uint32_t date = 0;   // of the quotes line to show
    };
    // The two MSFT rows differ only in date: a nonzero one opens the quotes at that date, zero
    // opens them plainly. 3000000000 is above the signed 32-bit limit of 2147483647, so a date
    // squeezed through int32_t would turn negative.
    const Case cases[] = {
        {"AAPL", 1, "NotT", {"ShowNotesWindowForTicker AAPL"}},
        {"MSFT", 1, "QutT", {"OpenQuotesWindowForTickerAtDate MSFT"}, 3000000000u},
        {"", 1, "NotT", {"ShowNotesWindow"}},
        {nullptr, 0, "AudT", {"ShowAuditWindow"}},
        {"MSFT", 1, "QutT", {"OpenQuotesWindowForTicker MSFT"}},
        {"", 0, "QutT", {}},
        {"IBM", 99, "DDwT", {"ShowDialDataForTicker IBM"}},   // an unknown type is inferred
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.command);
        if (c.ticker == nullptr)
            BCarbonEvent::MakeCommandEvent(Code(c.command)).PostToMainQueue();
        else
            PostTickerCommand(MakeTickerIDFromText(BCFString(c.ticker), c.secType), Code(c.command), c.date);
        EXPECT_TRUE(TakeSteps().empty());   // handled on a later turn of the loop
        QCoreApplication::processEvents();
        EXPECT_EQ(TakeSteps(), c.steps);
    }
}

TEST_F(CommandDispatchTest, QuotesItemWithoutSecurityReadsPlainAndIsDisabled)
{
    // The item starts with a ticker in its text, so the status update has to replace it, not just
    // leave it alone.
    MenuModel menu;
    HICommand command = Command("QutT");
    command.menuItemIndex = menu.AppendItem(BCFString("Show AAPL Quotes File"), command.commandID);
    command.menu = &menu;
    BCarbonEvent::ProcessCommandStatus(command, kMenuContextPullDown, 1);
    EXPECT_EQ(menu.GetItem(0)->text, BCFString("Show Quotes File"));
    EXPECT_FALSE(menu.GetItem(0)->enabled);

    struct Case
    {
        const char* ticker;
        int16_t secType;
        const char* text;
    };
    const Case cases[] = {{"IBM", 1, "Show IBM Quotes File"}, {"", 1, "Show Quotes File"}};
    // Both cases use the same item, so the second must also clear the IBM written by the first.
    for (const Case& c : cases)
    {
        SetShowQuotesFileMenuItemText(menu, 0, MakeTickerIDFromText(BCFString(c.ticker), c.secType));
        EXPECT_EQ(menu.GetItem(0)->text, BCFString(c.text));
    }
}

TEST_F(CommandDispatchTest, CommandsOutsideTheTableGoToTheFileBrowserWhenOpen)
{
    const HICommand unknown = Command("Zzzz");
    EXPECT_EQ(mApp->ProcessCommand(ProcessEvent(), unknown), eventNotHandledErr);
    EXPECT_EQ(mApp->UpdateCommandStatus(StatusEvent(), unknown), eventNotHandledErr);
    // This window answers 0 to both calls. The same command was unhandled just before, so the 0
    // comes from the window.
    new KindWindow(kFileBrowserWindowKind, 0);
    EXPECT_EQ(mApp->ProcessCommand(ProcessEvent(), unknown), 0);
    EXPECT_EQ(mApp->UpdateCommandStatus(StatusEvent(), unknown), 0);
}

TEST_F(CommandDispatchTest, ObjectModelRootForwardsApplicationRequests)
{
    LModelObject* root = LModelObject::GetApplicationModel();
    ASSERT_NE(root, nullptr);
    AppleEvent event;
    AEDesc reply;
    AEDesc result;
    root->HandleAppleEvent(event, reply, result, kAEShowPreferences);
    EXPECT_NE(BWindowController::FindWindowControllerOfKind(kPrefsWindowKind), nullptr);
    // An unsupported event number must throw, not return quietly.
    EXPECT_THROW(root->HandleAppleEvent(event, reply, result, 2005), std::exception);
}

} // namespace vexil::test
