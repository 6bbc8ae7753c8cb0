/*
 * Drives a window that shows a list of named files beside the items of the selected one. Commands,
 * the delete keys and sheet answers end in hooks such as AddFileAction and AddItemAction, which
 * the derived class supplies. A database message then rebuilds both lists. While a cell is edited
 * or a hold is open, that message just sets mPendingRefresh, and EditStopped or HoldListRebuilds
 * does the rebuild later. mFileListFocused decides which list the shared commands act on.
 * SetWidgets fills the lists before it restores their saved state, which SavePreferences writes
 * under the same keys at closing.
 */
#include "app/ui/CFileDBEditorWindow.h"

#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/ErrorTexts.h"
#include "foundation/Scrap.h"
#include "ui/BCarbonEvent.h"
#include "ui/BTextFilteringControl.h"
#include "ui/BrowserCellDrawing.h"
#include "ui/EventCodes.h"

#include <algorithm>
#include <iterator>

namespace {

// RGBColor channels run to 65535, so 58965 in each of the three is a grey of about 90 percent
// brightness.
constexpr RGBColor kRowColor{58965, 58965, 58965};
constexpr UniChar kBackspace = 8;
constexpr UniChar kDelete = 127;
using vexil::kCommandKeyModifier;
constexpr OSType kNewItemCommand = FourCharCode("NewI");
// The list hands over the text of its edit field over a custom cell.
constexpr uint32_t kEditFieldAccepted = 987;

void SetUpList(BBrowser& list)
{
    list.SetUpUnfiltered(kTextUnlimitedLength, true, kClickActivationOnSelection);
    list.SetRowColor(kRowColor);
}

} // namespace

// The table is held by reference and both strings as bare pointers, so all three must outlive the
// window. Literals and static tables meet this.
CFileDBEditorWindow::CFileDBEditorWindow(const vexil::FileDBEditorTable& table, const char* autosave,
                                         const char* itemPrefix, int32_t fileListID, int32_t itemListID)
    : mTable(table), mAutosave(autosave), mItemPrefix(itemPrefix), mFileListID(fileListID), mItemListID(itemListID)
{
}

BCFString CFileDBEditorWindow::PrefKey(const char* suffix) const
{
    // With the autosave prefix "Abc" and the infix "HolidaysDB", PrefKey(mItemPrefix) gives
    // "AbcHolidaysDB", and callers append "UserState" or "Selection" to that. Changing either part
    // orphans the preferences already saved.
    return BCFString(mAutosave) + BCFString(suffix);
}

void CFileDBEditorWindow::AddTextColumn(BBrowser& list, DataBrowserPropertyID column, uint16_t width,
                                        const char* title)
{
    DataBrowserListViewColumnDesc desc;
    desc.propertyDesc.propertyID = column;
    // The custom type makes the list ask the window to draw the cell. It is also why accepted text
    // can arrive through kEditFieldAccepted as well as through DoBrowserSetItemData.
    desc.propertyDesc.propertyType = kDataBrowserCustomType;
    desc.headerBtnDesc.maximumWidth = 9999;
    desc.headerBtnDesc.titleString = BCFString(title);
    list.AddColumn(desc, 99);
    list.SetNamedColumnWidth(column, width);
}

void CFileDBEditorWindow::DefineWidgets()
{
    mFileList.AttachByID(mFileListID, GetWindowRef());
    if (HasItemList())
        GetItemList().AttachByID(mItemListID, GetWindowRef());
}

