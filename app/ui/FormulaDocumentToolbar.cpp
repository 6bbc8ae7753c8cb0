/*
 * Builds a header across the window's width and chains the items along it. The first item is
 * placed from the header's left edge and each later one from the item before it, so list order is
 * screen order. The header has to exist before the items, which are set up against it, and the
 * divider comes last because it needs a finished item's view. A toolbar attaches once: with a
 * header already made, or a null window, Attach changes nothing.
 */
#include "app/ui/FormulaDocumentToolbar.h"

#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "ui/BIconRegistry.h"
#include "ui/BToolbarHeaderView.h"
#include "ui/BToolbarItemView.h"

#include <QWidget>

namespace vexil {

namespace {

constexpr int16_t kFormulaFirstItemLeft = 12;
constexpr int16_t kFormulaDividerOffset = 9;
constexpr int16_t kFormulaIconTopOffset = -6;
constexpr int16_t kFormulaLabelGap = -7;

} // namespace

FormulaDocumentToolbar::FormulaDocumentToolbar() = default;
// Defined here, where the view classes are complete, as the header only declares them and
// unique_ptr needs the full type to delete.
FormulaDocumentToolbar::~FormulaDocumentToolbar() = default;

void FormulaDocumentToolbar::Attach(WindowRef window, const char* table, std::initializer_list<Item> items,
                                    bool dividerAfterFirst)
{
    Attach(window, table, items, dividerAfterFirst ? 0 : -1, kFormulaDocumentToolbarHeight);
}

void FormulaDocumentToolbar::Attach(WindowRef window, const char* table, std::initializer_list<Item> items,
                                    int32_t dividerAfter, int16_t height)
{
    if (mHeader != nullptr || window == nullptr)
        return;
    const float width = float(window->width());
    mHeader = std::make_unique<BToolbarHeaderView>();
    mHeader->CreateInWindowAt(HIRect{{0, 0}, {width, float(height)}}, window, 0, false, true, true);
    mHeader->Place(true, true, true, true);
    if (height != kFormulaDocumentToolbarHeight) {
        // Read back after Place, so only the height changes and the placed position and width
        // stay.
        HIRect frame = mHeader->GetFrame();
        frame.size.height = float(height);
        mHeader->SetFrame(frame);
    }
    for (const Item& rec : items) {
        auto item = std::make_unique<BToolbarItemView>();
        item->CreateInWindowAt(HIRect{{0, 0}, {10, 10}}, window, 0, false, true, true);
        const BCFString label = rec.commonLabel != 0 ? GetCommonString(rec.commonLabel) : LocalizedString(table, rec.label);
        if (mItems.empty())
            item->SetUp(FindRegisteredIcon(rec.icon), label, rec.command, *mHeader, nullptr, kFormulaFirstItemLeft, true,
                        kFormulaIconTopOffset, 0, kFormulaLabelGap, 0, 4, 0, height, true);
        else
            item->SetUpNextTo(true, FindRegisteredIcon(rec.icon), label, rec.command, *mHeader, *mItems.back(), true,
                              kFormulaIconTopOffset, 0, kFormulaLabelGap, 0, 4, 0, height, true);
        // Added only once set up, so mItems.back() above is the previous item and not this one.
        mItems.push_back(std::move(item));
    }
    // With three items, 0 to 2 give a divider; -1 or 3 gives none.
    if (dividerAfter >= 0 && dividerAfter < int32_t(mItems.size()))
        mHeader->AddDivider(BToolbarHeaderDividerRec{mItems[size_t(dividerAfter)]->GetView(), kFormulaDividerOffset, false});
}

} // namespace vexil
