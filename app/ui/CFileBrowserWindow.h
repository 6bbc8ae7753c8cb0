#pragma once
// The file browser: the one window that shows a document database ("mode") as a flat,
// sortable list of one folder, moves down into subfolders and back up to the root,
// and remembers per mode the folder, selection and scroll. At most one is open.
// Main thread only.

#include "app/ui/CNewFolderDialog.h"
#include "app/ui/CRenameFileDialog.h"
#include "app/ui/FileBrowserList.h"
#include "app/ui/FileBrowserModes.h"
#include "app/ui/FileBrowserToolbar.h"
#include "quotes/DatabaseItemOperations.h"
#include "ui/BControl.h"
#include "ui/BRadioGroup.h"
#include "ui/BWindowController.h"

#include <filesystem>
#include <optional>
#include <vector>

class BException;

constexpr OSType kFileBrowserWindowKind = FourCharCode("FilB");
// Sent to the application (class 'CRVN') after an item was renamed; its direct
// parameter points to the std::filesystem::path of the item under its new name,
// valid during the send. Document windows showing that file follow the new name.
constexpr uint32_t kEventFileRenamed = FourCharCode("FBRn");
// Control ids of the window's layout.
constexpr int32_t kFileBrowserListControl = 1200;
constexpr int32_t kFileBrowserUpButton = 1210;
constexpr int32_t kFileBrowserAddButton = 1300;
constexpr int32_t kFileBrowserRemoveButton = 1301;
constexpr int32_t kFileBrowserChoiceGroups[] = {1900, 1910, 1920};
// Horizontal positions of the shown and of the hidden database-choice groups.
constexpr int16_t kFileBrowserChoiceShownLeft = 247;
constexpr int16_t kFileBrowserChoiceHiddenLeft = 1040;

class CFileBrowserWindow : public BWindowController
{
public:
    // Creates the browser in mode (0: the last mode, else 'FBCM') and opens its window,
    // the first time on an installation in the top-right corner of the screen.
    explicit CFileBrowserWindow(OSType mode);

    // Registers the interface file "File Browser" and the browser as the application's
    // file-browser shower.
    static void Register();
    // The open browser switched to mode (unless 0) and brought to the front, else a new one.
    static CFileBrowserWindow* ShowFileBrowser(OSType mode);
    // The open browser; nullptr when none.
    static CFileBrowserWindow* GetFileBrowser();
    // Whether a browser is open and in sight: a minimised one counts as not shown.
    static bool IsFileBrowserShown();
    // Closes the browser in sight; brings a minimised one back, else opens one in the
    // last mode.
    static void ToggleFileBrowser();
    // Lists the open browser's folder again; nothing when none is open.
    static void RefreshIfOpen();

    OSType GetKind() override { return kFileBrowserWindowKind; }
    BCFString GetNibName() override { return BCFString("File Browser"); }
    BCFString GetNibWindowName() override { return BCFString("File Browser"); }
    BCFString GetAutosaveName() override { return BCFString("FileBrowserWindow"); }
    BCFString GetTitle() override;
    // 320 pixels wide; 262 to 16000 tall.
    void GetSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    // The window's commands (mode codes, 'FBOp' 'FBNw' 'FBNF' 'FBRn' 'DupF' 'FBDl' 'FBCN'
    // 'FBDi' 'FBPi' 'FBUp' 'FBsa'); 'FBDi' and 'FBPi' need a menu item carrying a folder.
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    // Enables or disables the command's menu item; not handled for commands not answered.
    OSStatus UpdateCommandStatus(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    // Return and Enter in the list, no name being edited, open the selection as a
    // double-click does.
    OSStatus DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                         bool repeat) override;
    // The action menu, as a copy the list deletes after showing it.
    OSStatus DoBrowserContextualMenu(ControlRef browser, MenuRef* menu, uint32_t* helpType, BCFString* helpText,
                                     uint32_t* selection) override;
    // Name column: the item's name; date column: its modification date in the date
    // display the preferences set.
    OSStatus DoBrowserGetItemData(ControlRef browser, uint32_t item, uint32_t property, void* itemData) override;
    // A document saved ('DocS'): lists the folder again when it holds the file and
    // announces the mode's database change; never handled, so others see it too.
    OSStatus DoApplicationFrameworkEvent(BCarbonEvent event, uint32_t kind) override;
    // Saves the mode's state, the list's user state and the mode.
    OSStatus DoWindowClosed(BCarbonEvent event) override;

    // Saves the state of the mode left, then enters mode and lists its folder; 0 does nothing.
    void SetMode(OSType mode);
    OSType GetMode() const { return mMode; }
    const std::filesystem::path& GetRootFolder() const { return mRoot; }
    const std::filesystem::path& GetCurrentFolder() const { return mFolder; }
    vexil::FileBrowserList& GetList() { return mList; }
    vexil::FileBrowserToolbar& GetToolbar() { return mToolbar; }

