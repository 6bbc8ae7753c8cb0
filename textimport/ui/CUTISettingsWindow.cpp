/*
 * Edits the named import settings kept in CUTISpecsDB: the base class runs the list of names, and
 * this class adds a form for the one selected entry. UpdateSettingsForm loads that entry into
 * mFormSettings and from there into the controls. A control hit, a sheet's result or a repaired
 * file name changes mFormSettings first, and PostEdit then turns the whole record into an action.
 * Messages from the settings, holiday and mapping databases lead back to the form or rebuild its
 * two file menus. An empty mSelectedName means that no single entry is selected, and the edit
 * paths check for it.
 */
#include "textimport/ui/CUTISettingsWindow.h"

#include "textimport/ui/UTISettingsWindowCommandTable.h"
#include "app/ui/FileDBEditorToolbar.h"
#include "app/ui/FormWindows.h"
#include "foundation/BException.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CTickerMappingDB.h"
#include "quotes/QuoteMenus.h"
#include "textimport/UTIFieldsTable.h"
#include "textimport/UTISettingsActions.h"
#include "textimport/UTISettingsForm.h"
#include "textimport/ui/CAdjustFieldsDialog.h"
#include "textimport/ui/CSkipLinesDialog.h"
#include "textimport/ui/TextImportForms.h"
#include "ui/BCarbonEvent.h"
#include "ui/BIconRegistry.h"
#include "ui/BMenu.h"
#include "ui/BNibRegistry.h"
#include "ui/BTrashableDrag.h"
#include "ui/BWindow.h"
#include "ui/DragFlavors.h"

#include <QMimeData>

#include <array>

#include "ui_UTISettings.h"

namespace {

// The order is shared with mBoxes and with the array of flags in UpdateSettingsForm; a box moved
// here must move there too, or it shows another option's state.
constexpr std::array<int32_t, 6> kBoxIDs{vexil::kUTIFormReplaceNames,   vexil::kUTIFormSkipLines,
                                         vexil::kUTIFormFilterWeekends, vexil::kUTIFormFilterHolidays,
                                         vexil::kUTIFormAdjustFields,   vexil::kUTIFormMapTickers};
// The four groups are shown and hidden together, and the no-selection text takes the opposite
// state.
constexpr std::array<int32_t, 4> kGroupIDs{2400, 2100, 2200, 2300};
constexpr int32_t kNoSelectionText = 2800;
constexpr OSType kSetDefaultCommand = FourCharCode("MkDf");
constexpr int32_t kSetDefaultLabel = 110034;
constexpr OSType kShowHolidaysCommand = FourCharCode("HOLI");
constexpr OSType kShowMappingsCommand = FourCharCode("MAPS");
constexpr const char* kTable = "UTI Settings";
constexpr int32_t kMaximumNameLength = 31;
constexpr int32_t kDefaultIconControl = 3950;

// The settings list's contextual menu: the toolbar's commands.
std::shared_ptr<vexil::MenuModel> MakeSettingsContextMenu()
{
    auto menu = std::make_shared<vexil::MenuModel>();
    menu->AppendItem(LocalizedString(kTable, "New Settings File"), FourCharCode("NewF"));
    menu->AppendItem(LocalizedString(kTable, "Duplicate Settings File"), FourCharCode("Dupf"));
    menu->AppendItem(GetCommonString(kSetDefaultLabel), kSetDefaultCommand);
    menu->AppendSeparator();
    menu->AppendItem(LocalizedString(kTable, "Delete Settings File(s)"), FourCharCode("DelF"));
    menu->SetSmallFont(true);
    return menu;
}

using vexil::SetPopupMenu;

// The file names of a holiday or mapping pop-up menu: its items up to the first
// separator (the item that opens the files' window follows it).
std::vector<BCFString> FileNames(const vexil::MenuModel& menu)
{
    std::vector<BCFString> names;
    for (int32_t i = 0; i < menu.GetCount(); ++i)
    {
        const vexil::MenuItem* item = menu.GetItem(i);
        // A command item ends the list just as a separator does, so a command's text can't be
        // taken for a file name. For items A, B, separator, command, the result is A and B.
        if (item->separator || item->command != 0)
            break;
        names.push_back(item->text);
    }
    return names;
}

} // namespace

