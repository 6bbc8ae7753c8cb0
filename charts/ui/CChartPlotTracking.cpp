/*
 * Runs the drag of a plot on an overlay above the chart and works out where a drop would land.
 * TrackStep waits for the drag threshold, creates the overlay once and then repaints it when the
 * mouse has moved: first the plot's picture, then the target that ComputeTarget finds and
 * DrawHighlights fills. The overlay and the override cursor are set up and taken down as a pair,
 * so a non-null mOverlay also means that a drag is under way. TrackEnd leaves the target fields
 * alone, so the getters still answer after it.
 */
#include "charts/ui/CChartPlotTracking.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ChartTrackingSteps.h"
#include "charts/ui/CChartOverlay.h"
#include "charts/ui/CChartPaneRectView.h"
#include "charts/ui/CChartPlotBaseView.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartTrackingCursor.h"
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/CChartYAxisView.h"
#include "charts/ui/ChartItemViews.h"
#include "indicators/engine/CChartDualRGBARec.h"
#include "indicators/engine/CIndicator.h"

#include <QApplication>

namespace {

HIRect WindowRect(const BViewController* view, QWidget* window)
{
    // A missing view gives an empty rectangle, which contains no point, so callers needn't test
    // for absent axis views.
    if (view == nullptr || view->GetView() == nullptr)
        return HIRect{};
    const HIPoint origin = vexil::ConvertViewPoint(HIPoint{0, 0}, view->GetView(), window);
    return HIRect{origin, {view->GetWidth(), view->GetHeight()}};
}

bool Contains(const HIRect& r, HIPoint p)
{
    return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width &&
           p.y < r.origin.y + r.size.height;
}

} // namespace

// The target axis starts as the indicator's present one. Both widgets are held as QPointers, which
// turn null when the widget is destroyed; TrackStep then does nothing.
CChartPlotTracking::CChartPlotTracking(CChartView& view, int32_t pane, CChartPlotBaseView& plot, uint32_t modifiers)
    : mView(view),
      mChartWidget(view.GetView()),
      mPane(pane),
      mPlot(plot),
      mPlotWidget(plot.GetView()),
      mSpecId(plot.GetTag()),
      mModifiers(modifiers),
      mTargetAxisCode(view.GetChart().GetYAxisIdOfIndicator(plot.GetTag()))
{
}

CChartPlotTracking::~CChartPlotTracking()
{
    // Takes down the overlay and cursor if the loop didn't. After an earlier TrackEnd mOverlay is
    // null, so the cursor isn't restored twice.
    TrackEnd();
}

void CChartPlotTracking::TrackStep(bool)
{
    if (mChartWidget == nullptr || mPlotWidget == nullptr || !mView.IsValidPaneIndex(mPane))
        return;
    QWidget* window = mChartWidget->window();
    const bool inside = mView.IsRootPointInChart(mCurrentRootPoint);
    const bool option = (mModifiers & vexil::kChartOptionKey) != 0;
    const HIRect plot = WindowRect(&mPlot, window);
    bool starting = false;
    if (mOverlay == nullptr) {
        if (!ChartDragStarted(vexil::ChartDragKind::Horizontal, mDelta.x, mDelta.y))
            return;
        // The step that starts the drag draws the picture and finds the drop target
        // too: a quick hand's drag may bring no other move before the button comes up
        // at the same point, and the drop would find no target.
        mImage = mPlotWidget->grab().toImage();
        mOverlay = std::make_unique<CChartOverlay>(mView, mPane);
        QApplication::setOverrideCursor(option ? Qt::DragCopyCursor : Qt::ClosedHandCursor);
        starting = true;
    }
    if (starting || mDelta.x != mPreviousDelta.x || mDelta.y != mPreviousDelta.y) {
        mOverlay->Clear();
        // The highlights are drawn opaque: the picture takes its own alpha back each time.
        mOverlay->SetAlpha(CChartDualRGBARec::IsLightColor(mView.GetChart().specs.background) ? 0.5f : 0.95f);
        // The picture moves only up and down: with the plot at y 200 and a delta of 35 it is drawn
        // at 235, and outside the chart it returns to 200.
        const float y = plot.origin.y + (inside ? mDelta.y : 0.0f);
        mOverlay->GetContext().Get()->drawImage(QPointF(plot.origin.x, y), mImage);
        mOverlay->NoteDirty(HIRect{{plot.origin.x, y}, {float(mImage.width()), float(mImage.height())}});
        // Has to run before DrawHighlights, which reads the pane, kind and axis bits set here.
        ComputeTarget(window);
        DrawHighlights(window);
        mOverlay->Synchronize();
    }
    // The cursor is updated even on a step without movement. Outside the chart a plain drag shows
    // the poof cursor and an option drag the forbidden one.
    if (inside)
        QApplication::changeOverrideCursor(option ? Qt::DragCopyCursor : Qt::ClosedHandCursor);
    else
        QApplication::changeOverrideCursor(option ? QCursor(Qt::ForbiddenCursor) : ChartPoofCursor());
}

