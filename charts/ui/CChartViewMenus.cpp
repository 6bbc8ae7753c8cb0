// CChartView: the menus it offers. The click that opens one belongs to the mouse
// handling; here the menus are built, and their choices turned into actions.

#include "charts/ui/CChartView.h"

#include "charts/CChartTextItem.h"
#include "charts/CLineStudy.h"
#include "charts/ChartContextMenus.h"
#include "charts/ui/CChartLineStudyBaseView.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/CChartTextItemView.h"
#include "charts/ui/ChartActionFactory.h"
#include "foundation/BAction.h"
#include "foundation/BException.h"
#include "foundation/CommonStrings.h"
#include "foundation/MenuModel.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "ui/BNibRegistry.h"

namespace {

// The interface file of the chart window and its menus.
constexpr const char* kChartNib = "Chart";

// Pane-menu items: the refCon is the pane-size mode.
constexpr int32_t kPaneMaximize = 1;
constexpr int32_t kPaneHide = 2;
constexpr int32_t kPaneUnhideAll = 4;
constexpr int32_t kPaneAllEqual = 6;

// The id of the item the view shows; 0 for views of no item.
int32_t ItemTag(const BViewController* view)
{
    if (const auto* plot = dynamic_cast<const CChartPlotBaseView*>(view))
        return plot->GetTag();
    if (const auto* study = dynamic_cast<const CChartLineStudyBaseView*>(view))
        return study->GetTag();
    if (const auto* item = dynamic_cast<const CChartTextItemView*>(view))
        return item->GetTag();
    return 0;
}

// The item's name, or with legend its name with its parameters.
BCFString ItemText(const CChartFile& chart, const BViewController* view, bool legend, bool shortName)
{
    switch (CChartView::GetItemKindOfView(view)) {
    case vexil::kChartSelectIndicator:
        if (auto indicator = chart.FindIndicator(ItemTag(view)))
            return legend ? indicator->GetLegendPlainText(shortName) : indicator->GetSpec()->GetName(false);
        break;
    case vexil::kChartSelectLineStudy:
        if (auto study = chart.FindLineStudy(ItemTag(view)))
            return legend ? study->GetLegendPlainText(true) : study->GetName(false);
        break;
    case vexil::kChartSelectTextItem:
        return CChartTextItem::GetObjectTypeString();
    default:
        break;
    }
    return BCFString();
}

} // namespace

void CChartView::BuildTrendLineSnapMenu(vexil::MenuModel& menu)
{
    vexil::BuildTrendLineSnapMenu(menu);
}

std::shared_ptr<vexil::MenuModel> CChartView::MakeContextualMenu(int32_t kind, int32_t id)
{
    const char* name = vexil::GetChartContextualMenuName(kind);
    if (name == nullptr)
        return nullptr;
    SetSelection(kind, id, false);
    std::shared_ptr<vexil::MenuModel> menu;
    try {
        menu = BNib::CreateMenu(BCFString(kChartNib), BCFString(name));
    } catch (const BException&) {
        // No "Chart" file registered, or one without this menu.
        menu = vexil::MakeChartContextualMenu(name);
    }
    if (menu != nullptr)
        menu->SetSmallFont(true);
    return menu;
}

void CChartView::AddContextualMenus(vexil::NibFile& file)
{
    for (const int32_t kind : {vexil::kChartSelectDateAxis, vexil::kChartSelectBody, vexil::kChartSelectPane,
                               vexil::kChartSelectIndicator, vexil::kChartSelectLineStudy,
                               vexil::kChartSelectValueAxis}) {
        const char* name = vexil::GetChartContextualMenuName(kind);
        file.menus.emplace_back(BCFString(name), [name] { return vexil::MakeChartContextualMenu(name); });
    }
}

std::shared_ptr<vexil::MenuModel> CChartView::BuildPaneMenu(int32_t pane) const
{
    if (mPaneViews.size() < 2 || !IsValidPaneIndex(pane))
        return nullptr;
    auto menu = std::make_shared<vexil::MenuModel>();
    const auto add = [&menu](const char* text, int32_t mode) {
        const int32_t index = menu->AppendItem(LocalizedString("Charts", text));
        menu->GetItem(index)->refCon = uint32_t(mode);
        return index;
    };
    const int32_t hidden = mChart.CountHiddenPanes();
    const int32_t maximize = add("Maximize", kPaneMaximize);
    add("Hide", kPaneHide);
    menu->AppendSeparator();
    const int32_t unhide = add("Unhide All", kPaneUnhideAll);
    menu->AppendSeparator();
    add("All Panes Equal Size", kPaneAllEqual);
    menu->SetItemEnabled(unhide, hidden > 0);
    menu->SetItemEnabled(maximize, mPaneViews.size() - hidden > 1);
    menu->SetSmallFont(true);
    return menu;
}