void CFileDBEditorWindow::SetWidgets()
{
    AddTextColumn(mFileList, kFileDBColumnA, 150, "Name");
    SetUpList(mFileList);
    mFileList.SetAllColumnsEditable(true);
    vexil::GetCustomDrawInfo(mFileList, mFileDrawInfo);
    if (HasItemList())
    {
        AddItemColumns();
        SetUpList(GetItemList());
        vexil::GetCustomDrawInfo(GetItemList(), mItemDrawInfo);
    }

    // The rows must exist before the saved state below is applied, because the selection is
    // restored by matching names against them. The files come first, as the item list depends on
    // which file is selected.
    RebuildFileList();
    RebuildItemList();
    // Both lists have just been read from the database, so a refresh noted before this point has
    // nothing left to do.
    mPendingRefresh = false;

    vexil::PrefRef state;
    if (BUPrefs::CopyValue(PrefKey("FilesDBUserState"), state) && state)
        mFileList.SetUserState(*state);
    else
        mFileList.SetSortProperty(kFileDBColumnA);
    // The item keys carry the infix, so editors with different item lists keep separate states,
    // while the file list's keys are fixed "FilesDB..." suffixes.
    const BCFString itemState = PrefKey(mItemPrefix) + BCFString("UserState");
    if (HasItemList())
    {
        if (BUPrefs::CopyValue(itemState, state) && state)
            GetItemList().SetUserState(*state);
        else
            GetItemList().SetSortProperty(kFileDBColumnA);
    }
    BVector<BCFStringMut> names(1);
    if (BUPrefs::LoadStringMutArray(PrefKey("FilesDBSelection"), names))
    {
        // The items were listed above before this selection existed, so they are listed again for
        // the restored file. Item selection and scroll position follow, since they refer to those
        // new rows.
        mFileList.SetSelectionFromItemsVector(names, false);
        RebuildItemList();
    }
    LoadItemSelection(PrefKey(mItemPrefix) + BCFString("Selection"));
    bool fileFocus = false;
    BUPrefs::LoadBoolean(PrefKey("FilesDBHasFocus"), fileFocus);
    FocusList(fileFocus);
    uint32_t top = 0;
    if (BUPrefs::LoadULong(PrefKey("FilesDBVertScroll"), top))
        mFileList.SetScrollPosition(top, 0);
    if (HasItemList() && BUPrefs::LoadULong(PrefKey(mItemPrefix) + BCFString("VertScroll"), top))
        GetItemList().SetScrollPosition(top, 0);
    mFileList.FitColumnsToWidth();
    if (HasItemList())
        GetItemList().FitColumnsToWidth();
    // Registers for the browser click event that DoWindowFrameworkEvent filters. Without it
    // neither the swallowing of clicks nor the focus change made there would run.
    AddWindowFrameworkKind(FourCharCode("BrCl"));
    UpdateToolbarButtons();
}

void CFileDBEditorWindow::ListenTo(BBroadcaster& database, MessageT message)
{
    mDatabaseMessage = message;
    database.AddListener(this);
}

void CFileDBEditorWindow::SavePreferences()
{
    const vexil::PrefValue fileState = mFileList.GetUserState();
    BUPrefs::SaveValue(PrefKey("FilesDBUserState"), fileState);
    BUPrefs::SaveStringMutArray(PrefKey("FilesDBSelection"), SelectedFileNames());
    BUPrefs::SaveULong(PrefKey("FilesDBVertScroll"), mFileList.GetScrollTop());
    // A window of files only has no item state to store. The focus flag is skipped too, because
    // FocusList gives the file list the focus there whatever was saved.
    if (!HasItemList())
        return;
    BUPrefs::SaveValue(PrefKey(mItemPrefix) + BCFString("UserState"), GetItemList().GetUserState());
    SaveItemSelection(PrefKey(mItemPrefix) + BCFString("Selection"));
    BUPrefs::SaveBoolean(PrefKey("FilesDBHasFocus"), mFileListFocused);
    BUPrefs::SaveULong(PrefKey(mItemPrefix) + BCFString("VertScroll"), GetItemList().GetScrollTop());
}

OSStatus CFileDBEditorWindow::DoWindowClosed(BCarbonEvent event)
{
    // The preferences are read from the live lists, so they are saved before the callbacks are
    // cleared and the base closes the window.
    SavePreferences();
    mFileList.ClearCallbacks();
    GetItemList().ClearCallbacks();
    return BWindowController::DoWindowClosed(event);
}

void CFileDBEditorWindow::FocusList(bool fileList)
{
    // Without an item list a request to focus it falls back to the file list, so mFileListFocused
    // never becomes false here for such a window.
    mFileListFocused = fileList || !HasItemList();
    if (mFileListFocused)
        mFileList.SetFocus(1);
    else
        GetItemList().SetFocus(1);
}

