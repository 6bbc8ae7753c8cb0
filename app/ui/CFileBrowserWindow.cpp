/*
 * Runs a single list window over one folder of a document database. The mode code selects the
 * database: SetUpMode turns it into a root, a document type and the remembered folder, selection
 * and scroll, and the listing, title and buttons follow from those members. Navigation and mode
 * changes set mFolder and then go through RefreshFolder, which lists again and updates the
 * buttons. Rows get their text on request through DoBrowserGetItemData. A mode's state is written
 * back when the mode is left or the window closes, so saving has to come before mMode or the list
 * changes.
 */
#include "app/ui/CFileBrowserWindow.h"

#include "app/ui/DocumentOpeners.h"
#include "app/ui/FileTypeIcons.h"
#include "app/ui/FormWindows.h"
#include "foundation/BDate.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/EventTarget.h"
#include "ui/BDocument.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"
#include "ui/BWindowPlacement.h"
#include "ui/EventCodes.h"
#include "ui/FloaterPanels.h"

#include "ui_FileBrowser.h"

#include <QAbstractButton>
#include <QWidget>

#include <memory>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitleTable = "FileBrowser";
// One key serves all modes: the list's user state is shared between databases, while folder,
// selection and scroll are kept per mode by SaveModeState.
constexpr const char* kUserStateKey = "FileBrowserWindowDBUserState";

void AddColumn(BBrowser& list, DataBrowserPropertyID column, const char* title, uint16_t width,
               OSType type = kDataBrowserTextType)
{
    DataBrowserListViewColumnDesc desc;
    desc.propertyDesc.propertyID = column;
    desc.propertyDesc.propertyType = type;
    desc.headerBtnDesc.minimumWidth = 0;
    desc.headerBtnDesc.maximumWidth = 9999;
    list.AddColumn(desc, 99);
    list.SetColumnTitle(column, LocalizedString(kTitleTable, title));
    list.SetNamedColumnWidth(column, width);
}

// The action menu's items; the window adds the move submenu each time it is shown.
std::shared_ptr<vexil::MenuModel> MakeActionMenuModel()
{
    // Entries become menu items in this order; an entry with a null text becomes a separator and
    // its command is ignored. The texts are keys into the kTitleTable strings.
    const std::pair<const char*, OSType> items[] = {
        {"Open", FourCharCode("FBOp")},        {"New", FourCharCode("FBNw")},
        {"New Folder", FourCharCode("FBNF")},  {nullptr, 0},
        {"Rename...", FourCharCode("FBRn")},   {"Duplicate", FourCharCode("DupF")},
        {"Move To", FourCharCode("FBMv")},     {"Delete...", FourCharCode("FBDl")},
        {nullptr, 0},                          {"Copy Names", FourCharCode("FBCN")},
        {"Select All", FourCharCode("FBsa")},
    };
    auto menu = std::make_shared<vexil::MenuModel>();
    for (const auto& [text, command] : items)
    {
        if (text == nullptr)
            menu->AppendSeparator();
        else
            menu->AppendItem(LocalizedString(kTitleTable, text), command);
    }
    return menu;
}

} // namespace

CFileBrowserWindow::CFileBrowserWindow(OSType mode) : mMode(vexil::LoadFileBrowserStartMode(mode))
{
    // Must come before Open: SetWidgets lists mFolder and selects mSavedSelection, both of which
    // are filled in here.
    SetUpMode();
    Open();
    // Placed once the window is shown, when its frame is known.
    if (vexil::TakeFileBrowserFirstPlacement())
        SetWindowBounds(
            vexil::TopRightPlacement(GetAvailableScreenBounds(), GetWindowBounds(vexil::kWindowStructureRgn)),
            vexil::kWindowStructureRgn);
}

void CFileBrowserWindow::Register()
{
    vexil::RegisterNibFile(BCFString("File Browser"), [] {
        vexil::NibFile file;
        file.windows.emplace_back(BCFString("File Browser"), vexil::MakeFormWindow<Ui::FileBrowser>);
        file.menus.emplace_back(BCFString("File Browser CM"), MakeActionMenuModel);
        return file;
    });
    vexil::RegisterFileBrowserShower([](OSType mode) { ShowFileBrowser(mode); });
}

CFileBrowserWindow* CFileBrowserWindow::GetFileBrowser()
{
    return static_cast<CFileBrowserWindow*>(FindWindowControllerOfKind(kFileBrowserWindowKind));
}

