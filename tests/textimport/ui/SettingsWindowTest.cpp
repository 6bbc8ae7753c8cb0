/*
 * Tests the window that edits named import settings. A form edit runs from a control through the
 * window's hit handler into the settings database and leaves one undoable step, so the tests
 * compare three places: the stored entry, the count of steps and what the form shows. The window
 * also follows changes made directly in the settings and holiday databases, and passes some
 * commands on to the application. The databases are shared by the whole process, so entries and
 * files are added before the window opens, and the windows are closed before the settings database
 * is deleted.
 */
#include "textimport/ui/CUTISettingsWindow.h"

#include "foundation/AlertSeam.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CTickerMappingDB.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/quotes/QuoteDatabaseFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "textimport/UTISettingsForm.h"
#include "textimport/ui/CSkipLinesDialog.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"
#include "ui/BPopupMenu.h"
#include "ui/DragFlavors.h"
#include "ui/QtEventTarget.h"
#include "ui/BToolbarItemView.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QTreeView>
#include <QCoreApplication>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

class SettingsWindowTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        EnsureApplication();
        // From here on alerts go to mAlerts. The nibs are registered before a test opens its
        // window.
        SetAlertSeam(&mAlerts);
        RegisterFrameworkNibs();
    }
    void TearDown() override
    {
        // Windows go first and their deferred deletes are run, because an open window reacts to
        // the settings database that is deleted next. The alert seam is cleared while mAlerts
        // still exists, and the base class, set up first, is torn down last.
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        CUTISpecsDB::DeleteDB();
        SetAlertSeam(nullptr);
        QuoteDatabaseTest::TearDown();
    }

    // The name is fixed: OpenOnEntry selects "Daily" and Stored reads it back, so tests that use
    // those two must add their entry here first.
    static void AddEntry(const CUTISettingsRec& settings)
    {
        CUTISpecsDBRec entry;
        entry.name = BCFString("Daily");
        entry.settings = settings;
        CUTISpecsDB::GetDB().AddSettings(entry, false);
    }
    CUTISettingsWindow& OpenOnEntry()
    {
        CUTISettingsWindow& window = *CUTISettingsWindow::ShowUTISettingsWindow();
        window.SelectFiles(BVector<BCFStringMut>({BCFStringMut("Daily")}, 1), false);
        // Filling the form is a step of its own after selecting. Tests that change the selection
        // later make the same two calls.
        window.UpdateSettingsForm();
        return window;
    }
    static BControl ControlOf(CUTISettingsWindow& window, int32_t id) { return BControl(id, window.GetWindowRef()); }
    // Setting a control's value from code is not yet an edit; this tells the window that the user
    // touched the control, which makes it read the form and post a step.
    static void Hit(CUTISettingsWindow& window, int32_t id)
    {
        window.DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                     ControlOf(window, id).GetControlRef());
    }
    static int32_t Steps(CUTISettingsWindow& window) { return window.GetActions().GetCount(); }
    // Read from the database and not from the form, so a match shows that the edit reached the
    // entry.
    static CUTISettingsRec Stored() { return CUTISpecsDB::GetDB().GetSettings(BCFString("Daily")); }

    RecordingAlertSeam mAlerts;
};