void CUTISettingsWindow::Register()
{
    // The window's form and the list's contextual menu are registered under names, so this has to
    // run before the window is opened.
    vexil::RegisterNibFile(BCFString("UTI Settings"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("UTI Settings"), vexil::MakeFormWindow<Ui::UTISettings>);
        file.menus.emplace_back(BCFString("UTI Settings DB CM"), [] { return MakeSettingsContextMenu(); });
        return file;
    });
}

CUTISettingsWindow* CUTISettingsWindow::ShowUTISettingsWindow()
{
    // The cast is unchecked and relies on this window kind belonging to this class alone. An open
    // window is brought to the front, which keeps it to one window.
    if (auto* open = static_cast<CUTISettingsWindow*>(FindWindowControllerOfKind(vexil::kShowUTISettingsWindow)))
    {
        BWindow(open->GetWindowRef()).Select();
        return open;
    }
    return new CUTISettingsWindow();
}

CUTISettingsWindow::CUTISettingsWindow()
    : CFileDBEditorWindow(vexil::UTISettingsEditorKind::Table(), "UTISettingsWindow", "", kUTISettingsFileList, 0)
{
    Register();
    vexil::RegisterTextImportForms();
    // SetWidgets puts this icon beside its caption and FileCellIcon hands it to the list, so it is
    // looked up before Open builds the window.
    mDefaultIcon = vexil::FindRegisteredIcon(BCFString("utisettings_setdefault"));
    Open();
    // Listening starts after Open because ReceiveMessage works on the form's controls and menus,
    // which have to be attached by then.
    ListenTo(CUTISpecsDB::GetDB(), vexil::kUTISpecsListChanged);
    CHolidaysDB::GetHolidaysDB().AddListener(this);
    CTickerMappingDB::GetTickerMappingDB().AddListener(this);
}

CUTISettingsWindow::~CUTISettingsWindow() = default;

void CUTISettingsWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Points hold the height first: the window is 462 to 16000 high, but only 700 to 850 wide.
    minimum = Point{462, 700};
    maximum = Point{16000, 850};
}

void CUTISettingsWindow::DefineWidgets()
{
    CFileDBEditorWindow::DefineWidgets();
    const WindowRef window = GetWindowRef();
    mAutoDetect.AttachByID(vexil::kUTIFormAutoDetect, window);
    mButtons[0].AttachByID(vexil::kUTIFormDelimiter, window);
    mButtonLabels[0].AttachByID(vexil::kUTIFormDelimiterLabel, window);
    // Slot 0 is the delimiter, so the field of column i sits in slot i + 1: column 3 uses slot 4
    // and the control id kUTIFormFirstField + 3. Buttons and labels follow the same numbering, and
    // DoControlHitAndEdited reverses it.
    for (int32_t i = 0; i < vexil::kUTIColumnCount; ++i)
    {
        mButtons[size_t(i + 1)].AttachByID(vexil::kUTIFormFirstField + i, window);
        mButtonLabels[size_t(i + 1)].AttachByID(vexil::kUTIFormFirstFieldLabel + i, window);
    }
    mActions[0].AttachByID(vexil::kUTIFormErrorAction, window);
    mActions[1].AttachByID(vexil::kUTIFormNewSymbolAction, window);
    mActions[2].AttachByID(vexil::kUTIFormExistingDateAction, window);
    for (size_t i = 0; i < kBoxIDs.size(); ++i)
        mBoxes[i].AttachByID(kBoxIDs[i], window);
    mSkipLinesButton.AttachByID(vexil::kUTIFormSkipLinesButton, window);
    mAdjustButton.AttachByID(vexil::kUTIFormAdjustButton, window);
    mHolidayFiles.AttachByID(vexil::kUTIFormHolidayFile, window);
    mMappingFiles.AttachByID(vexil::kUTIFormMappingFile, window);
    mDateFormat.AttachByID(vexil::kUTIFormDateFormat, window);
    mNumberFormat.AttachByID(vexil::kUTIFormNumberFormat, window);
    for (size_t i = 0; i < kGroupIDs.size(); ++i)
        mGroups[i].AttachByID(kGroupIDs[i], window);
    mNoSelectionText.AttachByID(kNoSelectionText, window);
    // The sheet kind serves as the button's command code as well: ProcessCommand opens the sheet
    // by it, and DoChildSheetResult uses it to tell whose result has come back.
    ConnectCommandButton(vexil::kUTIFormSkipLinesButton, kSkipLinesSheetKind);
    ConnectCommandButton(vexil::kUTIFormAdjustButton, kAdjustFieldsSheetKind);
}