CFileBrowserWindow* CFileBrowserWindow::ShowFileBrowser(OSType mode)
{
    if (CFileBrowserWindow* open = GetFileBrowser())
    {
        // Mode 0 or the mode already shown leaves folder, list and selection as they are; the
        // window is then only brought to the front.
        if (mode != 0 && mode != open->mMode)
            open->SetMode(mode);
        BWindow(open->GetWindowRef()).Select();
        return open;
    }
    auto* browser = new CFileBrowserWindow(mode);
    browser->RefreshFolder();
    return browser;
}

bool CFileBrowserWindow::IsFileBrowserShown()
{
    const CFileBrowserWindow* open = GetFileBrowser();
    return open != nullptr && BWindow(open->GetWindowRef()).IsLatentVisible(false);
}

void CFileBrowserWindow::ToggleFileBrowser()
{
    // A minimised browser fails this test although GetFileBrowser finds it, so it takes the else
    // branch, where ShowFileBrowser(0) keeps its mode and selects its window instead of making a
    // second one.
    if (IsFileBrowserShown())
        DisposeWindow(GetFileBrowser()->GetWindowRef());
    else
        ShowFileBrowser(0);
}

void CFileBrowserWindow::RefreshIfOpen()
{
    if (CFileBrowserWindow* open = GetFileBrowser())
        open->RefreshFolder();
}

BCFString CFileBrowserWindow::GetTitle()
{
    const vexil::FileBrowserMode* mode = vexil::FindFileBrowserMode(mMode);
    return mode ? LocalizedString(kTitleTable, mode->titleKey) : BCFString();
}

void CFileBrowserWindow::GetSizeLimits(Point& minimum, Point& maximum)
{
    // Minimum and maximum width are the same constant, so only the height can be changed.
    minimum.v = vexil::kFileBrowserMinHeight;
    minimum.h = vexil::kFileBrowserWidth;
    maximum.v = vexil::kFileBrowserMaxHeight;
    maximum.h = vexil::kFileBrowserWidth;
}

void CFileBrowserWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mList.AttachByID(kFileBrowserListControl, window);
    mUpButton.AttachByID(kFileBrowserUpButton, window);
    mAddButton.AttachByID(kFileBrowserAddButton, window);
    mRemoveButton.AttachByID(kFileBrowserRemoveButton, window);
    // The index ties mChoices[i] to kFileBrowserChoiceGroups[i]; UpdateDatabaseChoice and
    // DoControlHitAndEdited rely on the same pairing. The member array has three places, so
    // another group id needs a larger array too.
    for (size_t i = 0; i < std::size(kFileBrowserChoiceGroups); ++i)
    {
        mChoices[i].AttachByID(kFileBrowserChoiceGroups[i], window);
        // The group hears a choice only through its buttons: each attached reports its
        // click to the group.
        if (QWidget* group = mChoices[i].GetControlRef())
            for (QAbstractButton* button : group->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
                BControl{button};
    }
}

void CFileBrowserWindow::SetWidgets()
{
    mToolbar.Attach(*this);
    AddColumn(mList, vexil::kFileBrowserNameColumn, "Name", 210, kDataBrowserIconAndTextType);
    AddColumn(mList, vexil::kFileBrowserDateColumn, "Date", 90);
    mList.SetUpUnfiltered(kTextUnlimitedLength, true, kClickActivationHandle);
    mList.SetRowColor(RGBColor{58965, 58965, 58965});
    // A saved user state takes precedence; sorting by name is the default used only when none can
    // be read.
    vexil::PrefRef state;
    if (BUPrefs::CopyValue(BCFString(kUserStateKey), state) && state)
        mList.SetUserState(*state);
    else
        mList.SetSortProperty(vexil::kFileBrowserNameColumn);
    mList.ResortIfOrderChanged();
    UpdateDatabaseChoice();
    RefreshFolder();
    // Names can be selected only once the folder's rows exist, so this follows RefreshFolder. The
    // buttons are then updated again, because RefreshFolder did so before this selection was made
    // and the remove button depends on the selected count.
    mList.SelectNames(mSavedSelection, mSavedScroll);
    UpdateButtons();
    // A docked side panel that other windows keep clear of, unless the user said not to.
    SetSnapGroup(vexil::GetFloaterSnapGroup());
    // Without this registration saved documents would not reach DoApplicationFrameworkEvent; the
    // listener added next brings date display changes to ReceiveMessage.
    AddApplicationFrameworkKind(kEventDocumentSaved);
    BDatePrefs::Get().AddListener(this);
}

