/*
 * Drives a QMenuBar from menu models and records which command handlers are reached, and in what
 * order. The fixture registers a menu bar under the names the application answers, sets it up,
 * opens a window and picks up that window's QMenuBar. Window and application append to one shared
 * log, so a test compares the whole log after choosing an item or pressing a key. Status and
 * processing are separate questions: a handler that returns eventNotHandledErr passes either one
 * on, the window being asked before the application. Item positions are the same in model and
 * menu, and the tests address both by number.
 */
#include "ui/QtMenuAdapter.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BApplication.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

using Log = std::vector<std::string>;

constexpr OSType kWindowCommand = FourCharCode("mine");
constexpr OSType kApplicationCommand = FourCharCode("appc");
constexpr OSType kNobodysCommand = FourCharCode("none");
constexpr int16_t kFileMenuID = 128;
constexpr int16_t kAlwaysEnabledMenuID = 6666;

std::string CodeText(OSType code)
{
    // The highest byte comes first: 0x6D696E65 gives 'm', 'i', 'n', 'e'.
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// "<who> <command> <menu id>#<item>" for a command chosen from a menu.
std::string Describe(const char* who, const HICommand& command)
{
    // A command that carries no menu is logged with menu id -1.
    const int menuID = command.menu != nullptr ? command.menu->GetMenuID() : -1;
    return std::string(who) + " " + CodeText(command.commandID) + " " + std::to_string(menuID) + "#" +
           std::to_string(command.menuItemIndex);
}

class MenuApplication : public BApplication
{
public:
    explicit MenuApplication(Log& log) : mLog(log) {}
    // This name and the menu bar's must match the ones SetUp registers, or the fixture's menus are
    // not the ones found.
    BCFString GetNibName() override { return BCFString("Main"); }
    BCFString GetMenuBarName() override { return BCFString("MenuBar"); }
    OSStatus ProcessCommand(BCarbonEvent, const HICommand& command) override
    {
        // Takes every command that gets this far, even those whose status it does not claim, so
        // the log shows exactly what was let through.
        mLog.push_back(Describe("app", command));
        return 0;
    }
    // Claims its own command, so its item is enabled.
    OSStatus UpdateCommandStatus(BCarbonEvent, const HICommand& command) override
    {
        return command.commandID == kApplicationCommand ? 0 : eventNotHandledErr;
    }

private:
    // Refers to the fixture's log, which must outlive the application.
    Log& mLog;
};

// Takes its own command and claims its status (enabling the item, as claimants do).
class MenuWindow : public BWindowController
{
public:
    explicit MenuWindow(Log& log) : mLog(log) {}
    OSStatus ProcessCommand(BCarbonEvent, const HICommand& command) override
    {
        // Logged before the answer is decided, so a command the window declines still leaves its
        // "window" entry ahead of the application's.
        mLog.push_back(Describe("window", command));
        return command.commandID == kWindowCommand ? 0 : eventNotHandledErr;
    }
    OSStatus UpdateCommandStatus(BCarbonEvent, const HICommand& command) override
    {
        if (command.commandID != kWindowCommand)
            return eventNotHandledErr;
        // Claiming and enabling are distinct: with mineEnabled false the status is still claimed,
        // but the item ends up disabled.
        command.menu->SetItemEnabled(command.menuItemIndex, mineEnabled);
        return 0;
    }

    bool mineEnabled = true;   // what the window's status says of its own command

private:
    Log& mLog;
};

class MenuBarTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        RegisterFrameworkNibs();
        // The tests rely on the positions numbered here; inserting an item earlier shifts every
        // later index, including those in the expected log text.
        mFile = std::make_shared<MenuModel>();
        mFile->SetMenuID(kFileMenuID);
        mFile->AppendItem(BCFString("Mine"), kWindowCommand);          // 0
        mFile->AppendItem(BCFString("App"), kApplicationCommand);      // 1
        mFile->AppendItem(BCFString("None"), kNobodysCommand);         // 2
        mFile->AppendSeparator();                                      // 3
        mFile->AppendItem(BCFString("A&B"));                           // 4
        // The ampersand belongs to the name, so Qt must receive "A&&B"; the "&File" title below
        // keeps its single ampersand as a mnemonic.
        mFile->GetItem(4)->showLiterally = true;
        mFile->AppendItem(BCFString("Small"));                         // 5
        mFile->GetItem(5)->smallFont = true;
        mFile->AppendItem(BCFString("Checked"));                       // 6
        mFile->SetItemChecked(6, true);
        mFile->AppendItem(BCFString("Quit"), kHICommandQuit);          // 7
        // A key given without modifiers means the command key alone, which Qt shows as Ctrl: 'M'
        // becomes Ctrl+M.
        mFile->SetItemKeys(0, {MenuKey{u'M'}});
        mFile->SetItemKeys(1, {MenuKey{u'A', uint8_t(MenuKey::kCommand | MenuKey::kShift)}, MenuKey{u'Y'}});
        mFile->AppendItem(BCFString("Hidden"), kApplicationCommand);   // 8
        mFile->SetItemHidden(8, true);
        mSpecial = std::make_shared<MenuModel>();
        mSpecial->SetMenuID(kAlwaysEnabledMenuID);
        mSpecial->AppendItem(BCFString("None"), kNobodysCommand);
        // Each call builds a new bar around the same two submenu models, so a change a test makes
        // to mFile or mSpecial concerns the very menus on screen. Registration has to precede
        // SetUpMenuBar, which needs the bar.
        RegisterNibFile(BCFString("Main"), [this] {
            NibFile file;
            file.menus.emplace_back(BCFString("MenuBar"), [this] {
                auto bar = std::make_shared<MenuModel>();
                bar->AppendSubmenu(BCFString("&File"), mFile);
                bar->AppendSubmenu(BCFString("Special"), mSpecial);
                return bar;
            });
            return file;
        });
        mApp = std::make_unique<MenuApplication>(mLog);
        mApp->InstallEventHandlers();
        mApp->SetUpMenuBar();
        // Not deleted by the fixture; TearDown closes it along with all other windows.
        mWindow = new MenuWindow(mLog);
        mWindow->Open();
        mBar = mWindow->GetWindowRef()->findChild<QMenuBar*>();
    }

    void TearDown() override
    {
        // Windows go first, with their deferred deletes flushed, while the application and the log
        // they may still use exist.
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        mApp.reset();
        test::TestEnvironment::TearDown();
    }

    QMenu* BarMenu(int index) const { return mBar->actions().at(index)->menu(); }

    void Activate() const
    {
        // A failed ASSERT leaves only this helper, so the calling test records the failure and
        // carries on.
        QWidget* window = mWindow->GetWindowRef();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Declared first and so destroyed last, after the application that holds a reference to it.
    Log mLog;
    std::shared_ptr<MenuModel> mFile;
    std::shared_ptr<MenuModel> mSpecial;
    std::unique_ptr<MenuApplication> mApp;
    MenuWindow* mWindow = nullptr;
    QMenuBar* mBar = nullptr;
};

