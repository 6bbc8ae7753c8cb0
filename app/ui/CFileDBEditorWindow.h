#pragma once
// The window part of a file-database editor (holidays, mappings, import settings):
// a list of named files on the left and the items of the one selected file on the
// right, each change an undo action of the window's stack. This base holds what
// does not depend on the item type: the file list, the commands and their
// enabling, in-place editing with its typing markers, the refresh held back while
// a cell is edited, clicks swallowed in the other list, the delete and replace
// questions and the "FilesDB..." preferences. TFileDBEditorWindow adds the typed
// item list and the actions. Main thread only.

#include "app/ui/FileDBEditorToolbar.h"
#include "quotes/FileDBEditorKind.h"
#include "ui/BIconControl.h"
#include "ui/BStaticText.h"
#include "ui/BWindowController.h"
#include "ui/BrowserCellGeometry.h"
#include "ui/TBrowser.h"

#include <memory>

// The item column of every file list and the first item column.
constexpr DataBrowserPropertyID kFileDBColumnA = FourCharCode("COLA");
constexpr DataBrowserPropertyID kFileDBColumnB = FourCharCode("COLB");
constexpr DataBrowserPropertyID kFileDBColumnC = FourCharCode("COLC");
// The icon and the caption above the file list.
constexpr int32_t kFileDBIconControl = 3900;
constexpr int32_t kFileDBCaption = 3901;
// The file list's contextual menu, in every editor's interface file.
constexpr const char* kFilesContextMenu = "Files CM";
// The delete questions' sheet codes.
constexpr int32_t kDeleteFilesSheet = FourCharCode("DelF");
constexpr int32_t kDeleteItemsSheet = FourCharCode("DelI");

class CFileDBEditorWindow : public BWindowController
{
public:
    // table: the window's codes and texts; autosave: the preference prefix;
    // itemPrefix: the item list's preference infix ("HolidaysDB", "MapRecsDB").
    // itemListID 0: a window of files only; its item list stays unbound and the file
    // list keeps the focus.
    CFileDBEditorWindow(const vexil::FileDBEditorTable& table, const char* autosave, const char* itemPrefix,
                        int32_t fileListID, int32_t itemListID);

    BCFString GetAutosaveName() override { return BCFString(mAutosave); }

    // The contextual menus of an editor's interface file: the file list's "Files CM"
    // and an item list's (New item with newCommand, Cut, Copy, Paste, Delete).
    static std::shared_ptr<vexil::MenuModel> MakeFilesContextMenu();
    static std::shared_ptr<vexil::MenuModel> MakeItemsContextMenu(const char* newItemText, OSType newCommand);

    // ---- The lists
    TBrowser<BCFStringMut>& GetFileList() { return mFileList; }
    virtual BBrowser& GetItemList() = 0;
    bool FileListHasFocus() const { return mFileListFocused; }
    bool HasItemList() const { return mItemListID != 0; }
    const BCFStringMut& GetShownFile() const { return mShownFile; }
    bool IsRefreshPending() const { return mPendingRefresh; }
    // Ends the edit of either list (the file list first), dropping the typed text with
    // discard; throws the table's edit-abandon code when a sheet is pending afterwards.
    void EndEditingLists(bool discard);
    // The selected file names in display order.
    BVector<BCFStringMut> SelectedFileNames() const { return mFileList.GetGUISortedSelectedItemsVector(); }
    // Empties the file list and lists the database's files again, keeping the selection.
    void RebuildFileList();
    // Lists the shown file's items again (see TFileDBEditorWindow).
    virtual void RebuildItemList() = 0;
    void FocusList(bool fileList);
    // Nested holds: database changes only mark a rebuild, done once when the last ends.
    void HoldListRebuilds(bool hold);
    // Rebuilds of the file list since the window opened, and of the item list.
    int32_t GetRebuildCount() const { return mRebuildCount; }
    int32_t GetItemRebuildCount() const { return mItemRebuildCount; }

    // ---- Commands
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    // Whether the window's command is enabled now (false for commands not its own).
    virtual bool IsCommandEnabled(OSType command);
    // Enables the toolbar's items by their commands; runs after set-up and after
    // every selection change of either list.
    void UpdateToolbarButtons();
    vexil::FileDBEditorToolbar& GetToolbar() { return mToolbar; }
    BIconControl& GetIconControl() { return mIcon; }
    BStaticText& GetCaption() { return mCaption; }
    void ConfirmDeleteFiles();
    void ConfirmDeleteItems();
    OSStatus AlertSheetOK() override;
    OSStatus AlertSheetCancel() override;
    // The error sheet of a failed action, titled by context.
    void ShowActionError(const BException& error, int32_t context, int32_t sheetCode);
    // Keeps the pair and asks whether to replace the file named to.
    void AskReplaceFileNamed(const BCFString& from, const BCFString& to, const BCFString& title,
                             const BCFString& message);