void CUTISettingsWindow::SetWidgets()
{
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        // Each button gets a menu of its own, because each keeps its own chosen item; only slot 0
        // lists delimiters, the others list fields.
        BMenu menu(BMenu::NewMenuRef(0, 0));
        *menu.GetMenuRef() = BuildUTIMenu(i == 0 ? vexil::UTIMenu::Delimiters : vexil::UTIMenu::Fields);
        mButtons[i].AttachMenu(menu, 1);
        mButtons[i].SetUpCustomDrawing(QImage(), QImage(), QImage());
    }
    SetPopupMenu(mActions[0], BuildUTIMenu(vexil::UTIMenu::Errors), 1);
    SetPopupMenu(mActions[1], BuildUTIMenu(vexil::UTIMenu::NewSymbols), 1);
    SetPopupMenu(mActions[2], BuildUTIMenu(vexil::UTIMenu::ExistingDates), 1);
    SetPopupMenu(mDateFormat, BuildUTIMenu(vexil::UTIMenu::DateFormat), 1);
    SetPopupMenu(mNumberFormat, BuildUTIMenu(vexil::UTIMenu::NumberFormat), 1);
    // These two menus depend on files that can come and go while the window is open, so
    // RebuildFileMenu builds them again with the same arguments.
    SetPopupMenu(mHolidayFiles, BuildHolidayFilesMenu(false, true), 1);
    SetPopupMenu(mMappingFiles, BuildMappingFilesMenu(false, true), 1);
    CFileDBEditorWindow::SetWidgets();
    // The two pictures of the list, each with its caption: the settings and the default.
    AttachIconAndCaption("utisettings");
    mDefaultIconControl.AttachByID(kDefaultIconControl, GetWindowRef());
    mDefaultIconControl.SetIconRef(mDefaultIcon);
    AttachToolbar({{"utisettings", vexil::kNewLabel, FourCharCode("NewF")},
                   {"ustisettings_duplicate", vexil::kDuplicateLabel, FourCharCode("Dupf")},
                   {"utisettings_setdefault", kSetDefaultLabel, kSetDefaultCommand},
                   {"delete_italic_x", vexil::kDeleteLabel, FourCharCode("DelF")}},
                  {{"calendar", 0, kShowHolidaysCommand, kTable, "Show Holidays"},
                   {"mapping_file", 0, kShowMappingsCommand, kTable, "Show Mappings"}},
                  true);
    // Comes last because it selects items in the menus set up above and updates the toolbar's
    // buttons.
    UpdateSettingsForm();
}

