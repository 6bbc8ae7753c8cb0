// CChartView: the per-pane sub-views (made, found, refreshed, removed) and the layout
// that sizes them and chooses the visible bars.
#include "charts/ui/CChartView.h"

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/ChartPaneLayout.h"
#include "charts/ChartValueScale.h"
#include "charts/LineStudyKinds.h"
#include "charts/ui/CChartDWMQYView.h"
#include "charts/ui/CChartGridlinesView.h"
#include "charts/ui/CChartHorizontalLineStudyView.h"
#include "charts/ui/CChartLinePlotView.h"
#include "charts/ui/CChartMainHeadingView.h"
#include "charts/ui/CChartPaneBodyClickView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartPaneRectView.h"
#include "charts/ui/CChartPricePlotView.h"
#include "charts/ui/CChartShadingPlotView.h"
#include "charts/ui/CChartSlopedLineStudyView.h"
#include "charts/ui/CChartSysMarkersPlotView.h"
#include "charts/ui/CChartTextItemView.h"
#include "charts/ui/CChartVerticalLineStudyView.h"
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartViewDrawing.h"
#include "indicators/CPricePlotIndicatorSpec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "quotes/CQuoteFile.h"

#include <QScrollBar>

#include <algorithm>

namespace {

// These type codes are drawn by a single price plot view; CreatePlotViews tests them first.
bool IsPricePlotCode(int32_t code)
{
    return code == FourCharCode("Bars") || code == FourCharCode("Cand") || code == FourCharCode("Clos") ||
           code == FourCharCode("PntF");
}

// Adds to the list without clearing it, so a caller can gather the views of one id over several
// layers and panes. Views of another class are passed over even if their tag is the same.
template <class View>
void CollectTagged(const std::shared_ptr<BViewController>& layer, int32_t tag, BVector<View*>& views)
{
    if (layer == nullptr)
        return;
    for (const std::shared_ptr<BViewController>& child : layer->GetChildren())
        if (auto* view = dynamic_cast<View*>(child.get()); view != nullptr && view->GetTag() == tag)
            views.items.push_back(view);
}

// A layer is a plain controller that fills the plot area and follows its edges. Layers are stacked
// in the order they are made, so the order of the calls decides what covers what.
std::shared_ptr<BViewController> MakeLayer(const std::shared_ptr<BViewController>& plotArea, vexil::EventTarget* target)
{
    auto layer = std::make_shared<BViewController>();
    BViewController::CreateAsChildOf(layer, plotArea, target, 0, false, true, true);
    vexil::FollowParentEdges(layer->GetView());
    return layer;
}

} // namespace

// ---- rebuild

void CChartView::RebuildViews(int32_t from, int32_t to)
{
    // The column widths come first: they set the width of the date axis, which decides the visible
    // bars, and the axis ranges below are taken over those bars.
    if (UpdateAxisWidths())
        LayoutChartFrame();
    mChart.RecomputeAxisRanges(mFirstVisible, mLastVisible);
    const int32_t count = mChart.panes.size();
    int32_t first = from;
    int32_t last = to;
    if (from == -1) {
        // Minus one means a full rebuild. Panes are removed from the last backwards, so the
        // indexes of those still to go stay the same.
        while (mPaneViews.size() > 0)
            RemovePaneAt(mPaneViews.size() - 1, true);
    }
    if (from < 0) {
        first = 0;
        last = count - 1;
    } else if (to == -1) {
        last = from;
    }
    // Settles the span to build. With three panes, from -1 gives 0 to 2, from 1 with to -1 gives
    // pane 1 alone, and an end before the start is raised to the start.
    last = std::max(first, last);
    // A span outside the model builds nothing. An empty chart arrives here with first 0, last 0
    // and count 0, and the layout below still runs.
    if (first < count && last >= 0 && last < count) {
        // Going upwards matters, since CreatePaneViews inserts at the given index and the later
        // panes have to find their predecessors in place.
        for (int32_t i = first; i <= last; ++i) {
            CreatePaneViews(i);
            const CChartPaneRec& pane = *mChart.panes.items[size_t(i)];
            for (int32_t a = 0; a < pane.axes.size(); ++a) {
                const CChartYAxisRec& axis = *pane.axes.items[size_t(a)];
                for (int32_t k = 0; k < axis.indicators.size(); ++k)
                    CreatePlotViews(i, a, k);
                for (int32_t k = 0; k < axis.lineStudies.size(); ++k)
                    CreateLineStudyView(i, a, k);
                for (int32_t k = 0; k < axis.textItems.size(); ++k)
                    CreateTextItemView(i, a, k);
            }
            BuildPaneHeading(i);
        }
    }
    // The heights can be worked out only now, because ComputePaneHeights does nothing until the
    // view records and the model panes are equal in number.
    ComputePaneHeights();
    LayoutPaneViews();
    mChart.RecomputeAxisRanges(mFirstVisible, mLastVisible);
    // The axis views copy minimum and maximum from the model and the plots take the bar range, so
    // both follow the recomputed ranges. Indexes without a pane are turned away inside the two
    // methods.
    for (int32_t i = first; i <= last; ++i) {
        SetupPaneAxisViews(i);
        PushVisibleRangeToPane(i);
    }
}

