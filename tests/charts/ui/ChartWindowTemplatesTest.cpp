// Chart templates in the chart window: the templates menu, applying a template to the
// current chart and saving the current chart through the template sheet.
#include "app/ui/DatabaseMenus.h"
#include "charts/ui/ChartViewActionFactory.h"
#include "foundation/AlertSeam.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/charts/ui/ChartWindowFixture.h"
#include "ui/BDocument.h"
#include "ui/BToolbarItemView.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <filesystem>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// Listens on the application's event target and keeps a copy of each saved path, so the list stays
// valid after the event is gone. The answer is "not handled" even for a recorded event, so that
// recording a save does not claim it.
class SavedFiles : public EventHandler
{
public:
    OSStatus HandleEvent(Event& event) override
    {
        // The direct object is cast without a check: for this event kind it must point to a
        // filesystem path.
        if (event.GetClass() == kEventClassCRVN && event.GetKind() == kEventDocumentSaved)
            files.push_back(*static_cast<fs::path*>(event.GetPointer(kEventParamDirectObject)));
        return kEventNotHandledErr;
    }
    std::vector<fs::path> files;
};

class ChartWindowTemplatesTest : public ChartWindowTest
{
protected:
    ChartWindowTemplatesTest()
    {
        RegisterChartViewActions();
        SetAlertSeam(&mAlerts);
        GetApplicationEventTarget().InstallHandler(&mSaved);
        // Emptied before use as well as afterwards, so files left by an interrupted run cannot
        // turn up in the menus. Removing a folder that does not exist is no error.
        mFolder = GetDataFolders().templates / "Sub";
        fs::remove_all(mFolder);
        fs::create_directories(mFolder);
    }
    ~ChartWindowTemplatesTest() override
    {
        // The application target and the alert seam hold pointers to members of this fixture.
        // Members are destroyed after this body has run, so both pointers are withdrawn here
        // first.
        GetApplicationEventTarget().RemoveHandler(&mSaved);
        SetAlertSeam(nullptr);
        SetChartActionFactory(nullptr);
        fs::remove_all(mFolder);
    }

    // The index of the item of the menu with that command and text; -1 when none.
    static int32_t FindItem(const MenuModel& menu, OSType command, const char* text)
    {
        // Command and text must both match, and the first match wins. Submenus are not entered: to
        // find a template in a subfolder, pass that folder's own menu.
        for (int32_t i = 0; i < menu.GetCount(); ++i)
            if (menu.GetItem(i)->command == command && menu.GetItem(i)->text.ToUTF8() == text)
                return i;
        return -1;
    }

    // Needs an open sheet, since the child sheet is dereferenced unchecked; the tests assert that
    // it is there first.
    QLineEdit* NameField() { return mWindow->GetChildSheet()->GetWindowRef()->findChild<QLineEdit*>("nameField"); }

    RecordingAlertSeam mAlerts;
    SavedFiles mSaved;
    fs::path mFolder;
};

TEST_F(ChartWindowTemplatesTest, ATemplateChosenFromTheMenuIsAppliedAsAnUndoableAction)
{
    CChartWindow& window = OpenTwoByTwo(12);
    ASSERT_TRUE(window.SaveTemplate(BCFString("Wide"), mFolder));
    // Saving makes the new file the window's last template. Clearing that and the modified flag
    // means the checks after the command can only be met by applying the template.
    window.GetSuite().doc.templateRef = BFingerprintedFileRef();
    window.SetModified(false);

    // The insert menu's item holds a fresh templates menu.
    MenuModel insert;
    insert.AppendItem(BCFString("Apply Template"), FourCharCode("ATpP"));
    EXPECT_EQ(window.UpdateCommandStatus(BCarbonEvent(nullptr), HICommand{FourCharCode("ATpP"), &insert, 0}), 0);
    const std::shared_ptr<MenuModel> templates = insert.GetItem(0)->submenu;
    ASSERT_NE(templates, nullptr);
    EXPECT_GE(templates->FindCommand(FourCharCode("SvTm")), 0);
    // The heading is found by command 0 and is disabled, so it labels the templates and cannot be
    // chosen.
    const int32_t heading = FindItem(*templates, 0, "Apply Template:");
    ASSERT_GE(heading, 0);
    EXPECT_FALSE(templates->GetItem(heading)->enabled);

    // Templates of subfolders sit in submenus.
    std::shared_ptr<MenuModel> folder;
    for (int32_t i = 0; i < templates->GetCount(); ++i)
        if (templates->GetItem(i)->text.ToUTF8() == "Sub")
            folder = templates->GetItem(i)->submenu;
    ASSERT_NE(folder, nullptr);
    // The subfolder's menu is filled on demand, so this has to come before the search for "Wide"
    // in it.
    FillPendingSubmenu(folder.get());
    HICommand choice{FourCharCode("FBFi"), folder.get(), FindItem(*folder, FourCharCode("FBFi"), "Wide")};
    // A failed search leaves -1 as the item index; the test ends here and never sends a command
    // with it.
    ASSERT_GE(choice.menuItemIndex, 0);
    window.ProcessCommand(BCarbonEvent(nullptr), choice);
    // Lets work queued on the event loop finish before the results are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.GetChartView(0)->GetChart().GetUndoMenuText().ToUTF8(), "Undo Apply Template");
    EXPECT_EQ(window.GetSuite().doc.templateRef.Locate(GetDataFolders().templates, 1), mFolder / "Wide");
    EXPECT_TRUE(window.HasUnsavedChanges());

    // A menu item without a file applies nothing.
    MenuModel bare;
    bare.AppendItem(BCFString("Wide"), FourCharCode("FBFi"));
    window.ProcessCommand(BCarbonEvent(nullptr), HICommand{FourCharCode("FBFi"), &bare, 0});
    // One undo tells whether the bare item added an action. With only the first template applied,
    // it takes that action back and the menu text changes; had a second been added, the text would
    // still read "Undo Apply Template".
    window.GetChartView(0)->GetChart().Undo(false);
    EXPECT_NE(window.GetChartView(0)->GetChart().GetUndoMenuText().ToUTF8(), "Undo Apply Template");
}

