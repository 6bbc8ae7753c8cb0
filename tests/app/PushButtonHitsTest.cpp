/*
 * Runs a table of push buttons through one loop, where each row says how to open its window, which
 * button to click and what must hold afterwards. For each row the loop clears the four answer
 * holders, opens the window, empties the recorded steps, clicks the real widget and then runs the
 * row's check. Sheets open on a fresh parent, so a check can read both the results the parent
 * collected and the holder the sheet was given. Rows share the holders, the parent pointer and the
 * charts folder on disk, so their order and the clean-up between them matter.
 */
#include "app/CWelcomeWindow.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/CBatchTickerSelectionDialog.h"
#include "app/ui/CNewFolderDialog.h"
#include "app/ui/CRenameFileDialog.h"
#include "app/ui/CSaveAsDialog.h"
#include "app/ui/DatabaseMenus.h"
#include "app/ui/FileBrowserModes.h"
#include "foundation/AliasRecord.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/AppTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "ui/BHIView.h"
#include "ui/BMenu.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vexil::test {
namespace {

// Clicks the push button as the user does and lets the posted hit arrive.
void ClickButton(WindowRef window, int32_t id)
{
    auto* button = qobject_cast<QPushButton*>(BHIView::FindByID(window, id).GetViewRef());
    // A missing view and a view that is not a QPushButton both give null here. The assertion
    // returns from this function only, so the caller still runs the row's check.
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    // Runs after the events, so that a window the handler gave up for deferred deletion is gone
    // before the check looks for it.
    test::FlushDeferredDeletes();
}

// A prefix is compared because a step may carry more text after its hook's name; an empty list
// gives false.
bool HasStepStarting(const std::vector<std::string>& steps, const std::string& prefix)
{
    return std::any_of(steps.begin(), steps.end(), [&](const std::string& step) { return step.starts_with(prefix); });
}

// A window that keeps what its child sheets answer.
class ParentWindow : public BWindowController
{
public:
    // Results are kept in order of arrival, so a sheet that answered twice would leave two entries
    // and fail a comparison with {1}.
    void DoChildSheetResult(int32_t result, OSType) override { results.push_back(result); }
    std::vector<int32_t> results;
};

// The charts database's folders, offered by the save-as sheet's location pop-up.
class FolderPopup : public CFileBrowserPopupMenu
{
public:
    explicit FolderPopup(std::filesystem::path root) : mRoot(std::move(root)) {}
    MenuRef FillMenu(const BCFString& shownName, const std::filesystem::path* disableFolder) override
    {
        // A null disableFolder becomes an empty path. The menu is built anew on each call.
        return MakeFolderTreeMenu(mRoot, disableFolder != nullptr ? *disableFolder : std::filesystem::path(),
                                  GetCommand(), &shownName, nullptr, false);
    }

private:
    std::filesystem::path mRoot;
};

// Picks the first enabled item of the pop-up menu once it shows, as the user does with
// the keyboard; lives for one click.
class MenuChooser
{
public:
    MenuChooser()
    {
        // The keys come from a timer because a pop-up menu can run its own event loop inside the
        // click, and code after the click would then wait for the menu to close. The connection
        // ends with mTimer, so the captured this cannot outlive the chooser.
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            {
                // Stopped before the keys are sent: they can run handlers that process events, and
                // another tick would then send the keys a second time.
                mTimer.stop();
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
        mTimer.start(5);
    }

private:
    QTimer mTimer;
};

} // namespace

class PushButtonHitsTest : public test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, and the return also skips the
        // start-up below.
        ASSERT_TRUE(mResources.Found()) << "the build's app/resources folder holds no starter data";
        StartUpAndCloseEverything();
    }

private:
    // The welcome window hands the shipped starter document to its importer.
    test::ScopedBuiltResources mResources;
};