// Makes the sub-views of one pane and inserts their record at the pane's index. Most heights start
// at zero; ComputePaneHeights and LayoutPaneViews must follow to give the pane its real place.
void CChartView::CreatePaneViews(int32_t pane)
{
    vexil::EventTarget* target = GetEventTarget();
    const float w = float(int16_t(GetWidth()));
    const float l = float(mLeftColumn);
    const float r = float(mRightColumn);
    CChartPaneViewsRec record;
    record.paneFrame = std::make_shared<CChartPaneRectView>();
    record.leftAxis = std::make_shared<CChartYAxisView>();
    record.rightAxis = std::make_shared<CChartYAxisView>();
    record.heading = std::make_shared<CChartPaneHeadingView>();
    record.plotArea = std::make_shared<BViewController>();
    record.gridlines = std::make_shared<CChartGridlinesView>();
    // The pane frame is a child of the chart, while axes, heading and plot area are children of
    // the pane frame, so their positions are relative to it.
    record.paneFrame->CreateAtFrame(HIRect{{0, 0}, {w, 0}}, GetView(), target, 0, false, true, true);
    HIViewRef frame = record.paneFrame->GetView();
    record.leftAxis->CreateAtFrame(HIRect{{0, 0}, {l, 0}}, frame, target, 0, false, true, true);
    record.rightAxis->CreateAtFrame(HIRect{{w - r, 0}, {r, 0}}, frame, target, 0, false, true, true);
    // The heading is one pixel wider on either side than the plot area. With a width of 500, no
    // left column and a right column of 60, it starts at -1 and is 442 wide.
    record.heading->CreateAtFrame(HIRect{{l - 1, 0}, {2 + w - l - r, 0}}, frame, target, 0, false, true, true);
    record.plotArea->CreateAtFrame(HIRect{{l, vexil::kChartPaneHeadingHeight}, {w - l - r, 0}}, frame, target, 0, false,
                                   true, true);
    // The gridlines are made before the layers and so lie beneath them. The layers then go from
    // shading at the bottom to text on top.
    BViewController::CreateAsChildOf(record.gridlines, record.plotArea, target, 0, false, true, true);
    record.shadingLayer = MakeLayer(record.plotArea, target);
    record.lowerStudyLayer = MakeLayer(record.plotArea, target);
    record.plotLayer = MakeLayer(record.plotArea, target);
    record.tradingSystemLayer = MakeLayer(record.plotArea, target);
    record.studyLayer = MakeLayer(record.plotArea, target);
    record.textLayer = MakeLayer(record.plotArea, target);
    record.bodyClick = std::make_shared<CChartPaneBodyClickView>();
    // The click view belongs to the chart and not to the pane frame, so its position includes the
    // pane's top once the layout has run.
    record.bodyClick->CreateAtFrame(HIRect{{l, vexil::kChartPaneHeadingHeight}, {w - l - r, 4}}, GetView(), target, 0,
                                    false, true, true);
    // An index past the end appends: 7 with three records present is inserted at 3.
    const int32_t at = std::clamp(pane, 0, mPaneViews.size());
    mPaneViews.items.insert(mPaneViews.items.begin() + at, record);
    // The new pane frame is stacked above the click views of the older panes and could cover them,
    // so they are all raised again along with the new one.
    for (const CChartPaneViewsRec& each : mPaneViews.items)
        each.bodyClick->BringToFront();

    // The axis views are filled before the gridlines, which are given one of them to take their
    // value lines from.
    SetupPaneAxisViews(at);
    const CChartSpecsRec& specs = mChart.specs;
    int16_t frequency = 1;
    int16_t style = 1;
    const auto gridAxis = GetGridAxisView(at, frequency, style);
    record.gridlines->SetUp(mDateAxis.get(), gridAxis, specs.paneBackground, specs.gridColor,
                            mChart.xAxis.gridChoice, mChart.xAxis.savedBarSpacing, frequency, style, int16_t(at),
                            int16_t(mPaneViews.size()));
    record.gridlines->SetPointAndFigure(mChart.xAxis.pointAndFigure != 0);
    record.paneFrame->SetUp(int16_t(at), int16_t(mPaneViews.size()), specs.background, specs.frameColor,
                            vexil::kChartAxisColumnWidth);
    // Inserting moves the later panes down by one and changes the count, so the numbers held by
    // the views are renewed for every pane.
    UpdatePaneIndexes();
}

// Adds views for the items of one axis to a pane that already exists. It removes none, so views
// the axis had before must be gone by now or they would appear twice.
void CChartView::RebuildYAxisViews(int32_t pane, int32_t axis)
{
    if (!IsValidPaneIndex(pane) || !mChart.IsValidYAxisIndex(pane, axis))
        return;
    if (UpdateAxisWidths())
        LayoutChartFrame();
    const CChartYAxisRec& rec = *mChart.panes.items[size_t(pane)]->axes.items[size_t(axis)];
    for (int32_t k = 0; k < rec.indicators.size(); ++k)
        CreatePlotViews(pane, axis, k);
    for (int32_t k = 0; k < rec.lineStudies.size(); ++k)
        CreateLineStudyView(pane, axis, k);
    for (int32_t k = 0; k < rec.textItems.size(); ++k)
        CreateTextItemView(pane, axis, k);
    BuildPaneHeading(pane);
    // Comes after the text views are made, because it pushes the new positions into them.
    UpdateTextItemPositions(pane);
}