TEST_F(SettingsWindowTest, EachControlPostsOneEditStepAndAnUnchangedEditNone)
{
    CUTISettingsRec settings;
    // Off at the start, so that ticking it in the first case below is a real change.
    settings.autoDetect = false;
    AddEntry(settings);
    CUTISettingsWindow& window = OpenOnEntry();
    ASSERT_EQ(window.GetSelectedName().ToUTF8(), "Daily");

    // Nothing changed: no step.
    Hit(window, kUTIFormFilterWeekends);
    EXPECT_EQ(Steps(window), 0);

    // A form control and the value to give it. Each value has to differ from what the entry
    // already holds, since an unchanged edit posts no step and the count would fall behind.
    struct Case
    {
        int32_t control;
        int32_t value;
    };
    const Case cases[] = {
        {kUTIFormAutoDetect, 1},        {kUTIFormFilterWeekends, 1}, {kUTIFormReplaceNames, 1},
        {kUTIFormErrorAction, 2},       {kUTIFormDateFormat, 2},     {kUTIFormNumberFormat, 3},
        {kUTIFormExistingDateAction, 1},
    };
    int32_t steps = 0;
    for (const Case& c : cases)
    {
        ControlOf(window, c.control).SetValue(c.value, false);
        Hit(window, c.control);
        // The expected count grows with each case, so a control that posts two steps fails here
        // just as one that posts none.
        EXPECT_EQ(Steps(window), ++steps) << c.control;
        EXPECT_EQ(window.GetActions()[steps - 1]->GetName().ToUTF8(), "Edit UTI Settings") << c.control;
    }
    window.GetFieldButton(3).SetMenuValue(4);
    Hit(window, kUTIFormFirstField + 2);
    EXPECT_EQ(Steps(window), ++steps);
    // Pop-up menus count their items from 1 and the settings from 0: item 2 of the error action is
    // stored as 1, item 3 of the number format as 2, and item 1 of the existing date action as 0.
    const CUTISettingsRec stored = Stored();
    EXPECT_TRUE(stored.autoDetect);
    EXPECT_TRUE(stored.filterWeekends);
    EXPECT_EQ(stored.errorAction, 1);
    EXPECT_EQ(stored.numberFormat, 2);
    EXPECT_EQ(stored.existingDateAction, 0);
    EXPECT_EQ(stored.fields[2], 3);
}

// A box the entry's settings tick is unticked by one click on it: the click is an
// edit of the entry, and Undo ticks it again.
TEST_F(SettingsWindowTest, AClickOnABoxTheEntryTickedUnticksTheEntry)
{
    CUTISettingsRec settings;
    settings.skipSpecificLines = true;
    settings.filterWeekends = true;
    AddEntry(settings);
    CUTISettingsWindow& window = OpenOnEntry();
    for (const int32_t id : {kUTIFormSkipLines, kUTIFormFilterWeekends})
    {
        auto* box = FindControl<QCheckBox>(window.GetWindowRef(), id);
        ASSERT_NE(box, nullptr) << id;
        ASSERT_TRUE(box->isChecked()) << id;
        // Clicks near the left end at half height, where the box stands, and not in the middle of
        // a control that may be much wider than its label.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QCoreApplication::processEvents();
        // Checked after the events have run: a form refreshed from stale settings would have
        // ticked the box again.
        EXPECT_FALSE(box->isChecked()) << id;
    }
    EXPECT_EQ(Steps(window), 2);
    EXPECT_FALSE(Stored().skipSpecificLines);
    EXPECT_FALSE(Stored().filterWeekends);
    SaveWidgetPicture(window.GetWindowRef(), Environment().ArtefactFile("import-settings-boxes-unticked.png"));
    // Steps are undone last first: the weekend filter comes back, then the skipped lines. Finding
    // the skipped lines ticked again thus shows that both undos worked.
    window.Undo(false);
    window.Undo(false);
    EXPECT_TRUE(Stored().skipSpecificLines);
    EXPECT_TRUE(FindControl<QCheckBox>(window.GetWindowRef(), kUTIFormSkipLines)->isChecked());
}

TEST_F(SettingsWindowTest, AutoDetectMakesTheThirteenButtonsInactiveAndReadAuto)
{
    CUTISettingsRec settings;
    settings.autoDetect = true;
    AddEntry(settings);
    CUTISettingsWindow& window = OpenOnEntry();
    for (int32_t i = 0; i < 13; ++i)
    {
        EXPECT_FALSE(window.GetFieldButton(i).IsActive()) << i;
        EXPECT_EQ(window.GetFieldButton(i).GetTitle().ToUTF8(), "Auto") << i;
        // What the button draws, whatever item its menu holds.
        EXPECT_EQ(window.GetFieldButton(i).GetShownText().ToUTF8(), "Auto") << i;
    }
    // With detection off the button must return to its own menu item, so its drawn text is
    // compared with the selected item and may no longer read "Auto".
    ControlOf(window, kUTIFormAutoDetect).SetValue(0, false);
    Hit(window, kUTIFormAutoDetect);
    EXPECT_TRUE(window.GetFieldButton(5).IsActive());
    EXPECT_NE(window.GetFieldButton(5).GetTitle().ToUTF8(), "Auto");
    EXPECT_EQ(window.GetFieldButton(5).GetShownText(), window.GetFieldButton(5).GetSelectedItemText());
    EXPECT_NE(window.GetFieldButton(5).GetShownText().ToUTF8(), "Auto");
}

