// CChartView: the selected chart item, its announcement to the chart window and the
// inspector, stepping through the items, and pushing changed settings into every
// sub-view.
#include "charts/ui/CChartView.h"

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CChartYAxisSelectionRec.h"
#include "charts/CLineStudy.h"
#include "charts/ui/CChartDWMQYView.h"
#include "charts/ui/CChartGridlinesView.h"
#include "charts/ui/CChartLineStudyBaseView.h"
#include "charts/ui/CChartMainHeadingView.h"
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "ui/BCarbonEvent.h"
#include "ui/BWindow.h"

#include <QWidget>

#include <vector>

namespace {

// Names one selectable thing the way mSelectionKind and mSelectionId do. The id is a position for
// a pane, the object's own id for an axis, indicator, study or text item, and 0 for the body and
// the date axis.
struct Item
{
    int32_t kind = 0;
    int32_t id = 0;
};

// Every selectable item in Tab order.
std::vector<Item> TabOrder(const CChartFile& chart)
{
    // The body and the date axis come first, so the list is never empty and SelectNextItem can
    // index it even for a chart without panes. A single pane with axis 7 and indicator 3 gives
    // body, date axis, pane 0, axis 7, indicator 3.
    std::vector<Item> items = {{vexil::kChartSelectBody, 0}, {vexil::kChartSelectDateAxis, 0}};
    for (int32_t p = 0; p < chart.panes.size(); ++p) {
        items.push_back({vexil::kChartSelectPane, p});
        for (const std::shared_ptr<CChartYAxisRec>& axis : chart.panes.items[size_t(p)]->axes) {
            items.push_back({vexil::kChartSelectValueAxis, axis->id});
            for (const std::shared_ptr<CIndicator>& indicator : axis->indicators)
                items.push_back({vexil::kChartSelectIndicator, indicator->GetSpec()->id});
            for (const std::shared_ptr<CLineStudy>& study : axis->lineStudies)
                items.push_back({vexil::kChartSelectLineStudy, study->id});
            for (const std::shared_ptr<CChartTextItem>& text : axis->textItems)
                items.push_back({vexil::kChartSelectTextItem, text->id});
        }
    }
    return items;
}

} // namespace

// Decides whether a kind and id still point at something in mChart. The first three kinds ignore
// the id, and an unknown kind counts as missing.
bool CChartView::SelectionExists(int32_t kind, int32_t id) const
{
    switch (kind) {
    case vexil::kChartSelectNone:
    case vexil::kChartSelectBody:
    case vexil::kChartSelectDateAxis: return true;
    case vexil::kChartSelectValueAxis: return mChart.YAxisExists(id);
    case vexil::kChartSelectPane: return id >= 0 && id < mChart.panes.size();
    case vexil::kChartSelectIndicator: return mChart.IndicatorExists(id);
    case vexil::kChartSelectLineStudy: return mChart.LineStudyExists(id);
    case vexil::kChartSelectTextItem: return mChart.TextItemExists(id);
    default: return false;
    }
}

// Stores the selection, marks the matching line study view and tells the inspector. A request for
// something that does not exist clears the selection instead of keeping the old one.
void CChartView::SetSelection(int32_t kind, int32_t id, bool announce)
{
    if (SelectionExists(kind, id)) {
        mSelectionKind = kind;
        mSelectionId = id;
    } else {
        mSelectionKind = 0;
        mSelectionId = 0;
    }
    // Visits the study views of all panes, not just the new one, so the view selected before loses
    // its mark in the same pass. The tag is compared only when a line study is selected, since ids
    // of other kinds could have the same number.
    for (const CChartPaneViewsRec& record : mPaneViews.items)
        for (const auto& layer : {record.lowerStudyLayer, record.studyLayer})
            for (const std::shared_ptr<BViewController>& child : layer->GetChildren())
                if (auto* study = dynamic_cast<CChartLineStudyBaseView*>(child.get()))
                    study->SetSelected(mSelectionKind == vexil::kChartSelectLineStudy &&
                                       study->GetTag() == mSelectionId);
    // The inspector follows the front chart window, which stays in front while the
    // inspector itself (a floating window) is the active one: a selection made there
    // through a command or the inspector's own toolbar must reach it too.
    if (GetView() != nullptr && BWindow::GetFrontWindow() == GetView()->window())
        AnnounceSelection(announce, true);
}