// Picks the view classes and layers from the indicator's type code. One indicator can have several
// views, and they share the spec id as their tag, which is how GetPlotViews finds them again.
void CChartView::CreatePlotViews(int32_t pane, int32_t axisIndex, int32_t index)
{
    if (!IsValidPaneIndex(pane) || !mChart.IsValidIndicatorIndex(pane, axisIndex, index))
        return;
    const std::shared_ptr<CChartYAxisRec> axis = mChart.panes.items[size_t(pane)]->axes.items[size_t(axisIndex)];
    const std::shared_ptr<CIndicator> indicator = axis->indicators.items[size_t(index)];
    const std::shared_ptr<CIndicatorSpec> spec = indicator->GetSpec();
    const int32_t code = spec->identity.typeCode;
    const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
    vexil::EventTarget* target = GetEventTarget();
    // Views are made even while the indicator is still being computed. They are then marked as not
    // ready, and RefreshIndicatorViews hands them the data later.
    const bool ready = indicator->GetState() == vexil::kIndicatorComputed;

    // The view is attached to its layer before it is configured. The slot selects which part of
    // the indicator's result it shows, and the view gives it back through GetDataSlot when new
    // data arrive.
    auto place = [&](const std::shared_ptr<CChartPlotBaseView>& view, const std::shared_ptr<BViewController>& layer,
                     int32_t slot) {
        BViewController::CreateAsChildOf(view, layer, target, 0, false, true, true);
        view->Configure(indicator->GetResultData(slot), ready, &mXPositions, mFirstVisible, mLastVisible, axis,
                        mChart.xAxis.barSpacing, mChart.specs.paneBackground, spec->id, slot);
    };
    auto pricePlot = [&](const std::shared_ptr<BViewController>& layer, int32_t slot) {
        auto view = std::make_shared<CChartPricePlotView>();
        place(view, layer, slot);
        const std::shared_ptr<CIndicatorSpec> priceSpec = indicator->GetPricePlotSpec();
        // The settings are passed on only if the indicator supplies a price plot spec; otherwise
        // the view stays as configured.
        if (const auto* price = dynamic_cast<const CPricePlotIndicatorSpec*>(priceSpec.get()))
            view->SetPricePlotSpec(*price);
    };
    auto linePlot = [&](const std::shared_ptr<BViewController>& layer, int32_t slot) {
        auto view = std::make_shared<CChartLinePlotView>();
        place(view, layer, slot);
        view->SetPlotLines(spec->GetDefaultHorzLines(), indicator->GetScaleGroup());
    };

    if (IsPricePlotCode(code)) {
        pricePlot(record.plotLayer, -1);
    } else if (code == FourCharCode("PrcO")) {
        // Two views of the same data slot: the line is made second and so lies over the prices.
        pricePlot(record.plotLayer, -1);
        linePlot(record.plotLayer, -1);
    } else if (code == FourCharCode("TSPl")) {
        // A trading system is spread over four views with the result slots 0 to 3. The shading
        // goes into the lowest layer, so it stays behind the plots of other indicators, while
        // prices, line and markers share a layer above them.
        const auto* system = dynamic_cast<const CTradingSystemIndicatorSpec*>(spec.get());
        auto shading = std::make_shared<CChartShadingPlotView>();
        place(shading, record.shadingLayer, 0);
        if (system != nullptr)
            shading->SetShadingSpec(*system);
        pricePlot(record.tradingSystemLayer, 1);
        linePlot(record.tradingSystemLayer, 2);
        auto markers = std::make_shared<CChartSysMarkersPlotView>();
        place(markers, record.tradingSystemLayer, 3);
        if (system != nullptr)
            markers->SetMarkersSpec(*system, GetQuoteDecimalPlaces());
    } else {
        // A type without a case of its own is drawn as a line plot.
        linePlot(record.plotLayer, -1);
    }
    // A new view starts on top of its layer, so the whole pane is put back into its proper order.
    OrderPlotViews(pane);
}

void CChartView::CreateLineStudyView(int32_t pane, int32_t axisIndex, int32_t index)
{
    if (!IsValidPaneIndex(pane) || !mChart.IsValidLineStudyIndex(pane, axisIndex, index))
        return;
    const std::shared_ptr<CChartYAxisRec> axis = mChart.panes.items[size_t(pane)]->axes.items[size_t(axisIndex)];
    const std::shared_ptr<CLineStudy> study = axis->lineStudies.items[size_t(index)];
    std::shared_ptr<CChartLineStudyBaseView> view;
    const int32_t code = study->typeCode;
    // Trend and regression lines are sloped and two kinds are horizontal; a code not named here
    // gets the vertical view.
    if (code == FourCharCode("TrdL") || code == FourCharCode("LReL"))
        view = std::make_shared<CChartSlopedLineStudyView>();
    else if (code == FourCharCode("HrzL") || code == FourCharCode("FibL"))
        view = std::make_shared<CChartHorizontalLineStudyView>();
    else
        view = std::make_shared<CChartVerticalLineStudyView>();
    BViewController::CreateAsChildOf(view, mPaneViews.items[size_t(pane)].studyLayer, GetEventTarget(), 0, false,
                                     true, true);
    // A line study has no computed result of its own, so it is given the range of the price series
    // in place of indicator data.
    view->Configure(MakeSeriesRange(), &mXPositions, mFirstVisible, mLastVisible, axis, mChart.xAxis.barSpacing,
                    mChart.specs.paneBackground, study->id);
    // The study itself is handed over last, when the view already knows its axis, bars and
    // spacing.
    view->SetLineStudy(*study);
}

void CChartView::CreateTextItemView(int32_t pane, int32_t axisIndex, int32_t index)
{
    if (!IsValidPaneIndex(pane) || !mChart.IsValidTextItemIndex(pane, axisIndex, index))
        return;
    const std::shared_ptr<CChartYAxisRec> axis = mChart.panes.items[size_t(pane)]->axes.items[size_t(axisIndex)];
    const std::shared_ptr<CChartTextItem> item = axis->textItems.items[size_t(index)];
    auto view = std::make_shared<CChartTextItemView>();
    BViewController::CreateAsChildOf(view, mPaneViews.items[size_t(pane)].textLayer, GetEventTarget(), 0, false,
                                     true, true);
    // Set up like a line study: first the series range and the axis, then the item.
    view->Configure(MakeSeriesRange(), &mXPositions, mFirstVisible, mLastVisible, axis, mChart.xAxis.barSpacing,
                    mChart.specs.paneBackground, item->id);
    view->SetTextItem(*item);
}

