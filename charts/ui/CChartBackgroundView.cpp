/*
 * Paints the background colour over the view except for a strip at the bottom. On screen
 * DrawContent passes no flags; the print flag adds an outline in the inverse colour. Setting the
 * colour asks for a repaint.
 */
#include "charts/ui/CChartBackgroundView.h"

#include "charts/ui/ChartViewDrawing.h"
#include "ui/StCGContext.h"

#include <QPainter>

void CChartBackgroundView::SetBackgroundColor(const BRGBAColorRec& background)
{
    mBackground = background;
    SetNeedsDisplay();
}

void CChartBackgroundView::Draw(StCGContext& context, int32_t flags)
{
    QPainter* painter = context.Get();
    if (painter == nullptr)
        return;
    const float width = GetWidth();
    const float height = GetHeight() - 15.0f;
    if (width <= 0 || height <= 0)
        return;
    painter->save();
    painter->fillRect(QRectF(0, 0, width, height), vexil::ToChartQColor(mBackground));
    if ((flags & vexil::kChartDrawPrint) != 0) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(vexil::ToChartQColor(BRGBAColorRec::Inverse(mBackground)));
        painter->setBrush(Qt::NoBrush);
        // Half a pixel in, the one-pixel pen covers whole pixels: a width of 100 puts the side
        // lines at 0.5 and 99.5.
        painter->drawRect(QRectF(0.5, 0.5, double(width) - 1.0, double(height) - 1.0));
    }
    painter->restore();
}

void CChartBackgroundView::DrawContent(CGContextRef context)
{
    StCGContext holder(context);
    Draw(holder, 0);
}

void CChartBackgroundView::FinishSetUp() { vexil::FollowParentEdges(GetView()); }