void CChartPlotTracking::ComputeTarget(QWidget* window)
{
    mTargetPane = mView.FindPaneAtPoint(vexil::ConvertViewPoint(mCurrentRootPoint, window, mChartWidget));
    mAxisBits = 0;
    // Off the panes the axis code keeps its last value, so the target pane has to be read first.
    if (mTargetPane < 0) {
        mTargetKind = 0;
        return;
    }
    const CChartFile& chart = mView.GetChart();
    // The same index is used for the view records and for chart.panes, so the two lists must run
    // in parallel.
    const CChartPaneViewsRec& record = mView.GetPaneViews().items[size_t(mTargetPane)];
    vexil::ChartPlotDropInput in;
    const HIRect frame = WindowRect(record.paneFrame.get(), window);
    in.x = mCurrentRootPoint.x;
    in.y = mCurrentRootPoint.y;
    in.frameLeft = frame.origin.x;
    in.frameWidth = frame.size.width;
    in.inLeftAxisView = Contains(WindowRect(record.leftAxis.get(), window), mCurrentRootPoint);
    // An absent axis view reports 0, which is why the axis bits below ask for a nonzero code.
    in.leftAxisId = record.leftAxis != nullptr ? record.leftAxis->GetTag() : 0;
    in.inRightAxisView = Contains(WindowRect(record.rightAxis.get(), window), mCurrentRootPoint);
    in.rightAxisId = record.rightAxis != nullptr ? record.rightAxis->GetTag() : 0;
    for (const auto& axis : chart.panes.items[size_t(mTargetPane)]->axes.items)
        in.axes.push_back(vexil::ChartDropAxis{axis->id, axis->GetScaleGroup()});
    in.ownPane = mTargetPane == mPane;
    in.indicatorAxisId = chart.GetYAxisIdOfIndicator(mSpecId);
    const std::shared_ptr<CIndicator> indicator = chart.FindIndicator(mSpecId);
    in.indicatorScaleGroup = indicator != nullptr ? indicator->GetScaleGroup() : 0;
    in.anyAxisShownLeft = chart.PaneHasYAxisOnSide(mTargetPane, vexil::kLeftSide);
    in.anyAxisShownRight = chart.PaneHasYAxisOnSide(mTargetPane, vexil::kRightSide);
    mTargetAxisCode = ChartPlotDropAxisCode(in);
    mTargetKind = vexil::ChartPlotDropKind(mTargetPane, mTargetAxisCode);
    // Bit 1 stands for the left axis view and bit 2 for the right; both are set when the two views
    // carry the same axis.
    if (mTargetAxisCode != 0 && mTargetAxisCode == in.leftAxisId)
        mAxisBits |= 1;
    if (mTargetAxisCode != 0 && mTargetAxisCode == in.rightAxisId)
        mAxisBits |= 2;
}

void CChartPlotTracking::DrawHighlights(QWidget* window)
{
    const CChartSpecsRec& specs = mView.GetChart().specs;
    mOverlay->SetAlpha(1);
    mOverlay->SetFillColor(BRGBAColorRec::InverseTranslucent(specs.background));
    if (mTargetPane >= 0) {
        const CChartPaneViewsRec& record = mView.GetPaneViews().items[size_t(mTargetPane)];
        mOverlay->FillRect(WindowRect(record.paneFrame.get(), window));
        // Kinds 2 and 3 light the left or right axis view even when the code matches neither
        // view's axis.
        if ((mAxisBits & 1) != 0 || mTargetKind == 2)
            mOverlay->FillRect(WindowRect(record.leftAxis.get(), window));
        if ((mAxisBits & 2) != 0 || mTargetKind == 3)
            mOverlay->FillRect(WindowRect(record.rightAxis.get(), window));
    } else if (mView.IsRootPointInChart(mCurrentRootPoint)) {
        // Inside the chart but over no pane: the date axis is lit, 3 px taller than its view.
        HIRect axis = WindowRect(mView.GetDateAxisView(), window);
        axis.size.height += 3;
        mOverlay->FillRect(axis);
    }
}

void CChartPlotTracking::TrackEnd()
{
    if (mOverlay != nullptr) {
        mOverlay.reset();
        QApplication::restoreOverrideCursor();
    }
    mImage = QImage();
}