// Raises the views one after another, so the last one raised ends on top. Plots on hidden axes lie
// lowest, then left, right and both sides; within an axis a later indicator covers an earlier one.
// The shading and trading system layers are not touched.
void CChartView::OrderPlotViews(int32_t pane)
{
    if (!IsValidPaneIndex(pane))
        return;
    const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
    for (int16_t location : {vexil::kYAxisHidden, vexil::kYAxisLeft, vexil::kYAxisRight, vexil::kYAxisBothSides})
        for (const std::shared_ptr<CChartYAxisRec>& axis : mChart.panes.items[size_t(pane)]->axes)
            if (axis->specs.location == location)
                for (const std::shared_ptr<CIndicator>& indicator : axis->indicators) {
                    BVector<CChartPlotBaseView*> views;
                    CollectTagged(record.plotLayer, indicator->GetSpec()->id, views);
                    // The views of one indicator are raised in child order, which keeps a line
                    // plot above the price plot made before it.
                    for (CChartPlotBaseView* view : views)
                        view->BringToFront();
                }
}

// Searches every pane, since the caller has just the id. The order is by pane and then by layer;
// an unknown id gives an empty list.
BVector<CChartPlotBaseView*> CChartView::GetPlotViews(int32_t specId) const
{
    BVector<CChartPlotBaseView*> views;
    for (const CChartPaneViewsRec& record : mPaneViews.items) {
        CollectTagged(record.shadingLayer, specId, views);
        CollectTagged(record.plotLayer, specId, views);
        CollectTagged(record.tradingSystemLayer, specId, views);
    }
    return views;
}

// Line studies can sit in either of two layers, below or above the plots, so both are searched.
BVector<CChartLineStudyBaseView*> CChartView::GetLineStudyViews(int32_t id) const
{
    BVector<CChartLineStudyBaseView*> views;
    for (const CChartPaneViewsRec& record : mPaneViews.items) {
        CollectTagged(record.lowerStudyLayer, id, views);
        CollectTagged(record.studyLayer, id, views);
    }
    return views;
}

BVector<CChartTextItemView*> CChartView::GetTextItemViews(int32_t id) const
{
    BVector<CChartTextItemView*> views;
    for (const CChartPaneViewsRec& record : mPaneViews.items)
        CollectTagged(record.textLayer, id, views);
    return views;
}

// The tag of an axis view is the axis id given in SetupPaneAxisViews. An axis shown on both sides
// has two views, and the left one is returned.
std::shared_ptr<CChartYAxisView> CChartView::FindYAxisView(int32_t axisId) const
{
    for (const CChartPaneViewsRec& record : mPaneViews.items) {
        if (record.leftAxis->GetTag() == axisId)
            return record.leftAxis;
        if (record.rightAxis->GetTag() == axisId)
            return record.rightAxis;
    }
    return nullptr;
}

// Finds the axis view whose values the horizontal gridlines follow. The right side is tried before
// the left. With no axis on either side the result is null, and frequency and style are both 1.
std::shared_ptr<CChartYAxisView> CChartView::GetGridAxisView(int32_t pane, int16_t& frequency, int16_t& style) const
{
    frequency = 1;
    style = 1;
    if (!IsValidPaneIndex(pane))
        return nullptr;
    const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
    for (const int32_t side : {vexil::kRightSide, vexil::kLeftSide})
        if (const auto axis = mChart.GetPaneYAxisOnSide(pane, side)) {
            frequency = axis->specs.gridFrequency;
            style = axis->specs.gridStyle;
            return side == vexil::kRightSide ? record.rightAxis : record.leftAxis;
        }
    return nullptr;
}

// Fills both axis columns of a pane from the model. It copies the axis limits, so it has to be
// called again after the range has been recomputed.
void CChartView::SetupPaneAxisViews(int32_t pane)
{
    if (!IsValidPaneIndex(pane))
        return;
    const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
    const CChartSpecsRec& specs = mChart.specs;
    const bool anyHidden = mChart.CountHiddenPanes() > 0;
    for (const int32_t side : {vexil::kLeftSide, vexil::kRightSide}) {
        CChartYAxisView& view = side == vexil::kLeftSide ? *record.leftAxis : *record.rightAxis;
        if (const auto axis = mChart.GetPaneYAxisOnSide(pane, side)) {
            // The axis id becomes the view's tag, by which FindYAxisView later finds it.
            view.SetUp(axis->specs.minimum, axis->specs.maximum, specs.background, specs.frameColor, specs.textColor,
                       int16_t(vexil::kChartPaneHeadingHeight), axis->logScaleInEffect != 0,
                       axis->GetDecimalPlaces(GetQuoteDecimalPlaces()), int16_t(mChart.panes.size()), anyHidden,
                       axis->id);
            view.SetDecimalsChosen(axis->specs.decimals != vexil::kAutomaticDecimals);
        } else {
            // A side without an axis drops what it showed before, but still gets the colours for
            // its empty column.
            view.Clear();
            view.SetColors(specs.background, specs.frameColor, specs.textColor);
        }
    }
}

void CChartView::UpdateGridlinesAxis(int32_t pane)
{
    if (!IsValidPaneIndex(pane))
        return;
    int16_t frequency = 1;
    int16_t style = 1;
    const auto axis = GetGridAxisView(pane, frequency, style);
    // A null axis is passed on too, together with the default frequency and style of 1.
    mPaneViews.items[size_t(pane)].gridlines->SetValueGrid(axis, frequency, style);
}