// Works in two steps: a query to the chart's own window, which can refuse, then the announcement
// to the application with the selection's kind, id and data. A selection that has since vanished
// is not announced.
void CChartView::AnnounceSelection(bool forceInspector, bool switchItem)
{
    if (!SelectionExists(mSelectionKind, mSelectionId) || GetView() == nullptr)
        return;
    BCarbonEvent query(kEventClassCRVN, FourCharCode("CSlQ"));
    // The answer starts as true, so a window that does not handle the query lets the announcement
    // go ahead; only a handler that sets it to false stops it.
    query.SetBoolParam(kEventParamDirectObject, true);
    query.SetControlRefParam(FourCharCode("View"), GetView());
    const BCarbonEvent answer = query;   // keeps the event for reading back
    query.SendToWindow(GetView()->window());
    if (!answer.GetBoolParam(kEventParamDirectObject))
        return;

    // Declared at this level because data may point to it until SendToApplication returns.
    CChartYAxisSelectionRec axisData;
    void* data = const_cast<void*>(GetSelectionData());
    // The inspector reads an indicator's spec while the announcement is handled.
    const std::shared_ptr<CIndicatorSpec> heldSpec = GetSelectedSpec();
    if (heldSpec != nullptr)
        data = heldSpec.get();
    // A value axis is announced as a copy of its specs together with the decimals in effect, in
    // place of the axis pointer that GetSelectionData gives.
    if (mSelectionKind == vexil::kChartSelectValueAxis) {
        const auto axis = mChart.FindYAxis(mSelectionId);
        axisData.specs = axis->specs;
        axisData.decimals = axis->GetDecimalPlaces(GetQuoteDecimalPlaces());
        data = &axisData;
    }
    BCarbonEvent event(kEventClassCRVN, FourCharCode("CVSC"));
    event.SetControlRefParam(kEventParamDirectObject, GetView());
    event.SetUInt32Param(FourCharCode("SlTy"), uint32_t(mSelectionKind));
    event.SetUInt32Param(FourCharCode("SlID"), uint32_t(mSelectionId));
    event.SetBoolParam(FourCharCode("SlSI"), forceInspector);
    event.SetPtrParam(FourCharCode("SlCb"), &mChart.specs);
    event.SetBoolParam(FourCharCode("SlVC"), switchItem);
    // The text item the text tool just placed is to take the keys typed next.
    event.SetBoolParam(FourCharCode("SlFT"),
                       mSelectionKind == vexil::kChartSelectTextItem && mSelectionId == mPlacedTextItemId);
    // Cleared once announced, so selecting the same text item again later does not take the keys.
    // The early returns above leave it set for the next announcement.
    mPlacedTextItemId = 0;
    event.SetPtrParam(FourCharCode("SlDa"), data);
    event.SendToApplication();
}

// Finds the current selection in a freshly built list, so items added or removed since the last
// step are taken into account, then moves one place and wraps round at either end.
void CChartView::SelectNextItem(bool backwards)
{
    const std::vector<Item> items = TabOrder(mChart);
    const int32_t count = int32_t(items.size());
    int32_t at = -1;
    for (int32_t i = 0; i < count; ++i)
        if (items[size_t(i)].kind == mSelectionKind && items[size_t(i)].id == mSelectionId)
            at = i;
    int32_t next = 0;
    // A selection that is not in the list starts at the first item, or at the last when going
    // backwards. With 5 items, forwards from 4 gives (4 + 1) % 5 = 0, and backwards from 0 gives
    // 4.
    if (at < 0 || (backwards && at == 0))
        next = backwards ? count - 1 : 0;
    else
        next = backwards ? at - 1 : (at + 1) % count;
    SetSelection(items[size_t(next)].kind, items[size_t(next)].id, true);
    NotifyWindowOfSelection();
}

// Tells the chart's own window about the selection, whereas AnnounceSelection informs the whole
// application. It must follow SetSelection, as it sends the stored kind and id.
void CChartView::NotifyWindowOfSelection()
{
    if (GetView() == nullptr)
        return;
    BCarbonEvent notice(kEventClassCRVN, FourCharCode("CSSl"));
    notice.SetUInt32Param(FourCharCode("SlTy"), uint32_t(mSelectionKind));
    notice.SetUInt32Param(FourCharCode("SlID"), uint32_t(mSelectionId));
    notice.SetControlRefParam(FourCharCode("View"), GetView());
    notice.SendToWindow(GetView()->window());
}

// Returns a borrowed pointer whose real type depends on mSelectionKind, so a reader must look at
// the kind before casting it. Null means nothing is selected or the item is gone.
const void* CChartView::GetSelectionData() const
{
    switch (mSelectionKind) {
    case vexil::kChartSelectBody: return &mChart.specs;
    case vexil::kChartSelectDateAxis: return &mChart.xAxis;
    case vexil::kChartSelectValueAxis: return mChart.FindYAxis(mSelectionId).get();
    case vexil::kChartSelectPane:
        return mSelectionId >= 0 && mSelectionId < mChart.panes.size()
                   ? &mChart.panes.items[size_t(mSelectionId)]->heading
                   : nullptr;
    case vexil::kChartSelectIndicator: {
        const auto indicator = mChart.FindIndicator(mSelectionId);
        return indicator != nullptr ? indicator->GetSpec().get() : nullptr;
    }
    case vexil::kChartSelectLineStudy: return mChart.FindLineStudy(mSelectionId).get();
    case vexil::kChartSelectTextItem: return mChart.FindTextItem(mSelectionId).get();
    default: return nullptr;
    }
}

