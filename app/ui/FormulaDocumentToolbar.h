#pragma once
// The toolbar along the top of a formula document window: a header 56 high across
// the window and its items side by side from the left, each sending its command
// to the window (commands the window leaves go on to the application). Main
// thread only.

#include "foundation/MacTypes.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class BToolbarHeaderView;
class BToolbarItemView;

namespace vexil {

inline constexpr int16_t kFormulaDocumentToolbarHeight = 56;

class FormulaDocumentToolbar
{
public:
    struct Item
    {
        const char* icon;    // registered icon name
        const char* label;   // key in the window's string table
        OSType command;
        int32_t commonLabel = 0;   // when set, the label is this common string instead
    };

    FormulaDocumentToolbar();
    ~FormulaDocumentToolbar();

    // Builds the header and items in window; with dividerAfterFirst a divider
    // stands beside the first item.
    void Attach(WindowRef window, const char* table, std::initializer_list<Item> items, bool dividerAfterFirst);
    // The same with the divider beside item dividerAfter (-1: none) and a header of
    // the given height.
    void Attach(WindowRef window, const char* table, std::initializer_list<Item> items, int32_t dividerAfter,
                int16_t height);
    int32_t GetItemCount() const { return int32_t(mItems.size()); }
    BToolbarItemView& GetItem(int32_t index) { return *mItems[size_t(index)]; }

private:
    std::unique_ptr<BToolbarHeaderView> mHeader;
    std::vector<std::unique_ptr<BToolbarItemView>> mItems;
};

} // namespace vexil