    // Lists the current folder again, or empties the list when it is gone.
    void RefreshFolder();
    // Lists the current folder's documents of the mode's type and its folders (see
    // FileBrowserList::ListFolder).
    void ListCurrentFolder();
    // Enters folder when it exists and is not the current folder.
    void GoToFolder(const std::filesystem::path& folder);
    // Enters the parent folder unless the current folder is the root.
    void GoUp();
    // Enters a selected folder, or opens the selected documents (never a mix); more
    // documents than "UTIManyTextDocsDraggedMax" (default 5) are opened only after an OK
    // to "Open xx documents?". A failed open lists the folder again.
    void OpenSelection();
    // Asks for the name of a new folder in the current folder, proposing "Untitled" or
    // the first numbered name no listed item holds (case ignored).
    void NewFolder();
    // Creates the folder name in the current folder, lists and selects it.
    void CreateFolder(const BCFString& name);
    // Asks for a new name of the one selected item; the fixed folder only beeps.
    void RenameSelection();
    // The new name chosen for the item being renamed: asks before replacing another item
    // of exactly that name ('CnRn'), else renames at once.
    void CheckRename(const BCFString& newName);
    // Renames the item being renamed (replacing the item of that name, with a portfolio's
    // suite) and announces every renamed file with kEventFileRenamed.
    void DoRename();
    // Moves the selected items into destination, asking first ('CnRp') when names clash.
    void MoveSelectionTo(const std::filesystem::path& destination);
    // Moves the pending items into the pending destination; replacing deletes clashing
    // entries first. The fixed folder beeps; a failure shows the error, the next follows.
    void MoveItems(bool replacing);
    // Puts the selected items' names on the clipboard, one per line (line feeds between them).
    void CopyNames();
    // Copies the one selected item beside itself ("Name 1.ext"), with a portfolio's suite.
    void DuplicateSelection();
    // Asks before deleting the selected items ('DelR'); OK deletes them.
    void ConfirmDelete();
    // Deletes the selected items for good (a portfolio with its suite); the indicators'
    // fixed folder only beeps. A failure shows the error and the next item follows.
    void DeleteSelection();
    // After the delete question ('DelR'): DeleteSelection; 'CnRn': DoRename; 'CnRp':
    // MoveItems replacing.
    OSStatus AlertSheetOK() override;
    // The rename ('RnFl') and new-folder ('NFld') sheets' answers.
    void DoChildSheetResult(int32_t result, OSType childKind) override;
    // Files ('hfs ') may be dropped on the list.
    void GetAcceptedDragFlavors(std::vector<OSType>& flavors) override;
    void GetDragHiliteRect(Rect& rect) override;
    // Moves every dropped document of the mode's type into the current folder (never
    // replacing); 0 when there was one, else -1857 (not accepted). Other files are ignored.
    OSErr DoDragReceive(DragRef drag, uint32_t itemCount) override;
    // A drag that carries no document of the mode's type is refused while it is over
    // the window.
    OSErr DoDragTracking(DragRef drag, int16_t message, uint32_t attributes, uint32_t itemCount,
                         Point mouse = Point{}) override;
    // A change of the date display redraws the date column.
    void ReceiveMessage(MessageT message, int32_t size, void* parameter) override;
    // Sends the mode's database-changed event(s) ('CRVN') to the application.
    void BroadcastDatabaseChanged();
    // Add: not in 'FBtM' and 'FBvM'; remove: an item selected; up: below the root.
    void UpdateButtons();

    // Runs command as if chosen from a button or a menu item without a folder
    // (toolbar items, buttons); kEventNotHandledErr for commands not the window's.
    OSStatus DoCommand(OSType command);
    // Whether command is enabled now; false for the commands that have no status
    // (mode codes, 'FBDi', 'FBPi', 'FBUp') and for unknown ones.
    bool IsCommandEnabled(OSType command);
    // A new menu (owned by the caller): the action menu "File Browser CM" in the small
    // font, its move item ('FBMv') opening the database's folder tree ('FBDi').
    // Shown by the action button and as the list's contextual menu.
    MenuRef MakeActionMenu();

private:
    // Root, document type and current folder of the mode, with its saved selection.
    void SetUpMode();
    void SaveModeState();
    void UpdateDatabaseChoice();
    vexil::DatabaseItemRules Rules() const;
    // The dragged files whose type is the mode's document type.
    std::vector<std::filesystem::path> DroppedDocuments(DragRef drag) const;
    void ShowError(const BException& error);
    // A sheet asking whether to replace, with "Replace" and Cancel; OK answers as tag.
    void AskReplace(const BCFString& title, const BCFString& message, int32_t tag);
    // Lists the folder again, selects and reveals name, announces the change.
    void RefreshAndSelect(const BCFString& name);

    OSType mMode = vexil::kDefaultFileBrowserMode;
    std::filesystem::path mRoot;
    std::filesystem::path mFolder;
    OSType mDocumentType = 0;
    BVector<BCFString> mSavedSelection{1};
    uint32_t mSavedScroll = 0;
    vexil::FileBrowserList mList;
    std::filesystem::path mRenameItem;      // the item the rename sheet is about
    BCFString mRenameNewName;               // the name chosen for it
    std::optional<CRenameFileDialogDataRec> mRenameResult;
    std::optional<CNewFolderDialogDataRec> mNewFolderResult;
    std::filesystem::path mMoveDestination; // of the move waiting for its answer
    std::vector<std::filesystem::path> mMoveItems;
    BControl mUpButton;
    BControl mAddButton;
    BControl mRemoveButton;
    BRadioGroup mChoices[3];
    vexil::FileBrowserToolbar mToolbar;
};