void CFileDBEditorWindow::EndEditingLists(bool discard)
{
    // At most one list is handled: the loop stops after the first that is editing. GetItemList
    // must return a valid object even when the window has no item list, as this and other methods
    // query it unconditionally.
    for (BBrowser* list : {static_cast<BBrowser*>(&mFileList), &GetItemList()})
    {
        if (!list->IsEditing())
            continue;
        // The ignore flag makes EditAccepted return before it commits anything, should ending the
        // edit still deliver the text. It is cleared again below so that the next edit is accepted
        // normally.
        if (discard)
            list->SetIgnoreEdit(true);
        if (list->HasEditField())
            list->EndEditField(!discard);
        else
            list->EndEditing();
        list->SetIgnoreEdit(false);
        break;
    }
    // Committing the typed text may have raised a question; it is answered first.
    if (IsSheetPending())
        BException::Throw(mTable.editAbandonCode);
}

void CFileDBEditorWindow::RebuildFileList()
{
    // The edited row is about to be deleted, so the typed text is committed first. This call
    // throws when a sheet is pending afterwards, and then the list is left untouched, with its
    // rows and selection intact.
    EndEditingLists(false);
    ++mRebuildCount;
    TBrowserState<BCFStringMut> state = mFileList.GetSelectionState();
    mFileList.RemoveAndDeleteItems(0, nullptr);
    BVector<BCFStringMut> names;
    GetFileNamesOf(names);
    std::vector<std::unique_ptr<BCFStringMut>> records;
    for (const BCFStringMut& name : names)
        records.push_back(std::make_unique<BCFStringMut>(name));
    // The list takes ownership of the records. They are new objects, so pointers from GetRecord
    // and item IDs held from before a rebuild must not be used after it.
    mFileList.AddRecords(std::move(records));
    mFileList.SetSelectionState(state);
}

void CFileDBEditorWindow::RebuildLists()
{
    // The file list gets its selection back as it was: the item list is rebuilt once,
    // below, and keeps its own selection and scroll position.
    mRebuildingLists = true;
    // RebuildFileList can throw from EndEditingLists. The flag has to be cleared on that path too,
    // or later selection changes would no longer refill the item list.
    try {
        RebuildFileList();
    } catch (...) {
        mRebuildingLists = false;
        throw;
    }
    mRebuildingLists = false;
    RebuildItemList();
}

bool CFileDBEditorWindow::IsCommandEnabled(OSType command)
{
    const int32_t files = mFileList.GetSelectedCount();
    const bool itemFocus = !mFileListFocused;
    switch (command)
    {
    case FourCharCode("NewF"):
        return true;
    case FourCharCode("Dupf"):
        return files == 1;
    // Differs from "Dupf" only in also needing the focus in the file list; ProcessCommand maps
    // both to the same action.
    case FourCharCode("DupF"):
        return mFileListFocused && files == 1;
    case FourCharCode("DelF"):
        return files > 0;
    case FourCharCode("NewH"):
    case FourCharCode("NewM"):
        return files == 1;
    case kNewItemCommand:
        // With the focus in the file list this command creates a file, which needs no selection.
        // With the focus in the item list it adds an item, which needs exactly one file to put it
        // in.
        return itemFocus ? files == 1 : true;
    case FourCharCode("DelI"):
        return SelectedItemCount() > 0;
    case FourCharCode("clea"):
        return mFileListFocused ? files > 0 : SelectedItemCount() > 0;
    case FourCharCode("copy"):
    case FourCharCode("cut "):
        return itemFocus && SelectedItemCount() > 0;
    case FourCharCode("past"):
        return itemFocus && ScrapHasText();
    default:
        return false;
    }
}

OSStatus CFileDBEditorWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    const OSType id = command.commandID;
    // These must match the cases of IsCommandEnabled. A command handled there but absent here goes
    // to the base for its menu state, and one listed here without a case there shows as disabled.
    static constexpr OSType kOwn[] = {FourCharCode("NewF"), FourCharCode("Dupf"), FourCharCode("DupF"),
                                      FourCharCode("DelF"), FourCharCode("NewH"), FourCharCode("NewM"),
                                      kNewItemCommand,      FourCharCode("DelI"), FourCharCode("clea"),
                                      FourCharCode("copy"), FourCharCode("cut "), FourCharCode("past")};
    if (std::find(std::begin(kOwn), std::end(kOwn), id) == std::end(kOwn))
        return BWindowController::UpdateCommandStatus(event, command);
    if (command.menu != nullptr)
    {
        // One menu item serves both lists, so its text follows the focus in the same way as
        // ProcessCommand chooses between a new file and a new item.
        if (id == kNewItemCommand)
            command.menu->SetItemText(command.menuItemIndex,
                                      TableString(mTable, mFileListFocused ? NewFileMenuText() : NewItemMenuText()));
        command.menu->SetItemEnabled(command.menuItemIndex, IsCommandEnabled(id));
    }
    return 0;
}