// Rebuilds one of the two file menus after its files have changed. Returns true when the selected
// entry's file name had to be repaired, which tells the caller that the form's other controls need
// a refresh too.
bool CUTISettingsWindow::RebuildFileMenu(bool holidays)
{
    BPopupMenu& popup = holidays ? mHolidayFiles : mMappingFiles;
    const vexil::MenuModel model = holidays ? BuildHolidayFilesMenu(false, true) : BuildMappingFilesMenu(false, true);
    // References into mFormSettings, so that a repair lands in the very record that PostEdit
    // sends.
    bool& flag = holidays ? mFormSettings.filterHolidays : mFormSettings.mapTickers;
    BCFString& file = holidays ? mFormSettings.holidayFileName : mFormSettings.mappingFileName;
    int32_t index = 0;
    const bool shown = mSelectedName.GetLength() > 0;
    // With no single entry selected, mFormSettings may still hold an earlier entry, so it must not
    // be repaired or posted; index then stays 0 and the menu shows its first item.
    const bool repaired = shown && vexil::RepairVanishedFile(flag, file, FileNames(model), index);
    SetPopupMenu(popup, model, index + 1);
    if (repaired)
        PostEdit();
    return repaired;
}

// The pop-up counts its items from 1 and the menu model from 0, hence the - 1. A separator counts
// as no item, so callers see either a file name, a command or null.
const vexil::MenuItem* CUTISettingsWindow::CurrentFileItem(bool holidays)
{
    BPopupMenu& popup = holidays ? mHolidayFiles : mMappingFiles;
    const MenuRef menu = popup.GetMenuRefData();
    const vexil::MenuItem* item = menu ? menu->GetItem(int32_t(popup.GetSelectedItem()) - 1) : nullptr;
    return item != nullptr && !item->separator ? item : nullptr;
}

OSType CUTISettingsWindow::CurrentFileCommand(bool holidays)
{
    const vexil::MenuItem* item = CurrentFileItem(holidays);
    return item != nullptr ? item->command : 0;
}

// An empty result means that the current item is no file name; DoControlHitAndEdited relies on
// this to recognise a command item.
BCFString CUTISettingsWindow::CurrentFileText(bool holidays)
{
    const vexil::MenuItem* item = CurrentFileItem(holidays);
    if (item == nullptr || item->command != 0)
        return BCFString("");
    return item->text;
}

