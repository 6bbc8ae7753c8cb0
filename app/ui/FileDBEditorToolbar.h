#pragma once
// The toolbar strip of a file-database editor window: a header 56 high across the
// window with two groups of items. The file group stands from the header's left
// edge; the item group stands beside the file list, over the item list, with a
// divider to its left, and follows the border between the lists (or the window's
// right edge). Every item sends its command to the window. Main thread only.

#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class BToolbarHeaderView;
class BToolbarItemView;

namespace vexil {

// The items' labels (common strings).
inline constexpr int32_t kNewLabel = 110030;
inline constexpr int32_t kDuplicateLabel = 110031;
inline constexpr int32_t kDeleteLabel = 110032;

// One toolbar item: its registered icon, its label (a common string) and command.
struct FileDBToolbarItem
{
    const char* icon;
    int32_t label;
    OSType command;
    // When set, the label is this key of the string table instead of the common string.
    const char* table = nullptr;
    const char* text = nullptr;
};

class FileDBEditorToolbar
{
public:
    // The header's height, and where the groups stand: the file group's first item
    // from the header's left edge, the item group's first item from the file list's
    // right edge, the divider left of the item group's first item.
    static constexpr int16_t kHeight = 56;
    static constexpr int16_t kFileGroupLeft = 21;
    static constexpr int16_t kItemGroupGap = 26;
    static constexpr int16_t kDividerOffset = -16;

    FileDBEditorToolbar();
    ~FileDBEditorToolbar();

    // Builds the header and both groups in window; fileList places the item group.
    // With itemsFollowRightEdge the item group keeps its distance from the window's
    // right edge as the window widens.
    void Attach(WindowRef window, HIViewRef fileList, std::initializer_list<FileDBToolbarItem> fileGroup,
                std::initializer_list<FileDBToolbarItem> itemGroup, bool itemsFollowRightEdge);
    bool IsAttached() const { return mHeader != nullptr; }
    int32_t GetItemCount() const { return int32_t(mItems.size()); }
    BToolbarItemView& GetItem(int32_t index) { return *mItems[size_t(index)]; }
    // The first item sending the command; nullptr when none.
    BToolbarItemView* FindItem(OSType command);
    BToolbarHeaderView* GetHeader() { return mHeader.get(); }
    // Enables each item by its command.
    void Update(const std::function<bool(OSType)>& enabled);
    // Moves the item group right by dx (the border between the lists moved).
    void MoveItemGroup(int32_t dx);

private:
    std::unique_ptr<BToolbarHeaderView> mHeader;
    std::vector<std::unique_ptr<BToolbarItemView>> mItems;
    std::vector<OSType> mCommands;
    int32_t mFirstItemOfItemGroup = 0;
};

} // namespace vexil
