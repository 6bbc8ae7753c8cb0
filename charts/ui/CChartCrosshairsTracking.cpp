/*
 * Follows the mouse over a chart and draws crosshairs on an overlay, with the value at the mouse
 * in the axis columns. The constructor fixes the colour and the area where the cursor hides; a
 * step then finds the bar and pane, refreshes the readouts and draws lines and labels, and the end
 * of tracking releases the cursor. Mouse positions and drawing use the overlay window's
 * coordinates, so points are mapped to a plot or the chart before the view is asked about them.
 */
#include "charts/ui/CChartCrosshairsTracking.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ChartValueScale.h"
#include "charts/ui/CChartOverlay.h"
#include "charts/ui/CChartView.h"
#include "charts/ui/ChartItemViews.h"
#include "ui/BColorStringDrawing.h"
#include "ui/QtStrings.h"
#include "ui/WindowEventBridge.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

namespace {

HIPoint MapPoint(const QWidget* from, const QWidget* to, HIPoint point)
{
    return vexil::ConvertViewPoint(point, from, to);
}

} // namespace

CChartCrosshairsTracking::CChartCrosshairsTracking(CChartView& view, int32_t pane, CChartOverlay& overlay,
                                                   const HIRect& clip)
    : mView(view), mChartWidget(view.GetView()), mPane(pane), mOverlay(overlay), mCursorRect(clip)
{
    const CChartSpecsRec& specs = view.GetChart().specs;
    mColor = specs.textColor.GetColorForBackground(specs.paneBackground, false);
    const BVector<float>& xs = view.GetXPositions();
    if (xs.size() > 0 && view.GetPaneViews().size() > 0 && overlay.GetChartWindow() != nullptr) {
        // The cursor hides only between the first and the last bar.
        QWidget* plot = view.GetPaneViews().items[0].plotArea->GetView();
        const HIPoint first = MapPoint(plot, overlay.GetChartWindow(), HIPoint{xs.items.front(), 0});
        const HIPoint last = MapPoint(plot, overlay.GetChartWindow(), HIPoint{xs.items.back(), 0});
        // Only the horizontal extent is narrowed; top and height stay those of the clip, and
        // without bars the whole clip remains.
        mCursorRect.origin.x = first.x;
        mCursorRect.size.width = last.x - first.x;
    }
}

void CChartCrosshairsTracking::TrackStep(bool)
{
    if (mChartWidget == nullptr || mView.GetXPositions().size() == 0 || mView.GetPaneViews().size() == 0)
        return;
    QWidget* window = mOverlay.GetChartWindow();
    QWidget* plot0 = mView.GetPaneViews().items[0].plotArea->GetView();
    const HIPoint inPlot = MapPoint(window, plot0, mCurrentRootPoint);
    mBarIndex = mView.BarIndexAtX(inPlot.x, true);
    // Without a bar the step ends before the readouts or the overlay are touched.
    if (mBarIndex < 0)
        return;
    // Taken anew at each step, so the pane given to the constructor is only a first value.
    mPane = mView.FindPaneAtPoint(MapPoint(window, mChartWidget, mCurrentRootPoint));
    for (int32_t i = 0; i < mView.GetPaneViews().size(); ++i)
        mView.ShowCrosshairReadout(mBarIndex, i);

    const HIPoint root = mCurrentRootPoint;
    const HIRect& c = mCursorRect;
    mCursor.SetHidden(root.x >= c.origin.x && root.y >= c.origin.y && root.x < c.origin.x + c.size.width &&
                      root.y < c.origin.y + c.size.height);
    // Read at each step, so a key pressed during tracking takes effect at the next one.
    mMode.ApplyModifiers(vexil::ToModifiers(QApplication::queryKeyboardModifiers()));

    const BVector<float>& xs = mView.GetXPositions();
    if (size_t(mBarIndex) >= xs.items.size())
        return;
    const float barX = xs.items[size_t(mBarIndex)];
    // The vertical line goes to the bar's own x, while the horizontal one follows the mouse.
    const HIPoint at = MapPoint(plot0, window, HIPoint{barX, 0});
    mOverlay.SetStrokeColor(mColor);
    mOverlay.SetLineWidth(1);
    mOverlay.SetAlpha(0.6f);
    mOverlay.DrawCrosshair(at.x, std::floor(root.y) + 1, !mMode.full, mMode.style, false);
    // Back to opaque, since the labels are drawn through the same overlay.
    mOverlay.SetAlpha(1);

    // DrawValueLabel indexes the pane views with mPane, so it must be valid here.
    if (mMode.full && mView.IsValidPaneIndex(mPane) && mView.GetChart().GetYAxisCount(mPane) > 0) {
        DrawValueLabel(mPane, mView.GetChart().GetPaneYAxisOnSide(mPane, vexil::kRightSide), true, root.y);
        DrawValueLabel(mPane, mView.GetChart().GetPaneYAxisOnSide(mPane, vexil::kLeftSide), false, root.y);
    }
    mOverlay.Synchronize();
}