void CUTISettingsWindow::UpdateSettingsForm()
{
    const BVector<BCFStringMut> names = SelectedFileNames();
    // The form edits exactly one entry: both no selection and a multiple selection hide it.
    const bool one = names.GetCount() == 1;
    for (BControl& group : mGroups)
        group.SetVisible(one, true);
    mNoSelectionText.SetVisible(!one, true);
    UpdateToolbarButtons();
    if (!one)
    {
        // Clearing the name is what blocks edits, sheets and file repairs. mFormSettings keeps its
        // old content, so code that uses it has to check the name first.
        mSelectedName = BCFStringMut();
        return;
    }
    mSelectedName = names[0];
    // Reads the stored record again, so anything in mFormSettings that was not posted is replaced.
    mFormSettings = CUTISpecsDB::GetDB().GetSettings(mSelectedName);

    const CUTISettingsRec& s = mFormSettings;
    mAutoDetect.SetValue(s.autoDetect ? 1 : 0, true);
    // Stored choices count from 0 and menu items from 1, here and in the pop-ups below: a stored
    // delimiter of 2 selects item 3.
    mButtons[0].SetMenuValue(uint16_t(s.delimiter + 1));
    for (int32_t i = 0; i < vexil::kUTIColumnCount; ++i)
        mButtons[size_t(i + 1)].SetMenuValue(uint16_t(s.fields[size_t(i)] + 1));
    const std::vector<BCFString> titles = vexil::UTIFormButtonTitles(s);
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        mButtons[i].SetTitle(titles[i]);
        // With automatic detection on, the delimiter and field buttons still get their titles but
        // can't be used.
        mButtons[i].SetAutomatic(s.autoDetect);
        mButtons[i].SetActive(!s.autoDetect);
        mButtonLabels[i].SetActive(!s.autoDetect);
    }
    mActions[0].SetSelectedItem(uint16_t(s.errorAction + 1));
    mActions[1].SetSelectedItem(uint16_t(s.newSymbolAction + 1));
    mActions[2].SetSelectedItem(uint16_t(s.existingDateAction + 1));
    const std::array<bool, 6> boxes{s.replaceSecurityNames, s.skipSpecificLines, s.filterWeekends,
                                    s.filterHolidays, s.adjustFields, s.mapTickers};
    for (size_t i = 0; i < boxes.size(); ++i)
        mBoxes[i].SetValue(boxes[i] ? 1 : 0, true);
    mDateFormat.SetSelectedItem(uint16_t(s.dateFormat + 1));
    mNumberFormat.SetSelectedItem(uint16_t(s.numberFormat + 1));
    for (const bool holidays : {true, false})
    {
        BPopupMenu& popup = holidays ? mHolidayFiles : mMappingFiles;
        const BCFString& file = holidays ? s.holidayFileName : s.mappingFileName;
        // A name that is not in the menu leaves found at 0, so the first file is shown although
        // the record names another. With files A, B and C and the name B, found is 1 and item 2 is
        // selected.
        int32_t found = 0;
        if (const MenuRef menu = popup.GetMenuRefData())
        {
            const std::vector<BCFString> files = FileNames(*menu);
            for (size_t i = 0; i < files.size(); ++i)
                if (files[i].Compare(file, false, false) == 0)
                    found = int32_t(i);
        }
        popup.SetSelectedItem(uint16_t(found + 1));
    }
    // Each of these controls belongs to one check box and can be used only while that option is
    // on.
    mSkipLinesButton.SetActive(s.skipSpecificLines);
    mAdjustButton.SetActive(s.adjustFields);
    mHolidayFiles.SetActive(s.filterHolidays);
    mMappingFiles.SetActive(s.mapTickers);
}

// The action takes the whole record, not just the changed field, so mFormSettings must be complete
// and mSelectedName set before this is called.
void CUTISettingsWindow::PostEdit()
{
    AddAction(new CEditUTISettingsAction(this, mSelectedName, mFormSettings), false, false);
}

OSStatus CUTISettingsWindow::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    const int32_t id = BControl(control).GetID();
    // Without a selected entry there is no record to change, so the hit goes to the base class.
    if (mSelectedName.GetLength() == 0)
        return CFileDBEditorWindow::DoControlHitAndEdited(event, control);
    vexil::UTIFormInput input;
    input.value = BControl(control).GetValue();
    // For these buttons the choice is the menu's item, not the control's own value. The delimiter
    // reads slot 0, and the id kUTIFormFirstField + 2 reads slot 3.
    if (id == vexil::kUTIFormDelimiter ||
        (id >= vexil::kUTIFormFirstField && id < vexil::kUTIFormFirstField + vexil::kUTIColumnCount))
        input.value =
            mButtons[size_t(id == vexil::kUTIFormDelimiter ? 0 : id - vexil::kUTIFormFirstField + 1)].GetMenuValue();
    const bool holidays = id == vexil::kUTIFormFilterHolidays || id == vexil::kUTIFormHolidayFile;
    const bool mappings = id == vexil::kUTIFormMapTickers || id == vexil::kUTIFormMappingFile;
    if (holidays || mappings)
    {
        // The item that opens the files' window is a command, never a file name: the
        // pop-up goes back to the entry's file and the window opens.
        input.fileText = CurrentFileText(holidays);
        // Applies only to a hit on the pop-ups themselves. A hit on one of the two check boxes
        // goes on even when the file text is empty.
        if ((id == vexil::kUTIFormHolidayFile || id == vexil::kUTIFormMappingFile) && input.fileText.GetLength() == 0)
        {
            // The command has to be read first, since UpdateSettingsForm moves the pop-up back to
            // the entry's file and the chosen item would be lost.
            const OSType command = CurrentFileCommand(holidays);
            UpdateSettingsForm();
            if (command != 0)
                BCarbonEvent::ProcessCommand(command);
            return 0;
        }
    }
    // Works on a copy, so a control that ApplyUTIFormControl doesn't take leaves mFormSettings as
    // it was and the base class handles the hit.
    CUTISettingsRec edited = mFormSettings;
    if (!ApplyUTIFormControl(edited, id, input))
        return CFileDBEditorWindow::DoControlHitAndEdited(event, control);
    mFormSettings = edited;
    PostEdit();
    return 0;
}

