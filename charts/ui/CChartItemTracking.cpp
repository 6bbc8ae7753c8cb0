/*
 * Follows the mouse while a chart item is placed or dragged, and redraws the item in the overlay
 * when the mouse has moved. TrackStep leads: it gives up if the chart is gone, waits for the drag
 * threshold, then calls UpdateAnchors, Recompute and DrawItem in that order, because drawing needs
 * the recomputed values. The helpers below it turn window points into bar offsets and prices for
 * the subclasses. They share the axis, scale and plot height taken in the constructor.
 */
#include "charts/ui/CChartItemTracking.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ChartValueScale.h"
#include "charts/ui/CChartOverlay.h"
#include "charts/ui/CChartView.h"
#include "ui/BViewController.h"

#include <QApplication>

#include <cmath>

// A null moved means a new item, which counts as moved from the start and so skips the threshold.
// A dragged item copies the caller's flag; later changes are reported through IsMoved, not written
// back. If the pane is invalid or has no axis, mAxis stays null and TrackStep moves nothing.
CChartItemTracking::CChartItemTracking(CChartView& view, int32_t pane, CChartOverlay& overlay,
                                       vexil::ChartDragKind kind, const bool* moved, BViewController* itemView,
                                       uint32_t modifiers, const BCFString& name)
    : mView(view),
      mChartWidget(view.GetView()),
      mPane(pane),
      mOverlay(overlay),
      mKind(kind),
      mName(name),
      mMoved(moved == nullptr || *moved),
      mPlacing(moved == nullptr),
      mItemView(itemView),
      mItemWidget(itemView != nullptr ? itemView->GetView() : nullptr),
      mModifiers(modifiers),
      mRange(view.MakeSeriesRange())
{
    const CChartSpecsRec& specs = view.GetChart().specs;
    mColor = specs.textColor.GetColorForBackground(specs.paneBackground, false);
    mPlotHeight = overlay.GetPlotRect().size.height;
    if (view.IsValidPaneIndex(pane) && view.GetChart().panes.items[size_t(pane)]->axes.size() > 0)
        mAxis = view.GetChart().panes.items[size_t(pane)]->axes.items[0];
    if (mAxis != nullptr)
        mScale = ChartYAxisVerticalScale(mPlotHeight, mAxis);
    if (mPlacing)
        mCursor.Set(Qt::CrossCursor);
}

CChartItemTracking::~CChartItemTracking() = default;

void CChartItemTracking::TrackStep(bool first)
{
    // The QPointer turns null when the chart's widget is destroyed, which can happen while the
    // mouse is still down.
    if (mChartWidget == nullptr || !mView.IsValidPaneIndex(mPane))
        return;
    // Ends before UpdateAnchors can run for this step, which is what leaves the anchor at the
    // press.
    if (mEndWhenDragged && !first && ChartDragStarted(mKind, mDelta.x, mDelta.y)) {
        mDragged = true;
        EndTracking();
        return;
    }
    const bool option = Option();
    if (!mMoved) {
        if (!ChartDragStarted(mKind, mDelta.x, mDelta.y))
            return;
        // The step that starts the drag moves the item too: a quick hand's drag may
        // bring no other move before the button comes up at the same point, and the
        // item would stay where it was.
        mMoved = true;
        mCursor.Set(option ? Qt::DragCopyCursor : Qt::ClosedHandCursor);
        ShowHeading();
    }
    const bool inside = mView.IsRootPointInChart(mCurrentRootPoint);
    // A step without mouse movement skips the recompute and redraw, but still reaches the cursor
    // code below.
    if (first || mDelta.x != mPreviousDelta.x || mDelta.y != mPreviousDelta.y) {
        if (mView.GetXPositions().size() > 0 && mAxis != nullptr) {
            // mStepped is used instead of first because a drag under its threshold returns early:
            // by the time the anchors first move, first may be long false.
            UpdateAnchors(BarAtRoot(mCurrentRootPoint), !mStepped);
            mStepped = true;
            Recompute();
            mOverlay.Clear();
            if (!mPlacing && !inside) {
                // Released here the item goes: nothing of it is drawn.
                mView.BuildPaneHeading(mPane);
                mOverlay.Synchronize();
            } else {
                // With Option down the original stays visible beside the dragged copy. Once hidden
                // the view fails the isVisible test, so the backdrop is not refreshed again on
                // later steps.
                if (!mPlacing && HidesItemView() && !option && mItemWidget != nullptr && mItemWidget->isVisible()) {
                    mItemWidget->hide();
                    mOverlay.RefreshBackdrop(mItemWidget.data());
                }
                mOverlay.SetClip(mOverlay.GetPlotRect());
                DrawItem();
                mOverlay.SetClip(HIRect{});
                mOverlay.NoteDirty(mOverlay.GetPlotRect());
                ShowHeading();
                mOverlay.Synchronize();
            }
        }
    }
    if (mPlacing)
        mCursor.Set(Qt::CrossCursor);
    else if (inside)
        mCursor.Set(option ? Qt::DragCopyCursor : Qt::ClosedHandCursor);
    else
        mCursor.Set(option ? QCursor(Qt::ForbiddenCursor) : ChartPoofCursor());
    // Comes after the shape is set, and is evaluated again on later steps so that the cursor
    // returns on leaving the plot or when the kind no longer asks for hiding.
    mCursor.SetHidden(HidesCursor() && RootInPlot() && !option);
}

