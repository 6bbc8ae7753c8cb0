/*
 * Drives the toolbar of a live file browser window with simulated mouse input and checks the
 * views, the list and the commands that follow. SetUp fills a small charts folder, opens the
 * window in charts mode and keeps pointers into it that are good until TearDown disposes of it. A
 * toolbar item either switches the browser's mode or sends a command to the application, where
 * CommandRecorder listens. Where a press may run an event loop of its own, the release or the
 * closing of the menu is queued beforehand.
 */
#include "app/ui/FileBrowserToolbar.h"

#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/DocumentOpeners.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

// Keeps the command ids sent to the application.
// The commands sent to its target (their status requests aside).
struct CommandRecorder : EventHandler
{
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetClass() == kEventClassCommand && event.GetKind() == kEventCommandProcess)
            commands.push_back(BCarbonEvent(&event).GetHICommandParam(kEventParamDirectObject).commandID);
        // Reports every event as not handled, so listening does not keep it from other handlers.
        return kEventNotHandledErr;
    }
    std::vector<OSType> commands;
};

class FileBrowserToolbarTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        CFileBrowserWindow::Register();
        const fs::path charts = GetDataFolders().charts;
        fs::create_directories(charts / "Tech" / "Chips");
        std::ofstream(charts / "A.chartsuite") << "x";
        browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBCM"));
        window = browser->GetWindowRef();
        toolbar = &browser->GetToolbar();
        views = &toolbar->GetViews();
    }
    void TearDown() override
    {
        BWindowController::DisposeWindow(window);
        test::FlushDeferredDeletes();
        test::TestEnvironment::TearDown();
    }

    // A click on view at point (view coordinates), released where it was pressed.
    void Click(QWidget* view, QPoint point)
    {
        const QPoint release = view->mapTo(window, point);
        // Queued before the press because the view may wait in its own event loop for the button
        // to come up; a release sent after mousePress would then never be reached. The zero timer
        // fires in whichever loop runs next, and is dropped if the view is gone.
        QTimer::singleShot(0, view, [this, release] { QTest::mouseRelease(window, Qt::LeftButton, {}, release); });
        QTest::mousePress(view, Qt::LeftButton, {}, point);
    }

    std::vector<std::string> PathItems()
    {
        std::vector<std::string> texts;
        auto* popup = qobject_cast<QComboBox*>(toolbar->GetPathPopup().GetControlRef());
        for (int i = 0; i < popup->count(); ++i)
            texts.push_back(popup->itemText(i).toStdString());
        return texts;
    }

    CFileBrowserWindow* browser = nullptr;
    QWidget* window = nullptr;
    FileBrowserToolbar* toolbar = nullptr;
    FileBrowserToolbarViews* views = nullptr;
};

TEST_F(FileBrowserToolbarTest, ItemsStandInOrderAcrossTheTopWithTheDividerBeforeTheLast)
{
    EXPECT_EQ(views->GetHeaderView()->geometry(), QRect(0, 0, window->width(), kFileBrowserToolbarHeight));
    const char* labels[] = {"Charts", "Portfolios", "Indicators", "Tests", "Scans", "VadovuRuroze"};
    int left = 0;
    for (size_t i = 0; i < kFileBrowserToolbarItemCount; ++i)
    {
        const QRect frame = views->GetItemView(i)->geometry();
        EXPECT_EQ(views->GetItemLabel(i).ToUTF8(), labels[i]);
        EXPECT_EQ(frame.top(), 0) << labels[i];
        EXPECT_EQ(frame.height(), kFileBrowserToolbarHeight) << labels[i];
        EXPECT_GT(frame.left(), left) << labels[i];
        left = frame.left();
    }
    EXPECT_EQ(views->GetItemView(0)->x(), 12);
    // QRect::right is left + width - 1, hence the 1 added: an item at 300 that is 50 wide has
    // right 349 and ends at 350, so the window would be 361 wide.
    EXPECT_EQ(views->GetItemView(kFileBrowserToolbarItemCount - 1)->geometry().right() + 1, window->width() - 11);
    EXPECT_EQ(views->GetDividerX(), views->GetItemView(kFileBrowserToolbarItemCount - 1)->x() - 9.0f);
}

TEST_F(FileBrowserToolbarTest, EachModeSelectsOnlyItsGroupsItem)
{
    struct Case
    {
        OSType mode;
        size_t item;
    };
    // Two modes can share an item, as charts and templates share item 0. No mode listed here
    // selects the last item, index 5, which sends a command instead.
    const Case cases[] = {{FourCharCode("FBCM"), 0}, {FourCharCode("FBtM"), 0}, {FourCharCode("FBPM"), 1},
                          {FourCharCode("FBvM"), 1}, {FourCharCode("FBIM"), 2}, {FourCharCode("FBSY"), 3},
                          {FourCharCode("FBTM"), 3}, {FourCharCode("FBSM"), 4}};
    for (const Case& c : cases)
    {
        browser->SetMode(c.mode);
        for (size_t i = 0; i < kFileBrowserToolbarItemCount; ++i)
            EXPECT_EQ(views->IsItemSelected(i), i == c.item) << std::hex << c.mode << " item " << i;
    }
}