OSStatus CFileDBEditorWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    const OSType id = command.commandID;
    // A command that is disabled now, or not one of this window's, is passed on to the base
    // instead of being dropped.
    if (!IsCommandEnabled(id))
        return BWindowController::ProcessCommand(event, command);
    switch (id)
    {
    case FourCharCode("NewF"):
    case FourCharCode("Dupf"):
    case FourCharCode("DupF"):
        AddFileAction(id == FourCharCode("DupF") ? FourCharCode("Dupf") : id);
        break;
    case kNewItemCommand:
        if (mFileListFocused)
            AddFileAction(FourCharCode("NewF"));
        else
            AddItemAction(kNewItemCommand);
        break;
    case FourCharCode("NewH"):
    case FourCharCode("NewM"):
        AddItemAction(kNewItemCommand);
        break;
    case FourCharCode("DelF"):
        ConfirmDeleteFiles();
        break;
    case FourCharCode("DelI"):
        ConfirmDeleteItems();
        break;
    case FourCharCode("clea"):
        if (mFileListFocused)
            ConfirmDeleteFiles();
        else
            ConfirmDeleteItems();
        break;
    case FourCharCode("copy"):
        CopyItems();
        break;
    // With the enabling rules above, what reaches this point is "cut " and "past". A command newly
    // enabled in IsCommandEnabled lands here as an item action unless it gets a case of its own.
    default:
        AddItemAction(id);
        break;
    }
    return 0;
}

void CFileDBEditorWindow::ConfirmDeleteFiles()
{
    try {
        // Committing may rename a file or raise a sheet, so it comes before the question. If a
        // sheet is pending the call throws, and the delete question does not replace it.
        EndEditingLists(false);
        FocusList(true);
        ShowAlertSheet(GetCommonString(200003), GetCommonString(200004), kDeleteFilesSheet, true);
    } catch (const BException&) {
        // A question raised by the committed text is pending: nothing is asked.
    }
}

void CFileDBEditorWindow::ConfirmDeleteItems()
{
    try {
        EndEditingLists(false);
        FocusList(false);
        ShowAlertSheet(TableString(mTable, mTable.removeItemsName), GetCommonString(200005), kDeleteItemsSheet, true);
    } catch (const BException&) {
    }
}

OSStatus CFileDBEditorWindow::AlertSheetOK()
{
    // The code is read before the base forgets the sheet.
    const int32_t code = GetAlertSheetTag();
    BWindowController::AlertSheetOK();
    if (code == kDeleteFilesSheet)
        AddFileAction(FourCharCode("DelF"));
    else if (code == kDeleteItemsSheet)
        AddItemAction(FourCharCode("DelI"));
    else if (code == mTable.codeBase + vexil::kNamedListNameExists)
    {
        // The file is looked up again by name, because the rows may have been rebuilt while the
        // sheet was up and an ID kept from then could be stale. If the name is gone, the lookup
        // gives 0 and the rename is dropped.
        if (const DataBrowserItemID id = mFileList.FindItem(mRenameFrom))
            AddRenameFile(*mFileList.GetRecord(id), mRenameTo, true);
    }
    else if (code == mTable.codeBase + vexil::kNamedListItemExists)
        AnswerReplaceItem(true);
    return 0;
}

OSStatus CFileDBEditorWindow::AlertSheetCancel()
{
    const int32_t code = GetAlertSheetTag();
    BWindowController::AlertSheetCancel();
    // A refused replacement puts the user back into editing the name. The file is found under
    // mRenameFrom, since this answer performs no rename.
    if (code == mTable.codeBase + vexil::kNamedListNameExists)
        mFileList.FindAndStartEdit(mRenameFrom, kFileDBColumnA);
    else if (code == mTable.codeBase + vexil::kNamedListItemExists)
        AnswerReplaceItem(false);
    return 0;
}

void CFileDBEditorWindow::ShowActionError(const BException& error, int32_t context, int32_t sheetCode)
{
    BCFStringMut title;
    BCFStringMut detail;
    GetErrorTexts(error, title, detail);
    // The title from GetErrorTexts stands unless the context equals one of the table's three,
    // whose own title then replaces it.
    for (int32_t i = 0; i < 3; ++i)
        if (mTable.contexts[i] == context)
            title = TableString(mTable, mTable.contextTitles[i]);
    ShowAlertSheet(title, GetErrorMessage(error), sheetCode, false);
}

