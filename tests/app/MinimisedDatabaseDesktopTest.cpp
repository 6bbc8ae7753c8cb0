// The Database window minimised through the window manager counts as not shown: the
// Window menu's File Browser item is unchecked and brings it back, and Show Database
// on a chart brings it back with the chart's suite selected.
#include "app/ApplicationParts.h"
#include "app/ui/CFileBrowserWindow.h"
#include "charts/ui/CChartWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/app/MenuBarTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/WindowStateTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QWidget>

#include <filesystem>

namespace vexil::test {
namespace {

class MinimisedDatabaseDesktopTest : public DesktopAppTest
{
protected:
    void TearDown() override
    {
        if (auto* chart = dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind)))
            chart->SetModified(false);
        DismissDialogs();
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        DesktopAppTest::TearDown();
    }

    // Opens the chart's Window menu (so its status runs), checks the item's check
    // mark and chooses it; the menu closes as a chosen menu does.
    static void ChooseFromWindowMenu(QWidget* chart, const char* item, bool checked)
    {
        QMenuBar* bar = chart->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(bar, nullptr);
        QAction* action = OpenMenuAndFind(*bar, "Window", item);
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        EXPECT_EQ(action->isChecked(), checked) << item;
        action->trigger();
        if (QMenu* menu = BarMenu(*bar, "Window"))
            menu->hide();
        QCoreApplication::processEvents();
    }

    static void Minimise(CFileBrowserWindow* browser)
    {
        QWidget* window = browser->GetWindowRef();
        WmMinimise(window);
        ASSERT_WAIT(window->isMinimized());
    }

    // The same browser back in sight: not minimised, on the screen and active.
    static void ExpectBack(CFileBrowserWindow* browser)
    {
        ASSERT_EQ(CFileBrowserWindow::GetFileBrowser(), browser);
        QWidget* window = browser->GetWindowRef();
        EXPECT_WAIT(!window->isMinimized() && window->isVisible());
        EXPECT_WAIT(window->isActiveWindow());
        EXPECT_FALSE(WaitForFrame(window).isEmpty());
    }
};

TEST_F(MinimisedDatabaseDesktopTest, TheWindowMenuBringsBackAMinimisedDatabaseWindow)
{
    CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBtM"));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(WaitUntilFramed({browser->GetWindowRef()}));
    BCarbonEvent::ProcessCommand(FourCharCode("NwCS"));
    QCoreApplication::processEvents();
    auto* chart = dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
    ASSERT_NE(chart, nullptr);
    const std::filesystem::path folder = GetDataFolders().charts / "Growth";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(chart->SaveSuiteAs(BCFString("Growth Suite"), folder));
    QWidget* chartWindow = chart->GetWindowRef();
    ASSERT_TRUE(WaitUntilFramed({chartWindow}));

    // Window > File Browser: unchecked while the browser is minimised, and it brings
    // the same window back rather than closing it.
    ASSERT_NO_FATAL_FAILURE(Minimise(browser));
    ASSERT_TRUE(BringToFront(chartWindow));
    ASSERT_NO_FATAL_FAILURE(ChooseFromWindowMenu(chartWindow, "File Browser", false));
    ASSERT_NO_FATAL_FAILURE(ExpectBack(browser));
    SaveScreenPicture(Environment().ArtefactFile("database-back-from-the-window-menu.png"));
    // In sight, it is checked and the item closes it.
    ASSERT_TRUE(BringToFront(chartWindow));
    ASSERT_NO_FATAL_FAILURE(ChooseFromWindowMenu(chartWindow, "File Browser", true));
    EXPECT_WAIT(CFileBrowserWindow::GetFileBrowser() == nullptr);

    // Window > Show Database on the chart: the minimised browser comes back on the
    // charts database with the suite selected.
    browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBtM"));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(WaitUntilFramed({browser->GetWindowRef()}));
    ASSERT_NO_FATAL_FAILURE(Minimise(browser));
    ASSERT_TRUE(BringToFront(chartWindow));
    ASSERT_NO_FATAL_FAILURE(ChooseFromWindowMenu(chartWindow, "Show Database", false));
    ASSERT_NO_FATAL_FAILURE(ExpectBack(browser));
    EXPECT_EQ(browser->GetMode(), FourCharCode("FBCM"));
    EXPECT_TRUE(std::filesystem::equivalent(browser->GetCurrentFolder(), folder));
    const BVector<BCFString> selected = browser->GetList().SelectedNames();
    ASSERT_EQ(selected.GetCount(), 1);
    EXPECT_EQ(selected[0].ToUTF8(), "Growth Suite");
    SaveScreenPicture(Environment().ArtefactFile("database-back-from-show-database.png"));
}

} // namespace
} // namespace vexil::test
