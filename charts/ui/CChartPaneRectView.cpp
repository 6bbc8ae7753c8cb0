/*
 * Keeps a pane's position, colours and axis width, and draws its border lines from them. The
 * setters store values and request a redraw; Draw works out the frame colour from the stored pair,
 * the background and the drawing flags.
 */
#include "charts/ui/CChartPaneRectView.h"

#include "charts/ui/ChartViewDrawing.h"
#include "ui/StCGContext.h"

#include <QPainter>

void CChartPaneRectView::SetUp(int16_t paneIndex, int16_t paneCount, const BRGBAColorRec& background,
                               const CChartDualRGBARec& frame, float axisColumnWidth)
{
    mPaneIndex = paneIndex;
    mPaneCount = paneCount;
    mBackground = background;
    mFrame = frame;
    mAxisColumnWidth = axisColumnWidth;
    SetNeedsDisplay();
}

void CChartPaneRectView::SetColors(const BRGBAColorRec& background, const CChartDualRGBARec& frame)
{
    mBackground = background;
    mFrame = frame;
    SetNeedsDisplay();
}

void CChartPaneRectView::SetPaneIndex(int16_t paneIndex, int16_t paneCount)
{
    mPaneIndex = paneIndex;
    mPaneCount = paneCount;
    SetNeedsDisplay();
}

void CChartPaneRectView::Draw(StCGContext& context, int32_t flags)
{
    QPainter* painter = context.Get();
    if (painter == nullptr)
        return;
    const int32_t w = int32_t(GetWidth());
    const int32_t h = int32_t(GetHeight());
    const QColor frame = vexil::ToChartQColor(vexil::ChartColor(mFrame, mBackground, flags));
    painter->save();
    // Cleared once drawn, so the request lasts for one drawing; a null painter returns earlier and
    // leaves it pending.
    if (mStrokeTopBorder != 0) {
        vexil::FillChartSegment(*painter, 0, 0, w, 0, frame);
        mStrokeTopBorder = 0;
    }
    // With three panes, indexes 0 and 1 draw this line and index 2 does not. A height of 120 puts
    // it on row 119; the height test keeps an empty pane from drawing at row -1.
    if (mPaneCount > 1 && mPaneCount != mPaneIndex + 1 && h > 0)
        vexil::FillChartSegment(*painter, 0, h - 1, w, h - 1, frame);
    painter->restore();
}

void CChartPaneRectView::DrawContent(CGContextRef context)
{
    StCGContext holder(context);
    Draw(holder, 0);
}

void CChartPaneRectView::FinishSetUp() { vexil::FollowParentEdges(GetView()); }