TEST_F(SettingsWindowTest, TickingAFileBoxTakesThePopUpsFileInTheSameStep)
{
    // Both files exist before the window opens, so that its pop-ups have something to offer when
    // the boxes are ticked.
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut("NYSE"), {}}, false, nullptr, nullptr);
    CTickerMappingDBRec mappings;
    mappings.name = BCFString("Futures");
    CTickerMappingDB::GetTickerMappingDB().AddMappingFile(mappings, false, nullptr, nullptr);
    // Default settings: the names checked at the end can only have come from the pop-ups.
    AddEntry(CUTISettingsRec());
    CUTISettingsWindow& window = OpenOnEntry();

    ControlOf(window, kUTIFormMapTickers).SetValue(1, false);
    Hit(window, kUTIFormMapTickers);
    ControlOf(window, kUTIFormFilterHolidays).SetValue(1, false);
    Hit(window, kUTIFormFilterHolidays);
    // Two boxes, two steps. Taking the file's name as an edit of its own would make it four, and
    // one Undo would then leave a box ticked without its file.
    EXPECT_EQ(Steps(window), 2);
    const CUTISettingsRec stored = Stored();
    EXPECT_TRUE(stored.mapTickers);
    EXPECT_EQ(stored.mappingFileName.ToUTF8(), "Futures");
    EXPECT_TRUE(stored.filterHolidays);
    EXPECT_EQ(stored.holidayFileName.ToUTF8(), "NYSE");
}

TEST_F(SettingsWindowTest, DeletingTheUsedHolidayFileClearsTheFilterInOneUndoableStep)
{
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut("NYSE"), {}}, false, nullptr, nullptr);
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut("LSE"), {}}, false, nullptr, nullptr);
    CUTISettingsRec settings;
    settings.filterHolidays = true;
    // Spelled unlike the database's "NYSE", so the removal below has to match names without regard
    // to case.
    settings.holidayFileName = BCFString("nyse");
    AddEntry(settings);
    CUTISettingsWindow& window = OpenOnEntry();

    // Another file going leaves the entry alone.
    CHolidaysDB::GetHolidaysDB().RemoveHolidayFile(BCFString("LSE"));
    EXPECT_EQ(Steps(window), 0);

    // Done in the database and not through the window, which must learn of it and edit the
    // selected entry on its own.
    CHolidaysDB::GetHolidaysDB().RemoveHolidayFile(BCFString("NYSE"));
    // The filter and the file name are cleared together in one step, so the single Undo below
    // restores both, with the entry's own spelling "nyse".
    ASSERT_EQ(Steps(window), 1);
    EXPECT_FALSE(Stored().filterHolidays);
    EXPECT_EQ(Stored().holidayFileName.GetLength(), 0);
    // The form has to follow as well; a filter still ticked there could be written back by the
    // next edit.
    EXPECT_FALSE(window.GetFormSettings().filterHolidays);

    window.Undo(true);
    EXPECT_TRUE(Stored().filterHolidays);
    EXPECT_EQ(Stored().holidayFileName.ToUTF8(), "nyse");
}