TEST_F(ChartWindowTemplatesTest, TheTemplateSheetProposesTheLastTemplateAndSavesItsOptions)
{
    CChartWindow& window = OpenTwoByTwo(12);
    window.ProcessCommand(BCarbonEvent(nullptr), HICommand{FourCharCode("SvTm")});
    ASSERT_NE(window.GetChildSheet(), nullptr);
    EXPECT_EQ(window.GetChildSheet()->GetKind(), FourCharCode("SvAT"));
    EXPECT_EQ(NameField()->text().toStdString(), "Untitled");
    // Cancelling the template sheet leaves the window as it was.
    window.ChildSheetCancel();
    EXPECT_EQ(window.GetChildSheet(), nullptr);
    EXPECT_TRUE(window.GetSuite().doc.templateRef.IsEmpty());

    ASSERT_TRUE(window.SaveTemplate(BCFString("Wide"), mFolder));
    // Starts the sheet's save from an unmodified window, so the last check on unsaved changes
    // shows that saving a template does not mark the suite as changed.
    window.SetModified(false);
    // Drops anything announced by the direct save above, as the list is later compared with
    // exactly one path.
    mSaved.files.clear();
    window.ProcessCommand(BCarbonEvent(nullptr), HICommand{FourCharCode("SvTm")});
    ASSERT_NE(window.GetChildSheet(), nullptr);
    EXPECT_EQ(NameField()->text().toStdString(), "Wide");
    // Only the name is changed. No folder is chosen, so "Narrow" is expected beside "Wide", in the
    // folder of the last template.
    NameField()->setText("Narrow");
    window.GetChildSheet()->GetWindowRef()->findChild<QCheckBox*>("templateBox1")->setChecked(false);
    window.GetChildSheet()->GetWindowRef()->findChild<QCheckBox*>("templateBox2")->setChecked(true);
    window.ChildSheetOK();
    EXPECT_TRUE(fs::is_regular_file(mFolder / "Narrow"));
    // Box 1 off and box 2 on give 2, read from the open chart itself: the sheet's options reach
    // the current chart's specs.
    EXPECT_EQ(window.GetChartView(0)->GetChart().specs.templateOptions, 2);
    EXPECT_EQ(mSaved.files, std::vector<fs::path>{mFolder / "Narrow"});
    EXPECT_FALSE(window.HasUnsavedChanges());
    EXPECT_TRUE(mAlerts.GetAlerts().empty());
}

TEST_F(ChartWindowTemplatesTest, AClickOnTheTemplatesItemGivesItAFreshMenu)
{
    CChartWindow& window = OpenTwoByTwo(12);
    BToolbarItemView& item = window.GetToolbarItem(CChartWindow::kTemplatesToolbarItem);
    window.DoViewClick(BCarbonEvent(nullptr), item.GetView(), HIPoint{}, 1, 0, 0);
    ASSERT_NE(item.GetMenu(), nullptr);
    EXPECT_LT(FindItem(*item.GetMenu(), FourCharCode("FBFi"), "Wide"), 0);
    // Saved in the templates folder itself and not in "Sub", so that it appears at the menu's top
    // level, the only level the search covers.
    ASSERT_TRUE(window.SaveTemplate(BCFString("Wide"), GetDataFolders().templates));
    window.DoViewClick(BCarbonEvent(nullptr), item.GetView(), HIPoint{}, 1, 0, 0);
    // The menu is fetched from the item again, because the second click may have replaced the one
    // seen before.
    EXPECT_GE(FindItem(*item.GetMenu(), FourCharCode("FBFi"), "Wide"), 0);
    // The fixture clears only "Sub". Left behind, this file would make the check for a missing
    // "Wide" fail on the next run in the same folder.
    fs::remove(GetDataFolders().templates / "Wide");
}

} // namespace
} // namespace vexil::test
