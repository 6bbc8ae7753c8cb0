#include "app/ApplicationHooks.h"
#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "ui/QtMenuAdapter.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

// A plain window that only carries the menu bar.
class HostWindow : public BWindowController
{
public:
    HostWindow() { Open(); }
};

class MainMenuBarTest : public test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterApplicationParts();
        StartUpAndCloseEverything();
        mHost = new HostWindow;
        QWidget* window = mHost->GetWindowRef();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        mBar = window->findChild<QMenuBar*>();
        ASSERT_NE(mBar, nullptr);
        TakeSteps();
    }

    bool Ran(const std::string& step) const { return std::find(mSteps.begin(), mSteps.end(), step) != mSteps.end(); }

    HostWindow* mHost = nullptr;
    QMenuBar* mBar = nullptr;
};

TEST_F(MainMenuBarTest, SixMenusCarryTheirItemsAndKeys)
{
    QStringList titles;
    for (const QAction* menu : mBar->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"Vexil", "File", "Edit", "Quotes", "Window", "Help"}));

    struct Case
    {
        const char* menu;
        const char* item;
        QList<QKeySequence> keys;
    };
    const auto keys = [](std::initializer_list<const char*> texts) {
        QList<QKeySequence> list;
        for (const char* text : texts)
            list << QKeySequence(QString::fromLatin1(text));
        return list;
    };
    const Case cases[] = {
        {"Vexil", "Preferences...", keys({"Ctrl+,"})},
        {"Vexil", "Quit", keys({"Ctrl+Q"})},
        {"File", "New Chart", keys({"Ctrl+N"})},
        {"File", "New Item", {}},
        {"File", "Duplicate", {}},
        {"File", "Open...", keys({"Ctrl+O"})},
        {"File", "Close", keys({"Ctrl+W"})},
        {"File", "Save", keys({"Ctrl+S"})},
        {"File", "Save As...", keys({"Ctrl+Shift+S"})},
        {"File", "Save Window As Default", {}},
        {"File", "Page Setup...", keys({"Ctrl+Shift+P"})},
        {"File", "Print...", keys({"Ctrl+P"})},
        {"File", "Print Suite", {}},
        {"Edit", "Undo", keys({"Ctrl+Z"})},
        {"Edit", "Redo", keys({"Ctrl+Shift+Z", "Ctrl+Y"})},
        {"Edit", "Cut", keys({"Ctrl+X"})},
        {"Edit", "Copy", keys({"Ctrl+C"})},
        {"Edit", "Paste", keys({"Ctrl+V"})},
        {"Edit", "Delete", {}},
        {"Edit", "Select All", keys({"Ctrl+A"})},
        {"Edit", "Password...", {}},
        {"Quotes", "Audit Ticker", {}},
        {"Quotes", "Download Ticker", {}},
        {"Quotes", "Notes for Ticker", {}},
        {"Window", "Show Toolbar", {}},
    };
    for (const Case& c : cases)
    {
        const QAction* action = FindMenuAction(*mBar, c.menu, c.item);
        ASSERT_NE(action, nullptr) << c.menu << " > " << c.item;
        EXPECT_EQ(action->shortcuts(), c.keys) << c.menu << " > " << c.item;
    }
}

// The four New items the command table opens are enabled, and each opens its window.
TEST_F(MainMenuBarTest, NewDocumentItemsAreEnabledAndOpenTheirWindows)
{
    struct Case
    {
        const char* item;
        const char* step;
    };
    const Case cases[] = {
        {"New Custom Indicator", hook::kNewCustomIndicatorWindow},
        {"New Scan", hook::kNewScanWindow},
        {"New Trading System", hook::kNewTradingSystemWindow},
        {"New System Test", hook::kNewSystemTestSpecWindow},
    };
    for (const Case& c : cases)
    {
        // Through the window manager on a desktop: it refuses a program's own activation.
        ASSERT_TRUE(BringToFront(mHost->GetWindowRef()));
        QAction* action = OpenMenuAndFind(*mBar, "File", c.item);
        ASSERT_NE(action, nullptr) << c.item;
        EXPECT_TRUE(action->isEnabled()) << c.item;
        CloseBarMenu(*mBar, "File");
        const size_t before = g_WindowControllers.size();
        TakeSteps();
        action->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Ran(c.step)) << c.item;
        EXPECT_EQ(g_WindowControllers.size(), before + 1) << c.item;
    }
}

// The maker's tools stay out of sight where the download task holds no maker mappings.
TEST_F(MainMenuBarTest, MakerToolsAreHiddenWithoutTheMakersMappings)
{
    for (const char* item : {"DQ Process Settings", "HQ Maker"})
    {
        QAction* action = OpenMenuAndFind(*mBar, "Quotes", item);
        ASSERT_NE(action, nullptr) << item;
        EXPECT_FALSE(action->isVisible()) << item;
        CloseBarMenu(*mBar, "Quotes");
    }
}

// While the application blocks its commands every item it serves is disabled, and
// neither the item's action nor its key gets the command through.
TEST_F(MainMenuBarTest, DisabledItemsDoNothingWhenTriggeredOrKeyed)
{
    mApp->SetUpgrading(true);
    QAction* newChart = OpenMenuAndFind(*mBar, "File", "New Chart");
    ASSERT_NE(newChart, nullptr);
    EXPECT_FALSE(newChart->isEnabled());
    CloseBarMenu(*mBar, "File");
    newChart->trigger();
    // A menu just closed can still be handed the keyboard it grabbed, which Qt hears of
    // late on a busy desktop: a user's key comes after that, the test's only once its
    // window is the active one again.
    QWidget* host = mHost->GetWindowRef();
    ASSERT_WAIT(QApplication::activeWindow() == host);
    QTest::keyClick(host, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Ran(hook::kNewChartWindow));

    mApp->SetUpgrading(false);
    ASSERT_WAIT(QApplication::activeWindow() == host);
    QTest::keyClick(host, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Ran(hook::kNewChartWindow));
}

} // namespace
} // namespace vexil::test