void CChartItemTracking::TrackEnd()
{
    mCursor.Release();
}

HIPoint CChartItemTracking::ToPlot(HIPoint root) const
{
    const HIRect& plot = mOverlay.GetPlotRect();
    return HIPoint{root.x - plot.origin.x, root.y - plot.origin.y};
}

int32_t CChartItemTracking::BarAtRoot(HIPoint root) const
{
    return mView.BarIndexAtX(ToPlot(root).x, true);
}

int32_t CChartItemTracking::FirstVisible() const { return mView.GetFirstVisibleBar(); }

int32_t CChartItemTracking::SeriesCount() const { return mView.GetQuoteSeries().GetCount(); }

uint32_t CChartItemTracking::DateAt(int32_t seriesIndex) const
{
    if (seriesIndex < 0 || seriesIndex >= SeriesCount())
        return 0;
    return mView.GetQuoteSeries()[seriesIndex].date;
}

// The lookup's result is checked against the series, so a date after the last line gives -1 and
// not an index past the end.
int32_t CChartItemTracking::IndexOfDate(uint32_t date) const
{
    const int32_t index = mView.GetQuoteSeries().GetGTOETRecNum(date);
    return index >= 0 && index < SeriesCount() ? index : -1;
}

BPrice CChartItemTracking::SnappedPrice() const
{
    const HIPoint p = ToPlot(mCurrentRootPoint);
    return mView.SnapValueAtPoint(p.x, p.y, mPlotHeight, mAxis, mScale, true);
}

// Adds the mouse's vertical travel to the anchor's starting pixel, so the anchor keeps its
// distance from the grabbed point. An anchor at 120, pressed at y 200 and now at 215, is valued at
// pixel 135.
BPrice CChartItemTracking::ShiftedPrice(double startPixel) const
{
    const HIPoint p = ToPlot(mCurrentRootPoint);
    const float y = float(startPixel + (mCurrentPoint.y - mStartPoint.y));
    return mView.SnapValueAtPoint(p.x, y, mPlotHeight, mAxis, mScale, false);
}

double CChartItemTracking::PixelOf(BPrice value) const
{
    return ChartYAxisValueToPixelScaled(value, mPlotHeight, mAxis, mScale).GetDouble();
}

// The right and bottom edges are outside: a plot from x 50 with width 100 takes 50 up to, but not
// including, 150.
bool CChartItemTracking::RootInPlot() const
{
    const HIRect& r = mOverlay.GetPlotRect();
    const HIPoint p = mCurrentRootPoint;
    return p.x >= r.origin.x && p.y >= r.origin.y && p.x < r.origin.x + r.size.width &&
           p.y < r.origin.y + r.size.height;
}

void CChartItemTracking::ShowNamedHeading(const BColorString& rest)
{
    BColorString text(mName, mColor);
    text.Append(BCFString(": "));
    text.AppendColorString(rest);
    mView.SetPaneHeadingOverride(mPane, text);
}
