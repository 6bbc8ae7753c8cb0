#pragma once
// The file browser: the one window that shows a document database ("mode") as a flat,
// sortable list of one folder, moves down into subfolders and back up to the root,
// and remembers per mode the folder, selection and scroll. At most one is open.
// Main thread only.

#include "app/ui/FileBrowserList.h"
#include "app/ui/FileBrowserModes.h"
#include "quotes/DatabaseItemOperations.h"
#include "ui/BControl.h"
#include "ui/BRadioGroup.h"
#include "ui/BWindowController.h"

#include <filesystem>

class BException;

constexpr OSType kFileBrowserWindowKind = FourCharCode("FilB");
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
    // Closes the open browser, else opens one in the last mode.
    static void ToggleFileBrowser();
    // Lists the open browser's folder again; nothing when none is open.
    static void RefreshIfOpen();

    OSType GetKind() override { return kFileBrowserWindowKind; }
    BCFString GetNibName() override { return BCFString("File Browser"); }
    BCFString GetNibWindowName() override { return BCFString("File Browser"); }
    BCFString GetAutosaveName() override { return BCFString("FileBrowserWindow"); }
    BCFString GetTitle() override;
    // 320 pixels wide; 262 to 16000 tall.
    void GetDefaultSizeLimits(Point& minimum, Point& maximum) override;
    void DefineWidgets() override;
    void SetWidgets() override;
    OSStatus ProcessCommand(BCarbonEvent event, const HICommand& command) override;
    OSStatus DoControlHitAndEdited(BCarbonEvent event, ControlRef control) override;
    OSStatus DoBrowserNotification(uint32_t code, ControlRef browser, uint32_t item) override;
    // Name column: the item's name; date column: its modification date.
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

    // Lists the current folder again, or empties the list when it is gone.
    void RefreshFolder();
    // Enters folder when it exists and is not the current folder.
    void GoToFolder(const std::filesystem::path& folder);
    // Enters the parent folder unless the current folder is the root.
    void GoUp();
    // Enters a selected folder, or opens the selected documents (never a mix).
    void OpenSelection();
    // Copies the one selected item beside itself ("Name 1.ext"), with a portfolio's suite.
    void DuplicateSelection();
    // Deletes the selected items for good (a portfolio with its suite); the indicators'
    // fixed folder only beeps. A failure shows the error and the next item follows.
    void DeleteSelection();
    // After the delete question ('DelR'): DeleteSelection.
    OSStatus AlertSheetOK() override;
    // Sends the mode's database-changed event(s) ('CRVN') to the application.
    void BroadcastDatabaseChanged();
    // Add: not in 'FBtM' and 'FBvM'; remove: an item selected; up: below the root.
    void UpdateButtons();

private:
    // Root, document type and current folder of the mode, with its saved selection.
    void SetUpMode();
    void SaveModeState();
    void UpdateDatabaseChoice();
    vexil::DatabaseItemRules Rules() const;
    void ShowError(const BException& error);

    OSType mMode = vexil::kDefaultFileBrowserMode;
    std::filesystem::path mRoot;
    std::filesystem::path mFolder;
    OSType mDocumentType = 0;
    BVector<BCFString> mSavedSelection{1};
    uint32_t mSavedScroll = 0;
    vexil::FileBrowserList mList;
    BControl mUpButton;
    BControl mAddButton;
    BControl mRemoveButton;
    BRadioGroup mChoices[3];
};
