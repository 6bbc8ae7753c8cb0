#include "app/ui/CFileBrowserWindow.h"

#include "app/ui/DocumentOpeners.h"
#include "app/ui/FormWindows.h"
#include "foundation/AlertSeam.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BDate.h"
#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/EventTarget.h"
#include "ui/BDocument.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindow.h"
#include "ui/BWindowPlacement.h"

#include "ui_FileBrowser.h"

#include <QWidget>

#include <system_error>

namespace fs = std::filesystem;
using namespace vexil;

namespace {

constexpr const char* kTitleTable = "FileBrowser";
constexpr const char* kUserStateKey = "FileBrowserWindowDBUserState";
constexpr int32_t kDeleteAlertTag = FourCharCode("DelR");
constexpr int32_t kErrorAlertTag = FourCharCode("FErr");

void AddColumn(BBrowser& list, DataBrowserPropertyID column, const char* title, uint16_t width)
{
    DataBrowserListViewColumnDesc desc;
    desc.propertyDesc.propertyID = column;
    desc.headerBtnDesc.minimumWidth = 0;
    desc.headerBtnDesc.maximumWidth = 9999;
    list.AddColumn(desc, 99);
    list.SetColumnTitle(column, LocalizedString(kTitleTable, title));
    list.SetNamedColumnWidth(column, width);
}

// Templates and portfolio views have no window of their own: they are used from
// the chart and portfolio windows.
bool CanOpenDocuments(OSType mode)
{
    return mode != FourCharCode("FBtM") && mode != FourCharCode("FBvM");
}

} // namespace

CFileBrowserWindow::CFileBrowserWindow(OSType mode) : mMode(LoadFileBrowserStartMode(mode))
{
    SetUpMode();
    Open();
    // Placed once the window is shown, when its frame is known.
    if (TakeFileBrowserFirstPlacement())
        SetWindowBounds(TopRightPlacement(GetAvailableScreenBounds(), GetWindowBounds(kWindowStructureRgn)),
                        kWindowStructureRgn);
}

void CFileBrowserWindow::Register()
{
    RegisterNibFile(BCFString("File Browser"), [] {
        NibFile file;
        file.windows.emplace_back(BCFString("File Browser"), MakeFormWindow<Ui::FileBrowser>);
        return file;
    });
    RegisterFileBrowserShower([](OSType mode) { ShowFileBrowser(mode); });
}

CFileBrowserWindow* CFileBrowserWindow::GetFileBrowser()
{
    return static_cast<CFileBrowserWindow*>(FindWindowControllerOfKind(kFileBrowserWindowKind));
}

CFileBrowserWindow* CFileBrowserWindow::ShowFileBrowser(OSType mode)
{
    if (CFileBrowserWindow* open = GetFileBrowser())
    {
        if (mode != 0 && mode != open->mMode)
            open->SetMode(mode);
        BWindow(open->GetWindowRef()).Select();
        return open;
    }
    auto* browser = new CFileBrowserWindow(mode);
    browser->RefreshFolder();
    return browser;
}

void CFileBrowserWindow::ToggleFileBrowser()
{
    if (CFileBrowserWindow* open = GetFileBrowser())
        DisposeWindow(open->GetWindowRef());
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
    const FileBrowserMode* mode = FindFileBrowserMode(mMode);
    return mode ? LocalizedString(kTitleTable, mode->titleKey) : BCFString();
}

void CFileBrowserWindow::GetDefaultSizeLimits(Point& minimum, Point& maximum)
{
    minimum.v = kFileBrowserMinHeight;
    minimum.h = kFileBrowserWidth;
    maximum.v = kFileBrowserMaxHeight;
    maximum.h = kFileBrowserWidth;
}

void CFileBrowserWindow::DefineWidgets()
{
    const WindowRef window = GetWindowRef();
    mList.AttachByID(kFileBrowserListControl, window);
    mUpButton.AttachByID(kFileBrowserUpButton, window);
    mAddButton.AttachByID(kFileBrowserAddButton, window);
    mRemoveButton.AttachByID(kFileBrowserRemoveButton, window);
    for (size_t i = 0; i < std::size(kFileBrowserChoiceGroups); ++i)
        mChoices[i].AttachByID(kFileBrowserChoiceGroups[i], window);
}

