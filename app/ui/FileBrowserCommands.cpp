// The file browser's commands: opening, creating, renaming, duplicating, deleting and
// moving items, drops, copied names, and the status of each command. The file-level
// work and its safety rules belong to DatabaseItemOperations; this file asks the
// questions, runs the operations and keeps the list and other windows in step.

#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/FileBrowserWindowCommandTable.h"

#include "app/ui/DatabaseMenus.h"
#include "app/ui/DocumentOpeners.h"
#include "foundation/AlertSeam.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BUPrefs.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FolderWalk.h"
#include "foundation/LineEnds.h"
#include "foundation/Scrap.h"
#include "ui/BAlert.h"
#include "ui/BCarbonEvent.h"
#include "ui/BMenu.h"
#include "ui/DragFlavors.h"
#include "foundation/XXPlaceholder.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// These tags tell AlertSheetOK which question was confirmed. The error tag has no case there, so
// closing an error message starts nothing.
constexpr int32_t kDeleteAlertTag = FourCharCode("DelR");
constexpr int32_t kDeleteItemsStringID = 200002;
constexpr int32_t kRenameAlertTag = FourCharCode("CnRn");
constexpr int32_t kMoveAlertTag = FourCharCode("CnRp");
constexpr int32_t kErrorAlertTag = FourCharCode("FErr");
constexpr OSErr kDragNotAccepted = -1857;
constexpr int16_t kDragLeaveWindow = 4;   // drag tracking: the drag left the window
constexpr OSErr kBadNameErr = -37;
constexpr int32_t kUntitledString = 110001;
constexpr int32_t kReplaceString = 110028;
constexpr int32_t kMoveItemsString = 200007;
constexpr int32_t kRenameItemString = 200008;
constexpr const char* kTable = "File Browser";

// How many documents open without asking first.
int32_t ManyDocumentsLimit()
{
    // 5 stands unless the preference load writes another value. OpenSelection asks only above the
    // limit, so with 5, five documents open at once and six bring up the question.
    int32_t limit = 5;
    BUPrefs::LoadLong(BCFString("UTIManyTextDocsDraggedMax"), limit);
    return limit;
}

// The number goes into the text's xx placeholder, so a translation may put it anywhere in the
// sentence.
BCFString WithNumber(const char* table, const char* key, size_t number)
{
    BCFStringMut text(LocalizedString(table, key));
    return SetXXPlaceholder(text, BCFString::FromUTF8(std::to_string(number)));
}

// The renamed item announced to the document windows showing it.
void SendFileRenamedEvent(const fs::path& file)
{
    // The event carries the address of this local copy, which is gone when the function returns. A
    // handler that wants to keep the path must copy it.
    fs::path param = file;
    BCarbonEvent::SendToApplicationWithParam(kEventFileRenamed, &param);
}

} // namespace

// UpdateCommandStatus and ProcessCommand both ask here, so the menus and the shortcuts follow the
// same rules. Open depends on the mode alone and stays enabled with nothing selected;
// OpenSelection then has no document to open. Codes without a case count as disabled, which is why
// ProcessCommand handles the mode and navigation codes before it asks.
bool CFileBrowserWindow::IsCommandEnabled(OSType command)
{
    const int32_t selected = mList.GetSelectedCount();
    switch (command)
    {
    case FourCharCode("FBOp"):
    case FourCharCode("FBNw"):
        return vexil::FileBrowserModeOpensDocuments(mMode);
    case FourCharCode("FBNF"):
    case FourCharCode("FBsa"):
        return true;
    case FourCharCode("FBRn"):
    case FourCharCode("DupF"):
        return selected == 1;
    case FourCharCode("FBDl"):
    case FourCharCode("FBCN"):
    case FourCharCode("FBMv"):
        return selected > 0;
    default:
        return false;
    }
}