TEST_F(SettingsWindowTest, TheFormShowsOnlyWhileOneEntryIsSelected)
{
    AddEntry(CUTISettingsRec());
    CUTISpecsDBRec other;
    other.name = BCFString("Weekly");
    CUTISpecsDB::GetDB().AddSettings(other, false);
    CUTISettingsWindow& window = OpenOnEntry();
    // With one entry selected group 2400 shows and 2800 is hidden. The two change places as soon
    // as a second entry is selected.
    EXPECT_TRUE(ControlOf(window, 2400).IsVisible());
    EXPECT_FALSE(ControlOf(window, 2800).IsVisible());
    EXPECT_TRUE(window.GetToolbar().FindItem(FourCharCode("MkDf"))->IsActive());

    window.SelectFiles(BVector<BCFStringMut>({BCFStringMut("Daily"), BCFStringMut("Weekly")}, 1), false);
    window.UpdateSettingsForm();
    for (const int32_t group : {2400, 2100, 2200, 2300})
        EXPECT_FALSE(ControlOf(window, group).IsVisible()) << group;
    EXPECT_TRUE(ControlOf(window, 2800).IsVisible());
    // Making a default and duplicating are off while two entries are selected; deleting works on
    // several at once and stays on.
    EXPECT_FALSE(window.GetToolbar().FindItem(FourCharCode("MkDf"))->IsActive());
    EXPECT_FALSE(window.GetToolbar().FindItem(FourCharCode("Dupf"))->IsActive());
    EXPECT_TRUE(window.GetToolbar().FindItem(FourCharCode("DelF"))->IsActive());
}

TEST_F(SettingsWindowTest, SkipLinesSheetResultAndSetDefaultAreUndoableSteps)
{
    CUTISettingsRec settings;
    settings.skipSpecificLines = true;
    AddEntry(settings);
    CUTISettingsWindow& window = OpenOnEntry();
    QPushButton* lines = nullptr;
    // Looks for the real Qt button by its control id, because the mouse click below needs a widget
    // and not a BControl.
    for (QPushButton* button : window.GetWindowRef()->findChildren<QPushButton*>())
        if (button->property("controlId").toInt() == kUTIFormSkipLinesButton)
            lines = button;
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->isEnabled());
    QTest::mouseClick(lines, Qt::LeftButton);
    BWindowController* sheet = window.GetChildSheet();
    ASSERT_NE(sheet, nullptr);
    // Control 1001 of the sheet is the one that arrives in the entry as skipShorter.
    BControl(1001, sheet->GetWindowRef()).SetValue(1, false);
    QTest::mouseClick(sheet->GetWindowRef()->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    // Clears away the closed sheet before the window's steps are counted.
    FlushDeferredDeletes();
    // The whole sheet counts as one edit, posted on OK.
    ASSERT_EQ(Steps(window), 1);
    EXPECT_TRUE(Stored().skipSpecificLines);
    EXPECT_TRUE(Stored().skipRules.skipShorter);

    HICommand command{};
    command.commandID = FourCharCode("MkDf");
    window.ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
    EXPECT_EQ(CUTISpecsDB::GetDB().GetDefaultName().ToUTF8(), "Daily");
    window.Undo(true);
    // No entry was the default before, so undoing the last step leaves an empty name and not
    // another entry's.
    EXPECT_EQ(CUTISpecsDB::GetDB().GetDefaultName().GetLength(), 0);
}

// Records the commands that reach the application.
class ApplicationCommands : public EventHandler
{
public:
    // Listens for exactly as long as the object lives, so a test declares it before the action it
    // wants to observe.
    ApplicationCommands() { GetApplicationEventTarget().InstallHandler(this); }
    ~ApplicationCommands() override { GetApplicationEventTarget().RemoveHandler(this); }
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetClass() == kEventClassCommand && event.GetKind() == kEventCommandProcess)
            seen.push_back(BCarbonEvent(&event).GetHICommandParam(kEventParamDirectObject).commandID);
        // Reports the event as not handled even after noting it, so that other handlers still get
        // their turn.
        return kEventNotHandledErr;
    }
    // Command ids in order of arrival, repeats included, so a command sent twice shows up twice.
    std::vector<OSType> seen;
};

