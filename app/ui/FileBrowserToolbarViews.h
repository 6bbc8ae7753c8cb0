#pragma once
// The file browser's framework views: the toolbar across the top (one item per group
// of databases and one for the VadovuRuroze), the add, remove and action image buttons
// under the list, and the background behind everything. A click on the toolbar header
// or the background clears the list's selection. Main thread only.
// (Kept apart from the control wrappers, whose header cannot share a source file with
// the view controllers'.)

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"
#include "ui/QtPlatformTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vexil {

// Control ids of the action button and the background view.
inline constexpr int32_t kFileBrowserActionButton = 1320;
inline constexpr int32_t kFileBrowserBackgroundView = 1888;
// Height of the toolbar and of its items, in pixels.
inline constexpr int16_t kFileBrowserToolbarHeight = 40;
// The command of the VadovuRuroze item, which only the application answers.
inline constexpr OSType kFileBrowserVadovuRurozeCommand = FourCharCode("TKPK");

// One toolbar item: icon name, label key (table "FileBrowser"), command, and the
// icon and label offsets that tune its look.
struct FileBrowserToolbarItemRec
{
    const char* icon;
    const char* label;
    OSType command;
    int16_t iconTopOffset;
    int16_t labelGap;
};

inline constexpr size_t kFileBrowserToolbarItemCount = 6;
// The items in set-up order; the last one is anchored to the header's right edge.
const std::array<FileBrowserToolbarItemRec, kFileBrowserToolbarItemCount>& FileBrowserToolbarItems();

// What the views need of their window.
struct FileBrowserToolbarHost
{
    WindowRef window = nullptr;
    EventTargetRef target = nullptr;               // the window's commands go here first
    std::function<void()> clearSelection;          // empties the list's selection
    std::function<std::shared_ptr<MenuModel>()> makeActionMenu; // a new action menu; nullptr: none
};

class FileBrowserToolbarViews
{
public:
    FileBrowserToolbarViews();
    ~FileBrowserToolbarViews();
    FileBrowserToolbarViews(const FileBrowserToolbarViews&) = delete;
    FileBrowserToolbarViews& operator=(const FileBrowserToolbarViews&) = delete;

    // Builds the views in host's window once: the header 40 high across the top, the
    // items with the divider before the last one, the background, and the images of the
    // widgets 1300, 1301 and 1320 (which then keep to the window's bottom edge).
    void Attach(const FileBrowserToolbarHost& host);
    bool IsAttached() const { return mHost.window != nullptr; }
    // Every item unselected, then the one whose command is toolbarCommand selected.
    void UpdateToolbarSelection(OSType toolbarCommand);

    // ---- Inspection (nullptr, false or nothing before Attach)
    QWidget* GetHeaderView() const;
    QWidget* GetItemView(size_t index) const;
    QWidget* GetActionButtonView() const;
    QWidget* GetBackgroundView() const;
    bool IsItemSelected(size_t index) const;
    BCFString GetItemLabel(size_t index) const;
    // Where the header's one divider stands, in header coordinates.
    std::optional<float> GetDividerX() const;

private:
    class Header;
    class Item;
    class ImageButton;
    class Background;

    // Runs a command of an item or a button: the window's first, else the application's.
    void RunCommand(OSType command) const;
    void ClearListSelection() const;
    void AttachImageButton(size_t index, int32_t controlId, const char* image);

    FileBrowserToolbarHost mHost;
    std::unique_ptr<Header> mHeader;
    std::array<std::unique_ptr<Item>, kFileBrowserToolbarItemCount> mItems;
    std::array<std::unique_ptr<ImageButton>, 3> mButtons;
    std::unique_ptr<Background> mBackground;
};

} // namespace vexil