void CUTISettingsWindow::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    if (message == vexil::kHolidaysChangedMessage || message == vexil::kMappingsChangedMessage)
    {
        // The menu is rebuilt in either case; the form is reloaded only after a repair, which may
        // also have changed the option's check box.
        if (RebuildFileMenu(message == vexil::kHolidaysChangedMessage))
            UpdateSettingsForm();
        return;
    }
    // A changed record touches only the form, so the base class is not told; other messages are
    // passed on to it.
    if (message == vexil::kUTISpecsRecordChanged)
    {
        UpdateSettingsForm();
        return;
    }
    CFileDBEditorWindow::ReceiveMessage(message, size, parameter);
}

bool CUTISettingsWindow::IsCommandEnabled(OSType command)
{
    // Only one entry can be the default, so a multiple selection disables the command.
    if (command == kSetDefaultCommand)
        return SelectedFileNames().GetCount() == 1;
    if (command == kShowHolidaysCommand || command == kShowMappingsCommand)
        return true;
    return CFileDBEditorWindow::IsCommandEnabled(command);
}

OSStatus CUTISettingsWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    if (command.commandID != kShowHolidaysCommand && command.commandID != kShowMappingsCommand)
        return CFileDBEditorWindow::UpdateCommandStatus(event, command);
    // Returning 0 marks the status as handled, so these two items stay enabled without a
    // selection. A command that comes without a menu has no item to enable.
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, true);
    return 0;
}

std::span<const OSType> GetUTISettingsWindowCommands()
{
    // The codes ProcessCommand below takes, with those of the shared editor dispatch
    // that a window of names alone enables, and the undo and redo of its stack. Show
    // Holidays and Show Mappings go on to the application, which opens those windows.
    static constexpr std::array codes = {
        FourCharCode("NewF"), FourCharCode("Dupf"), FourCharCode("DupF"), FourCharCode("NewI"), FourCharCode("DelF"),
        FourCharCode("clea"), kSetDefaultCommand,   kSkipLinesSheetKind,  kAdjustFieldsSheetKind,
        FourCharCode("undo"), FourCharCode("redo")};
    // The array is static, so the span stays valid after the return.
    return codes;
}

OSStatus CUTISettingsWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID)
    {
    case kShowHolidaysCommand:
    case kShowMappingsCommand:
        // The application opens its tool windows.
        return eventNotHandledErr;
    case kSetDefaultCommand:
        AddAction(new CSetDefaultUTISettingsFileAction(this), false, false);
        return 0;
    case kSkipLinesSheetKind:
        // The sheet edits the selected entry's rules, so without an entry the command is left
        // unhandled.
        if (mSelectedName.GetLength() == 0)
            return eventNotHandledErr;
        // Emptied before the sheet gets its address: a value found there afterwards can come only
        // from this sheet, and DoChildSheetResult stores nothing when it is still empty.
        mSkipResult.reset();
        SetChildSheet(new CSkipLinesDialog(GetWindowRef(), mFormSettings.skipRules, &mSkipResult));
        return 0;
    case kAdjustFieldsSheetKind:
        if (mSelectedName.GetLength() == 0)
            return eventNotHandledErr;
        // Follows the same pattern as the skip rules, with its own result so that the two sheets
        // can't be confused.
        mAdjustResult.reset();
        SetChildSheet(new CAdjustFieldsDialog(GetWindowRef(), mFormSettings.adjustments, &mAdjustResult));
        return 0;
    default:
        return CFileDBEditorWindow::ProcessCommand(event, command);
    }
}