TEST_F(MenuBarTest, WindowShowsTheModelsMenusAboveItsContent)
{
    ASSERT_NE(mBar, nullptr);
    ASSERT_EQ(mBar->actions().size(), 2);
    EXPECT_EQ(mBar->actions()[0]->text(), QStringLiteral("&File"));   // mnemonic kept
    EXPECT_EQ(mBar->actions()[1]->text(), QStringLiteral("Special"));
    const QList<QAction*> items = BarMenu(0)->actions();
    QStringList texts;
    for (const QAction* item : items)
        texts << item->text();
    // The separator (empty text) and the hidden item keep their places in the list, which is why a
    // model index can be used as an action index.
    EXPECT_EQ(texts, (QStringList{"Mine", "App", "None", "", "A&&B", "Small", "Checked", "Quit", "Hidden"}));
    EXPECT_FALSE(items[8]->isVisible());
    EXPECT_EQ(items[0]->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+M"))});
    EXPECT_EQ(items[1]->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Shift+A")), QKeySequence(QStringLiteral("Ctrl+Y"))}));
    EXPECT_TRUE(items[3]->isSeparator());
    // Compared with its neighbour rather than a fixed size, since the normal menu font depends on
    // the platform.
    EXPECT_LT(items[5]->font().pointSizeF(), items[4]->font().pointSizeF());
    EXPECT_TRUE(items[6]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    const QLabel* content = mWindow->GetWindowRef()->findChild<QLabel*>();
    ASSERT_NE(content, nullptr);
    // QRect::bottom() is the last row inside the rectangle: a bar 22 high at y 0 has bottom 21,
    // and content starting at 22 passes.
    EXPECT_GE(content->y(), mBar->geometry().bottom());
}

TEST_F(MenuBarTest, ChoosingAnItemRoutesItsCommandToTheActiveWindowFirst)
{
    struct Case
    {
        int item;
        Log reached;
    };
    const Case cases[] = {
        {0, {"window mine 128#0"}},
        {1, {"window appc 128#1", "app appc 128#1"}},
    };
    Activate();
    for (const Case& c : cases)
    {
        mLog.clear();
        BarMenu(0)->actions().at(c.item)->trigger();
        EXPECT_EQ(mLog, c.reached) << c.item;
    }
}

TEST_F(MenuBarTest, ItemStatusIsAskedBeforeTheMenuShows)
{
    struct Case
    {
        int menu;
        int item;
        bool enabledBefore;
        bool enabledAfter;
    };
    const Case cases[] = {
        {0, 0, false, true},   // claimed by the window
        {0, 2, true, false},   // claimed by nobody
        {1, 0, true, true},    // claimed by nobody in menu 6666
        {0, 7, false, true},   // quit, which the standard handling keeps enabled
    };
    Activate();
    for (const Case& c : cases)
    {
        MenuModel& model = c.menu == 0 ? *mFile : *mSpecial;
        // Where the expected state differs, the item starts out the opposite way, so only the
        // status query can account for the change.
        model.SetItemEnabled(c.item, c.enabledBefore);
        QMenu* menu = BarMenu(c.menu);
        // Emitting the signal runs the status query without putting a popup on screen.
        Q_EMIT menu->aboutToShow();
        // Model and QAction are both checked, because the answer is written to the model and must
        // then reach the action.
        EXPECT_EQ(model.GetItem(c.item)->enabled, c.enabledAfter) << c.menu << "#" << c.item;
        EXPECT_EQ(menu->actions().at(c.item)->isEnabled(), c.enabledAfter) << c.menu << "#" << c.item;
    }
}

TEST_F(MenuBarTest, KeysGiveTheirItemsCommandsAlongTheSamePath)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Log reached;
    };
    const Case cases[] = {
        {Qt::Key_M, Qt::ControlModifier, {"window mine 128#0"}},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, {"window appc 128#1", "app appc 128#1"}},
        {Qt::Key_Y, Qt::ControlModifier, {"window appc 128#1", "app appc 128#1"}},
        {Qt::Key_M, Qt::NoModifier, {}},
    };
    Activate();
    for (const Case& c : cases)
    {
        mLog.clear();
        QTest::keyClick(mWindow->GetWindowRef(), c.key, c.modifiers);
        EXPECT_EQ(mLog, c.reached) << c.key;
    }
}