// A command is answered here only if it is listed, and its enabling then comes from
// IsCommandEnabled. A new command therefore needs a case in both functions; one missing here is
// left to the base class.
OSStatus CFileBrowserWindow::UpdateCommandStatus(BCarbonEvent event, const HICommand& command)
{
    switch (command.commandID)
    {
    case FourCharCode("FBOp"):
    case FourCharCode("FBNw"):
    case FourCharCode("FBNF"):
    case FourCharCode("FBsa"):
    case FourCharCode("FBRn"):
    case FourCharCode("DupF"):
    case FourCharCode("FBDl"):
    case FourCharCode("FBCN"):
    case FourCharCode("FBMv"):
        // The status may be asked for without a menu; the command is still reported as handled
        // then.
        if (command.menu != nullptr)
            command.menu->SetItemEnabled(command.menuItemIndex, IsCommandEnabled(command.commandID));
        return noErr;
    default:
        return BWindowController::UpdateCommandStatus(event, command);
    }
}

// Sends a command through ProcessCommand, so the enabling rules apply to it as they do to a menu
// choice. Only the command ID is filled in; 'FBDi' and 'FBPi' also need a menu item that carries a
// folder.
OSStatus CFileBrowserWindow::DoCommand(OSType command)
{
    HICommand hiCommand;
    hiCommand.commandID = command;
    return ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), hiCommand);
}

// The array is static, so the returned span stays valid after the call. It repeats the codes of
// ProcessCommand and the mode table by hand and must be extended together with them.
std::span<const OSType> GetFileBrowserWindowCommands()
{
    // The codes ProcessCommand below takes: the eight modes, then the window's own.
    // Move To ('FBMv') only carries its submenu and its enabling: choosing it sends
    // nothing, its folders send 'FBDi'.
    static constexpr std::array codes = {
        FourCharCode("FBCM"), FourCharCode("FBtM"), FourCharCode("FBPM"), FourCharCode("FBvM"), FourCharCode("FBSY"),
        FourCharCode("FBTM"), FourCharCode("FBIM"), FourCharCode("FBSM"), FourCharCode("FBUp"), FourCharCode("FBDi"),
        FourCharCode("FBPi"), FourCharCode("FBOp"), FourCharCode("FBNw"), FourCharCode("FBNF"),
        FourCharCode("FBRn"), FourCharCode("DupF"), FourCharCode("FBCN"), FourCharCode("FBsa"), FourCharCode("FBDl")};
    return codes;
}

// Works in three steps: a mode code switches the database, then the navigation codes run, and the
// remaining codes run only when IsCommandEnabled allows them. A code that is unknown or disabled
// goes to the base class.
OSStatus CFileBrowserWindow::ProcessCommand(BCarbonEvent event, const HICommand& command)
{
    const OSType id = command.commandID;
    if (vexil::FindFileBrowserMode(id))
    {
        SetMode(id);
        return noErr;
    }
    fs::path folder;
    // These codes come before the enabled check because IsCommandEnabled has no case for them and
    // would send them to the base class. A menu item that yields no folder does nothing, but the
    // command still counts as handled.
    switch (id)
    {
    case FourCharCode("FBUp"):
        GoUp();
        return noErr;
    case FourCharCode("FBDi"):
        if (GetMenuItemFileRef(command, folder))
            MoveSelectionTo(folder);
        return noErr;
    case FourCharCode("FBPi"):
        if (GetMenuItemFileRef(command, folder))
            GoToFolder(folder);
        return noErr;
    default:
        break;
    }
    // A shortcut may arrive while its command is inactive: the same rules apply then.
    if (!IsCommandEnabled(id))
        return BWindowController::ProcessCommand(event, command);
    switch (id)
    {
    case FourCharCode("FBOp"): OpenSelection(); break;
    case FourCharCode("FBNw"): vexil::NewDatabaseDocument(mMode); break;
    case FourCharCode("FBNF"): NewFolder(); break;
    case FourCharCode("FBRn"): RenameSelection(); break;
    case FourCharCode("DupF"): DuplicateSelection(); break;
    case FourCharCode("FBCN"): CopyNames(); break;
    case FourCharCode("FBsa"): mList.SelectAll(false); break;
    case FourCharCode("FBDl"): ConfirmDelete(); break;
    // 'FBMv' ends up here when items are selected: it counts as handled and does nothing, since
    // the move itself starts with 'FBDi' from the submenu.
    default: break;
    }
    return noErr;
}