// Must follow a change in the number of panes, because frames, gridlines and axes hold the count
// and the first two also their own index.
void CChartView::UpdatePaneIndexes()
{
    const int16_t count = int16_t(mPaneViews.size());
    for (int16_t i = 0; i < count; ++i) {
        const CChartPaneViewsRec& record = mPaneViews.items[size_t(i)];
        record.paneFrame->SetPaneIndex(i, count);
        record.gridlines->SetPaneIndex(i, count);
        record.leftAxis->SetPaneCount(count);
        record.rightAxis->SetPaneCount(count);
    }
}

// Tells the items of a pane which bars are visible and at what spacing. Needed after scrolling,
// zooming or a change of an axis range.
void CChartView::PushVisibleRangeToPane(int32_t pane)
{
    if (!IsValidPaneIndex(pane))
        return;
    const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
    const int16_t spacing = mChart.xAxis.barSpacing;
    for (const auto& layer : {record.shadingLayer, record.plotLayer, record.tradingSystemLayer})
        for (const std::shared_ptr<BViewController>& child : layer->GetChildren())
            if (auto* view = dynamic_cast<CChartPlotBaseView*>(child.get()))
                view->SetBarRange(mFirstVisible, mLastVisible, mChart.FindYAxisOfIndicator(view->GetTag()), spacing);
    const auto& axes = mChart.panes.items[size_t(pane)]->axes;
    // Line studies and text items are measured on the pane's first axis. In a pane without axes
    // they are given null.
    const std::shared_ptr<CChartYAxisRec> first = axes.size() > 0 ? axes.items[0] : nullptr;
    for (const auto& layer : {record.lowerStudyLayer, record.studyLayer})
        for (const std::shared_ptr<BViewController>& child : layer->GetChildren())
            if (auto* view = dynamic_cast<CChartLineStudyBaseView*>(child.get()))
                view->SetBarRange(mFirstVisible, mLastVisible, first, spacing);
    for (const std::shared_ptr<BViewController>& child : record.textLayer->GetChildren())
        if (auto* view = dynamic_cast<CChartTextItemView*>(child.get()))
            view->SetBarRange(mFirstVisible, mLastVisible, first, spacing);
}

void CChartView::RefreshYAxis(int32_t axisId)
{
    const auto axis = mChart.FindYAxis(axisId);
    if (axis == nullptr)
        return;
    // The range comes first, since the axis views, heading and plots below are all filled from it.
    axis->RecomputeRange(mFirstVisible, mLastVisible);
    const int32_t pane = mChart.FindPaneOfYAxis(axisId);
    if (!IsValidPaneIndex(pane))
        return;
    // Both columns from the model: an axis shown on both sides has two views, and a
    // view may still carry the axis it showed before the axis changed sides.
    SetupPaneAxisViews(pane);
    BuildPaneHeading(pane);
    // The gridlines keep their settings, but their positions depend on the axis limits, so they
    // are marked for redrawing.
    mPaneViews.items[size_t(pane)].gridlines->SetNeedsDisplay();
    PushVisibleRangeToPane(pane);
}

// Brings the existing views of an indicator up to date without making new ones. The two flags say
// what has changed, so settings can be passed on without data and data without settings.
void CChartView::RefreshIndicatorViews(int32_t specId, bool newData, bool newSpec)
{
    const std::shared_ptr<CIndicator> indicator = mChart.FindIndicator(specId);
    if (indicator == nullptr)
        return;
    const std::shared_ptr<CIndicatorSpec> spec = indicator->GetSpec();
    const bool ready = indicator->GetState() == vexil::kIndicatorComputed;
    const auto* system = dynamic_cast<const CTradingSystemIndicatorSpec*>(spec.get());
    for (CChartPlotBaseView* view : GetPlotViews(specId).items) {
        // Each view fetches the part it was created for, so the views of a trading system receive
        // their different slots again.
        if (newData)
            view->SetIndicatorData(indicator->GetResultData(view->GetDataSlot()), ready);
        // A spec that uses a document file is passed on every time, even if the caller reports no
        // change.
        if (newSpec || spec->UsesDocumentFile()) {
            // The kind code settles which class the view is, and the static casts below depend on
            // it. A code used by a different class would break them.
            const OSType kind = view->GetKind();
            if (kind == FourCharCode("ChSh")) {
                if (system != nullptr)
                    static_cast<CChartShadingPlotView*>(view)->SetShadingSpec(*system);
            } else if (kind == FourCharCode("ChSM")) {
                if (system != nullptr)
                    static_cast<CChartSysMarkersPlotView*>(view)->SetMarkersSpec(*system, GetQuoteDecimalPlaces());
            } else if (kind == FourCharCode("ChPP")) {
                const std::shared_ptr<CIndicatorSpec> priceSpec = indicator->GetPricePlotSpec();
                if (const auto* price = dynamic_cast<const CPricePlotIndicatorSpec*>(priceSpec.get()))
                    static_cast<CChartPricePlotView*>(view)->SetPricePlotSpec(*price);
            } else if (auto* line = dynamic_cast<CChartLinePlotView*>(view)) {
                line->SetPlotLines(spec->GetDefaultHorzLines(), indicator->GetScaleGroup());
            }
        }
        // A view still waiting for data leaves the axis and heading as they are, so the old range
        // stays until there are values to compute a new one from.
        if (!view->IsWaitingForData()) {
            RefreshYAxis(mChart.GetYAxisIdOfIndicator(specId));
            BuildPaneHeading(mChart.FindPaneOfIndicator(specId));
        }
    }
    const int32_t axisId = mChart.GetYAxisIdOfIndicator(specId);
    // Whoever shows the selected axis may now hold an outdated range, so the selection is
    // announced again although it is still the same one.
    if ((mSelectionKind == vexil::kChartSelectValueAxis && mSelectionId == axisId) ||
        (spec->UsesDocumentFile() && mSelectionKind == vexil::kChartSelectIndicator && mSelectionId == specId))
        AnnounceSelection(false, false);
}