TEST_F(SettingsWindowTest, ShowHolidaysAndShowMappingsStandRightAndLeaveTheirCommandsToTheApplication)
{
    AddEntry(CUTISettingsRec());
    CUTISettingsWindow& window = OpenOnEntry();
    BToolbarItemView* holidays = window.GetToolbar().FindItem(FourCharCode("HOLI"));
    BToolbarItemView* mappings = window.GetToolbar().FindItem(FourCharCode("MAPS"));
    ASSERT_NE(holidays, nullptr);
    ASSERT_NE(mappings, nullptr);
    EXPECT_EQ(window.GetToolbar().GetItemCount(), 6);
    EXPECT_EQ(holidays->GetLabel().ToUTF8(), "Show Holidays");
    EXPECT_EQ(mappings->GetLabel().ToUTF8(), "Show Mappings");
    EXPECT_LT(holidays->GetView()->x(), mappings->GetView()->x());
    // Together with the line above this fixes the order from left to right: delete, holidays,
    // mappings.
    EXPECT_GT(holidays->GetView()->x(), window.GetToolbar().FindItem(FourCharCode("DelF"))->GetView()->x());
    window.SelectFiles(BVector<BCFStringMut>(1), false);
    // No entry is named in this selection; the two commands do not act on an entry and must stay
    // active all the same.
    window.UpdateSettingsForm();
    EXPECT_TRUE(holidays->IsActive());
    EXPECT_TRUE(mappings->IsActive());

    // The window leaves them to the application, which opens its tool windows.
    HICommand command{};
    command.commandID = FourCharCode("HOLI");
    // Not handled is the wanted answer: it lets the command travel on to the application.
    EXPECT_EQ(window.ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command),
              eventNotHandledErr);
    MenuModel menu;
    menu.AppendItem(BCFString("Holidays"), FourCharCode("HOLI"));
    // Disabled first, so that finding it enabled below proves the window's update did it.
    menu.SetItemEnabled(0, false);
    command.menu = &menu;
    // Item indexes in the model count from 0, so 0 is the holidays item and 1 the New item
    // appended later.
    command.menuItemIndex = 0;
    EXPECT_EQ(window.UpdateCommandStatus(BCarbonEvent(kEventClassCommand, kEventCommandUpdateStatus), command), 0);
    EXPECT_TRUE(menu.GetItem(0)->enabled);
    // The application's New item reads as this window's.
    menu.AppendItem(BCFString("New"), FourCharCode("NewI"));
    command.commandID = FourCharCode("NewI");
    command.menuItemIndex = 1;
    window.UpdateCommandStatus(BCarbonEvent(kEventClassCommand, kEventCommandUpdateStatus), command);
    EXPECT_EQ(menu.GetItem(1)->text.ToUTF8(), "New Settings File");
}

TEST_F(SettingsWindowTest, ThePopUpItemThatShowsTheFilesOpensTheirWindowAndKeepsTheFile)
{
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut("NYSE"), {}}, false, nullptr, nullptr);
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(CHolidaysDBRec{BCFStringMut("LSE"), {}}, false, nullptr, nullptr);
    CUTISettingsRec settings;
    settings.filterHolidays = true;
    settings.holidayFileName = BCFString("NYSE");
    AddEntry(settings);
    CUTISettingsWindow& window = OpenOnEntry();
    BPopupMenu popup(kUTIFormHolidayFile, window.GetWindowRef());
    // Remembers the item that stands for the entry's file; choosing the last item must bring the
    // pop-up back to it.
    const uint16_t shown = popup.GetSelectedItem();
    const MenuRef menu = popup.GetMenuRefData();
    ASSERT_NE(menu, nullptr);
    const int32_t last = menu->GetCount();
    // Item numbers of the pop-up count from 1 and those of the model from 0. With four items the
    // last is number 4 for SetSelectedItem and index 3 for GetItem.
    ASSERT_EQ(menu->GetItem(last - 1)->command, FourCharCode("HOLI"));

    ApplicationCommands commands;
    popup.SetSelectedItem(uint16_t(last));
    Hit(window, kUTIFormHolidayFile);
    // The vector holds one id, so the command reached the application once and no other came with
    // it.
    EXPECT_EQ(commands.seen, std::vector<OSType>{FourCharCode("HOLI")});
    EXPECT_EQ(popup.GetSelectedItem(), shown);
    // The last item is not a file: choosing it is no edit, so there is no step and the entry keeps
    // "NYSE".
    EXPECT_EQ(Steps(window), 0);
    EXPECT_EQ(Stored().holidayFileName.ToUTF8(), "NYSE");
}