    // ---- Events
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    OSStatus DoBrowserSetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    OSStatus DoBrowserItemCompare(ControlRef browser, uint32_t item, uint32_t item2, uint32_t property,
                                  bool* result) override;
    // Every cell is drawn here: the file name, or the item's cell text aligned as its
    // column header says (with a pop-up arrow where the window asks for one).
    OSStatus DoBrowserDrawItem(ControlRef browser, uint32_t item, uint32_t property, uint32_t itemState,
                               const Rect& cell) override;
    // "Files CM" for the file list, the window's item menu for the item list, each
    // item enabled as its command is.
    OSStatus DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t* helpType, BCFString* helpText,
                                     uint32_t* selection) override;
    OSStatus DoWindowFrameworkEvent(BCarbonEvent event, uint32_t kind) override;
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    OSStatus DoControlFocusChange(BCarbonEvent event, ControlRef control, bool getsFocus) override;
    OSStatus DoWindowClosed(BCarbonEvent event) override;

protected:
    // Both lists set up, filled and given their saved state; the subclass adds its
    // columns first.
    void DefineWidgets() override;
    void SetWidgets() override;
    // Builds the toolbar: the file group from the left, the item group beside the
    // file list (see FileDBEditorToolbar). Call from SetWidgets.
    void AttachToolbar(std::initializer_list<vexil::FileDBToolbarItem> fileGroup,
                       std::initializer_list<vexil::FileDBToolbarItem> itemGroup, bool itemsFollowRightEdge);
    // Binds the icon (3900, showing the registered icon) and the caption (3901), when
    // the layout has them.
    void AttachIconAndCaption(const char* icon);
    // The item list's contextual menu in the interface file; nullptr: none.
    virtual const char* ItemContextMenuName() const { return nullptr; }
    // The file list's contextual menu in the interface file.
    virtual const char* FileContextMenuName() const { return kFilesContextMenu; }
    // The picture drawn beside a file's name in the file list; none in the base.
    virtual IconRef FileCellIcon(const BCFString&) { return nullptr; }
    // Whether the item list's cells of the column show a pop-up arrow.
    virtual bool ItemCellHasPopUp(DataBrowserPropertyID) const { return false; }
    // Listens to the database (message, through its broadcaster).
    void ListenTo(BBroadcaster& database, MessageT message);
    void SavePreferences();

    // ---- What the typed part supplies
    virtual void AddItemColumns() = 0;
    virtual void GetFileNamesOf(BVector<BCFStringMut>& names) = 0;
    virtual int32_t SelectedItemCount() = 0;
    virtual void AddFileAction(OSType command) = 0;   // 'NewF', 'Dupf', 'DelF', rename via AddRename
    virtual void AddRenameFile(const BCFString& from, const BCFString& to, bool replace) = 0;
    virtual void AddItemAction(OSType command) = 0;   // 'NewI', 'DelI', 'cut ', 'past'
    virtual void CopyItems() = 0;
    virtual void AddTypingAction(bool fileList) = 0;
    virtual void AnswerReplaceItem(bool ok) = 0;
    virtual void StartItemEdit(DataBrowserItemID item, DataBrowserPropertyID column) = 0;
    virtual void CommitItemEdit(DataBrowserItemID item, DataBrowserPropertyID column, const BCFString& text) = 0;
    virtual void ItemCellText(DataBrowserItemID item, DataBrowserPropertyID column, BCFStringMut& text) = 0;
public:
    virtual bool ItemLess(DataBrowserItemID a, DataBrowserItemID b, DataBrowserPropertyID column) = 0;

protected:
    virtual void SaveItemSelection(const BCFString& key) = 0;
    virtual void LoadItemSelection(const BCFString& key) = 0;
    // The texts of the item-list command ('NewI') when the item list has the focus.
    virtual const char* NewItemMenuText() const = 0;
    virtual const char* NewFileMenuText() const = 0;

    BCFString PrefKey(const char* suffix) const;
    // A text column of the list, appended; the window draws its cells.
    static void AddTextColumn(BBrowser& list, DataBrowserPropertyID column, uint16_t width, const char* title = "");

    const vexil::FileDBEditorTable& mTable;
    BCFStringMut mShownFile;
    bool mPendingRefresh = false;
    int32_t mItemRebuildCount = 0;

private:
    // Both lists again after a database change, the item list once.
    void RebuildLists();
    void EditStopped();
    // The framework field's text was accepted (the list's edit over a custom cell).
    void EditAccepted(bool fileList, DataBrowserItemID item);
    void CommitFileName(DataBrowserItemID item, const BCFString& text);

    const char* mAutosave;
    const char* mItemPrefix;
    int32_t mFileListID;
    int32_t mItemListID;
    TBrowser<BCFStringMut> mFileList;
    BBrowserDrawInfo mFileDrawInfo;
    BBrowserDrawInfo mItemDrawInfo;
    vexil::FileDBEditorToolbar mToolbar;
    BIconControl mIcon;
    BStaticText mCaption;
    bool mFileListFocused = false;
    MessageT mDatabaseMessage = 0;
    int32_t mHoldDepth = 0;
    int32_t mRebuildCount = 0;
    bool mRebuildingLists = false;
    // A typing marker whose undo ended the edit: it leaves the stack at once but is
    // deleted only later, as its Undo is still running.
    std::unique_ptr<BAction> mRetiredTyping;
    BCFStringMut mRenameFrom;
    BCFStringMut mRenameTo;
};
