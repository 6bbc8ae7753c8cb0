/*
 * Lets a caller treat plot, line-study and text-item views alike by probing a view's run-time type
 * and forwarding to the class that matches. The three view functions test the classes in the same
 * order, so kind, tag and hit part come from the same match for a given view.
 */
#include "charts/ui/ChartItemViews.h"

#include "charts/ui/CChartLineStudyBaseView.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/CChartTextItemView.h"
#include "charts/ui/CChartView.h"

#include <QWidget>

namespace vexil {

int32_t ItemKindOfView(BViewController* view)
{
    // dynamic_cast yields null for a null view, so a null view falls through all the tests to 0.
    if (dynamic_cast<CChartPlotBaseView*>(view) != nullptr)
        return kChartSelectIndicator;
    if (dynamic_cast<CChartLineStudyBaseView*>(view) != nullptr)
        return kChartSelectLineStudy;
    if (dynamic_cast<CChartTextItemView*>(view) != nullptr)
        return kChartSelectTextItem;
    return 0;
}

int32_t TagOfView(BViewController* view)
{
    if (auto* plot = dynamic_cast<CChartPlotBaseView*>(view))
        return plot->GetTag();
    if (auto* study = dynamic_cast<CChartLineStudyBaseView*>(view))
        return study->GetTag();
    if (auto* item = dynamic_cast<CChartTextItemView*>(view))
        return item->GetTag();
    return 0;
}

int16_t HitPartOfView(BViewController* view, HIPoint point)
{
    if (auto* plot = dynamic_cast<CChartPlotBaseView*>(view))
        return plot->GetHitPartAt(point);
    if (auto* study = dynamic_cast<CChartLineStudyBaseView*>(view))
        return study->GetHitPartAt(point);
    if (auto* item = dynamic_cast<CChartTextItemView*>(view))
        return item->GetHitPartAt(point);
    return 0;
}

HIPoint ConvertViewPoint(HIPoint point, const QWidget* from, const QWidget* to)
{
    if (from == nullptr || to == nullptr || from == to)
        return point;
    // Going through global coordinates works for widgets in any relation, where mapTo would need
    // one to be an ancestor of the other.
    const QPointF global = from->mapToGlobal(QPointF(point.x, point.y));
    const QPointF local = to->mapFromGlobal(global);
    return HIPoint{float(local.x()), float(local.y())};
}

} // namespace vexil