// Builds the menu anew on each call, because the Move To submenu shows the folder tree of the
// current root and folder. Its items send 'FBDi', which ProcessCommand turns into MoveSelectionTo.
// The caller has to release the returned menu, as DoBrowserContextualMenu does.
MenuRef CFileBrowserWindow::MakeActionMenu()
{
    BMenu menu(BCFString("File Browser"), BCFString("File Browser CM"));
    menu.SetSmallSystemFont();
    if (const uint16_t move = menu.FindItemByCommand(FourCharCode("FBMv")))
        menu.SetItemSubmenu(move, MakeFolderTreeMenu(mRoot, mFolder, FourCharCode("FBDi"), nullptr, nullptr, true),
                            true);
    return menu.GetMenuRef();
}

OSStatus CFileBrowserWindow::DoBrowserContextualMenu(ControlRef, MenuRef* menu, uint32_t*, BCFString*, uint32_t*)
{
    if (menu == nullptr)
        return vexil::kEventNotHandledErr;
    // The list deletes the menu it is given, so it gets a copy of its own; the items'
    // submenus are shared with the original.
    BMenu action(MakeActionMenu());
    *menu = new vexil::MenuModel(*BMenu::ShareMenuRef(action.GetMenuRef()));
    // Released only now because the copy above is made from it.
    action.Release();
    return noErr;
}

// One selected folder is entered. A folder among several selected items stops the command before
// anything opens, so documents and folders are never handled together.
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
    // The count is widened to a signed 64-bit value so that a negative limit compares correctly.
    // The test for more than one lets a single document open without a question even when the
    // limit is 0 or less.
    if (selected.size() > 1 && int64_t(selected.size()) > ManyDocumentsLimit() &&
        !BAlert::AskOKCancel(WithNumber("Application", "Open xx documents?", selected.size())))
        return;
    bool failed = false;
    // The |= evaluates its right side each time, so the remaining documents are still tried after
    // one has failed.
    for (const CFileBrowserCatalogInfoRec& rec : selected)
        failed |= !vexil::OpenDatabaseDocument(mMode, rec.fileRef);
    if (failed)
    {
        // After a failed open the folder is read again, so a document that has disappeared
        // meanwhile also leaves the list. Successful opens leave the list as it is.
        RefreshFolder();
        BroadcastDatabaseChanged();
    }
}

void CFileBrowserWindow::NewFolder()
{
    // The proposed name is compared with all listed items, not just the selected ones.
    const BCFString name = vexil::ProposeUnusedName(GetCommonString(kUntitledString),
                                             mList.GetItemsVector(kDataBrowserItemAnyState), vexil::kMaxItemNameLength);
    // An old answer is cleared first, because DoChildSheetResult takes a filled result as the
    // user's confirmation. The sheet gets a pointer to this member, and the folder is made only
    // when its result arrives there.
    mNewFolderResult.reset();
    CNewFolderDialogDataRec data;
    data.name = name;
    data.maximumLength = vexil::kMaxItemNameLength;
    SetChildSheet(new CNewFolderDialog(GetWindowRef(), data, &mNewFolderResult));
}

// The bad-name error is thrown inside the try block, so it reaches the user the same way as a
// failure to make the folder. After either one the list is not refreshed.
void CFileBrowserWindow::CreateFolder(const BCFString& name)
{
    try
    {
        // The sheet refuses such names; a name from elsewhere must not reach another folder.
        if (!vexil::IsAcceptableItemName(name))
            BException::Throw(kBadNameErr);
        MakeSubfolderRef(mFolder, name, true);
    }
    catch (const BException& e)
    {
        ShowError(e);
        return;
    }
    RefreshAndSelect(name);
}