void CUTISettingsWindow::DoChildSheetResult(int32_t result, OSType kind)
{
    CFileDBEditorWindow::DoChildSheetResult(result, kind);
    // Both the kind and a filled result are required, so a sheet that closes without leaving a
    // result changes nothing.
    if (kind == kSkipLinesSheetKind && mSkipResult)
    {
        mFormSettings.skipRules = *mSkipResult;
        // The check box follows the rules: a result that is not active turns the option off, even
        // if it was on before the sheet opened.
        mFormSettings.skipSpecificLines = mSkipResult->IsActive();
        PostEdit();
    }
    else if (kind == kAdjustFieldsSheetKind && mAdjustResult)
    {
        mFormSettings.adjustments = *mAdjustResult;
        mFormSettings.adjustFields = mAdjustResult->IsActive();
        PostEdit();
    }
    // Both are cleared whichever sheet has closed, so an old result can't be stored a second time.
    mSkipResult.reset();
    mAdjustResult.reset();
}

void CUTISettingsWindow::DoWindowResized(BCarbonEvent event, WindowRef window, const Rect& oldBounds,
                                         const Rect& newBounds)
{
    GetFileList().FitColumnsToWidth();
    CFileDBEditorWindow::DoWindowResized(event, window, oldBounds, newBounds);
}

OSStatus CUTISettingsWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    // The base class goes first, and the edit field is adjusted only once it has dealt with the
    // start of editing.
    const OSStatus status = CFileDBEditorWindow::DoBrowserNotification(code, browser, item);
    TBrowser<BCFStringMut>& files = GetFileList();
    if (code == kDataBrowserEditStarted && browser == files.GetControlRef())
    {
        files.SetEditMaxLength(kMaximumNameLength);
        const BCFStringMut* name = files.GetRecord(item);
        // Only the default entry has an icon in its cell, so only its edit field needs the indent
        // adjusted.
        if (name != nullptr && FileCellIcon(*name) != nullptr)
            files.IndentEditField(0);
    }
    return status;
}

OSStatus CUTISettingsWindow::DoBrowserAddDragItem(ControlRef browser, DragRef drag, void* itemReference,
                                                  uint32_t item, bool* result)
{
    if (browser != GetFileList().GetControlRef())
        return CFileDBEditorWindow::DoBrowserAddDragItem(browser, drag, itemReference, item, result);
    *result = true;
    // DragRef points to const data, but the flavors have to be added to the drag itself, so the
    // const is cast away.
    auto* data = const_cast<QMimeData*>(drag);
    BDragRef dragRef(data);
    // The list asks once per dragged row; the whole selection goes with the first.
    if (dragRef.FindFlavor(kUTISettingsNamesFlavor, 1))
        return 0;
    // The names of all selected rows are joined into one text under item 1. That is why the test
    // above looks for the flavor at item 1 to see whether the drag is already filled.
    const BVector<BCFStringMut> names = SelectedFileNames();
    if (names.GetCount() == 0)
        return 0;
    const BCFString text = vexil::JoinFileNames(names);
    dragRef.AddUnicodeTextFlavor(kUTISettingsNamesFlavor, text, 1);
    dragRef.AddTextFlavors(1, text);
    // Without its stand-in the drag still carries the names; only the Trash is lost.
    BTrashableDrag::AddStandInFile(*data, names[0], text);
    return 0;
}