void CFileBrowserWindow::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    // Refreshing the rows is enough, with no new listing: DoBrowserGetItemData formats the date
    // anew at each request.
    if (message == BDatePrefs::kChangedMessage)
        mList.UpdateItems(0, nullptr);
    else
        BWindowController::ReceiveMessage(message, size, parameter);
}

void CFileBrowserWindow::SetMode(OSType mode)
{
    if (mode == 0 || !vexil::FindFileBrowserMode(mode))
        return;
    // Has to run while mMode, mFolder and the list still belong to the mode being left; after the
    // assignment below, the old folder and selection would be stored under the new mode.
    SaveModeState();
    mMode = mode;
    SetUpMode();
    UpdateDatabaseChoice();
    RefreshFolder();
    BWindow(GetWindowRef()).SetTitle(GetTitle());
}

void CFileBrowserWindow::SetUpMode()
{
    const vexil::FileBrowserMode* mode = vexil::FindFileBrowserMode(mMode);
    // For a mode that is not in the table, root and document type keep their previous values. The
    // root is set first because loading the saved state below takes it as an argument.
    if (mode)
    {
        mRoot = GetDataFolders().*(mode->root);
        mDocumentType = mode->documentType;
    }
    const vexil::FileBrowserModeState state = vexil::LoadFileBrowserModeState(mMode, mRoot);
    mFolder = state.folder;
    mSavedSelection = state.selection;
    mSavedScroll = state.scroll;
}

void CFileBrowserWindow::SaveModeState()
{
    vexil::FileBrowserModeState state;
    state.folder = mFolder;
    state.selection = mList.SelectedNames();
    // Receives the horizontal offset, which is dropped; only the vertical scroll is remembered.
    uint32_t left = 0;
    mList.GetScrollPosition(state.scroll, left);
    SaveFileBrowserModeState(mMode, state);
}

void CFileBrowserWindow::UpdateDatabaseChoice()
{
    const vexil::FileBrowserMode* mode = vexil::FindFileBrowserMode(mMode);
    for (size_t i = 0; i < std::size(kFileBrowserChoiceGroups); ++i)
    {
        BRadioGroup& group = mChoices[i];
        QWidget* widget = group.GetControlRef();
        // A mode names at most one group, so the others are hidden and moved to x = 1040, far
        // beyond the 320 pixel wide window. The matching group is moved and given its value before
        // it is shown, so it does not appear in the wrong place or with an old choice.
        if (mode && mode->choiceGroup == kFileBrowserChoiceGroups[i])
        {
            widget->move(kFileBrowserChoiceShownLeft, widget->y());
            group.SetValue(mode->choiceValue, true);
            group.Show();
        }
        else
        {
            group.Hide();
            widget->move(kFileBrowserChoiceHiddenLeft, widget->y());
        }
    }
}

void CFileBrowserWindow::RefreshFolder()
{
    // With an error code, a missing or unreadable folder gives false instead of an exception, and
    // the list is emptied. mFolder itself is kept, so a later refresh fills the list again if the
    // folder returns.
    std::error_code ec;
    if (fs::is_directory(mFolder, ec))
        ListCurrentFolder();
    else
    {
        mList.RemoveAndDeleteItems(0, nullptr);
        mList.SetScrollPosition(0, 0);
    }
    UpdateButtons();
}

void CFileBrowserWindow::ListCurrentFolder()
{
    mList.ListFolder(mFolder, mDocumentType);
}

void CFileBrowserWindow::GoToFolder(const fs::path& folder)
{
    std::error_code ec;
    // Paths are compared by their text here, as they are with mRoot in GoUp and UpdateButtons. A
    // folder passed in should therefore be spelled as mRoot followed by subfolder names, or going
    // up would not recognise the root.
    if (!fs::is_directory(folder, ec) || folder == mFolder)
        return;
    mFolder = folder;
    RefreshFolder();
}

void CFileBrowserWindow::GoUp()
{
    std::error_code ec;
    // With root /D and current folder /D/A/B, successive calls enter /D/A and then /D, and a
    // further call does nothing. A current folder that no longer exists also ends here.
    if (!fs::is_directory(mFolder, ec) || mFolder == mRoot)
        return;
    mFolder = mFolder.parent_path();
    RefreshFolder();
}