// Every push button of the landed windows (the welcome window, the file browser, the
// new-folder, rename, save-as and ticker-set sheets; the preferences window has none),
// clicked on the real widget: its window's handler runs although a push button has no
// value that changes.
TEST_F(PushButtonHitsTest, EveryPushButtonReachesItsHandler)
{
    namespace fs = std::filesystem;
    struct Row
    {
        const char* name;
        std::function<WindowRef()> open;
        int32_t button;
        // Evaluated once, after the click and before the windows are closed.
        std::function<bool()> ran;
    };
    auto welcome = [] { return CWelcomeWindow::ShowWelcomeWindow()->GetWindowRef(); };
    auto welcomeGone = [] {
        return BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind) == nullptr;
    };
    const fs::path charts = GetDataFolders().charts;
    // Set anew by each sheet row's open; a check reads it before the loop closes the windows.
    ParentWindow* parent = nullptr;
    // Opens the sheet that make builds on a fresh parent window and answers its window.
    auto sheetOn = [&](auto make) {
        // make is copied because it is a parameter of sheetOn, which has returned by the time a
        // row opens its window; parent is a local of the test and can be held by reference.
        return [&, make] {
            parent = new ParentWindow;
            parent->Open();
            BWindowController* sheet = make(parent->GetWindowRef());
            parent->SetChildSheet(sheet);
            return sheet->GetWindowRef();
        };
    };
    auto gone = [](OSType kind) {
        return BWindowController::FindWindowControllerOfKind(kind) == nullptr;
    };

    std::optional<CNewFolderDialogDataRec> folderName;
    auto newFolder = sheetOn([&](WindowRef window) {
        return new CNewFolderDialog(window, {BCFString("Untitled 2"), 240}, &folderName);
    });
    std::optional<CRenameFileDialogDataRec> renamed;
    auto rename = sheetOn([&](WindowRef window) {
        return new CRenameFileDialog(window, CRenameFileDialogDataRec(BCFString("Growth"), nullptr, 240), &renamed);
    });

    // The save-as sheets offer one saved chart to replace.
    fs::create_directories(charts / "Daily");
    std::ofstream(charts / "Daily" / "Trend") << "x";
    std::unique_ptr<CSaveAsDialogDataRec> saved;
    // Builds a new record for each opening, since the record holds unique pointers and is handed
    // over to the dialog.
    auto saveAsData = [charts] {
        CSaveAsDialogDataRec data;
        data.name = BCFString("New Chart");
        data.folder.Adopt(NewAliasRecordHandle(charts));
        data.locationPopup = std::make_unique<FolderPopup>(charts);
        BMenu menu(BMenu::NewMenuRef(0, 0));
        // The menu's single item, so the chooser's Down and Return land on it; the file is then
        // attached to item 1.
        menu.AppendItem(BCFString("Trend"), kSaveAsReplaceCommand, 0);
        SetMenuItemFileRef(menu.GetMenuRef(), 1, charts / "Daily" / "Trend");
        data.replaceMenu = menu.GetMenuRef();
        data.kindText = std::make_unique<BCFString>("Chart");
        return data;
    };
    auto saveAs = sheetOn([&](WindowRef window) { return new CSaveAsDialog(window, saveAsData(), &saved); });
    auto saveAsTemplate =
        sheetOn([&](WindowRef window) { return new CSaveAsTemplateDialog(window, saveAsData(), &saved); });
    // Replace must leave the sheet open and change the name field from "New Chart" to "Trend"; a
    // closed sheet gives false.
    auto nameShown = [&](OSType kind) {
        BWindowController* sheet = BWindowController::FindWindowControllerOfKind(kind);
        return sheet != nullptr && sheet->GetWindowRef()->findChild<QLineEdit*>("nameField")->text() == "Trend";
    };

    std::unique_ptr<CBatchTickerSelectionRec> tickerSet;
    auto tickerSheet = sheetOn([&](WindowRef window) {
        CBatchTickerSelectionDialogDataRec data;
        data.selection = std::make_unique<CBatchTickerSelectionRec>();
        data.selection->kind = CBatchTickerSelectionRec::kSecurityTypes;
        data.selection->typeBits = 1;   // stocks: OK is active
        return new CBatchTickerSelectionDialog(window, std::move(data), &tickerSet);
    });

    const Row rows[] = {
        {"welcome Close", welcome, kWelcomeCloseButton, welcomeGone},
        {"welcome Install Starter Database", welcome, kWelcomeStarterButton,
         [this] { return HasStepStarting(TakeSteps(), hook::kOpenStarterData); }},
        {"file browser up",
         [charts] {
             CFileBrowserWindow::Register();
             fs::create_directories(charts / "Tech");
             CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBCM"));
             // Starts one level below charts, so that going up has a visible result: from
             // charts/Tech to charts.
             browser->GoToFolder(charts / "Tech");
             return browser->GetWindowRef();
         },
         kFileBrowserUpButton,
         [charts] {
             auto* browser = static_cast<CFileBrowserWindow*>(
                 BWindowController::FindWindowControllerOfKind(kFileBrowserWindowKind));
             return browser != nullptr && browser->GetCurrentFolder() == charts;
         }},
        {"new folder OK", newFolder, kItemNameOKButton,
         [&] { return gone(FourCharCode("NFld")) && parent->results == std::vector<int32_t>{1} && folderName.has_value(); }},
        {"new folder Cancel", newFolder, kItemNameCancelButton, [&] { return gone(FourCharCode("NFld")) && parent->results.empty(); }},
        {"rename OK", rename, kItemNameOKButton,
         [&] { return gone(FourCharCode("RnFl")) && parent->results == std::vector<int32_t>{1} && renamed.has_value(); }},
        {"rename Cancel", rename, kItemNameCancelButton, [&] { return gone(FourCharCode("RnFl")) && parent->results.empty(); }},
        {"save as OK", saveAs, kSaveAsOKButton, [&] { return gone(FourCharCode("SvAs")) && saved != nullptr; }},
        {"save as Cancel", saveAs, kSaveAsCancelButton, [&] { return gone(FourCharCode("SvAs")) && saved == nullptr; }},
        {"save as Replace", saveAs, kSaveAsReplaceButton, [&] { return nameShown(FourCharCode("SvAs")); }},
        {"save as template OK", saveAsTemplate, kSaveAsOKButton, [&] { return gone(FourCharCode("SvAT")) && saved != nullptr; }},
        {"save as template Cancel", saveAsTemplate, kSaveAsCancelButton,
         [&] { return gone(FourCharCode("SvAT")) && saved == nullptr; }},
        {"save as template Replace", saveAsTemplate, kSaveAsReplaceButton, [&] { return nameShown(FourCharCode("SvAT")); }},
        {"ticker set OK", tickerSheet, kBatchSelectOKButton, [&] { return gone(FourCharCode("BatS")) && tickerSet != nullptr; }},
        {"ticker set Cancel", tickerSheet, kBatchSelectCancelButton,
         [&] { return gone(FourCharCode("BatS")) && tickerSet == nullptr; }},
        // Last: the upgrade keeps the application busy for the rest of the run.
        {"welcome Upgrade Classic Data", welcome, kWelcomeUpgradeButton,
         [this] { return HasStepStarting(TakeSteps(), hook::kShowToolWindowPrefix); }},
    };
    // The starter row checks only that the step was recorded, so the hook gets a handler that does
    // nothing.
    SetDocumentHook(hook::kOpenStarterData, [](const fs::path&) {});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // An answer left by one row would mislead the next: "save as OK" fills saved, and "save as
        // Cancel" then requires it to be null.
        folderName.reset();
        renamed.reset();
        saved.reset();
        tickerSet.reset();
        WindowRef window = row.open();
        // Drops the steps recorded while the window opened, so the check sees those of the click
        // alone.
        TakeSteps();
        {
            // Scoped to the click. In a row that shows no menu the timer finds no pop-up and sends
            // nothing.
            MenuChooser chooser;
            ClickButton(window, row.button);
        }
        EXPECT_TRUE(row.ran());
        // The Replace rows leave their sheet open, and checks find windows by kind, so nothing may
        // remain for the next row.
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
    }
}

} // namespace vexil::test