void CFileDBEditorWindow::AskReplaceFileNamed(const BCFString& from, const BCFString& to, const BCFString& title,
                                              const BCFString& message)
{
    mRenameFrom = from;
    mRenameTo = to;
    ShowAlertSheet(title, message, mTable.codeBase + vexil::kNamedListNameExists, true);
}

void CFileDBEditorWindow::ReceiveMessage(MessageT message, int32_t size, void* parameter)
{
    if (message != mDatabaseMessage)
    {
        BWindowController::ReceiveMessage(message, size, parameter);
        return;
    }
    // Rebuilding now would delete the row being edited or defeat the hold. However many messages
    // arrive meanwhile, they collapse into one flag and so into one rebuild.
    if (mHoldDepth > 0 || mFileList.IsEditing() || GetItemList().IsEditing())
    {
        mPendingRefresh = true;
        return;
    }
    RebuildLists();
    mPendingRefresh = false;
}

void CFileDBEditorWindow::HoldListRebuilds(bool hold)
{
    // Calls must come in pairs. Two holds take the depth to 2; the first release leaves 1 and
    // returns, and the second reaches 0 and rebuilds if a change was noted. If a cell is being
    // edited at that point, EditStopped takes over.
    mHoldDepth += hold ? 1 : -1;
    if (mHoldDepth > 0 || !mPendingRefresh || mFileList.IsEditing() || GetItemList().IsEditing())
        return;
    try {
        RebuildLists();
        mPendingRefresh = false;
    } catch (const BException&) {
        // A pending sheet stopped the rebuild; the next change or edit end does it.
    }
}

void CFileDBEditorWindow::EditStopped()
{
    BVector<BAction*>& actions = GetActions();
    // An empty stack gives -1, which the test below excludes. Only a typing marker on top is
    // removed; a real action left there by a commit stays.
    const int32_t last = actions.GetCount() - 1;
    if (last >= 0 && actions[last]->IsTyping())
    {
        // An index past the current one means the marker has been undone. With three actions last
        // is 2: a current index of 2 deletes the marker at once, while 1 means its Undo may still
        // be running, so it is parked in mRetiredTyping.
        if (last <= GetCurrentIndex())
            DeleteLastAction();
        else
        {
            mRetiredTyping.reset(actions[last]);
            actions.RemoveLastItem();
        }
    }
    if (!mPendingRefresh)
        return;
    // The flag is cleared after the rebuild, not before: if RebuildLists throws, the refresh stays
    // pending for a later attempt.
    RebuildLists();
    mPendingRefresh = false;
}

OSStatus CFileDBEditorWindow::DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item)
{
    const bool fileList = browser == mFileList.GetControlRef();
    BBrowser& list = fileList ? static_cast<BBrowser&>(mFileList) : GetItemList();
    switch (code)
    {
    case kDataBrowserItemDoubleClicked:
        list.EditItemAtMouseDown(item);
        break;
    case kDataBrowserEditStarted:
        if (fileList)
        {
            if (const BCFStringMut* name = mFileList.GetRecord(item))
                list.SetPlatformEditText(*name);
        }
        else
            StartItemEdit(item, list.GetEditingColumn());
        // The marker stands on the undo stack for as long as the edit lasts. Accepted text removes
        // it through DropLastIfTyping, and EditStopped removes it if it is still there.
        AddTypingAction(fileList);
        break;
    case kEditFieldAccepted:
        EditAccepted(fileList, item);
        break;
    case kDataBrowserEditStopped:
        EditStopped();
        break;
    case kDataBrowserSelectionSetChanged:
        // RebuildLists removes and restores the file selection, which can raise this notification.
        // Reacting to it would refill the items more than once and lose their scroll position. A
        // change outside a rebuild shows another selection, so the items start at the top.
        if (fileList && !mRebuildingLists)
        {
            RebuildItemList();
            GetItemList().SetScrollPosition(0, 0);
        }
        UpdateToolbarButtons();
        break;
    default:
        break;
    }
    return 0;
}