void CFileBrowserWindow::UpdateButtons()
{
    mToolbar.Follow(mMode, mRoot, mFolder);
    mAddButton.SetActive(vexil::FileBrowserModeOpensDocuments(mMode));
    // Depends on the list's selection, so this method also runs on each selection notification,
    // not only after a listing.
    mRemoveButton.SetActive(mList.GetSelectedCount() > 0);
    mUpButton.SetActive(mFolder != mRoot);
}

OSStatus CFileBrowserWindow::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    // Works in the opposite direction to UpdateDatabaseChoice: id 1910 matches index 1, and that
    // id with the value of mChoices[1] is turned into a mode code. The mode is not changed here
    // but by whoever answers the command.
    const int32_t id = BControl(control).GetID();
    for (size_t i = 0; i < std::size(kFileBrowserChoiceGroups); ++i)
        if (id == kFileBrowserChoiceGroups[i])
        {
            // The chosen database comes to the window as its mode's command, as the
            // toolbar's items and the menus send theirs.
            BCarbonEvent::SendCommandToTarget(
                vexil::FileBrowserModeForChoice(int16_t(id), int16_t(mChoices[i].GetValue())), GetEventTarget());
            return noErr;
        }
    return BWindowController::DoControlHitAndEdited(event, control);
}

OSStatus CFileBrowserWindow::DoBrowserNotification(uint32_t code, ControlRef, uint32_t)
{
    switch (code)
    {
    case kDataBrowserItemDoubleClicked:
        OpenSelection();
        return noErr;
    case kDataBrowserUserStateChanged:
        mList.ResortIfOrderChanged();
        return noErr;
    case kDataBrowserSelectionSetChanged:
        UpdateButtons();
        return noErr;
    default:
        return vexil::kEventNotHandledErr;
    }
}

OSStatus CFileBrowserWindow::DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode,
                                         uint32_t modifiers, bool repeat)
{
    const bool openKey = characterCode == vexil::kReturnKey || characterCode == vexil::kEnterKey;
    // A repeated key is passed on, so holding Return does not open one item after another as
    // folders are entered. While a name is being edited, the key is likewise left to the base
    // class.
    if (!openKey || modifiers != 0 || repeat || !mList.HasFocus() || mList.IsEditing() ||
        mList.GetSelectedCount() == 0)
        return BWindowController::DoTextInput(event, character, characterCode, modifiers, repeat);
    OpenSelection();
    return noErr;
}

OSStatus CFileBrowserWindow::DoBrowserGetItemData(ControlRef, uint32_t item, uint32_t property, void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    const CFileBrowserCatalogInfoRec* rec = mList.GetRecord(item);
    // An item with no record, or a request without a data block, is declined before either pointer
    // is used.
    if (data == nullptr || rec == nullptr)
        return vexil::kEventNotHandledErr;
    if (property == vexil::kFileBrowserNameColumn)
    {
        data->SetText(rec->name);
        data->icon = vexil::GetFileTypeIcon(rec->fileRef, rec->fileType, rec->isFolder != 0);
    }
    else if (property == vexil::kFileBrowserDateColumn)
        data->SetText(BDate(rec->date).Format());
    else
        return vexil::kEventNotHandledErr;
    return noErr;
}

OSStatus CFileBrowserWindow::DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    if (kind != kEventDocumentSaved)
        return vexil::kEventNotHandledErr;
    if (const auto* saved = static_cast<const fs::path*>(event.GetPtrParam(kEventParamDirectObject)))
    {
        std::error_code ec;
        // Compares the folders on disk, so a different spelling of the same folder still matches;
        // if either cannot be examined the result is false and nothing is listed again.
        if (fs::equivalent(saved->parent_path(), mFolder, ec))
            RefreshFolder();
    }
    // Runs for each save, even one outside the current folder or without a path, since menus built
    // from the database cover more than the folder listed here.
    BroadcastDatabaseChanged();
    // Other windows listen for saves too.
    return vexil::kEventNotHandledErr;
}

void CFileBrowserWindow::BroadcastDatabaseChanged()
{
    if (const vexil::FileBrowserMode* mode = vexil::FindFileBrowserMode(mMode))
        vexil::AnnounceDatabaseChanged(*mode);
}

OSStatus CFileBrowserWindow::DoWindowClosed(BCarbonEvent event)
{
    // Selection and scroll are read from the list, so the state must be saved before the rows are
    // removed below.
    SaveModeState();
    BUPrefs::SaveValue(BCFString(kUserStateKey), mList.GetUserState());
    vexil::SaveFileBrowserMode(mMode);
    mList.RemoveAndDeleteItems(0, nullptr);
    return BWindowController::DoWindowClosed(event);
}