TEST_F(FileBrowserToolbarTest, ItemClicksSwitchTheModeOrGoToTheApplication)
{
    CommandRecorder application;
    GetApplicationEventTarget().InstallHandler(&application);
    Click(views->GetItemView(1), QPoint(5, 5));
    EXPECT_EQ(browser->GetMode(), FourCharCode("FBPM"));
    EXPECT_TRUE(views->IsItemSelected(1));
    EXPECT_TRUE(application.commands.empty());
    Click(views->GetItemView(kFileBrowserToolbarItemCount - 1), QPoint(5, 5));
    // The recorder is a local, so it must be off the target before the test ends.
    GetApplicationEventTarget().RemoveHandler(&application);
    EXPECT_EQ(application.commands, std::vector<OSType>{kFileBrowserVadovuRurozeCommand});
    EXPECT_EQ(browser->GetMode(), FourCharCode("FBPM"));
}

TEST_F(FileBrowserToolbarTest, ClickOnTheHeaderOrTheBackgroundClearsTheSelection)
{
    QWidget* header = views->GetHeaderView();
    QWidget* background = views->GetBackgroundView();
    for (QWidget* view : {header, background})
    {
        browser->GetList().SelectAll(false);
        // Without a selection to clear, the check below would pass for nothing, so each pass
        // selects again first.
        ASSERT_GT(browser->GetList().GetSelectedCount(), 0);
        // Left of the first item, or in the window's empty bottom right.
        const QPoint free = view == header ? QPoint(5, 38) : QPoint(view->width() - 5, view->height() - 5);
        Click(view, free);
        EXPECT_EQ(browser->GetList().GetSelectedCount(), 0) << (view == header ? "header" : "background");
    }
}

TEST_F(FileBrowserToolbarTest, PathPopupListsTheRootFirstAndGoesToTheChosenFolder)
{
    const fs::path charts = GetDataFolders().charts;
    browser->GoToFolder(charts / "Tech");
    browser->GoToFolder(charts / "Tech" / "Chips");
    EXPECT_EQ(PathItems(), (std::vector<std::string>{"Charts", "Tech", "Chips"}));
    auto* popup = qobject_cast<QComboBox*>(toolbar->GetPathPopup().GetControlRef());
    EXPECT_EQ(popup->currentIndex(), 2);

    // A folder deleted outside the program: the pop-up still offers its ancestors.
    fs::remove(charts / "Tech" / "Chips");
    // The browser stays in the missing folder with an empty list, rather than moving up by itself.
    browser->RefreshFolder();
    EXPECT_EQ(browser->GetList().GetItemCount(), 0);
    EXPECT_EQ(PathItems().size(), 3u);

    // Qt sends activated only for a user's choice, not for a change of index in code, so it is
    // emitted by hand. The root is index 0, so 1 is Tech, and the choice drops Chips from the
    // list.
    emit popup->activated(1);
    EXPECT_EQ(browser->GetCurrentFolder(), charts / "Tech");
    EXPECT_EQ(PathItems(), (std::vector<std::string>{"Charts", "Tech"}));
    EXPECT_EQ(popup->currentIndex(), 1);
}

TEST_F(FileBrowserToolbarTest, ImageButtonsRunTheirCommandsAndTheActionButtonPopsUpTheActionMenu)
{
    int created = 0;
    RegisterDocumentOpener(FourCharCode("FBCM"), [&created](const fs::path* document) {
        created += document == nullptr;
        return true;
    });
    QTest::mouseClick(BHIView::FindByID(window, kFileBrowserAddButton).GetViewRef(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(created, 1);

    // Stays -1 if no menu comes up, so that fails as an empty menu does.
    int actions = -1;
    QWidget* action = views->GetActionButtonView();
    // Queued before the press, which may not return while the menu is open; closing it here lets
    // the test go on. The count is read first, while the menu is certain to exist.
    QTimer::singleShot(0, action, [&actions] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        {
            actions = int(menu->actions().size());
            menu->close();
        }
    });
    QTest::mousePress(action, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(action, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_GT(actions, 0);
    // The opener holds a reference to created, so an empty one replaces it before that local goes.
    RegisterDocumentOpener(FourCharCode("FBCM"), {});
}

} // namespace
} // namespace vexil::test
