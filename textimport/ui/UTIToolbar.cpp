/*
 * Builds a window's toolbar strip once and lays its items out as two chains, one from each edge.
 * Attach stores the height, edge offset and specs, then creates the views in order and hands each
 * to SetUpItem, which reads that stored state. mSpecs and mItems run in parallel, so an index
 * found in one is used in the other.
 */
#include "textimport/ui/UTIToolbar.h"

#include "ui/BIconRegistry.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"

#include <QWidget>

namespace vexil {

namespace {

constexpr int16_t kSideMargin = 4;

} // namespace

UTIToolbar::UTIToolbar() = default;

// Defined here, where the view types are complete: the unique_ptr members cannot delete types that
// are only forward-declared.
UTIToolbar::~UTIToolbar() = default;

void UTIToolbar::Attach(WindowRef window, int16_t height, const std::vector<UTIToolbarItem>& items,
                        int16_t edgeOffset)
{
    if (mHeader != nullptr || window == nullptr)
        return;
    mHeight = height;
    mEdgeOffset = edgeOffset;
    mHeader = std::make_unique<BToolbarHeaderView>();
    mHeader->CreateInWindowAt(HIRect{{0, 0}, {float(window->width()), float(height)}}, window, 0, false, true, true);
    mHeader->Place(height == 56, true, true, true);
    // Must precede the loop, since SetUpItem reads the sides of earlier items from mSpecs.
    mSpecs = items;
    for (size_t i = 0; i < items.size(); ++i)
    {
        mItems.push_back(std::make_unique<BToolbarItemView>());
        mItems.back()->CreateInWindowAt(HIRect{{0, 0}, {10, 10}}, window, 0, false, true, true);
        SetUpItem(i, items[i]);
    }
}

void UTIToolbar::SetUpItem(size_t index, const UTIToolbarItem& item)
{
    // The previous item of the same side is the anchor; the side's first stands at the edge.
    const BToolbarItemView* anchor = nullptr;
    // The last match wins: with sides left, right, left, item 2 anchors to item 0, while item 1
    // finds no anchor.
    for (size_t i = 0; i < index; ++i)
        if (mSpecs[i].fromLeft == item.fromLeft)
            anchor = mItems[i].get();
    const IconRef icon = FindRegisteredIcon(BCFString(item.icon));
    BToolbarItemView& view = *mItems[index];
    // The offset is added to the item's left; a right side's first item stands that far
    // inside the right edge.
    const int16_t edge = item.fromLeft ? mEdgeOffset : int16_t(-mEdgeOffset);
    if (anchor == nullptr)
        view.SetUp(icon, item.label, item.command, *mHeader, nullptr, edge, item.fromLeft, 0, 0, 0, 0,
                   kSideMargin, 0, mHeight, true);
    else
        view.SetUpNextTo(item.fromLeft, icon, item.label, item.command, *mHeader, *anchor, false, 0, 0, 0, 0,
                         kSideMargin, 0, mHeight, true);
}

void UTIToolbar::ChangeItem(int32_t index, const UTIToolbarItem& item)
{
    if (index < 0 || size_t(index) >= mItems.size())
        return;
    // Keeps FindItem in step with the command the view now sends.
    mSpecs[size_t(index)] = item;
    SetUpItem(size_t(index), item);
    mItems[size_t(index)]->SetNeedsDisplay();
}

BToolbarItemView* UTIToolbar::FindItem(OSType command)
{
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mSpecs[i].command == command)
            return mItems[i].get();
    return nullptr;
}

} // namespace vexil
