/*
 * Keeps the quote data and chart specs for a chart's heading strip and paints them as one centred
 * line of text. The setters store values and ask for a redisplay; the fitting of the text to the
 * width happens in the drawing, which also records what was shown. The specs' text settings are
 * held twice, in the specs and in the quotes, and both copies have to change together.
 */
#include "charts/ui/CChartMainHeadingView.h"

#include "charts/ui/ChartViewDrawing.h"
#include "foundation/TextMeasurer.h"
#include "ui/BHIView.h"
#include "ui/BTextLayout.h"
#include "ui/StCGContext.h"

#include <QCursor>
#include <QPainter>

namespace {
constexpr float kMainHeadingTextSize = 12.0f;

// The current chart's mark, loaded once for the run; null when the resources lack it.
const QImage& SelectedArrowImage()
{
    // The static is filled at the first call, and a null result is kept too, so a missing picture
    // is not looked for at each draw.
    static const QImage image = CreateCGImageFromBundlePNG(BCFString("chart_selected_arrow"));
    return image;
}
} // namespace

void CChartMainHeadingView::SetUp(int16_t priceDecimals, const CChartSpecsRec& specs, const CTickerID& ticker,
                                  const BCFString& securityName, const BDate& firstDate, const BDate& lastDate,
                                  const BPrice& close, const BPrice& change)
{
    mSpecs = specs;
    mQuotes.decimals = priceDecimals;
    mQuotes.ticker = ticker;
    mQuotes.securityName = securityName;
    mQuotes.firstDate = firstDate;
    mQuotes.lastDate = lastDate;
    mQuotes.close = close;
    mQuotes.change = change;
    mQuotes.chartText = specs.text;
    SetNeedsDisplay();
}

void CChartMainHeadingView::SetSpecs(const CChartSpecsRec& specs)
{
    mSpecs = specs;
    mQuotes.chartText = specs.text;
    SetNeedsDisplay();
}

void CChartMainHeadingView::SetSpecsAndDates(const CChartSpecsRec& specs, const BDate& firstDate,
                                             const BDate& lastDate)
{
    mQuotes.firstDate = firstDate;
    mQuotes.lastDate = lastDate;
    // Comes last because it stores the specs and asks for the redisplay, by which time the dates
    // are in place.
    SetSpecs(specs);
}

void CChartMainHeadingView::SetDecimals(int16_t priceDecimals)
{
    mQuotes.decimals = priceDecimals;
    SetNeedsDisplay();
}

void CChartMainHeadingView::SetArrowShown(bool shown)
{
    if (shown == mArrowShown)
        return;
    mArrowShown = shown;
    SetNeedsDisplay();
}

void CChartMainHeadingView::Draw(StCGContext& context, int32_t flags)
{
    QPainter* painter = context.Get();
    if (painter == nullptr)
        return;
    const float w = GetWidth();
    const float h = GetHeight();
    const BRGBAColorRec& background = mSpecs.background;
    painter->save();
    // The rules along the bottom are single pixel rows, which antialiasing could smear over their
    // neighbours.
    painter->setRenderHint(QPainter::Antialiasing, false);
    const BRGBAColorRec frame = vexil::ChartColor(mSpecs.frameColor, background, flags);
    // The strip ends in two rows, the frame colour and under it a blend of frame and background:
    // at height 20 these are rows 18 and 19.
    vexil::FillChartSegment(*painter, 0, int32_t(h) - 2, int32_t(w), int32_t(h) - 2, vexil::ToChartQColor(frame));
    vexil::FillChartSegment(*painter, 0, int32_t(h) - 1, int32_t(w), int32_t(h) - 1,
                     vexil::ToChartQColor(BRGBAColorRec::Blend(background, frame)));

    const BRGBAColorRec text = vexil::ChartColor(mSpecs.textColor, background, flags);
    // Black-and-white output keeps to greys: the drawn triangle then, as without the picture.
    if (mArrowShown && !SelectedArrowImage().isNull() && (flags & vexil::kChartDrawBlackAndWhite) == 0)
        painter->drawImage(QPointF(6, 6), SelectedArrowImage());
    else if (mArrowShown) {
        // A small right-pointing triangle in the text colour.
        painter->setPen(Qt::NoPen);
        painter->setBrush(vexil::ToChartQColor(text));
        const QPointF arrow[3] = {QPointF(6, 6), QPointF(16, 11), QPointF(6, 16)};
        painter->drawPolygon(arrow, 3);
    }
    // The arrow reaches to x = 16, so the text area starts at 22 with it and at 6 without.
    const float left = mArrowShown ? 22.0f : 6.0f;
    const float available = mArrowShown ? w - 20.0f : w - 5.0f;
    const ATSUStyle font = vexil::ChartFont(kMainHeadingTextSize);
    const vexil::ChartFittedHeading fitted =
        FitChartMainHeadingText(available, mSpecs.headingSwitches, mQuotes, vexil::GetTextMeasurer(), font);
    // Kept after fitting, so GetDrawnText reports the shortened text and not the full one.
    mDrawnText = fitted.text;
    const BTextLayout layout(fitted.text, font);
    // The height stops short of the two bottom rows, so the text cannot paint over them.
    painter->setClipRect(QRectF(left, 0, available, h - 2.0f));
    painter->setPen(vexil::ToChartQColor(text));
    // Centres the text in its area: with left 22, 280 available and a text 200 wide, x is 22 + 40
    // = 62. At strip height 20 and line height 14, y is (18 - 14) / 2 + 1 = 3. A text wider than
    // its area would get a negative offset and be clipped.
    layout.Draw(painter, int16_t(left + (available - layout.GetTypographicWidth()) * 0.5f),
                int16_t((h - 2.0f - layout.GetLineHeight()) * 0.5f + 1.0f), 0, 0);
    // The tint below spans the whole width, so the text's clip has to be lifted first.
    painter->setClipping(false);
    // Part 1 is the code HitTest gives for the whole strip. The tint goes over the finished text
    // and leaves the last pixel row alone.
    if (GetHilitedPart() == 1)
        painter->fillRect(QRectF(0, 0, w, h - 1.0f),
                          vexil::ToChartQColor(BRGBAColorRec::InverseTranslucent(background)));
    painter->restore();
}

void CChartMainHeadingView::DrawContent(CGContextRef context)
{
    StCGContext holder(context);
    Draw(holder, 0);
}

ControlPartCode CChartMainHeadingView::HitTest(HIPoint point)
{
    // Right and bottom edges are outside: in a strip 300 wide, x = 299 hits and x = 300 does not.
    return point.x >= 0 && point.y >= 0 && point.x < GetWidth() && point.y < GetHeight() ? 1 : 0;
}

OSStatus CChartMainHeadingView::SetCursor(BCarbonEvent, Point, uint32_t)
{
    if (GetView() != nullptr)
        GetView()->setCursor(Qt::PointingHandCursor);
    return 0;
}

void CChartMainHeadingView::FinishSetUp()
{
    BHIView(GetView()).SetLayout(kLayoutBindMin, kLayoutBindMax, kLayoutBindNone, kLayoutBindNone, nullptr, nullptr,
                                 nullptr, nullptr);
}