void CChartCrosshairsTracking::TrackEnd()
{
    mCursor.Release();
}

void CChartCrosshairsTracking::DrawValueLabel(int32_t pane, const std::shared_ptr<CChartYAxisRec>& axis, bool right,
                                              float y)
{
    if (axis == nullptr)
        return;
    QWidget* plot = mView.GetPaneViews().items[size_t(pane)].plotArea->GetView();
    const float height = float(plot->height());
    const BPrice scale = ChartYAxisVerticalScale(height, axis);
    if (scale.Nearest() == 0)
        return;
    const HIPoint inPlot = MapPoint(mOverlay.GetChartWindow(), plot, mCurrentRootPoint);
    const BPrice value = mView.SnapValueAtPoint(inPlot.x, inPlot.y, height, axis, scale, true);
    const int16_t decimals = axis->GetDecimalPlaces(mView.GetQuoteDecimalPlaces());
    const HIRect& chart = mOverlay.GetChartRect();
    const float w = float(right ? mView.GetRightColumnWidth() : mView.GetLeftColumnWidth());
    // In a chart from 0 to 800 with a right column of 60, x is 740 and the background box covers
    // 743 to 800; a left column of 60 gets 0 to 57.
    const float x = right ? chart.origin.x + chart.size.width - w : chart.origin.x;
    const CChartSpecsRec& specs = mView.GetChart().specs;
    // A box 24 pixels high centred on the mouse, with a line above and below.
    mOverlay.SetFillColor(specs.paneBackground);
    mOverlay.FillRect(HIRect{{right ? x + 3 : x, y - 12}, {w - 3, 24}});
    // A copy, so that mColor keeps its own alpha for the lines and the text.
    BRGBAColorRec tint = mColor;
    tint.alpha = 0.065f;
    mOverlay.SetFillColor(tint);
    mOverlay.FillRect(HIRect{{x, y - 12}, {w, 24}});
    mOverlay.SetStrokeColor(specs.frameColor.GetColorForBackground(specs.paneBackground, false));
    const float shift = right ? 0.0f : -3.0f;
    mOverlay.StrokeLine(x + shift, y - 12, x + w + shift, y - 12);
    // y + 11 is the last pixel row of the box, which ends at y + 12.
    mOverlay.StrokeLine(x + shift, y + 11, x + w + shift, y + 11);
    QPainter* painter = mOverlay.GetContext().Get();
    painter->setPen(vexil::ToQColor(mColor));
    // The text keeps to the side next to the plots: it starts at x + 5 in the right column and
    // ends at x + w - 10 in the left one.
    const QRectF box(right ? x + 5 : x, y - 12, w - 10, 24);
    painter->drawText(box, Qt::AlignVCenter | (right ? Qt::AlignLeft : Qt::AlignRight),
                      vexil::ToQString(value.Format(decimals, true, false)));
}
