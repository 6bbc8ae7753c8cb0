#pragma once
// The toolbar strip of the import's windows: a header across the top of the window
// and items placed from its left edge (the first 13 pixels in, each next one just
// right of the previous) or from its right edge (likewise inwards). Every item sends
// its command to the window. Main thread only.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <memory>
#include <vector>

class BToolbarHeaderView;
class BToolbarItemView;

namespace vexil {

struct UTIToolbarItem
{
    const char* icon;
    BCFString label;
    OSType command;
    bool fromLeft = true;
};

class UTIToolbar
{
public:
    UTIToolbar();
    ~UTIToolbar();

    // Builds the header (height high) and the items, in order, in window.
    void Attach(WindowRef window, int16_t height, const std::vector<UTIToolbarItem>& items,
                int16_t edgeOffset = 13);
    // Gives item index a new icon, label and command in its place.
    void ChangeItem(int32_t index, const UTIToolbarItem& item);
    BToolbarItemView& GetItem(int32_t index) { return *mItems[size_t(index)]; }
    // The first item sending command; nullptr when none.
    BToolbarItemView* FindItem(OSType command);
    BToolbarHeaderView* GetHeader() { return mHeader.get(); }

private:
    void SetUpItem(size_t index, const UTIToolbarItem& item);

    std::unique_ptr<BToolbarHeaderView> mHeader;
    std::vector<std::unique_ptr<BToolbarItemView>> mItems;
    std::vector<UTIToolbarItem> mSpecs;
    int16_t mHeight = 56;
    int16_t mEdgeOffset = 13;
};

} // namespace vexil
