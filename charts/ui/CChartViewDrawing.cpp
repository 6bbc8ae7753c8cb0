// CChartView: drawing the whole chart into an outside painter, the pane headings and
// handing the chart's colours to every sub-view.
#include "charts/ui/CChartView.h"

#include "charts/CChartPaneHeadRec.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartPaneHeadingText.h"
#include "charts/ui/CChartBackgroundView.h"
#include "charts/ui/CChartDWMQYView.h"
#include "charts/ui/CChartGridlinesView.h"
#include "charts/ui/CChartLineStudyBaseView.h"
#include "charts/ui/CChartMainHeadingView.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartPaneRectView.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/CChartTextItemView.h"
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartViewDrawing.h"
#include "foundation/TextMeasurer.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "ui/StCGContext.h"

#include <QPainter>
#include <QWidget>

#include <chrono>
#include <thread>

namespace {

// Each sub-view class draws through its own Draw with the drawing flags.
void DrawSubview(BViewController* view, StCGContext& context, int32_t flags)
{
    // The first matching cast decides, so the order counts if a class ever derives from two of
    // these. A view that matches none of them, such as the plain layer containers of a pane, draws
    // nothing here; DrawPane therefore walks into the layers itself.
    if (auto* plot = dynamic_cast<CChartPlotBaseView*>(view))
        plot->Draw(context, flags);
    else if (auto* study = dynamic_cast<CChartLineStudyBaseView*>(view))
        study->Draw(context, flags);
    else if (auto* text = dynamic_cast<CChartTextItemView*>(view))
        text->Draw(context, flags);
    else if (auto* yAxis = dynamic_cast<CChartYAxisView*>(view))
        yAxis->Draw(context, flags);
    else if (auto* xAxis = dynamic_cast<CChartXAxisView*>(view))
        xAxis->Draw(context, flags);
    else if (auto* grid = dynamic_cast<CChartGridlinesView*>(view))
        grid->Draw(context, flags);
    else if (auto* heading = dynamic_cast<CChartPaneHeadingView*>(view))
        heading->Draw(context, flags);
    else if (auto* frame = dynamic_cast<CChartPaneRectView*>(view))
        frame->Draw(context, flags);
    else if (auto* main = dynamic_cast<CChartMainHeadingView*>(view))
        main->Draw(context, flags);
    else if (auto* corner = dynamic_cast<CChartDWMQYView*>(view))
        corner->Draw(context, flags);
    else if (auto* background = dynamic_cast<CChartBackgroundView*>(view))
        background->Draw(context, flags);
}

// Translated to the view's frame origin, in its own saved state.
void DrawAt(BViewController* view, StCGContext& context, int32_t flags)
{
    // A sub-view that has not been made yet, or that has no widget, is skipped, so callers need
    // not test their members first.
    if (view == nullptr || view->GetView() == nullptr)
        return;
    QPainter* painter = context.Get();
    const HIRect frame = view->GetFrame();
    painter->save();
    // The frame origin is relative to the parent, so the caller must already have moved the
    // painter to the parent's origin. With the painter at a pane's origin (0, 200), an axis whose
    // frame starts at (440, 0) draws from (440, 200).
    painter->translate(double(frame.origin.x), double(frame.origin.y));
    DrawSubview(view, context, flags);
    painter->restore();
}

// A layer's children from the lowest to the highest as they are stacked on screen
// (bringing a plot to the front changes the stacking, not the child list).
std::vector<BViewController*> StackedChildren(const BViewController& layer)
{
    std::vector<BViewController*> views;
    if (layer.GetView() == nullptr)
        return views;
    // Qt keeps a widget's children in stacking order and moves a raised one to the end of the
    // list, so walking the list forward gives the lowest first.
    for (QObject* object : layer.GetView()->children()) {
        BViewController* child = BViewController::GetFromView(object);
        if (child == nullptr)
            continue;
        // Widgets whose controller is not among the layer's own children are left out. The
        // returned pointers are plain ones, good while the layer keeps those children.
        for (const std::shared_ptr<BViewController>& owned : layer.GetChildren())
            if (owned.get() == child) {
                views.push_back(child);
                break;
            }
    }
    return views;
}

} // namespace

