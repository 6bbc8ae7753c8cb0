// CChartView: what the chart window and the undo actions ask of the view beyond
// commands, and the notices the view sends back: the display preferences followed,
// items hilited for the inspector, the views of a removed item dropped, the scroll
// bar's width, the template file applied as an undo step.

#include "charts/ui/CChartView.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ui/CChartLineStudyBaseView.h"
#include "charts/ui/CChartMainHeadingView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/CChartTextItemView.h"
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartActionFactory.h"
#include "foundation/BAction.h"
#include "foundation/BDatePrefs.h"
#include "foundation/BPricePrefs.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "quotes/QuoteDisplayPrefs.h"
#include "ui/BCarbonEvent.h"

#include <QScrollBar>
#include <QWidget>

#include <initializer_list>

namespace {

// Removes from the layers, last child first, every view whose tag is id.
template <class ViewType>
void RemoveTaggedViews(std::initializer_list<BViewController*> layers, int32_t id)
{
    for (BViewController* layer : layers) {
        if (layer == nullptr)
            continue;
        // Going backwards keeps the indexes still to be visited valid: after child 3 of 5 is
        // removed, children 0 to 2 are where they were. The loop does not stop at the first match,
        // since an item can have more than one view in a layer.
        for (int32_t i = int32_t(layer->GetChildren().size()) - 1; i >= 0; --i) {
            const auto* view = dynamic_cast<const ViewType*>(layer->GetChildren()[size_t(i)].get());
            if (view != nullptr && view->GetTag() == id)
                layer->RemoveChildAt(i);
        }
    }
}

} // namespace

void CChartView::StartListeningToDisplayPrefs()
{
    // All three sources report to the one ReceiveMessage, which tells them apart by the message
    // code.
    BDatePrefs::Get().AddListener(this);
    BPricePrefs::Get().AddListener(this);
    CDecPlacesDisplayRec::Get().AddListener(this);
}

void CChartView::ReceiveMessage(MessageT message, int32_t, void*)
{
    // Without a main heading nothing is updated, the axis views included.
    if (mMainHeading == nullptr)
        return;
    if (message == CDecPlacesDisplayRec::kChangedMessage) {
        const int16_t decimals = GetQuoteDecimalPlaces();
        mMainHeading->SetDecimals(decimals);
        // The general number of decimals is only a starting point: each axis works out its own
        // from it, so two axes may end up with different numbers. An axis view is touched only if
        // the chart has an axis on that side.
        for (int32_t pane = 0; IsValidPaneIndex(pane); ++pane) {
            const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
            if (const auto axis = mChart.GetPaneYAxisOnSide(pane, vexil::kLeftSide))
                record.leftAxis->SetDecimals(axis->GetDecimalPlaces(decimals));
            if (const auto axis = mChart.GetPaneYAxisOnSide(pane, vexil::kRightSide))
                record.rightAxis->SetDecimals(axis->GetDecimalPlaces(decimals));
        }
    } else if (message == BPricePrefs::kChangedMessage) {
        // A change of the price format alters no stored number, so a redraw is enough here,
        // whereas a change of decimals has to be handed to each view.
        mMainHeading->SetNeedsDisplay();
        for (int32_t pane = 0; IsValidPaneIndex(pane); ++pane) {
            const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
            if (mChart.PaneHasYAxisOnSide(pane, vexil::kLeftSide))
                record.leftAxis->SetNeedsDisplay();
            if (mChart.PaneHasYAxisOnSide(pane, vexil::kRightSide))
                record.rightAxis->SetNeedsDisplay();
        }
    } else if (message == BDatePrefs::kChangedMessage)
        mMainHeading->SetNeedsDisplay();
}

void CChartView::HiliteItem(int32_t kind, int32_t id, int16_t hilite)
{
    // The caller's value is reduced to on or off: 0 becomes part 0, and any other value, such as 5
    // or -1, becomes part 1.
    const ControlPartCode part = ControlPartCode(hilite != 0 ? 1 : 0);
    switch (kind) {
    case vexil::kChartSelectBody:
        if (mMainHeading != nullptr)
            mMainHeading->Hilite(part);
        break;
    case vexil::kChartSelectDateAxis:
        if (mDateAxis != nullptr)
            mDateAxis->Hilite(part);
        break;
    case vexil::kChartSelectValueAxis:
        if (const auto view = FindYAxisView(id))
            view->Hilite(part);
        break;
    case vexil::kChartSelectPane:
        // For a pane the id is its index, so it is checked against the range; for the other kinds
        // with an id it is the item's own id.
        if (IsValidPaneIndex(id) && mPaneViews.items[size_t(id)].heading != nullptr)
            mPaneViews.items[size_t(id)].heading->Hilite(part);
        break;
    case vexil::kChartSelectIndicator:
        // The indicator may have been removed since the caller noted its id, so it is looked for
        // first. All its views are hilited, because one indicator can be drawn by several.
        if (mChart.IndicatorExists(id))
            for (CChartPlotBaseView* view : GetPlotViews(id).items)
                view->Hilite(part);
        break;
    case vexil::kChartSelectLineStudy:
        if (mChart.LineStudyExists(id))
            for (CChartLineStudyBaseView* view : GetLineStudyViews(id).items)
                view->Hilite(part);
        break;
    case vexil::kChartSelectTextItem:
        if (mChart.TextItemExists(id))
            for (CChartTextItemView* view : GetTextItemViews(id).items)
                view->Hilite(part);
        break;
    default:
        break;
    }
}