TEST_F(SettingsWindowTest, TheListsContextMenuIsTheSettingsMenu)
{
    AddEntry(CUTISettingsRec());
    CUTISettingsWindow& window = OpenOnEntry();
    MenuRef menu = nullptr;
    // The menu comes back through the second argument, and the test then owns it, hence the delete
    // at the end.
    ASSERT_EQ(window.DoBrowserContextualMenu(window.GetFileList().GetControlRef(), &menu, nullptr, nullptr, nullptr),
              0);
    ASSERT_NE(menu, nullptr);
    std::vector<OSType> commands;
    for (int32_t i = 0; i < menu->GetCount(); ++i)
        if (!menu->GetItem(i)->separator)
            commands.push_back(menu->GetItem(i)->command);
    EXPECT_EQ(commands, (std::vector<OSType>{FourCharCode("NewF"), FourCharCode("Dupf"), FourCharCode("MkDf"),
                                             FourCharCode("DelF")}));
    EXPECT_EQ(menu->GetItem(0)->text.ToUTF8(), "New Settings File");
    EXPECT_TRUE(menu->GetItem(2)->enabled);
    delete menu;
}

TEST_F(SettingsWindowTest, EveryToolbarItemShowsAPicture)
{
    // Must outlive the window's drawing below, as the pictures are found through it.
    const ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder holds no icons";
    AddEntry(CUTISettingsRec());
    CUTISettingsWindow& window = OpenOnEntry();
    ASSERT_EQ(window.GetToolbar().GetItemCount(), 6);
    std::vector<QImage> pictures;
    for (int32_t i = 0; i < 6; ++i)
    {
        const BToolbarItemView& item = window.GetToolbar().GetItem(i);
        ASSERT_NE(item.GetIcon(), nullptr) << item.GetLabel().ToUTF8();
        // Drawn at one fixed size, so that two images differ by their content and not by their
        // dimensions.
        const QImage picture = item.GetIcon()->pixmap(32, 32).toImage();
        // Compared with each picture before it, so all six are distinct in pairs. Icons that fell
        // back to one common picture would fail here.
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << item.GetLabel().ToUTF8();
        pictures.push_back(picture);
    }
    // Beside the list: the settings' picture and the default's, each with its caption.
    for (const char* name : {"settingsIcon", "defaultIcon"})
    {
        auto* icon = window.GetWindowRef()->findChild<QWidget*>(name);
        ASSERT_NE(icon, nullptr) << name;
        const QImage shown = icon->grab().toImage();
        int coloured = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                coloured += shown.pixelColor(x, y).saturation() > 80;
        EXPECT_GT(coloured, 5) << name;
    }
}