// Returns the spec with shared ownership, which lets AnnounceSelection keep it alive while
// handlers read it. Null for every other kind of selection.
std::shared_ptr<CIndicatorSpec> CChartView::GetSelectedSpec() const
{
    if (mSelectionKind != vexil::kChartSelectIndicator)
        return nullptr;
    const auto indicator = mChart.FindIndicator(mSelectionId);
    return indicator != nullptr ? indicator->GetSpec() : nullptr;
}

// An indicator gives its full identity. A line study fills in the type code alone, and every other
// case returns a default identity.
CIndicatorIdentityRec CChartView::GetSelectionIdentity() const
{
    if (mSelectionKind == vexil::kChartSelectIndicator)
        if (const auto indicator = mChart.FindIndicator(mSelectionId))
            return indicator->GetIdentity();
    CIndicatorIdentityRec identity;
    if (mSelectionKind == vexil::kChartSelectLineStudy)
        if (const auto study = mChart.FindLineStudy(mSelectionId))
            identity.typeCode = study->typeCode;
    return identity;
}

// Carries the chart's settings to the sub-views in dependency order: visible bars, pane heights,
// axis ranges, then frames and pane contents. The axis ranges are computed from the visible bars,
// so that order matters.
void CChartView::ApplySettingsToViews()
{
    ComputeVisibleRange();
    UpdateHeadingQuoteInfo();
    ComputePaneHeights();
    mChart.RecomputeAxisRanges(mFirstVisible, mLastVisible);
    // The figures above are brought up to date even before the views exist; everything below needs
    // them.
    if (mMainHeading == nullptr || mMainHeading->GetView() == nullptr)
        return;
    if (UpdateAxisWidths()) {
        // A column that came or went changes how many bars fit, and the axis ranges
        // follow the bars in view.
        LayoutChartFrame();
        ComputePaneHeights();
        mChart.RecomputeAxisRanges(mFirstVisible, mLastVisible);
    } else {
        LayoutChartFrame();
    }
    const BCFString periodicity = CChartXAxisRec::GetPeriodicityName(mChart.xAxis.periodicity);
    mLeftCorner->SetText(periodicity);
    mRightCorner->SetText(periodicity);
    LayoutPaneViews();
    // IsValidPaneIndex also ends the loop, at the first index it rejects.
    for (int32_t i = 0; IsValidPaneIndex(i); ++i) {
        SetupPaneAxisViews(i);
        const CChartPaneViewsRec& record = mPaneViews.items[size_t(i)];
        UpdateGridlinesAxis(i);
        record.gridlines->SetAxisViews(mDateAxis.get(), record.gridlines->GetGridAxis());
        record.gridlines->SetDateGrid(mChart.xAxis.gridChoice, mChart.xAxis.savedBarSpacing);
        record.gridlines->SetPointAndFigure(mChart.xAxis.pointAndFigure != 0);
        UpdateTextItemPositions(i);
        PushVisibleRangeToPane(i);
    }
    UpdateScrollBar();
}

// Stores the new settings and then picks the cheaper route that is enough: a reload of the series
// when the bars themselves change, or a refresh of the views when only their display does, such as
// another grid choice.
void CChartView::SetXAxisSettings(const CChartXAxisRec& axis)
{
    // This is a reference to the very record overwritten below, so all comparisons have to be made
    // before the assignment; afterwards old and new would be equal.
    const CChartXAxisRec& old = mChart.xAxis;
    const bool pointAndFigureChanged = axis.pointAndFigure != old.pointAndFigure;
    const bool reload = axis.periodicity != old.periodicity || axis.barsBack != old.barsBack ||
                        pointAndFigureChanged || !axis.pointFigure.IsEqual(old.pointFigure);
    mChart.xAxis = axis;
    // Switching point and figure also changes the chart's indicators. The ids handed back are
    // those whose views are refreshed here, before the series is reloaded.
    if (pointAndFigureChanged)
        for (int32_t id : mChart.SetPointAndFigure(axis.pointAndFigure != 0).items)
            RefreshIndicatorViews(id, false, true);
    if (reload)
        ReloadSeries();
    else
        ApplySettingsToViews();
}