// Passes on both the series range and the study, so the same call serves after new quotes and
// after an edit of the study.
void CChartView::RefreshLineStudyViews(int32_t id)
{
    const std::shared_ptr<CLineStudy> study = mChart.FindLineStudy(id);
    if (study == nullptr)
        return;
    for (CChartLineStudyBaseView* view : GetLineStudyViews(id).items) {
        view->SetIndicatorData(MakeSeriesRange());
        view->SetLineStudy(*study);
    }
    if (mSelectionKind == vexil::kChartSelectLineStudy)
        AnnounceSelection(false, false);
}

void CChartView::RefreshTextItemViews(int32_t id)
{
    // An id of zero stands for no item and is not looked up.
    const std::shared_ptr<CChartTextItem> item = id != 0 ? mChart.FindTextItem(id) : nullptr;
    if (item == nullptr)
        return;
    for (CChartTextItemView* view : GetTextItemViews(id).items) {
        view->SetIndicatorData(MakeSeriesRange());
        view->SetTextItem(*item);
    }
    if (mSelectionKind == vexil::kChartSelectTextItem)
        AnnounceSelection(false, false);
}

// Despite the name this also takes the axis itself out of the model. The views must go first:
// their tags are matched to the axis through the model, which no longer works once the axis is
// erased.
void CChartView::RemoveYAxisViews(int32_t axisId)
{
    if (!mChart.YAxisExists(axisId))
        return;
    const int32_t pane = mChart.FindPaneOfYAxis(axisId);
    const int32_t index = mChart.FindYAxisIndex(axisId);
    if (IsValidPaneIndex(pane)) {
        const CChartPaneViewsRec& record = mPaneViews.items[size_t(pane)];
        for (const auto& layer : {record.shadingLayer, record.plotLayer, record.tradingSystemLayer})
            for (int32_t i = int32_t(layer->GetChildren().size()) - 1; i >= 0; --i) {
                auto* view = dynamic_cast<CChartPlotBaseView*>(layer->GetChildren()[size_t(i)].get());
                if (view != nullptr && mChart.GetYAxisIdOfIndicator(view->GetTag()) == axisId)
                    layer->RemoveChildAt(i);
            }
        // Studies and text items are drawn on the first axis, so their layers are emptied when
        // that one goes. Removing another axis leaves them alone.
        if (index == 0)
            for (const auto& layer : {record.lowerStudyLayer, record.studyLayer, record.textLayer})
                layer->RemoveAllChildren();
    }
    auto& axes = mChart.panes.items[size_t(pane)]->axes;
    axes.items.erase(axes.items.begin() + index);
}

// ---- layout

bool CChartView::IsValidPaneIndex(int32_t pane) const
{
    // The model and the view records can differ in number in the middle of a rebuild. An index
    // counts only if both have it, so callers may use it for either list.
    return pane >= 0 && pane < mChart.panes.size() && pane < mPaneViews.size();
}

int32_t CChartView::GetLastVisiblePaneIndex() const
{
    BVector<CChartPaneSizeRec> sizes;
    mChart.GetPaneSizes(sizes);
    return vexil::LastVisibleChartPane(sizes.items);
}

HIRect CChartView::GetPlotAreaRect() const
{
    // Before the date axis exists its height counts as zero.
    const int16_t axisHeight = mDateAxis != nullptr ? mDateAxis->GetPreferredHeight() : int16_t(0);
    const vexil::ChartRect r =
        vexil::ChartPlotArea(GetWidth(), GetHeight(), mLeftColumn, mRightColumn, GetScrollBarWidth(), axisHeight);
    return HIRect{{r.x, r.y}, {r.width, r.height}};
}

// Stores the new widths and reports whether one of them changed. Nothing is moved here, so on true
// the callers run LayoutChartFrame.
bool CChartView::UpdateAxisWidths()
{
    const int16_t left = vexil::ChartColumnWidth(mChart.AnyPaneHasYAxisOnSide(vexil::kLeftSide));
    const int16_t right = vexil::ChartColumnWidth(mChart.AnyPaneHasYAxisOnSide(vexil::kRightSide));
    const bool changed = left != mLeftColumn || right != mRightColumn;
    mLeftColumn = left;
    mRightColumn = right;
    return changed;
}

