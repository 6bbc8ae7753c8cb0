// Choosing among the items under the mouse: the one to track, or a menu of them.
#include "charts/ui/CChartView.h"

#include "charts/CChartTextItem.h"
#include "charts/CLineStudy.h"
#include "charts/ui/CChartLineStudyBaseView.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/ChartItemViews.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "ui/QtStrings.h"

#include <QMenu>
#include <QPointer>
#include <QVariant>

#include <algorithm>

// Returns an index into hits for the item to track, or -1 when there is nothing to track. The -1
// also covers the case where the menu has been shown, since the menu sets the selection itself.
int32_t CChartView::ChooseItemView(const BVector<BViewController*>& hits, HIPoint point, HIViewRef view)
{
    if (hits.size() == 0)
        return -1;
    if (hits.size() == 1)
        return 0;
    // An item that is already selected wins over the others beneath the mouse, so it can be taken
    // hold of again without the menu coming up. Both id and kind must match.
    for (int32_t i = 0; i < hits.size(); ++i) {
        BViewController* hit = hits.items[size_t(i)];
        if (vexil::TagOfView(hit) == mSelectionId && vexil::ItemKindOfView(hit) == mSelectionKind)
            return i;
    }
    ChooseItemFromMenu(point, view, hits);
    return -1;
}

// ---- choosing among items under the mouse

BCFString CChartView::GetItemViewName(BViewController* view) const
{
    // The view's tag is the id of its item in the chart model. If the model no longer has that
    // item, the name is empty.
    if (auto* plot = dynamic_cast<CChartPlotBaseView*>(view)) {
        const std::shared_ptr<CIndicator> indicator = mChart.FindIndicator(plot->GetTag());
        const std::shared_ptr<CIndicatorSpec> spec = indicator != nullptr ? indicator->GetSpec() : nullptr;
        return spec != nullptr ? spec->GetName(false) : BCFString();
    }
    // The chart's own study, whose kind names it; the view keeps only its base part.
    if (auto* study = dynamic_cast<CChartLineStudyBaseView*>(view)) {
        const std::shared_ptr<CLineStudy> found = mChart.FindLineStudy(study->GetTag());
        return found != nullptr ? found->GetName(false) : BCFString();
    }
    // Whatever is neither a plot nor a line study is taken for a text item, and text items share
    // one general name.
    return CChartTextItem::GetObjectTypeString();
}

BCFString CChartView::GetItemViewDetailedName(BViewController* view, bool shortName) const
{
    if (auto* plot = dynamic_cast<CChartPlotBaseView*>(view)) {
        const std::shared_ptr<CIndicator> indicator = mChart.FindIndicator(plot->GetTag());
        return indicator != nullptr ? indicator->GetLegendPlainText(shortName) : BCFString();
    }
    if (auto* study = dynamic_cast<CChartLineStudyBaseView*>(view)) {
        const std::shared_ptr<CLineStudy> found = mChart.FindLineStudy(study->GetTag());
        // The shortName argument matters for plots alone; a line study gives its short legend in
        // either case.
        return found != nullptr ? found->GetLegendPlainText(true) : BCFString();
    }
    return CChartTextItem::GetObjectTypeString();
}

std::vector<std::pair<BViewController*, BCFString>> CChartView::GetItemMenuEntries(
    const BVector<BViewController*>& hits) const
{
    // Plots first, then line studies and text items as one group; a separator (null
    // view) between the two groups.
    std::vector<BViewController*> order;
    // Two passes over the hits keep the order they had within each group.
    for (BViewController* hit : hits.items)
        if (vexil::ItemKindOfView(hit) == vexil::kChartSelectIndicator)
            order.push_back(hit);
    const size_t plots = order.size();
    for (BViewController* hit : hits.items)
        if (vexil::ItemKindOfView(hit) != vexil::kChartSelectIndicator)
            order.push_back(hit);
    std::vector<std::pair<BViewController*, BCFString>> entries;
    for (size_t i = 0; i < order.size(); ++i) {
        // The index equals plots just where the second group starts, so two plots and one study
        // give plot, plot, separator, study. With no plots, or with nothing but plots, no
        // separator is added.
        if (i == plots && plots > 0)
            entries.emplace_back(nullptr, BCFString());
        BViewController* view = order[i];
        // Another hit of the same kind and type would carry the same plain name. Two moving
        // averages, for example, are both listed by their detailed legend, while a lone one keeps
        // its plain name.
        const bool twin = std::any_of(order.begin(), order.end(), [&](BViewController* other) {
            return other != view && vexil::ItemKindOfView(other) == vexil::ItemKindOfView(view) &&
                   GetItemViewTypeCode(other) == GetItemViewTypeCode(view);
        });
        entries.emplace_back(view, twin ? GetItemViewDetailedName(view, false) : GetItemViewName(view));
    }
    return entries;
}

void CChartView::ChooseItemFromMenu(HIPoint point, HIViewRef view, const BVector<BViewController*>& hits)
{
    QMenu menu;
    QFont font = menu.font();
    // The menu text is 85 percent of the usual size, so 10 points become 8.5.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    menu.setFont(font);
    for (const auto& [item, name] : GetItemMenuEntries(hits)) {
        if (item == nullptr) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(vexil::ToQString(name));
        // The pointer is stored as a BViewController and must be read back as exactly that type,
        // because a void pointer carries no type to convert from.
        action->setData(QVariant::fromValue(static_cast<void*>(item)));
    }
    // The widget can be destroyed while the menu is open; the guarded pointer then turns null, and
    // no member may be touched after that.
    QPointer<QWidget> self = GetView();
    // The point is in the coordinates of the given view and is cut to whole pixels. Without a view
    // the menu opens at the screen origin.
    const QPoint global = view != nullptr ? view->mapToGlobal(QPoint(int(point.x), int(point.y))) : QPoint();
    // Passing the first action makes Qt place that entry at the point. The result is null if the
    // menu is closed without a choice.
    QAction* chosen = menu.exec(global, menu.actions().value(0));
    if (chosen == nullptr || self == nullptr)
        return;
    auto* item = static_cast<BViewController*>(chosen->data().value<void*>());
    // The menu ran its own loop: the item may be gone by now.
    const int32_t kind = vexil::ItemKindOfView(item);
    const int32_t id = vexil::TagOfView(item);
    // The selection changes only if the chart model still has an item of this kind and id; the
    // window is told afterwards, when the new selection is in place.
    if (kind != 0 && SelectionExists(kind, id)) {
        SetSelection(kind, id, true);
        NotifyWindowOfSelection();
    }
}
