#include "app/CWelcomeWindow.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/CNewFolderDialog.h"
#include "app/ui/FileBrowserModes.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/AppTestSupport.h"
#include "tests/foundation/BuiltResources.h"
#include "ui/BHIView.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

using namespace vexil;

namespace {

// Clicks the push button as the user does and lets the posted hit arrive.
void ClickButton(WindowRef window, int32_t id)
{
    auto* button = qobject_cast<QPushButton*>(BHIView::FindByID(window, id).GetViewRef());
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();
}

bool HasStepStarting(const std::vector<std::string>& steps, const std::string& prefix)
{
    return std::any_of(steps.begin(), steps.end(), [&](const std::string& step) { return step.starts_with(prefix); });
}

// A window that keeps what its child sheets answer.
class ParentWindow : public BWindowController
{
public:
    void DoChildSheetResult(int32_t result, OSType) override { results.push_back(result); }
    std::vector<int32_t> results;
};

} // namespace

class PushButtonHitsTest : public test::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(mResources.Found()) << "the build's app/resources folder holds no starter data";
        StartUpAndCloseEverything();
    }

private:
    // The welcome window hands the shipped starter document to its importer.
    test::ScopedBuiltResources mResources;
};

// Every push button of the landed windows, clicked on the real widget: its window's
// handler runs although a push button has no value that changes.
TEST_F(PushButtonHitsTest, EveryPushButtonReachesItsHandler)
{
    namespace fs = std::filesystem;
    struct Row
    {
        const char* name;
        std::function<WindowRef()> open;
        int32_t button;
        std::function<bool()> ran;
    };
    auto welcome = [] { return CWelcomeWindow::ShowWelcomeWindow()->GetWindowRef(); };
    auto welcomeGone = [] {
        return BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind) == nullptr;
    };
    const fs::path charts = GetDataFolders().charts;
    ParentWindow* parent = nullptr;
    std::optional<CNewFolderDialogDataRec> folderName;
    auto newFolder = [&] {
        parent = new ParentWindow;
        parent->Open();
        auto* sheet = new CNewFolderDialog(parent->GetWindowRef(), {BCFString("Untitled 2"), 240}, &folderName);
        parent->SetChildSheet(sheet);
        return sheet->GetWindowRef();
    };
    auto sheetGone = [] { return BWindowController::FindWindowControllerOfKind(FourCharCode("NFld")) == nullptr; };
    const Row rows[] = {
        {"welcome Close", welcome, kWelcomeCloseButton, welcomeGone},
        {"welcome Install Starter Database", welcome, kWelcomeStarterButton,
         [this] { return HasStepStarting(TakeSteps(), hook::kOpenStarterData); }},
        {"file browser up",
         [charts] {
             CFileBrowserWindow::Register();
             fs::create_directories(charts / "Tech");
             CFileBrowserWindow* browser = CFileBrowserWindow::ShowFileBrowser(FourCharCode("FBCM"));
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
         [&] { return sheetGone() && parent->results == std::vector<int32_t>{1} && folderName.has_value(); }},
        {"new folder Cancel", newFolder, kItemNameCancelButton, [&] { return sheetGone() && parent->results.empty(); }},
        // Last: the upgrade keeps the application busy for the rest of the run.
        {"welcome Upgrade Classic Data", welcome, kWelcomeUpgradeButton,
         [this] { return HasStepStarting(TakeSteps(), hook::kShowToolWindowPrefix); }},
    };
    SetDocumentHook(hook::kOpenStarterData, [](const fs::path&) {});
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        WindowRef window = row.open();
        TakeSteps();
        ClickButton(window, row.button);
        EXPECT_TRUE(row.ran());
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
    }
}
