/*
 * Builds an editor window's toolbar from two groups of items, a file group at the left and an item
 * group placed by the file list, with a divider between them. Attach fills mItems and mCommands
 * side by side, and mFirstItemOfItemGroup marks where the second group starts. Update and FindItem
 * rely on the matching indexes, MoveItemGroup on the mark.
 */
#include "app/ui/FileDBEditorToolbar.h"

#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "ui/BHIView.h"
#include "ui/BIconRegistry.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"

#include <QWidget>

namespace vexil {

namespace {

constexpr int16_t kIconTopOffset = 0;
constexpr int16_t kLabelGap = 0;
constexpr int16_t kSideMargin = 4;

} // namespace

FileDBEditorToolbar::FileDBEditorToolbar() = default;

FileDBEditorToolbar::~FileDBEditorToolbar() = default;

void FileDBEditorToolbar::Attach(WindowRef window, HIViewRef fileList,
                                 std::initializer_list<FileDBToolbarItem> fileGroup,
                                 std::initializer_list<FileDBToolbarItem> itemGroup, bool itemsFollowRightEdge)
{
    // The header doubles as the attached flag, so a second call adds no items.
    if (mHeader != nullptr || window == nullptr)
        return;
    mHeader = std::make_unique<BToolbarHeaderView>();
    mHeader->CreateInWindowAt(HIRect{{0, 0}, {float(window->width()), float(kHeight)}}, window, 0, false, true, true);
    mHeader->Place(true, true, true, true);
    // The first item of a group stands at its place; each further one just after the previous.
    auto add = [&](const FileDBToolbarItem& rec, bool first, HIViewRef anchor, int16_t offset) {
        auto item = std::make_unique<BToolbarItemView>();
        item->CreateInWindowAt(HIRect{{0, 0}, {10, 10}}, window, 0, false, true, true);
        // An item with its own text is looked up in its table; one without takes the common string
        // numbered by label.
        const BCFString label = rec.text != nullptr ? LocalizedString(rec.table, rec.text) : GetCommonString(rec.label);
        // SetUpNextTo needs a previous item in mItems.back(), so the first item of a group takes
        // the other branch.
        if (first)
            item->SetUp(FindRegisteredIcon(rec.icon), label, rec.command, *mHeader, anchor, offset, true, kIconTopOffset, 0,
                        kLabelGap, 0, kSideMargin, 0, kHeight, true);
        else
            item->SetUpNextTo(true, FindRegisteredIcon(rec.icon), label, rec.command, *mHeader, *mItems.back(), false,
                              kIconTopOffset, 0, kLabelGap, 0, kSideMargin, 0, kHeight, true);
        // Both lists grow together here, which keeps mCommands[i] the command of mItems[i].
        mItems.push_back(std::move(item));
        mCommands.push_back(rec.command);
    };
    for (const FileDBToolbarItem& rec : fileGroup)
        add(rec, mItems.empty(), nullptr, kFileGroupLeft);
    // Taken between the two loops: after three file items it is 3, so items 0 to 2 are the file
    // group and the rest the item group.
    mFirstItemOfItemGroup = int32_t(mItems.size());
    // Only the item whose index equals the mark is anchored to the file list; the others line up
    // behind it.
    for (const FileDBToolbarItem& rec : itemGroup)
        add(rec, int32_t(mItems.size()) == mFirstItemOfItemGroup, fileList, kItemGroupGap);
    // With an empty item group the mark equals the size, and indexing with it would run past the
    // end.
    if (mFirstItemOfItemGroup < int32_t(mItems.size()))
        mHeader->AddDivider(
            BToolbarHeaderDividerRec{mItems[size_t(mFirstItemOfItemGroup)]->GetView(), kDividerOffset, true});
    // Binding the left edge to the parent's right edge makes these items shift when the window is
    // widened, while the file group stays put.
    if (itemsFollowRightEdge)
        for (size_t i = size_t(mFirstItemOfItemGroup); i < mItems.size(); ++i)
            BHIView(mItems[i]->GetView())
                .SetLayout(kLayoutBindMax, kLayoutBindNone, kLayoutBindNone, kLayoutBindNone, nullptr, nullptr,
                           nullptr, nullptr);
}

BToolbarItemView* FileDBEditorToolbar::FindItem(OSType command)
{
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mCommands[i] == command)
            return mItems[i].get();
    return nullptr;
}

// The callback is asked once per item and must not be empty when there are items.
void FileDBEditorToolbar::Update(const std::function<bool(OSType)>& enabled)
{
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        const bool on = enabled(mCommands[i]);
        // SetActive runs only on a real change, so repeated calls with the same answers leave the
        // items alone.
        if (on != mItems[i]->IsActive())
            mItems[i]->SetActive(on);
    }
}

void FileDBEditorToolbar::MoveItemGroup(int32_t dx)
{
    // A positive dx moves the group right. Before Attach there are no items and the loop does
    // nothing.
    for (size_t i = size_t(mFirstItemOfItemGroup); i < mItems.size(); ++i)
        BHIView(mItems[i]->GetView()).MoveBy(float(dx), 0);
    // The divider hangs on a moved item but is drawn by the header, so the header has to be
    // redrawn.
    if (mHeader != nullptr)
        mHeader->SetNeedsDisplay();
}

} // namespace vexil
