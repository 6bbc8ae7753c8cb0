/*
 * Draws the periodicity name in a corner beside the date axis, with a rule on top and a small mark
 * for its menu. The setters store colours, text and visibility and ask for a redisplay; Draw later
 * resolves the dual colours against the stored background. A hidden corner neither draws nor takes
 * hits, so both paths test the same flag.
 */
#include "charts/ui/CChartDWMQYView.h"

#include "charts/ui/ChartViewDrawing.h"
#include "ui/BTextLayout.h"
#include "ui/StCGContext.h"

#include <QPainter>

namespace {
constexpr float kDWMQYTextSize = 10.0f;
}

CChartDWMQYView::CChartDWMQYView()
{
    const BRGBAColorRec black{0, 0, 0, 1};
    mFrame = CChartDualRGBARec(black, black);
    mTextColor = CChartDualRGBARec(black, black);
}

void CChartDWMQYView::SetUp(const BRGBAColorRec& background, const CChartDualRGBARec& frame,
                            const CChartDualRGBARec& text, const BCFString& periodicityName)
{
    mBackground = background;
    mFrame = frame;
    mTextColor = text;
    mText = periodicityName;
    SetNeedsDisplay();
}

void CChartDWMQYView::SetColors(const BRGBAColorRec& background, const CChartDualRGBARec& frame,
                                const CChartDualRGBARec& text)
{
    mBackground = background;
    mFrame = frame;
    mTextColor = text;
    SetNeedsDisplay();
}

void CChartDWMQYView::SetText(const BCFString& text)
{
    mText = text;
    SetNeedsDisplay();
}

void CChartDWMQYView::SetShown(bool shown)
{
    if (uint8_t(shown ? 1 : 0) == mShown)
        return;
    mShown = shown ? 1 : 0;
    SetNeedsDisplay();
}

void CChartDWMQYView::Draw(StCGContext& context, int32_t flags)
{
    QPainter* painter = context.Get();
    if (painter == nullptr || mShown == 0)
        return;
    const float w = GetWidth();
    const float h = GetHeight();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QColor frame = vexil::ToChartQColor(vexil::ChartColor(mFrame, mBackground, flags));
    vexil::FillChartSegment(*painter, 0, 3, int32_t(w), 3, frame);

    const QColor text = vexil::ToChartQColor(vexil::ChartColor(mTextColor, mBackground, flags));
    // The side comes from the frame's position at each draw, so moving the view to the other
    // corner needs no further call.
    const bool left = GetFrame().origin.x < 2.0f;
    const BTextLayout layout(mText, vexil::ChartFont(kDWMQYTextSize));
    const float tw = layout.GetTypographicWidth();
    const float th = layout.GetLineHeight();
    // The text is centred in the width left beside the mark. With w 60 and tw 20 it starts at 22.5
    // in a left corner, clear of the mark at 6 to 11, and at 17.5 in a right one, where the mark
    // runs from 49 to 54.
    const float x = left ? (w - tw + 11.0f) * 0.5f - 3.0f : (w - tw - 11.0f) * 0.5f + 3.0f;
    const float y = (h - th) * 0.5f + 1.0f;
    painter->setPen(text);
    layout.Draw(painter, int16_t(x), int16_t(y), 0, 0);
    if ((flags & vexil::kChartDrawPrint) == 0) {
        const int32_t f = left ? 6 : int32_t(w) - 11;
        const int32_t my = int32_t(y);
        // Three rows, each starting one pixel further in and ending one earlier, make a triangle
        // that points down. Prints leave it out because it only announces a menu.
        vexil::FillChartSegment(*painter, f, my - 1, f + 5, my - 1, text);
        vexil::FillChartSegment(*painter, f + 1, my, f + 4, my, text);
        vexil::FillChartSegment(*painter, f + 2, my + 1, f + 3, my + 1, text);
    }
    painter->restore();
}

void CChartDWMQYView::DrawContent(CGContextRef context)
{
    StCGContext holder(context);
    Draw(holder, 0);
}

ControlPartCode CChartDWMQYView::HitTest(HIPoint point)
{
    if (mShown == 0)
        return 0;
    return point.x >= 0 && point.y >= 0 && point.x < GetWidth() && point.y < GetHeight() ? 1 : 0;
}