void CChartView::PostActionDone(BAction* action)
{
    if (GetView() == nullptr)
        return;
    BCarbonEvent event(kEventClassCRVN, FourCharCode("CCAP"));
    // The action is passed as a bare pointer and its ownership does not change hands, so a
    // receiver should use it only while handling the notice.
    event.SetPtrParam(kEventParamDirectObject, action);
    event.SetControlRefParam(FourCharCode("View"), GetView());
    event.SendToWindow(GetView()->window());
}

void CChartView::AnnounceBackgroundColor()
{
    BCarbonEvent event(kEventClassCRVN, FourCharCode("CBCC"));
    event.SetPtrParam(FourCharCode("SlCb"), &mChart.specs.background);
    // This goes to the application and not to the chart's window, so it needs no view and can
    // reach listeners outside the window. The colour is passed by address, straight from the
    // chart's specs.
    event.SendToApplication();
}

void CChartView::RemoveIndicatorViews(int32_t pane, int32_t axis, int32_t indicator)
{
    // The arguments are positions in the chart, not ids. If any is out of range, neither the chart
    // nor the views are changed.
    if (!IsValidPaneIndex(pane) || !mChart.IsValidIndicatorIndex(pane, axis, indicator))
        return;
    auto& list = mChart.panes.items[size_t(pane)]->axes.items[size_t(axis)]->indicators.items;
    // The views are tagged with the id, which can only be read while the indicator is still in the
    // list. So the id is fetched first, the views go next and the list entry last.
    const int32_t id = list[size_t(indicator)]->GetSpec()->id;
    const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
    RemoveTaggedViews<CChartPlotBaseView>(
        {record.shadingLayer.get(), record.plotLayer.get(), record.tradingSystemLayer.get()}, id);
    // The list is a reference into the chart, so this removes the indicator from the chart's data
    // as well as from the screen. Later indicators on the axis move down by one, and positions
    // noted before the call no longer hold.
    list.erase(list.begin() + indicator);
}

void CChartView::RemoveLineStudyViews(int32_t pane, int32_t axis, int32_t study)
{
    if (!IsValidPaneIndex(pane) || !mChart.IsValidLineStudyIndex(pane, axis, study))
        return;
    auto& list = mChart.panes.items[size_t(pane)]->axes.items[size_t(axis)]->lineStudies.items;
    // As with indicators, the id must be read before the entry is erased. Only the two study
    // layers are searched, so a plot or text item with the same tag number is left alone.
    const int32_t id = list[size_t(study)]->id;
    const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
    RemoveTaggedViews<CChartLineStudyBaseView>({record.lowerStudyLayer.get(), record.studyLayer.get()}, id);
    list.erase(list.begin() + study);
}

void CChartView::RemoveTextItemViews(int32_t pane, int32_t axis, int32_t item)
{
    if (!IsValidPaneIndex(pane) || !mChart.IsValidTextItemIndex(pane, axis, item))
        return;
    auto& list = mChart.panes.items[size_t(pane)]->axes.items[size_t(axis)]->textItems.items;
    // Text items live in a single layer, so that is the only one searched; the id is again read
    // before the entry goes.
    const int32_t id = list[size_t(item)]->id;
    RemoveTaggedViews<CChartTextItemView>({mPaneViews.items[size_t(pane)].textLayer.get()}, id);
    list.erase(list.begin() + item);
}

void CChartView::SetScrollBarWidth(bool leaveGrowBox)
{
    if (mScrollBar == nullptr)
        return;
    // The grow box is as wide as the scroll bar is high.
    const float width = GetWidth() - (leaveGrowBox ? GetScrollBarWidth() : 0.0f);
    // The width is cut to whole pixels and kept from going negative: 300.5 less a grow box of 15
    // gives 285, while a view 10 wide gives 0 and not -5. The height stays as it is.
    mScrollBar->resize(std::max(0, int(width)), mScrollBar->height());
}

void CChartView::ApplyTemplateFile(const std::filesystem::path& file)
{
    // The template goes through PostAction like any other edit and is not applied here directly.
    // Without a factory the call does nothing.
    if (auto factory = GetChartActionFactory())
        PostAction(factory->MakeApplyTemplateAction(*this, file));
}