void CFileBrowserWindow::SetWidgets()
{
    AddColumn(mList, kFileBrowserNameColumn, "Name", 210);
    AddColumn(mList, kFileBrowserDateColumn, "Date", 90);
    mList.SetUpUnfiltered(kTextUnlimitedLength, true, kClickActivationHandle);
    mList.SetRowColor(RGBColor{58965, 58965, 58965});
    PrefRef state;
    if (BUPrefs::CopyValue(BCFString(kUserStateKey), state) && state)
        mList.SetUserState(*state);
    else
        mList.SetSortProperty(kFileBrowserNameColumn);
    mList.ResortIfOrderChanged();
    UpdateDatabaseChoice();
    RefreshFolder();
    mList.SelectNames(mSavedSelection, mSavedScroll);
    UpdateButtons();
    AddApplicationFrameworkKind(kEventDocumentSaved);
}

void CFileBrowserWindow::SetMode(OSType mode)
{
    if (mode == 0 || !FindFileBrowserMode(mode))
        return;
    SaveModeState();
    mMode = mode;
    SetUpMode();
    UpdateDatabaseChoice();
    RefreshFolder();
    BWindow(GetWindowRef()).SetTitle(GetTitle());
}

void CFileBrowserWindow::SetUpMode()
{
    const FileBrowserMode* mode = FindFileBrowserMode(mMode);
    if (mode)
    {
        mRoot = GetDataFolders().*(mode->root);
        mDocumentType = mode->documentType;
    }
    const FileBrowserModeState state = LoadFileBrowserModeState(mMode, mRoot);
    mFolder = state.folder;
    mSavedSelection = state.selection;
    mSavedScroll = state.scroll;
}

void CFileBrowserWindow::SaveModeState()
{
    FileBrowserModeState state;
    state.folder = mFolder;
    state.selection = mList.SelectedNames();
    uint32_t left = 0;
    mList.GetScrollPosition(state.scroll, left);
    SaveFileBrowserModeState(mMode, state);
}

void CFileBrowserWindow::UpdateDatabaseChoice()
{
    const FileBrowserMode* mode = FindFileBrowserMode(mMode);
    for (size_t i = 0; i < std::size(kFileBrowserChoiceGroups); ++i)
    {
        BRadioGroup& group = mChoices[i];
        QWidget* widget = group.GetControlRef();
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
    std::error_code ec;
    if (fs::is_directory(mFolder, ec))
        mList.ListFolder(mFolder, mDocumentType);
    else
    {
        mList.RemoveAndDeleteItems(0, nullptr);
        mList.SetScrollPosition(0, 0);
    }
    UpdateButtons();
}

void CFileBrowserWindow::GoToFolder(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec) || folder == mFolder)
        return;
    mFolder = folder;
    RefreshFolder();
}

void CFileBrowserWindow::GoUp()
{
    std::error_code ec;
    if (!fs::is_directory(mFolder, ec) || mFolder == mRoot)
        return;
    mFolder = mFolder.parent_path();
    RefreshFolder();
}

void CFileBrowserWindow::OpenSelection()
{
    const BVector<CFileBrowserCatalogInfoRec> selected = mList.GetGUISortedSelectedItemsVector();
    if (selected.size() == 1 && selected[0].isFolder)
    {
        GoToFolder(selected[0].fileRef);
        return;
    }
    for (const CFileBrowserCatalogInfoRec& rec : selected)
        if (rec.isFolder)
            return;
    bool failed = false;
    for (const CFileBrowserCatalogInfoRec& rec : selected)
        failed |= !OpenDatabaseDocument(mMode, rec.fileRef);
    if (failed)
        RefreshFolder();
}

void CFileBrowserWindow::UpdateButtons()
{
    mAddButton.SetActive(CanOpenDocuments(mMode));
    mRemoveButton.SetActive(mList.GetSelectedCount() > 0);
    mUpButton.SetActive(mFolder != mRoot);
}

OSStatus CFileBrowserWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    if (FindFileBrowserMode(command.commandID))
    {
        SetMode(command.commandID);
        return noErr;
    }
    switch (command.commandID)
    {
    case FourCharCode("FBUp"):
        GoUp();
        return noErr;
    case FourCharCode("FBOp"):
        OpenSelection();
        return noErr;
    case FourCharCode("DupF"):
        if (mList.GetSelectedCount() == 1)
            DuplicateSelection();
        return noErr;
    case FourCharCode("FBDl"):
        if (mList.GetSelectedCount() > 0)
            ShowAlertSheet(LocalizedString("File Browser", "Permanently delete the selected items?"), BCFString(),
                           kDeleteAlertTag, true);
        return noErr;
    case FourCharCode("FBNw"):
        if (CanOpenDocuments(mMode))
            NewDatabaseDocument(mMode);
        return noErr;
    default:
        return BWindowController::ProcessCommand(event, command);
    }
}