OSStatus CUTISettingsWindow::DoBrowserPostProcessDrag(ControlRef browser, DragRef drag, uint32_t dragResult)
{
    // Dropping on the Trash runs the same delete action as the toolbar, and it works on the
    // selection, not on the names in the drag. The base class is called in either case.
    if (browser == GetFileList().GetControlRef() && BTrashableDrag::IsTrashDropLocation(drag, dragResult))
        AddFileAction(FourCharCode("DelF"));
    return CFileDBEditorWindow::DoBrowserPostProcessDrag(browser, drag, dragResult);
}

IconRef CUTISettingsWindow::FileCellIcon(const BCFString& name)
{
    const BCFString defaultName = CUTISpecsDB::GetDB().GetDefaultName();
    // With no default set, the length test keeps an entry from matching an empty name, and no cell
    // gets the icon.
    return defaultName.GetLength() > 0 && name.Compare(defaultName, false, false) == 0 ? mDefaultIcon : nullptr;
}

bool CUTISettingsWindow::FileListHas(const BCFString& name)
{
    return GetFileList().FindItem(BCFStringMut(name)) != 0;
}

void CUTISettingsWindow::SelectFiles(const BVector<BCFStringMut>& names, bool reveal)
{
    GetFileList().SetSelectionFromItemsVector(names, reveal);
}

void CUTISettingsWindow::StartEditingFile(const BCFString& name)
{
    GetFileList().FindAndStartEdit(BCFStringMut(name), kFileDBColumnA);
}

void CUTISettingsWindow::ShowFile(const BCFString& name)
{
    // The form is updated explicitly, so it shows the entry even if it was selected already and
    // the selection doesn't change.
    GetFileList().FindAndSetSelection(BCFStringMut(name), true);
    UpdateSettingsForm();
}

void CUTISettingsWindow::ReportSettingsError(const BException& error, int32_t messageId, int32_t alertCode)
{
    struct Message
    {
        int32_t id;
        const char* text;
    };
    static constexpr std::array<Message, 4> kMessages{{
        {1001091, "Could not edit the specified UTI Settings item."},
        {1001092, "Failed to add a new UTI Settings item."},
        {1001093, "Failed to remove the specified UTI Settings item(s)."},
        {vexil::kUTISettingsDefaultFailed, "Failed to make the specified UTI Settings item the default item."},
    }};
    BCFStringMut title;
    BCFStringMut detail;
    GetErrorTexts(error, title, detail);
    BCFString message = title;
    BCFString informative = detail;
    // An id from the table replaces the title with its own sentence and moves the error's message
    // into the second text. With an unlisted id, the title and detail taken from the error stand.
    for (const Message& entry : kMessages)
        if (entry.id == messageId)
        {
            message = LocalizedString(kTable, entry.text);
            informative = GetErrorMessage(error);
        }
    ShowAlertSheet(message, informative, alertCode, false);
}

void CUTISettingsWindow::AskReplaceFile(const BCFString& from, const BCFString& to, const BCFString& title,
                                        const BCFString& message)
{
    AskReplaceFileNamed(from, to, title, message);
}

void CUTISettingsWindow::AddFileAction(OSType command)
{
    // Toolbar, contextual menu and Trash drops share these codes; any other code adds no action.
    if (command == FourCharCode("NewF"))
        AddAction(new CAddNewUTISettingsFileAction(this), false, false);
    else if (command == FourCharCode("Dupf"))
        AddAction(new CDuplicateUTISettingsFileAction(this), false, false);
    else if (command == FourCharCode("DelF"))
        AddAction(new CRemoveSelectedUTISettingsFilesAction(this), false, false);
}

void CUTISettingsWindow::AddRenameFile(const BCFString& from, const BCFString& to, bool replace)
{
    // The replace flag travels with the action, so a rename onto an existing name carries its
    // answer along.
    AddAction(new CRenameUTISettingsFileAction(this, from, to, replace), false, false);
}

void CUTISettingsWindow::AddTypingAction(bool)
{
    AddAction(new CTypingUTISettingsAction(this), false, false);
}