TEST_F(SettingsWindowTest, TheDefaultEntryShowsTheDefaultPictureInTheList)
{
    const ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder holds no icons";
    AddEntry(CUTISettingsRec());
    CUTISpecsDBRec other;
    other.name = BCFString("Weekly");
    CUTISpecsDB::GetDB().AddSettings(other, false);
    // Lower case on purpose of the check: the row named "Daily" must still be recognised as the
    // default.
    CUTISpecsDB::GetDB().SetDefaultName(BCFString("daily"));
    CUTISettingsWindow& window = OpenOnEntry();
    // Selects neither entry. The highlight of a selected row could have a colour of its own and
    // would be counted with the picture.
    window.SelectFiles(BVector<BCFStringMut>(1), false);
    window.GetWindowRef()->show();
    // The window must be shown and laid out before the grab, or the rows have no proper places to
    // look at.
    QCoreApplication::processEvents();
    auto* tree = qobject_cast<QTreeView*>(window.GetFileList().GetControlRef());
    ASSERT_NE(tree, nullptr);
    const QImage image = tree->viewport()->grab().toImage();
    // Coloured pixels at the start of a row: the picture's.
    auto coloured = [&](int row) {
        const QRect cell = tree->visualRect(tree->model()->index(row, 0));
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.left() + cell.height(); ++x)
                count += image.pixelColor(x, y).saturation() > 80;
        return count;
    };
    EXPECT_GT(coloured(0), 5);   // Daily, the default
    EXPECT_EQ(coloured(1), 0);   // Weekly

    // Its name edited in place starts after the picture.
    auto fieldLeft = [&](const char* name) {
        window.StartEditingFile(BCFString(name));
        QCoreApplication::processEvents();
        int left = -1;
        for (const QLineEdit* field : tree->findChildren<QLineEdit*>())
            if (field->isVisible())
                left = field->mapTo(tree, QPoint(0, 0)).x();
        window.GetFileList().EndEditing();
        QCoreApplication::processEvents();
        return left;
    };
    const int weekly = fieldLeft("Weekly");
    const int daily = fieldLeft("Daily");
    // Guards the comparison below against a missing field. A missing field for "Daily" needs no
    // guard: -1 cannot exceed weekly + 10.
    ASSERT_GE(weekly, 0);
    EXPECT_GT(daily, weekly + 10);
}

TEST_F(SettingsWindowTest, AListChangeWhileANameIsTypedWaitsForTheEditToEnd)
{
    AddEntry(CUTISettingsRec());
    CUTISettingsWindow& window = OpenOnEntry();
    window.StartEditingFile(BCFString("Daily"));
    ASSERT_TRUE(window.GetFileList().IsEditing());
    CUTISpecsDBRec other;
    other.name = BCFString("Weekly");
    // The new entry arrives in the database while the name's field is open. The window only notes
    // that a refresh is due, since rebuilding the rows now would disturb the field being typed in.
    CUTISpecsDB::GetDB().AddSettings(other, false);
    EXPECT_TRUE(window.IsRefreshPending());
    EXPECT_FALSE(window.FileListHas(BCFString("Weekly")));
    // Ending the edit carries out the noted refresh at once, without a tick in between.
    window.EndEditing(false);
    EXPECT_FALSE(window.IsRefreshPending());
    EXPECT_TRUE(window.FileListHas(BCFString("Weekly")));

    // The names' column follows the list's width.
    QWidget* widget = window.GetWindowRef();
    // Made 100 pixels wider so that a column that kept its old width would show up as a mismatch.
    widget->resize(widget->width() + 100, widget->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.GetFileList().GetColumnWidth(0), window.GetFileList().GetAvailableWidth());
}

