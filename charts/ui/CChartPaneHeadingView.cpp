/*
 * Draws a pane's legends in the long form or the short one, whichever the current width allows,
 * and lays a pulsing fill on the elements still busy. SetUp and SetTexts store what is drawn and
 * ask for a redraw; StartAnimation records the tick the pulse is timed from, and Draw clears it
 * once nothing is busy.
 */
#include "charts/ui/CChartPaneHeadingView.h"

#include "charts/ChartHeadingText.h"
#include "charts/ui/ChartViewDrawing.h"
#include "foundation/Clock.h"
#include "ui/BColorStringDrawing.h"
#include "ui/BHIView.h"
#include "ui/BTextLayout.h"
#include "ui/StCGContext.h"

#include <QPainter>

#include <algorithm>

namespace {

// Below this height the strip counts as collapsed: Draw paints nothing, HitTest returns 0 and
// SetCursor shows the plain arrow. The three must keep using the same limit.
constexpr float kFullHeight = 14.0f;

bool AnyBusy(const std::vector<vexil::CChartPaneHeadElementInfo>& elements)
{
    return std::any_of(elements.begin(), elements.end(), [](const auto& e) { return e.busy != 0; });
}
} // namespace

// Alignment and highlight are set only here, so SetTexts can later replace the legends without
// disturbing them or a running pulse.
void CChartPaneHeadingView::SetUp(const BColorString& longHeading, const BColorString& shortHeading,
                                  int16_t alignment, const std::vector<vexil::CChartPaneHeadElementInfo>& elements,
                                  const BRGBAColorRec& highlight)
{
    mAlignment = alignment;
    mHighlight = highlight;
    SetTexts(longHeading, shortHeading, elements);
}

void CChartPaneHeadingView::SetTexts(const BColorString& longHeading, const BColorString& shortHeading,
                                     const std::vector<vexil::CChartPaneHeadElementInfo>& elements)
{
    mLong = longHeading;
    mShort = shortHeading;
    mElements = elements;
    SetNeedsDisplay();
}

void CChartPaneHeadingView::StartAnimation()
{
    // Zero means no pulse is running. A repeated call keeps the first tick, so the pulse does not
    // jump back to its beginning.
    if (mAnimationStart == 0)
        mAnimationStart = vexil::GetClock().Ticks();
}

void CChartPaneHeadingView::Draw(StCGContext& context, int32_t flags)
{
    QPainter* painter = context.Get();
    const float w = GetWidth();
    if (painter == nullptr || GetHeight() < kFullHeight)
        return;
    painter->save();
    painter->setClipRect(QRectF(0, 0, std::max(0.0f, w - 5.0f), GetHeight()));
    const ATSUStyle font = vexil::ChartFont(CChartPaneHeadingView::kTextSize);
    // At a width of 200 the text room is 188: a long heading measuring 188 is still drawn, a wider
    // one gives way to the short one, which is not measured for fit.
    const bool useLong = MeasureTextWidth(mLong.GetText(), font) <= GetTextRoom();
    const BColorString& drawn = useLong ? mLong : mShort;
    const float tw = MeasureTextWidth(drawn.GetText(), font);
    float anchor = 6.0f;
    float textLeft = 6.0f;
    int16_t alignment = 0;
    // Alignment 2 is right, 3 is centred and anything else is left. For a width of 200 and text 80
    // wide, right gives anchor 194 and textLeft 114, centred gives 100 and 60. textLeft is needed
    // because element offsets count from the text's left edge, whatever the anchor.
    if (mAlignment == 2) {
        anchor = w - 6.0f;
        textLeft = w - 6.0f - tw;
        alignment = -1;
    } else if (mAlignment == 3) {
        anchor = w * 0.5f;
        textLeft = w * 0.5f - tw * 0.5f;
        alignment = 1;
    }
    const bool blackAndWhite = (flags & vexil::kChartDrawBlackAndWhite) != 0;
    // Black-and-white drawing leaves out the pulse and the pressed shade, and does not touch the
    // animation's start.
    if (blackAndWhite) {
        BColorString black;
        black.AppendColored(drawn.GetText(), BRGBAColorRec{0, 0, 0, 1});
        DrawColorString(black, painter, font, anchor, 7.0f, alignment, 1, true);
    } else {
        DrawColorString(drawn, painter, font, anchor, 7.0f, alignment, 1, true);
        if (!AnyBusy(mElements)) {
            // Resetting here lets the next StartAnimation take a fresh tick.
            mAnimationStart = 0;
        } else {
            BRGBAColorRec pulse = mHighlight;
            pulse.alpha = vexil::ChartBusyHighlightAlpha(vexil::GetClock().Ticks(), mAnimationStart);
            for (const vexil::CChartPaneHeadElementInfo& element : mElements) {
                if (element.busy == 0)
                    continue;
                // Offsets must come from the form that was drawn. With textLeft 6, an element from
                // 10 to 50 is filled from x 13 to 59, three units wider on each side.
                const float start = useLong ? element.longStart : element.shortStart;
                const float end = useLong ? element.longEnd : element.shortEnd;
                painter->fillRect(QRectF(textLeft + start - 3.0f, 0, end - start + 6.0f, kFullHeight),
                                  vexil::ToChartQColor(pulse));
            }
        }
        if (GetHilitedPart() == 1)
            painter->fillRect(QRectF(0, 0, w, GetHeight()), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f));
    }
    painter->restore();
}

void CChartPaneHeadingView::DrawContent(CGContextRef context)
{
    StCGContext holder(context);
    Draw(holder, 0);
}

ControlPartCode CChartPaneHeadingView::HitTest(HIPoint point)
{
    if (GetHeight() < kFullHeight)
        return 0;
    return point.x >= 0 && point.y >= 0 && point.x < GetWidth() && point.y < GetHeight() ? 1 : 0;
}

OSStatus CChartPaneHeadingView::SetCursor(BCarbonEvent, Point, uint32_t)
{
    if (GetView() != nullptr)
        GetView()->setCursor(GetHeight() < kFullHeight ? Qt::ArrowCursor : Qt::PointingHandCursor);
    return 0;
}

void CChartPaneHeadingView::FinishSetUp()
{
    BHIView(GetView()).SetLayout(kLayoutBindMin, kLayoutBindMax, kLayoutBindNone, kLayoutBindNone, nullptr, nullptr,
                                 nullptr, nullptr);
}