void CChartView::PaneMenuChosen(int32_t pane, int32_t item)
{
    if (!IsValidPaneIndex(pane))
        return;
    if (item != kPaneMaximize && item != kPaneHide && item != kPaneUnhideAll && item != kPaneAllEqual)
        return;
    if (auto factory = GetChartActionFactory())
        PostAction(factory->MakePaneSizeAction(*this, item, pane));
}

int32_t CChartView::GetItemKindOfView(const BViewController* view)
{
    if (view == nullptr)
        return vexil::kChartSelectNone;
    switch (view->GetViewKind()) {
    case FourCharCode("ChLP"):
    case FourCharCode("ChPP"):
    case FourCharCode("ChSM"):
    case FourCharCode("ChSh"):
        return vexil::kChartSelectIndicator;
    case FourCharCode("HrzL"):
    case FourCharCode("SlpL"):
    case FourCharCode("VrtL"):
        return vexil::kChartSelectLineStudy;
    case FourCharCode("TxtI"):
        return vexil::kChartSelectTextItem;
    default:
        return vexil::kChartSelectNone;
    }
}

int32_t CChartView::GetItemViewTypeCode(const BViewController* view) const
{
    switch (GetItemKindOfView(view)) {
    case vexil::kChartSelectIndicator:
        if (auto indicator = mChart.FindIndicator(ItemTag(view)))
            return indicator->GetSpec()->GetTypeCode();
        return 0;
    case vexil::kChartSelectLineStudy:
        if (auto study = mChart.FindLineStudy(ItemTag(view)))
            return study->typeCode;
        return 0;
    case vexil::kChartSelectTextItem:
        return vexil::kChartSelectTextItem;
    default:
        return 0;
    }
}

BCFString CChartView::GetItemViewName(const BViewController* view) const
{
    return ItemText(mChart, view, false, false);
}

BCFString CChartView::GetItemViewDetailedName(const BViewController* view, bool shortName) const
{
    return ItemText(mChart, view, true, shortName);
}

std::shared_ptr<vexil::MenuModel> CChartView::BuildItemChoiceMenu(const BVector<BViewController*>& hits) const
{
    auto menu = std::make_shared<vexil::MenuModel>();
    // Plots first; line studies and text items form one group after them.
    BVector<int32_t> order{1};
    for (const bool plots : {true, false})
        for (int32_t i = 0; i < hits.size(); ++i) {
            const int32_t kind = GetItemKindOfView(hits.items[size_t(i)]);
            if (kind != vexil::kChartSelectNone && (kind == vexil::kChartSelectIndicator) == plots)
                order.items.push_back(i);
        }
    bool plotShown = false;
    bool separated = false;
    for (const int32_t i : order.items) {
        const BViewController* view = hits.items[size_t(i)];
        const int32_t kind = GetItemKindOfView(view);
        if (kind == vexil::kChartSelectIndicator)
            plotShown = true;
        else if (plotShown && !separated) {
            menu->AppendSeparator();
            separated = true;
        }
        // Two items of one type (two moving averages) are told apart by their legends.
        bool twin = false;
        for (const int32_t j : order.items)
            if (j != i && GetItemKindOfView(hits.items[size_t(j)]) == kind &&
                GetItemViewTypeCode(hits.items[size_t(j)]) == GetItemViewTypeCode(view))
                twin = true;
        const int32_t index = menu->AppendItem(twin ? GetItemViewDetailedName(view, false) : GetItemViewName(view));
        menu->GetItem(index)->refCon = uint32_t(i);
        menu->GetItem(index)->showLiterally = true;
    }
    menu->SetSmallFont(true);
    return menu;
}

void CChartView::ItemChoiceMenuChosen(const BVector<BViewController*>& hits, const vexil::MenuModel& menu,
                                      int32_t item)
{
    const vexil::MenuItem* chosen = menu.GetItem(item);
    if (chosen == nullptr || chosen->separator || chosen->refCon >= uint32_t(hits.size()))
        return;
    const BViewController* view = hits.items[chosen->refCon];
    SetSelection(GetItemKindOfView(view), ItemTag(view), true);
    NotifyWindowOfSelection();
}