void CFileBrowserWindow::RenameSelection()
{
    const BVector<CFileBrowserCatalogInfoRec> selected = mList.GetGUISortedSelectedItemsVector();
    if (selected.size() != 1)
        return;
    // Refused before the sheet opens, so the user does not type a name for an item that cannot be
    // renamed. DoRename still handles the same refusal from the operation itself.
    if (IsFixedItem(selected[0].fileRef, Rules()))
    {
        vexil::Beep();
        return;
    }
    // The item is remembered because the sheet answers later, when the selection may be different.
    mRenameItem = selected[0].fileRef;
    mRenameResult.reset();
    SetChildSheet(new CRenameFileDialog(GetWindowRef(),
                                        CRenameFileDialogDataRec(selected[0].name, nullptr, vexil::kMaxItemNameLength),
                                        &mRenameResult));
}

void CFileBrowserWindow::CheckRename(const BCFString& newName)
{
    // Kept in a member because DoRename may run only after the replace question has been
    // confirmed, through AlertSheetOK.
    mRenameNewName = newName;
    // The item never clashes with itself: renaming to its own name asks nothing.
    const bool self = vexil::NameFromPath(mRenameItem).ToUTF8() == newName.ToUTF8();
    // The comparison with the old name is exact, so a change from "Chart" to "chart" is not taken
    // as the same name, and ItemNamedExists decides whether to ask.
    if (!self && vexil::ItemNamedExists(mRenameItem.parent_path(), newName))
    {
        BCFStringMut message(LocalizedString(kTable, "An item named xx already exists.  Replace the existing item?"));
        SetXXPlaceholder(message, newName);
        AskReplace(GetCommonString(kRenameItemString), message, kRenameAlertTag);
        return;
    }
    DoRename();
}

// Runs directly from CheckRename when nothing is in the way, or from AlertSheetOK once replacing
// is confirmed. It relies on mRenameItem and mRenameNewName being set by then.
void CFileBrowserWindow::DoRename()
{
    std::vector<fs::path> renamed;
    try
    {
        const vexil::ItemOutcome outcome = RenameDatabaseItem(mRenameItem, mRenameNewName, Rules(), &renamed);
        if (outcome == vexil::ItemOutcome::kRefusedFixed)
            vexil::Beep();
        // Any outcome other than done ends here: there is no new name to select and no rename to
        // announce.
        if (outcome != vexil::ItemOutcome::kDone)
            return;
    }
    catch (const BException& e)
    {
        ShowError(e);
        return;
    }
    RefreshAndSelect(mRenameNewName);
    // The suite first, the item last, as they were renamed.
    for (const fs::path& file : renamed)
        SendFileRenamedEvent(file);
}

// Needs exactly one selected item and asks nothing. If the operation throws, the error is shown
// and neither the refresh nor the broadcast takes place.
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

// Only asks. The tag leads AlertSheetOK to DeleteSelection, which reads the selection at that
// moment rather than when the question appeared.
void CFileBrowserWindow::ConfirmDelete()
{
    ShowAlertSheet(GetCommonString(kDeleteItemsStringID),
                   LocalizedString(kTable, "Permanently delete the selected items?"), kDeleteAlertTag, true);
}

void CFileBrowserWindow::DeleteSelection()
{
    const BVector<CFileBrowserCatalogInfoRec> selected = mList.GetGUISortedSelectedItemsVector();
    if (selected.empty())
        return;
    const vexil::DatabaseItemRules rules = Rules();
    for (const CFileBrowserCatalogInfoRec& rec : selected)
    {
        // Each item has its own try block, so an error or a refusal for one does not keep the
        // others from being deleted.
        try
        {
            if (DeleteDatabaseItem(rec.fileRef, rules) == vexil::ItemOutcome::kRefusedFixed)
                vexil::Beep();
        }
        catch (const BException& e)
        {
            ShowError(e);
        }
    }
    // Done once after the loop and even after errors, since some of the items may be gone.
    RefreshFolder();
    BroadcastDatabaseChanged();
}