// Holds the calling thread until the plots have their data or the time is up, so that a drawing
// made at once, with no event loop in between, need not miss plots that are still being computed.
void CChartView::WaitForIndicators()
{
    // The indicator tasks store their results before they announce them, so a finished
    // indicator can be copied out here without waiting for its queued announcement.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(vexil::kChartDrawWaitMilliseconds);
    while (true) {
        for (const std::shared_ptr<CChartPaneRec>& pane : mChart.panes)
            for (const std::shared_ptr<CChartYAxisRec>& axis : pane->axes)
                for (const std::shared_ptr<CIndicator>& indicator : axis->indicators) {
                    // An indicator still being computed is looked at again on the next pass.
                    if (indicator->GetState() != vexil::kIndicatorComputed)
                        continue;
                    const int32_t id = indicator->GetSpec()->id;
                    for (CChartPlotBaseView* view : GetPlotViews(id).items)
                        if (!view->IsDataReady()) {
                            // One view without data is enough: RefreshIndicatorViews hands the
                            // results to all the plot views of this indicator, which is why the
                            // search stops here. The settings have not changed, hence the last
                            // false.
                            RefreshIndicatorViews(id, true, false);
                            break;
                        }
                }
        // The test follows the copying, so at least one full pass runs even when the time allowed
        // is very short. After the deadline the drawing goes on with whatever is ready.
        if (AllPlotsReady() || std::chrono::steady_clock::now() >= deadline)
            return;
        // The short sleep leaves the processor to the indicator tasks instead of spinning through
        // the panes.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Draws the chart without going through the widgets' own painting. The waiting comes first because
// the plots are drawn from the data their views hold at that moment.
void CChartView::DrawIntoContext(StCGContext& context, int32_t flags)
{
    QPainter* painter = context.Get();
    if (painter == nullptr || GetView() == nullptr)
        return;
    WaitForIndicators();
    // Later drawing covers earlier drawing, so the background has to come first and the panes
    // last.
    DrawAt(mBackground.get(), context, flags);
    DrawAt(mMainHeading.get(), context, flags);
    DrawAt(mDateAxis.get(), context, flags);
    DrawAt(mLeftCorner.get(), context, flags);
    DrawAt(mRightCorner.get(), context, flags);
    for (int32_t i = 0; IsValidPaneIndex(i); ++i)
        DrawPane(context, mPaneViews.items[size_t(i)], flags);
}

// Expects a record filled by CreatePaneViews: the pane frame, plot area and layers are used
// without a null test. The pane's position comes from its frame, so the layout must have run
// before.
void CChartView::DrawPane(StCGContext& context, const CChartPaneViewsRec& record, int32_t flags) const
{
    QPainter* painter = context.Get();
    const HIRect paneFrame = record.paneFrame->GetFrame();
    painter->save();
    painter->translate(double(paneFrame.origin.x), double(paneFrame.origin.y));
    // DrawSubview and not DrawAt, since the painter already stands at the pane's origin. DrawAt
    // would add the frame origin again, and a pane at y 200 would paint its frame at 400.
    DrawSubview(record.paneFrame.get(), context, flags);
    DrawAt(record.leftAxis.get(), context, flags);
    DrawAt(record.rightAxis.get(), context, flags);
    DrawAt(record.heading.get(), context, flags);
    const HIRect plotFrame = record.plotArea->GetFrame();
    painter->save();
    painter->translate(double(plotFrame.origin.x), double(plotFrame.origin.y));
    // The clip rectangle is in the painter's current coordinates, so it must follow the
    // translation. It keeps plots and studies from running over the headings and axis columns.
    painter->setClipRect(QRectF(0, 0, double(plotFrame.size.width), double(plotFrame.size.height)));
    DrawAt(record.gridlines.get(), context, flags);
    // From the lowest layer to the highest, the same order in which CreatePaneViews makes them.
    // The layers share the plot area's origin, so their children need no further shift for the
    // layer itself.
    for (const auto& layer : {record.shadingLayer, record.lowerStudyLayer, record.plotLayer, record.tradingSystemLayer,
                              record.studyLayer, record.textLayer})
        for (BViewController* child : StackedChildren(*layer))
            DrawAt(child, context, flags);
    // One restore for the plot area with its clip, one for the pane. Both are needed, or the next
    // pane would start from this one's origin.
    painter->restore();
    painter->restore();
}

// Looks just at the three layers that CreatePlotViews fills. A chart without plots counts as
// ready, so WaitForIndicators returns after its first pass.
bool CChartView::AllPlotsReady() const
{
    for (int32_t i = 0; IsValidPaneIndex(i); ++i) {
        const CChartPaneViewsRec& record = mPaneViews.items[size_t(i)];
        for (const auto& layer : {record.shadingLayer, record.plotLayer, record.tradingSystemLayer})
            for (const std::shared_ptr<BViewController>& child : layer->GetChildren())
                if (auto* plot = dynamic_cast<CChartPlotBaseView*>(child.get()); plot != nullptr && !plot->IsDataReady())
                    return false;
    }
    return true;
}

// Works the heading out anew from the model, so it has to be called again after a change to the
// pane's indicators, its heading settings or the colours.
void CChartView::BuildPaneHeading(int32_t pane)
{
    if (!IsValidPaneIndex(pane))
        return;
    const CChartPaneRec& rec = *mChart.panes.items[size_t(pane)];
    const CChartSpecsRec& specs = mChart.specs;
    // The text colour depends on the pane background as well as on the chosen colour, which is why
    // a new background also means new headings.
    const BRGBAColorRec text = specs.textColor.GetColorForBackground(specs.paneBackground, false);
    const vexil::ChartPaneHeadingTexts texts = BuildChartPaneHeadingTexts(
        rec.heading, vexil::CollectChartHeadingLegends(rec, specs.paneBackground, specs.textColor), text,
        vexil::GetTextMeasurer(), vexil::ChartFont(CChartPaneHeadingView::kTextSize));
    // The view receives a long and a short form, both measured beforehand with the heading's own
    // font size.
    mPaneViews.items[size_t(pane)].heading->SetUp(texts.longHeading, texts.shortHeading, rec.heading.alignment,
                                                   texts.elements, text);
}

// Gives the chart and its panes one common colour. The model is changed first because the
// sub-views are coloured from mChart.specs.
void CChartView::SetBackgroundColors(const BRGBAColorRec& color)
{
    mChart.specs.background = color;
    mChart.specs.paneBackground = color;
    ApplyColorsToViews();
}

void CChartView::ApplyColorsToViews()
{
    // Without a background view the sub-views have not been set up; the new colours stay in the
    // model until then.
    if (mBackground == nullptr)
        return;
    const CChartSpecsRec& specs = mChart.specs;
    mBackground->SetBackgroundColor(specs.background);
    ApplyFrameColors();
    ApplyHeadingColors();
    ApplyGridColors();
    // The items inside the layers are told the pane background, not the chart background, because
    // that is what lies behind them. The three casts cover the kinds of view that the Create
    // methods put into these layers.
    for (const CChartPaneViewsRec& record : mPaneViews.items)
        for (const auto& layer : {record.shadingLayer, record.lowerStudyLayer, record.plotLayer,
                                  record.tradingSystemLayer, record.studyLayer, record.textLayer})
            for (const std::shared_ptr<BViewController>& child : layer->GetChildren()) {
                if (auto* plot = dynamic_cast<CChartPlotBaseView*>(child.get()))
                    plot->SetBackgroundColor(specs.paneBackground);
                else if (auto* study = dynamic_cast<CChartLineStudyBaseView*>(child.get()))
                    study->SetBackgroundColor(specs.paneBackground);
                else if (auto* item = dynamic_cast<CChartTextItemView*>(child.get()))
                    item->SetBackgroundColor(specs.paneBackground);
            }
}

void CChartView::ApplyFrameColors()
{
    // This one test stands for the date axis and both corners as well, so they must exist whenever
    // the main heading does.
    if (mMainHeading == nullptr)
        return;
    const CChartSpecsRec& specs = mChart.specs;
    mMainHeading->SetSpecs(specs);
    mDateAxis->SetColors(specs.background, specs.frameColor, specs.textColor, specs.gridColor);
    mLeftCorner->SetColors(specs.background, specs.frameColor, specs.textColor);
    mRightCorner->SetColors(specs.background, specs.frameColor, specs.textColor);
    for (const CChartPaneViewsRec& record : mPaneViews.items) {
        record.leftAxis->SetColors(specs.background, specs.frameColor, specs.textColor);
        record.rightAxis->SetColors(specs.background, specs.frameColor, specs.textColor);
        record.paneFrame->SetColors(specs.background, specs.frameColor);
    }
}

// Setting colours on the heading views would not be enough: legend and text colours are worked out
// from the pane background inside BuildPaneHeading, so the headings are built again.
void CChartView::ApplyHeadingColors()
{
    if (mMainHeading == nullptr)
        return;
    ApplyFrameColors();
    for (int32_t i = 0; IsValidPaneIndex(i); ++i)
        BuildPaneHeading(i);
}

void CChartView::ApplyGridColors()
{
    if (mDateAxis == nullptr)
        return;
    const CChartSpecsRec& specs = mChart.specs;
    // The date axis draws with the grid colour too. Its setter takes the four colours together, so
    // the unchanged ones are passed along.
    mDateAxis->SetColors(specs.background, specs.frameColor, specs.textColor, specs.gridColor);
    for (const CChartPaneViewsRec& record : mPaneViews.items)
        record.gridlines->SetColors(specs.paneBackground, specs.gridColor);
}
