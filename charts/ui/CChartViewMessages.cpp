// CChartView: the messages that edit the chart from outside the view, each turned
// into the chart undo action of the item it names.

#include "charts/ui/CChartView.h"

#include "charts/CChartActionBase.h"
#include "charts/CChartTextItem.h"
#include "charts/CLineStudy.h"
#include "charts/ui/ChartActionFactory.h"
#include "foundation/BAction.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <QWidget>

namespace {

// A parameter the sender left out has size 0 and reads as false, so both flags are optional in the
// message. The size is tested first, so GetBoolParam is asked only about a parameter that is
// there.
bool BoolParamOrFalse(const BCarbonEvent& event, OSType name)
{
    return event.GetParamSize(name) != 0 && event.GetBoolParam(name);
}

} // namespace

void CChartView::PostItemChangeMessage(BCarbonEvent& event)
{
    const OSType data = FourCharCode("SlDa");
    // A missing kind or id reads as 0, and missing data becomes null, which PostItemChange answers
    // by doing nothing.
    PostItemChange(event.GetLongParamOrZero(FourCharCode("SlTy")), event.GetLongParamOrZero(FourCharCode("SlID")),
                   event.GetParamSize(data) != 0 ? event.GetPtrParam(data) : nullptr,
                   BoolParamOrFalse(event, FourCharCode("SlLv")), BoolParamOrFalse(event, FourCharCode("SlON")));
}

// The data pointer carries no type: kind alone decides what it is cast to, so the sender must pass
// exactly the record that belongs to that kind. The id is not used for the body or the date axis,
// and the two flags count only for text items.
void CChartView::PostItemChange(int32_t kind, int32_t id, const void* data, bool live, bool oldAndNew)
{
    const std::shared_ptr<ChartActionFactory> factory = GetChartActionFactory();
    if (factory == nullptr || data == nullptr)
        return;
    switch (kind) {
    case vexil::kChartSelectBody:
        PostAction(factory->MakeBodyAction(*this, *static_cast<const CChartSpecsRec*>(data)));
        break;
    case vexil::kChartSelectDateAxis:
        PostAction(factory->MakeXAxisAction(*this, *static_cast<const CChartXAxisRec*>(data), 0));
        break;
    case vexil::kChartSelectValueAxis:
        PostAction(factory->MakeYAxisAction(*this, *static_cast<const CChartYAxisRecSpecs*>(data), id));
        break;
    case vexil::kChartSelectPane:
        PostAction(factory->MakePaneHeadingAction(*this, *static_cast<const CChartPaneHeadRec*>(data), id));
        break;
    case vexil::kChartSelectIndicator:
        PostAction(factory->MakePlotEditAction(*this, *static_cast<const CIndicatorSpec*>(data), id));
        break;
    case vexil::kChartSelectLineStudy:
        PostAction(factory->MakeLineStudyEditAction(*this, *static_cast<const CLineStudy*>(data), id, 1));
        break;
    case vexil::kChartSelectTextItem: {
        const CChartTextItem* oldItem = nullptr;
        const CChartTextItem* newItem = static_cast<const CChartTextItem*>(data);
        // With oldAndNew set, data points to a pair holding the old and the new item instead of to
        // the item itself. A live message is read as a plain item even when oldAndNew is also set,
        // so its sender must not pass the pair.
        if (oldAndNew && !live) {
            const auto* change = static_cast<const ChartTextItemChange*>(data);
            oldItem = change->oldItem;
            newItem = change->newItem;
        }
        if (newItem == nullptr)
            break;
        std::unique_ptr<BAction> action = factory->MakeTextItemEditAction(*this, oldItem, *newItem, 1);
        // A live preview while typing: shown at once, never an undo step.
        if (live && action != nullptr) {
            // Marked, so the window does not take the preview for an edit.
            if (auto* chartAction = dynamic_cast<CChartActionBase*>(action.get()))
                chartAction->SetLivePreview(true);
            // The action is run here directly and destroyed at the end of this case. It never goes
            // through PostAction, so typing ten letters runs ten previews and posts no action.
            action->Redo(false);
        }
        else
            PostAction(std::move(action));
        break;
    }
    default:
        break;
    }
}

void CChartView::PostXAxisChanged()
{
    if (GetView() == nullptr)
        return;
    BCarbonEvent event(kEventClassCRVN, FourCharCode("CXAS"));
    // The event carries the address of the view's own axis record, so a receiver reads the chart's
    // current state through it.
    event.SetPtrParam(kEventParamDirectObject, &mChart.xAxis);
    event.SetControlRefParam(FourCharCode("View"), GetView());
    event.SendToWindow(GetView()->window());
}