void CFileBrowserWindow::MoveSelectionTo(const fs::path& destination)
{
    const BVector<CFileBrowserCatalogInfoRec> selected = mList.GetGUISortedSelectedItemsVector();
    if (selected.empty())
        return;
    // Destination and items are kept in members because a conflict question is answered only
    // later, when MoveItems picks them up from there.
    mMoveDestination = destination;
    // The list may still hold the items of an earlier question that was never confirmed; they must
    // not join this move.
    mMoveItems.clear();
    for (const CFileBrowserCatalogInfoRec& rec : selected)
        mMoveItems.push_back(rec.fileRef);
    const int32_t conflicts = vexil::CountMoveConflicts(mMoveItems, destination);
    if (conflicts == 0)
    {
        MoveItems(true);
        return;
    }
    // With five items of which two clash, the message speaks of 2 of the 5 items. The first name
    // is used only when a single item is moved.
    AskReplace(GetCommonString(kMoveItemsString),
               vexil::MoveConflictMessage(selected[0].name, conflicts, int32_t(mMoveItems.size())), kMoveAlertTag);
}

// Serves both the menu move and drops, with items and destination taken from the members. Each
// item is tried on its own, so one failure does not stop the rest.
void CFileBrowserWindow::MoveItems(bool replacing)
{
    if (mMoveItems.empty())
        return;
    const vexil::DatabaseItemRules rules = Rules();
    for (const fs::path& item : mMoveItems)
    {
        try
        {
            if (MoveDatabaseItem(item, mMoveDestination, replacing, rules) == vexil::ItemOutcome::kRefusedFixed)
                vexil::Beep();
        }
        catch (const BException& e)
        {
            ShowError(e);
        }
    }
    // Emptying the list uses up the request: another call without new items returns at the top.
    mMoveItems.clear();
    RefreshFolder();
    BroadcastDatabaseChanged();
}

void CFileBrowserWindow::CopyNames()
{
    BCFStringMut text;
    for (const CFileBrowserCatalogInfoRec& rec : mList.GetGUISortedSelectedItemsVector())
    {
        // The separator goes before each name but the first, so A, B and C give two line ends and
        // none after C.
        if (text.GetLength() > 0)
            text.AppendChar(vexil::kLineEnd);
        text.Append(rec.name);
    }
    PutScrapText(text);
}

void CFileBrowserWindow::GetAcceptedDragFlavors(std::vector<OSType>& flavors)
{
    flavors.push_back(kFlavorFile);
}

void CFileBrowserWindow::GetDragHiliteRect(Rect& rect)
{
    const QWidget* list = mList.GetControlRef();
    // Without a list control or a window there is nothing to map from or to, so the base class
    // chooses the rectangle.
    if (list == nullptr || GetWindowRef() == nullptr)
    {
        BWindowController::GetDragHiliteRect(rect);
        return;
    }
    const QPoint topLeft = list->mapTo(GetWindowRef(), QPoint(0, 0));
    // Rect takes top, left, bottom, right. A list at x 10, y 40 in the window, 300 wide and 200
    // high, gives 40, 10, 240, 310.
    rect = Rect{int16_t(topLeft.y()), int16_t(topLeft.x()), int16_t(topLeft.y() + list->height()),
                int16_t(topLeft.x() + list->width())};
}

std::vector<fs::path> CFileBrowserWindow::DroppedDocuments(DragRef drag) const
{
    std::vector<fs::path> documents;
    // A document type of 0 stands for none here; without this test it would equal the type of a
    // file read as 0.
    if (drag == nullptr || mDocumentType == 0)
        return documents;
    const BDragRef dragged(drag);
    // Files are taken from the first drag item only. Those of another type are left out silently,
    // so a mixed drop still delivers its matching documents.
    for (const fs::path& file : dragged.GetItemFiles(dragged.GetItemReference(1)))
        if (vexil::ReadFileType(file) == mDocumentType)
            documents.push_back(file);
    return documents;
}