TEST_F(SettingsWindowTest, DraggedNamesCarryTheirTextAndDroppedOnTheTrashAreRemovedUndoably)
{
    AddEntry(CUTISettingsRec());
    CUTISpecsDBRec other;
    other.name = BCFString("Weekly");
    CUTISpecsDB::GetDB().AddSettings(other, false);
    // Opened without OpenOnEntry, because this test needs both entries selected before the drag.
    CUTISettingsWindow& window = *CUTISettingsWindow::ShowUTISettingsWindow();
    window.SelectFiles(BVector<BCFStringMut>({BCFStringMut("Daily"), BCFStringMut("Weekly")}, 2), false);
    TBrowser<BCFStringMut>& list = window.GetFileList();
    QMimeData data;
    bool added = false;
    // Asked once per dragged row; the names go once.
    for (const char* name : {"Daily", "Weekly"})
        window.DoBrowserAddDragItem(list.GetControlRef(), &data, nullptr, list.FindItem(BCFStringMut(name)), &added);
    EXPECT_TRUE(added);
    const BDragRef drag(&data);
    Size size = 0;
    // With no buffer the call just reports the size in bytes; the second call fills a buffer of
    // that size.
    ASSERT_EQ(drag.GetFlavorData(1, kUTISettingsNamesFlavor, nullptr, &size), 0);
    // Two bytes per UTF-16 unit: "Daily", a line feed and "Weekly" are 12 units, so 24 bytes are
    // expected. Names added again for the second row would make it longer.
    std::u16string units(size_t(size / 2), u'\0');
    drag.GetFlavorData(1, kUTISettingsNamesFlavor, units.data(), &size);
    EXPECT_EQ(units, u"Daily\nWeekly");
    EXPECT_EQ(drag.GetItemText(1).ToUTF8(), "Daily\nWeekly");
    const std::vector<std::filesystem::path> files = drag.GetItemFiles(1);
    // One file stands for the whole drag, named after the first entry, however many names are
    // dragged.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "Daily.txt");

    // A copy into a folder removes nothing.
    window.DoBrowserPostProcessDrag(list.GetControlRef(), &data, Qt::CopyAction);
    EXPECT_EQ(Steps(window), 0);

    // The desktop moves the stand-in into its trash, as its file manager does.
    const std::filesystem::path trash = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Trash";
    std::filesystem::create_directories(trash / "info");
    std::filesystem::create_directories(trash / "files");
    std::ofstream(trash / "info/Daily.txt.trashinfo")
        << "[Trash Info]\nPath=" << QUrl::fromLocalFile(QString::fromStdString(files[0].string())).toEncoded().mid(7).toStdString()
        << "\nDeletionDate=2100-01-01T00:00:00\n";
    std::filesystem::rename(files[0], trash / "files/Daily.txt");
    // Now the drag is reported as a move with its file in the trash. That one file means both
    // entries, so both are removed.
    window.DoBrowserPostProcessDrag(list.GetControlRef(), &data, Qt::MoveAction);
    EXPECT_FALSE(window.FileListHas(BCFString("Daily")));
    EXPECT_FALSE(window.FileListHas(BCFString("Weekly")));
    // The stand-in leaves the trash again.
    EXPECT_FALSE(std::filesystem::exists(trash / "files/Daily.txt"));
    EXPECT_FALSE(std::filesystem::exists(trash / "info/Daily.txt.trashinfo"));
    // One Undo brings back both names, so the removal was a single step.
    window.Undo(true);
    EXPECT_TRUE(window.FileListHas(BCFString("Daily")));
    EXPECT_TRUE(window.FileListHas(BCFString("Weekly")));
}

TEST_F(SettingsWindowTest, AFailedActionShowsTheMessageOfItsIdOverTheErrorsOwnLine)
{
    CUTISettingsWindow& window = *CUTISettingsWindow::ShowUTISettingsWindow();
    const BException error(-43);
    // The expected texts are taken from the error itself, so the test checks how the alert is put
    // together and not the wording for this code.
    const std::string line = GetErrorMessage(error).ToUTF8();
    BCFStringMut title;
    BCFStringMut detail;
    GetErrorTexts(error, title, detail);
    // The first four ids have a message of their own, with the error's line below it. The last has
    // none, so the alert shows the error's own title and detail.
    const struct
    {
        int32_t id;
        std::string message;
        std::string informative;
    } cases[] = {
        {1001091, "Could not edit the specified UTI Settings item.", line},
        {1001092, "Failed to add a new UTI Settings item.", line},
        {1001093, "Failed to remove the specified UTI Settings item(s).", line},
        {1001094, "Failed to make the specified UTI Settings item the default item.", line},
        {1001095, title.ToUTF8(), detail.ToUTF8()},
    };
    for (const auto& c : cases)
    {
        window.ReportSettingsError(error, c.id, 673699);
        // The cast gives null if there is no sheet or it is not a message box, and the assertion
        // stops before the texts are read.
        auto* box = qobject_cast<QMessageBox*>(window.GetAlertSheet());
        ASSERT_NE(box, nullptr) << c.id;
        EXPECT_EQ(box->text().toStdString(), c.message) << c.id;
        EXPECT_EQ(box->informativeText().toStdString(), c.informative) << c.id;
        // The tag passed in with the error must come back unchanged from the open sheet.
        EXPECT_EQ(window.GetAlertSheetTag(), 673699);
        // Closed in each round, so that the next id is checked against its own sheet and not this
        // one.
        window.CloseAlertSheet();
    }
}

} // namespace
} // namespace vexil::test