OSStatus CFileBrowserWindow::DoControlHitAndEdited(BCarbonEvent event, ControlRef control)
{
    const int32_t id = BControl(control).GetID();
    for (size_t i = 0; i < std::size(kFileBrowserChoiceGroups); ++i)
        if (id == kFileBrowserChoiceGroups[i])
        {
            SetMode(FileBrowserModeForChoice(int16_t(id), int16_t(mChoices[i].GetValue())));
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
        return kEventNotHandledErr;
    }
}

OSStatus CFileBrowserWindow::DoBrowserGetItemData(ControlRef, uint32_t item, uint32_t property, void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    const CFileBrowserCatalogInfoRec* rec = mList.GetRecord(item);
    if (data == nullptr || rec == nullptr)
        return kEventNotHandledErr;
    if (property == kFileBrowserNameColumn)
        data->SetText(rec->name);
    else if (property == kFileBrowserDateColumn)
        data->SetText(BDate(rec->date).GetSystemDateString(0));
    else
        return kEventNotHandledErr;
    return noErr;
}

OSStatus CFileBrowserWindow::DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    if (kind != kEventDocumentSaved)
        return kEventNotHandledErr;
    if (const auto* saved = static_cast<const fs::path*>(event.GetPtrParam(kEventParamDirectObject)))
    {
        std::error_code ec;
        if (fs::equivalent(saved->parent_path(), mFolder, ec))
            RefreshFolder();
    }
    BroadcastDatabaseChanged();
    // Other windows listen for saves too.
    return kEventNotHandledErr;
}

void CFileBrowserWindow::BroadcastDatabaseChanged()
{
    const FileBrowserMode* mode = FindFileBrowserMode(mMode);
    if (!mode)
        return;
    BCarbonEvent::SendSimpleToApplication(mode->changedEvent);
    if (mode->secondChangedEvent != 0)
        BCarbonEvent::SendSimpleToApplication(mode->secondChangedEvent);
}

OSStatus CFileBrowserWindow::AlertSheetOK()
{
    const int32_t tag = GetAlertSheetTag();
    const OSStatus result = BWindowController::AlertSheetOK();
    if (tag == kDeleteAlertTag)
        DeleteSelection();
    return result;
}

DatabaseItemRules CFileBrowserWindow::Rules() const
{
    DatabaseItemRules rules;
    rules.companionSuites = mMode == FourCharCode("FBPM");
    if (mMode == FourCharCode("FBIM"))
        rules.fixedFolder = GetDataFolders().criteria;
    return rules;
}

void CFileBrowserWindow::ShowError(const BException& error)
{
    BCFStringMut title;
    BCFStringMut detail;
    GetErrorTexts(error, title, detail);
    ShowAlertSheet(title, detail, kErrorAlertTag, false);
}

void CFileBrowserWindow::DuplicateSelection()
{
    const BVector<CFileBrowserCatalogInfoRec> selected = mList.GetGUISortedSelectedItemsVector();
    if (selected.size() != 1)
        return;
    try
    {
        DuplicateDatabaseItem(selected[0].fileRef, Rules());
    }
    catch (const BException& e)
    {
        ShowError(e);
        return;
    }
    RefreshFolder();
    BroadcastDatabaseChanged();
}

void CFileBrowserWindow::DeleteSelection()
{
    const BVector<CFileBrowserCatalogInfoRec> selected = mList.GetGUISortedSelectedItemsVector();
    if (selected.empty())
        return;
    const DatabaseItemRules rules = Rules();
    for (const CFileBrowserCatalogInfoRec& rec : selected)
    {
        try
        {
            if (DeleteDatabaseItem(rec.fileRef, rules) == ItemOutcome::kRefusedFixed)
                Beep();
        }
        catch (const BException& e)
        {
            ShowError(e);
        }
    }
    RefreshFolder();
    BroadcastDatabaseChanged();
}

OSStatus CFileBrowserWindow::DoWindowClosed(BCarbonEvent event)
{
    SaveModeState();
    BUPrefs::SaveValue(BCFString(kUserStateKey), mList.GetUserState());
    SaveFileBrowserMode(mMode);
    mList.RemoveAndDeleteItems(0, nullptr);
    return BWindowController::DoWindowClosed(event);
}