// Status decides at the moment of the command: an item shown enabled whose status has
// since turned is not processed, and one shown disabled that has since been enabled
// is, whether chosen from the menu or keyed.
TEST_F(MenuBarTest, StatusAskedAtTheCommandDecidesWhetherItIsProcessed)
{
    struct Case
    {
        bool shownEnabled;
        bool enabledAtCommand;
    };
    const Case cases[] = {{true, false}, {false, true}, {false, false}, {true, true}};
    Activate();
    for (const Case& c : cases)
    {
        for (const bool byKey : {false, true})
        {
            QMenu* menu = BarMenu(0);
            // The popup below asks for the status with this value, which fixes how the item is
            // shown; changing mineEnabled after hiding leaves the shown state stale.
            mWindow->mineEnabled = c.shownEnabled;
            menu->popup(mWindow->GetWindowRef()->mapToGlobal(QPoint(10, 10)));
            EXPECT_EQ(menu->actions().at(0)->isEnabled(), c.shownEnabled);
            menu->hide();
            mWindow->mineEnabled = c.enabledAtCommand;
            mLog.clear();
            if (byKey)
                QTest::keyClick(mWindow->GetWindowRef(), Qt::Key_M, Qt::ControlModifier);
            else
                menu->actions().at(0)->trigger();
            // Only the second value counts: {true, false} logs nothing though the item looked
            // enabled, while {false, true} logs "window mine 128#0".
            const Log expected = c.enabledAtCommand ? Log{"window mine 128#0"} : Log{};
            EXPECT_EQ(mLog, expected) << c.shownEnabled << c.enabledAtCommand << byKey;
        }
    }
}

TEST_F(MenuBarTest, AnItemNobodyClaimsIsNotProcessedWhenTriggered)
{
    Activate();
    BarMenu(0)->actions().at(2)->trigger();   // 'none': disabled by the application's rule
    EXPECT_TRUE(mLog.empty());
    // The same unclaimed command as above, but here it is sent: the window logs and declines it,
    // then the application logs and takes it.
    EXPECT_TRUE(TriggerMenuItem(*mSpecial, 0, kNobodysCommand));   // menu 6666 is never disabled
    EXPECT_EQ(mLog, (Log{"window none 6666#0", "app none 6666#0"}));
}

} // namespace
} // namespace vexil::test
