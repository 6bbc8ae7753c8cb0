#pragma once
// A pop-up control that chooses a document or a folder of one document database
// from a menu of the database's folder tree. The choice is kept as an alias record,
// so that it survives renames and moves; the menu is rebuilt whenever the database
// announces a change. Subclasses give the database and its menus. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/Handles.h"
#include "foundation/MacTypes.h"
#include "foundation/TEventHandler.h"
#include "ui/BEventHandler.h"
#include "ui/BPopupMenu.h"
#include "ui/QtPlatformTypes.h"

#include <filesystem>
#include <memory>

class QObject;

// The command of the item that clears the choice; its reference constant is the
// pop-up's command.
constexpr OSType kChooseNoFileCommand = FourCharCode("BrNo");

class CFileBrowserPopupMenu
{
public:
    // Attached to no control, nothing chosen, no handler installed.
    CFileBrowserPopupMenu();
    // Removes both handlers, then releases the choice and the control wrapper.
    virtual ~CFileBrowserPopupMenu();
    CFileBrowserPopupMenu(const CFileBrowserPopupMenu&) = delete;
    CFileBrowserPopupMenu& operator=(const CFileBrowserPopupMenu&) = delete;

    // Takes popup (a pop-up control of a window), a copy of chosenAlias (nullptr:
    // none), the save-location flag and the command its choosable items carry; builds
    // the menu, then listens for commands on the window and for the database's
    // change event on the application.
    void AttachToControl(ControlRef popup, Handle chosenAlias, bool saveLocation, OSType command);
    // Makes the item at ref the choice (an empty or missing ref clears it), shows its
    // name (or the label) in item 1, selects item 1 and reports 'CHAE' to the window.
    void ChooseFolder(const std::filesystem::path& ref);
    // The chosen alias record; nullptr when nothing is chosen. Stays the pop-up's.
    Handle GetChosenAlias() const { return mChosen.Get(); }
    BPopupMenu& GetPopup() { return mPopup; }

    // Shows the database in the file browser; the base shows its last mode.
    virtual void ShowDatabase();
    // The database's code, also the kind of its change event; 0 in the base.
    virtual OSType GetDatabaseCode() { return 0; }
    // A new menu headed by shownName; the base's is empty.
    virtual MenuRef MakeMenu(const BCFString& shownName);
    // The save-location form of MakeMenu: the database's folders, disableFolder
    // (nullptr: none) disabled; the base's is empty.
    virtual MenuRef FillMenu(const BCFString& shownName, const std::filesystem::path* disableFolder);
    // FillMenu with "Choose Save Location:" disabled after item 4 when choosing where
    // to save, else MakeMenu.
    virtual MenuRef MakePopup(const BCFString& shownName);
    // Rebuilds the menu from the database, item 1 showing the chosen item's name or
    // the label, and selects item 1.
    virtual void UpdatePopupTitle();
    // What item 1 shows when nothing is chosen: "None" in the base.
    virtual BCFString GetLabel();

protected:
    OSType GetCommand() const { return mCommand; }

private:
    class ControlFilter;

    OSStatus HandleCommand(vexil::Event& event);
    OSStatus HandleDatabaseChanged(vexil::Event& event);
    void ShowMenu();
    // Chooses, through its item's command, the choosable item step places after the
    // chosen one (before it when negative), stopping at the first and the last; from
    // no chosen item, a step forward chooses the first. Nothing when that is the
    // chosen item already.
    void ChooseByStep(int32_t step);
    // Chooses, through its item's command, the first choosable item whose name starts
    // with prefix (case ignored), looking after the chosen one first unless
    // includeChosen; answers whether one was found.
    bool ChooseByPrefix(const BCFString& prefix, bool includeChosen);
    void SetFirstItemText(const BCFString& text);

    BPopupMenu mPopup;
    StHandleHolder mChosen;
    OSType mCommand = 0;
    bool mSaveLocation = false;
    TEventHandler<CFileBrowserPopupMenu, BEventHandler> mCommandHandler;
    TEventHandler<CFileBrowserPopupMenu, BEventHandler> mDatabaseHandler;
    std::unique_ptr<QObject> mControlFilter;
};