// Places the parts outside the panes and then fills them. The order matters: the visible range
// needs the date axis's new width, and the heading, the axis and the scroll bar need the visible
// range.
void CChartView::LayoutChartFrame()
{
    if (mDateAxis == nullptr)
        return;
    const int16_t axisHeight = mDateAxis->GetPreferredHeight();
    const float w = float(int16_t(GetWidth()));
    // The date axis sits just above the scroll bar: with a height of 400, an axis of 20 and a
    // scroll bar of 15 it starts at 365.
    const float y = float(int16_t(GetHeight()) - axisHeight - int16_t(GetScrollBarWidth()));
    // One pixel more on either side than the plot area, matching the pane headings.
    mDateAxis->SetFrame(HIRect{{float(mLeftColumn) - 1.0f, y}, {w + 2 - mLeftColumn - mRightColumn, float(axisHeight)}});
    // Without a left column the width would come out as 0 - 2, so it is held at zero.
    mLeftCorner->SetFrame(HIRect{{0, y}, {std::max(0.0f, float(mLeftColumn) - 2), float(axisHeight)}});
    mRightCorner->SetFrame(
        HIRect{{w - mRightColumn + 1, y}, {std::max(0.0f, float(mRightColumn) - 1), float(axisHeight)}});
    ComputeVisibleRange();
    UpdateHeadingQuoteInfo();
    const CChartSpecsRec& specs = mChart.specs;
    const CChartXAxisRec& axis = mChart.xAxis;
    mDateAxis->SetUp(specs.background, specs.frameColor, specs.textColor, specs.gridColor, axis.barSpacing,
                     axis.periodicity, axis.dateLabelChoice, axis.pointAndFigure != 0, mRightMargin, mFirstVisible,
                     mLastVisible, axis.gridChoice, axis.savedBarSpacing, &mXPositions, mSeries);
    mMainHeading->SetUp(GetQuoteDecimalPlaces(), specs, mChart.ticker, mHeadingName, mHeadingFirstDate,
                        mHeadingLastDate, mHeadingClose, mHeadingChange);
    // Just one corner shows at a time, and the right one is preferred. A right column of 60 gives
    // a corner 59 wide, which is shown; a right column of 0 gives width 0, and the left corner
    // takes over.
    mLeftCorner->SetShown(mRightCorner->GetFrame().size.width < 2.0f);
    mRightCorner->SetShown(mRightCorner->GetFrame().size.width >= 2.0f);
    UpdateScrollBar();
}

// Finds the bars that fit the width of the date axis, so the axis must already have its new frame.
void CChartView::ComputeVisibleRange()
{
    mRightMargin = vexil::ChartRightMargin(mChart.xAxis.barSpacing);
    // First -1 and last -2 stand for an empty range: last - first + 1 is 0, so loops over the bars
    // do not run.
    mFirstVisible = -1;
    mLastVisible = -2;
    if (mSeries.GetCount() == 0 || mDateAxis == nullptr || mDateAxis->GetView() == nullptr)
        return;
    const vexil::ChartVisibleRange range =
        vexil::ComputeChartVisibleRange(mSeries, mChart.xAxis, mDateAxis->GetWidth());
    // Replaces the first margin, which was based on the spacing alone.
    mRightMargin = range.margin;
    mFirstVisible = range.first;
    mLastVisible = range.last;
}

void CChartView::UpdateHeadingQuoteInfo()
{
    // Cleared first, so a chart without a quote file does not keep showing the figures of the
    // previous one.
    mHeadingName = BCFString();
    mHeadingFirstDate = BDate();
    mHeadingLastDate = BDate();
    mHeadingClose = BPrice();
    mHeadingChange = BPrice();
    if (mQuoteFile == nullptr)
        return;
    mHeadingName = mQuoteFile->spec.GetName();
    vexil::ChartHeadingQuotes quotes;
    SetChartHeadingQuotes(quotes, mSeries, mFirstVisible, mLastVisible, mChart.xAxis.barsBack,
                          mChart.specs.headingSwitches);
    mHeadingFirstDate = quotes.firstDate;
    mHeadingLastDate = quotes.lastDate;
    mHeadingClose = quotes.close;
    mHeadingChange = quotes.change;
}

void CChartView::UpdateScrollBar()
{
    const vexil::ChartScrollRange range =
        vexil::ComputeChartScrollRange(mSeries.GetCount(), mFirstVisible, mLastVisible);
    // Kept even without a scroll bar, so it is set before the test below.
    mLastScrollValue = range.lastScrollValue;
    if (mScrollBar == nullptr)
        return;
    // Setting range and value would otherwise send signals, as if the user had scrolled.
    const QSignalBlocker quiet(mScrollBar);
    // The range goes first because Qt limits a value to the range in force; a new value beyond the
    // old maximum would be cut off.
    mScrollBar->setRange(range.minimum, range.maximum);
    mScrollBar->setValue(range.value);
    mScrollBar->setPageStep(range.viewSize);
}

void CChartView::ComputePaneHeights()
{
    // With unequal numbers the sizes could not be matched to the records, so the old heights stay.
    if (mChart.panes.size() != mPaneViews.size())
        return;
    BVector<CChartPaneSizeRec> sizes;
    mChart.GetPaneSizes(sizes);
    // The height to share out is that of the plot area, without the date axis and the scroll bar.
    // The results are only stored here; LayoutPaneViews moves the views.
    const std::vector<vexil::ChartPaneGeometry> panes =
        vexil::ComputeChartPaneHeights(sizes.items, GetPlotAreaRect().size.height);
    for (size_t i = 0; i < panes.size() && i < mPaneViews.items.size(); ++i) {
        mPaneViews.items[i].top = panes[i].top;
        mPaneViews.items[i].height = panes[i].height;
    }
}

