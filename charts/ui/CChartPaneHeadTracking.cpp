/*
 * Waits until the mouse leaves the heading, then keeps redrawing an overlay with a
 * half-transparent picture of the pane and a fill over the pane under the mouse. The overlay's
 * existence is the drag state: TrackStep creates it together with an override cursor, and TrackEnd
 * gives up both.
 */
#include "charts/ui/CChartPaneHeadTracking.h"

#include "charts/ChartTrackingSteps.h"
#include "charts/ui/CChartOverlay.h"
#include "charts/ui/CChartPaneHeadingView.h"
#include "charts/ui/CChartPaneRectView.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartItemViews.h"
#include "charts/ui/ChartTrackingCursor.h"

#include <QApplication>

CChartPaneHeadTracking::CChartPaneHeadTracking(CChartView& view, int32_t pane)
    : mView(view), mChartWidget(view.GetView()), mPane(pane), mTarget(pane)
{
}

CChartPaneHeadTracking::~CChartPaneHeadTracking()
{
    // If the drag has already ended, this finds no overlay, so the override cursor is not popped a
    // second time.
    TrackEnd();
}

bool CChartPaneHeadTracking::IsInsideChart(HIPoint root) const
{
    return mView.IsRootPointInChart(root);
}

void CChartPaneHeadTracking::TrackStep(bool)
{
    // The guarded pointer becomes null if the chart's widget is destroyed during the drag; test it
    // before anything that reaches through mView.
    if (mChartWidget == nullptr || !mView.IsValidPaneIndex(mPane))
        return;
    const bool inside = IsInsideChart(mCurrentRootPoint);
    const CChartPaneViewsRec& record = mView.GetPaneViews().items[size_t(mPane)];
    QWidget* window = mChartWidget->window();
    const HIPoint frameTop = vexil::ConvertViewPoint(HIPoint{0, 0}, record.paneFrame->GetView(), window);
    const HIPoint chartTopLeft = vexil::ConvertViewPoint(HIPoint{0, 0}, mChartWidget, window);
    bool starting = false;
    if (mOverlay == nullptr) {
        const float headingHeight = record.heading != nullptr ? record.heading->GetHeight() : 0.0f;
        if (!vexil::ChartPaneHeadDragStarts(inside, mCurrentPoint.y, headingHeight))
            return;
        // The step that starts the drag draws the picture and finds the target pane
        // too: a quick hand's drag may bring one move and then hold still, and the
        // target would be neither highlighted nor known until the mouse moved again.
        mImage = record.paneFrame->GetView()->grab().toImage();
        mOverlay = std::make_unique<CChartOverlay>(mView, mPane);
        mOverlay->SetAlpha(0.5f);
        QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        starting = true;
    }
    if (starting || mDelta.x != mPreviousDelta.x || mDelta.y != mPreviousDelta.y) {
        mOverlay->Clear();
        // The picture moves only up and down: with the frame at y 200 and a delta of 30 it is
        // drawn at 230. Once the mouse is outside the chart it goes back to 200.
        mOverlay->GetContext().Get()->drawImage(QPointF(chartTopLeft.x, frameTop.y + (inside ? mDelta.y : 0.0f)),
                                                mImage);
        mOverlay->NoteDirty(HIRect{{chartTopLeft.x, frameTop.y + mDelta.y},
                                   {float(mImage.width()), float(mImage.height())}});
        mTarget = mView.FindPaneAtPoint(vexil::ConvertViewPoint(mCurrentRootPoint, window, mChartWidget));
        // A negative index means no pane lies under the mouse; then nothing is highlighted and
        // mTarget stays negative.
        if (mTarget >= 0) {
            const auto& target = mView.GetPaneViews().items[size_t(mTarget)].paneFrame;
            const HIPoint origin = vexil::ConvertViewPoint(HIPoint{0, 0}, target->GetView(), window);
            // Full alpha here lets the fill colour's own translucency decide the result; half
            // alpha is then put back for the next step's picture.
            mOverlay->SetAlpha(1);
            mOverlay->SetFillColor(BRGBAColorRec::InverseTranslucent(mView.GetChart().specs.background));
            mOverlay->FillRect(HIRect{origin, {target->GetWidth(), target->GetHeight()}});
            mOverlay->SetAlpha(0.5f);
        }
        mOverlay->Synchronize();
    }
    // Replaces the cursor pushed when the drag started instead of stacking another, so the single
    // restore in TrackEnd is enough.
    QApplication::changeOverrideCursor(inside ? QCursor(Qt::ClosedHandCursor) : ChartPoofCursor());
}

void CChartPaneHeadTracking::TrackEnd()
{
    if (mOverlay != nullptr) {
        mOverlay.reset();
        QApplication::restoreOverrideCursor();
    }
    mImage = QImage();
}
