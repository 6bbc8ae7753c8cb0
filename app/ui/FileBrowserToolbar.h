#pragma once
// The file browser's chrome around its list: the toolbar views (FileBrowserToolbarViews)
// and the folder pop-up, which shows the current folder and its ancestors up to the
// database's root and goes to the one chosen. Follows the browser's mode and folder.
// Main thread only.

#include "app/ui/FileBrowserToolbarViews.h"
#include "ui/BPopupMenu.h"

#include <filesystem>

class CFileBrowserWindow;

namespace vexil {

// Control id of the folder pop-up.
inline constexpr int32_t kFileBrowserPathPopup = 1100;
// The command of the folder pop-up's items; each item carries its folder.
inline constexpr OSType kFileBrowserPathCommand = FourCharCode("FBPi");

class FileBrowserToolbar
{
public:
    // Builds the toolbar views and binds the folder pop-up in browser's window (once),
    // draws thin lines along the list's top and bottom and lets the list grow with the
    // window; the up button gets the icon "chart_prev" when it is shipped.
    void Attach(CFileBrowserWindow& browser);
    // Brings the item selection and the folder pop-up in line with the browser's mode and
    // folder. Cheap when neither changed, so it may run after every listing and selection
    // change; the pop-up of a folder that vanished keeps offering its ancestors.
    void Follow(OSType mode, const std::filesystem::path& root, const std::filesystem::path& folder);

    // Every item unselected, then the one of mode's group (none for other values).
    void UpdateToolbarSelection(OSType mode);
    // The pop-up lists root first and folder last, and shows folder.
    void UpdatePathMenu(const std::filesystem::path& root, const std::filesystem::path& folder);

    FileBrowserToolbarViews& GetViews() { return mViews; }
    BPopupMenu& GetPathPopup() { return mPathPopup; }

private:
    // The pop-up's item at index (from 0) chosen: 'FBPi' with that item to the window.
    void ChoosePathItem(int index);

    CFileBrowserWindow* mBrowser = nullptr;
    FileBrowserToolbarViews mViews;
    BPopupMenu mPathPopup;
    OSType mShownMode = 0;
    std::filesystem::path mShownRoot;
    std::filesystem::path mShownFolder;
};

} // namespace vexil