// Moves the views to the tops and heights that ComputePaneHeights has stored, so it must run after
// it.
void CChartView::LayoutPaneViews()
{
    const int16_t width = int16_t(GetWidth());
    const int32_t lastVisible = GetLastVisiblePaneIndex();
    for (int32_t i = 0; i < mPaneViews.size(); ++i) {
        const CChartPaneViewsRec& record = mPaneViews.items[size_t(i)];
        const vexil::ChartPaneFrames frames = ComputeChartPaneFrames(width, mLeftColumn, mRightColumn,
                                                              vexil::ChartPaneGeometry{record.top, record.height},
                                                              i < lastVisible);
        auto toRect = [](const vexil::ChartRect& r) { return HIRect{{r.x, r.y}, {r.width, r.height}}; };
        record.paneFrame->SetFrame(toRect(frames.pane));
        record.leftAxis->SetFrame(toRect(frames.leftAxis));
        record.rightAxis->SetFrame(toRect(frames.rightAxis));
        record.heading->SetFrame(toRect(frames.heading));
        record.plotArea->SetFrame(toRect(frames.plotArea));
        // The layers follow the plot area; set them too so a hidden widget that gets
        // no resize events still has the right size for drawing into a context.
        const HIRect inner{{0, 0}, {frames.plotArea.width, frames.plotArea.height}};
        // The children of the plot area are the gridlines and the six layers; the items inside the
        // layers get the same rectangle in the next loop.
        for (const std::shared_ptr<BViewController>& child : record.plotArea->GetChildren())
            child->SetFrame(inner);
        for (const auto& layer : {record.shadingLayer, record.lowerStudyLayer, record.plotLayer,
                                  record.tradingSystemLayer, record.studyLayer, record.textLayer})
            for (const std::shared_ptr<BViewController>& child : layer->GetChildren())
                child->SetFrame(inner);
        record.bodyClick->SetFrame(toRect(frames.bodyClick));
    }
}

// The result is an offset from the first visible bar, not an index into the series: with first
// visible 100, an offset of 5 means bar 105. Without clamping it can be negative, which the
// callers have to handle.
int32_t CChartView::BarIndexAtX(float x, bool clamp) const
{
    return vexil::ChartBarOffsetAtX(mXPositions.items, mChart.xAxis.barSpacing, x, mFirstVisible, mLastVisible, clamp);
}

// Turns a point in the plot area into a value on the axis, drawn to a value plotted at the bar
// under the point or to a step fitting the scale.
BPrice CChartView::SnapValueAtPoint(float x, float y, float paneHeight, const std::shared_ptr<CChartYAxisRec>& axis,
                                    BPrice scale, bool clamp) const
{
    BPrice value = ChartYAxisPixelToValue(BPrice::FromDouble(y), paneHeight, axis, scale);
    // With a scale of zero there is no measure of how near is near enough, so the value is
    // returned without snapping or clamping.
    if (scale.Nearest() == 0)
        return value;
    BVector<BPrice> plotted;
    const int32_t offset = BarIndexAtX(x, false);
    // Away from the bars no plotted values are gathered, and the snapping works with an empty
    // list.
    if (offset >= 0)
        axis->CollectValuesAtBar(mFirstVisible + offset, plotted);
    value = vexil::SnapChartValue(value, scale.GetDouble(), plotted.items);
    // Snapping can carry the value past the end of the axis, so the clamp has to come after it.
    if (clamp)
        value.Clamp(axis->specs.minimum, axis->specs.maximum);
    return value;
}

// Keeps the two positions of a text item in step, in date and price and in pixels. Which one leads
// depends on whether the item is anchored. Without bars or x positions neither can be derived, so
// nothing changes.
void CChartView::UpdateTextItemPositions(int32_t pane)
{
    if (!IsValidPaneIndex(pane) || mSeries.GetCount() == 0 || mXPositions.size() == 0)
        return;
    const auto& axes = mChart.panes.items[size_t(pane)]->axes;
    if (axes.size() == 0)
        return;
    const std::shared_ptr<CChartYAxisRec> axis = axes.items[0];
    const float height = mPaneViews.items[size_t(pane)].plotArea->GetHeight();
    const BPrice scale = ChartYAxisVerticalScale(height, axis);
    for (const std::shared_ptr<CChartTextItem>& item : axis->textItems) {
        if (item->anchored != 0) {
            const int32_t bar = mSeries.GetGTOETRecNum(item->date);
            // The x positions are counted from the first visible bar: with first visible 100, bar
            // 112 uses entry 12. The last test guards against a position list shorter than the
            // visible range.
            const bool shown = bar >= 0 && bar >= mFirstVisible && bar <= mLastVisible &&
                               bar - mFirstVisible < mXPositions.size();
            // A bar out of view puts the item far to the left of the plot area, where it cannot be
            // seen.
            item->xOffset = shown ? mXPositions.items[size_t(bar - mFirstVisible)] : -9999.0f;
            item->yOffset = float(ChartYAxisValueToPixelScaled(item->price, height, axis, scale).GetDouble());
        } else {
            // A free item keeps its pixels and takes its date from the bar beneath them. The clamp
            // covers a point beside the bars, such as an offset of -1 when the first visible bar
            // is 0.
            const int32_t bar = std::clamp(mFirstVisible + BarIndexAtX(item->xOffset, false), 0,
                                           mSeries.GetCount() - 1);
            item->date = mSeries[bar].date;
            // The last true keeps the price within the axis limits, even if the item lies beyond
            // them.
            item->price = SnapValueAtPoint(item->xOffset, item->yOffset, height, axis, scale, true);
        }
        // The views work from the item they are given, so the changed one has to be passed to them
        // again.
        RefreshTextItemViews(item->id);
    }
    if (mSelectionKind == vexil::kChartSelectTextItem)
        AnnounceSelection(false, false);
}

// Gives the date of the bar remembered for the context menu and forgets that bar, so a second call
// returns an empty date.
BDate CChartView::TakeContextBarDate()
{
    BDate date;
    // The sum is formed in 64 bits so that it cannot overflow before it is compared with the
    // number of bars.
    if (mContextBar >= 0 && mFirstVisible >= 0 && int64_t(mFirstVisible) + mContextBar < mSeries.GetCount())
        date = BDate(mSeries[mFirstVisible + mContextBar].date);
    mContextBar = -1;
    return date;
}

// The data handed to line studies and text items, taken anew from the current series at each call.
CIndicatorData CChartView::MakeSeriesRange() const { return mChart.MakeSeriesRange(mSeries); }