OSStatus CFileDBEditorWindow::DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property,
                                                   void* itemData)
{
    auto* data = static_cast<DataBrowserItemData*>(itemData);
    BCFStringMut text;
    if (browser == mFileList.GetControlRef())
    {
        // An item without a record, or a property other than the name column, leaves the data
        // unset yet still reports success.
        if (const BCFStringMut* name = mFileList.GetRecord(item); name && property == kFileDBColumnA)
            data->SetText(*name);
        return 0;
    }
    ItemCellText(item, property, text);
    data->SetText(text);
    return 0;
}

OSStatus CFileDBEditorWindow::DoBrowserSetItemData(ControlRef browser, uint32_t item, uint32_t property,
                                                   void* itemData)
{
    const BCFString text = BBrowser::GetItemDataText(static_cast<DataBrowserItemData*>(itemData));
    // The typing marker goes first, so that the action made by the commit does not land on top of
    // it in the undo stack.
    DropLastIfTyping();
    if (browser == mFileList.GetControlRef())
        CommitFileName(item, text);
    else
        CommitItemEdit(item, property, text);
    return 0;
}

void CFileDBEditorWindow::CommitFileName(DataBrowserItemID item, const BCFString& text)
{
    const BCFStringMut* old = mFileList.GetRecord(item);
    // Letter case alone is a change: the name is renamed to the new case.
    if (old && !old->IsEqual(text, true))
        AddRenameFile(*old, text, false);
}

void CFileDBEditorWindow::EditAccepted(bool fileList, DataBrowserItemID item)
{
    BBrowser& list = fileList ? static_cast<BBrowser&>(mFileList) : GetItemList();
    // Set by EndEditingLists while it discards an edit; the text is then neither read nor
    // committed.
    if (list.GetIgnoreEdit())
        return;
    const BCFString text = list.GetEditText();
    DropLastIfTyping();
    if (fileList)
        CommitFileName(item, text);
    else
        CommitItemEdit(item, list.GetEditFieldColumn(), text);
}

OSStatus CFileDBEditorWindow::DoBrowserItemCompare(ControlRef browser, uint32_t item, uint32_t item2,
                                                   uint32_t property, bool* result)
{
    if (browser == GetItemList().GetControlRef())
        *result = ItemLess(item, item2, property);
    return 0;
}

OSStatus CFileDBEditorWindow::DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind)
{
    if (kind == FourCharCode("BrCl"))
    {
        // While one list edits in place, a click in the other would end the edit
        // behind the user's back: it is swallowed.
        const ControlRef clicked = event.GetControlRefParam(FourCharCode("----"));
        // False for any control other than the file list, so the focus flag is updated below only
        // after checking that the click was in one of the two lists.
        const bool inFiles = clicked == mFileList.GetControlRef();
        if ((inFiles && GetItemList().IsEditing()) || (!inFiles && mFileList.IsEditing()))
            return 0;
        if (clicked == mFileList.GetControlRef() || clicked == GetItemList().GetControlRef())
            mFileListFocused = inFiles;
        // Reporting the event as unhandled lets the click carry on to the list, whereas the 0
        // above marks it as dealt with and stops it there.
        return vexil::kEventNotHandledErr;
    }
    return BWindowController::DoWindowFrameworkEvent(event, kind);
}

OSStatus CFileDBEditorWindow::DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode,
                                          uint32_t modifiers, bool repeat)
{
    const bool deleteKey = character == kBackspace || character == kDelete;
    // During an edit the keys belong to the text field. Auto-repeat is passed on as well, so
    // holding the key down does not issue Clear again and again.
    if (!deleteKey || (modifiers & kCommandKeyModifier) || repeat || mFileList.IsEditing() ||
        GetItemList().IsEditing())
        return BWindowController::DoTextInput(event, character, characterCode, modifiers, repeat);
    HICommand command;
    command.commandID = FourCharCode("clea");
    // The key gives Clear, so it does nothing where Clear is disabled.
    if (IsCommandDisabled(command.commandID))
        return 0;
    return ProcessCommand(event, command);
}

OSStatus CFileDBEditorWindow::DoControlFocusChange(BCarbonEvent event, ControlRef control, bool getsFocus)
{
    // Only gaining the focus changes the flag. When the focus moves to some other control,
    // commands keep acting on the list that had it last.
    if (getsFocus && control == mFileList.GetControlRef())
        mFileListFocused = true;
    else if (getsFocus && control == GetItemList().GetControlRef())
        mFileListFocused = false;
    return BWindowController::DoControlFocusChange(event, control, getsFocus);
}