// A refused drag is reported to the base class as one leaving the window, with no drag reference,
// and the base's answer is returned. A real leave message skips the file check and goes through
// unchanged.
OSErr CFileBrowserWindow::DoDragTracking(DragRef drag, int16_t message, uint32_t attributes, uint32_t itemCount,
                                         Point mouse)
{
    // A drag without a document of the mode's type is refused as it enters and moves,
    // so the pointer shows before the drop that nothing would be taken.
    if (message != kDragLeaveWindow && DroppedDocuments(drag).empty())
        return BWindowController::DoDragTracking(nullptr, kDragLeaveWindow, 0, 0, mouse);
    return BWindowController::DoDragTracking(drag, message, attributes, itemCount, mouse);
}

// The files are filtered again here, since tracking keeps no result. The destination is the folder
// now shown, not a row under the mouse.
OSErr CFileBrowserWindow::DoDragReceive(DragRef drag, uint32_t)
{
    mMoveItems = DroppedDocuments(drag);
    if (mMoveItems.empty())
        return kDragNotAccepted;
    // A dropped item never replaces one of the same name: that move fails visibly.
    mMoveDestination = mFolder;
    MoveItems(false);
    return noErr;
}

OSStatus CFileBrowserWindow::AlertSheetOK()
{
    // The tag is read first because the base class may drop the sheet and its tag. The action runs
    // after the base call, so an error sheet it brings up comes after the confirmed one has been
    // dealt with.
    const int32_t tag = GetAlertSheetTag();
    const OSStatus result = BWindowController::AlertSheetOK();
    switch (tag)
    {
    case kDeleteAlertTag: DeleteSelection(); break;
    case kRenameAlertTag: DoRename(); break;
    case kMoveAlertTag: MoveItems(true); break;
    default: break;
    }
    return result;
}

// Acts only on a filled result, so a sheet closed without an answer changes nothing. The answer is
// copied and the member cleared before the next step, which may itself put up another sheet.
void CFileBrowserWindow::DoChildSheetResult(int32_t, OSType childKind)
{
    if (childKind == FourCharCode("RnFl") && mRenameResult)
    {
        const BCFString newName = mRenameResult->newName;
        mRenameResult.reset();
        CheckRename(newName);
    }
    else if (childKind == FourCharCode("NFld") && mNewFolderResult)
    {
        const BCFString name = mNewFolderResult->name;
        mNewFolderResult.reset();
        CreateFolder(name);
    }
}

// The choice is not known when this returns. Confirming leads through the tag to DoRename or
// MoveItems, so the callers must have stored what those need beforehand.
void CFileBrowserWindow::AskReplace(const BCFString& title, const BCFString& message, int32_t tag)
{
    BAlert alert(title, message, GetWindowRef());
    alert.params.defaultText = GetCommonString(kReplaceString);
    alert.params.cancelText = BCFString();
    alert.params.cancelButton = 2;
    SetAlertSheet(alert.RunSheet(), tag);
}

void CFileBrowserWindow::RefreshAndSelect(const BCFString& name)
{
    // The refresh must come first, since the new name can be found and selected only once its row
    // is in the list.
    RefreshFolder();
    CFileBrowserCatalogInfoRec wanted;
    wanted.name = name;
    mList.FindAndSetSelection(wanted, true);
    // The buttons are updated after the selection, on which several commands depend.
    UpdateButtons();
    BroadcastDatabaseChanged();
}

// Derived from the current mode at each call, so rules must not be kept across a mode change.
// Companion suites apply to 'FBPM' only, and the criteria folder is fixed in 'FBIM' only.
vexil::DatabaseItemRules CFileBrowserWindow::Rules() const
{
    vexil::DatabaseItemRules rules;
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
