/*
 * Draws a value-axis column and answers where values, labels and the pane button lie in it. The
 * setters store the range, colours and format, refresh the values derived from them where needed
 * and ask for a redraw. Draw then works out the span, base row and scales, and refills the tick
 * rows and labels. ValueToPixel and HitTest read what the last draw left behind, so after a range
 * change their answers are current only once the column has been drawn again.
 */
#include "charts/ui/CChartYAxisView.h"

#include "charts/ChartShading.h"
#include "charts/ChartValueScale.h"
#include "charts/ui/ChartAxisPainter.h"
#include "charts/ui/ChartViewDrawing.h"
#include "ui/BHIView.h"
#include "ui/StCGContext.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr float kYAxisLabelSize = 11.0f;

BPrice LogOf(BPrice value)
{
    return BPrice::Log(value.GetDouble(), 0.0);
}

// Labels need twice the height of a wide sample between them.
float MinimumLabelDistance()
{
    const vexil::TextMetrics sample =
        vexil::GetTextMeasurer().Measure(BCFString("123,456.7890"), vexil::ChartFont(kYAxisLabelSize));
    return 2.0f * sample.imageHeight;
}

} // namespace

CChartYAxisView::CChartYAxisView()
{
    mMajor.allowDuplicates = true;
    mMinor.allowDuplicates = true;
}

void CChartYAxisView::SetUp(BPrice minimum, BPrice maximum, const BRGBAColorRec& background,
                            const CChartDualRGBARec& frame, const CChartDualRGBARec& text, int16_t headingOffset,
                            bool logarithmic, int16_t decimals, int16_t paneCount, bool paneHidden, int32_t axisId)
{
    mMinimum = minimum;
    mMaximum = maximum;
    mBackground = background;
    mFrame = frame;
    mText = text;
    mHeadingOffset = headingOffset;
    mLogarithmic = logarithmic;
    mDecimals = decimals;
    mPaneCount = paneCount;
    mPaneHidden = paneHidden;
    mTag = axisId;
    UpdateLabelFormat();
    SetNeedsDisplay();
}

void CChartYAxisView::SetRange(BPrice minimum, BPrice maximum)
{
    mMinimum = minimum;
    mMaximum = maximum;
    UpdateLabelFormat();
    SetNeedsDisplay();
}

// The format fields are stored first because SetRange recomputes the label format from them.
void CChartYAxisView::SetRangeAndFormat(BPrice minimum, BPrice maximum, bool logarithmic, int16_t decimals)
{
    mLogarithmic = logarithmic;
    mDecimals = decimals;
    SetRange(minimum, maximum);
}

void CChartYAxisView::SetColors(const BRGBAColorRec& background, const CChartDualRGBARec& frame,
                                const CChartDualRGBARec& text)
{
    mBackground = background;
    mFrame = frame;
    mText = text;
    UpdateLabelFormat();
    SetNeedsDisplay();
}

void CChartYAxisView::SetDecimals(int16_t decimals)
{
    mDecimals = decimals;
    UpdateLabelFormat();
    SetNeedsDisplay();
}

// The flag is read only while drawing, so the label format needs no update here, unlike in
// SetDecimals.
void CChartYAxisView::SetDecimalsChosen(bool chosen)
{
    mDecimalsChosen = chosen;
    SetNeedsDisplay();
}

void CChartYAxisView::SetPaneCount(int16_t paneCount)
{
    mPaneCount = paneCount;
    SetNeedsDisplay();
}

void CChartYAxisView::Clear()
{
    mTag = -1;
    SetRange(BPrice(), BPrice());
}

// Must run after a change of text colour, background, range or decimals. The magnitude comes
// before the effective decimals, which are derived from it.
void CChartYAxisView::UpdateLabelFormat()
{
    mResolvedText = mText.GetColorForBackground(mBackground, false);
    mLargestMagnitude = vexil::ChartYAxisLargestMagnitude(mMinimum, mMaximum);
    mEffectiveDecimals = vexil::ChartYAxisEffectiveDecimals(mLargestMagnitude, mDecimals);
}

// The side is not stored but read from the frame: a column starting less than 10 from its parent's
// left edge counts as left.
bool CChartYAxisView::IsLeftSide() const
{
    return GetFrame().origin.x < 10.0f;
}

// Rows grow downwards, so the scaled distance from the minimum is subtracted from the base row.
// With height 224 and heading offset 20, Draw sets span 200 and base 221; for a linear range of
// 100 to 200 the scale is 2, so 100 lands on row 221, 150 on 121 and 200 on 21, one below the
// heading.
float CChartYAxisView::ValueToPixel(BPrice value) const
{
    const BPrice base = BPrice::FromDouble(mBase);
    const BPrice row = mLogarithmic ? base - (LogOf(value) - mLogMinimum) * mLogScale
                                    : base - (value - mMinimum) * mLinearScale;
    return float(row.GetDouble());
}

// The position is filled in even when the answer is false. A right column 60 wide gives x 49.
bool CChartYAxisView::GetPaneButtonPosition(float& x, float& y) const
{
    const HIRect bounds = GetBounds();
    x = IsLeftSide() ? 6.0f : bounds.size.width - 11.0f;
    y = 3.0f;
    return vexil::ChartYAxisShowsPaneButton(mPaneCount, bounds.size.height, float(mHeadingOffset));
}

void CChartYAxisView::DrawContent(CGContextRef context)
{
    StCGContext holder(context);
    Draw(holder, 0);
}

void CChartYAxisView::Draw(StCGContext& context, int32_t flags)
{
    QPainter* painter = context.Get();
    // Emptied before the early return, so that a column too narrow to draw doesn't keep publishing
    // the rows and labels of an earlier draw.
    mMajor.items.clear();
    mMinor.items.clear();
    mLabels.clear();
    const HIRect bounds = GetBounds();
    const float width = bounds.size.width;
    const float height = bounds.size.height;
    if (painter == nullptr || width < 5.0f)
        return;
    // A black-and-white print draws black, for this draw only.
    CChartDualRGBARec frame = mFrame;
    BRGBAColorRec text = mResolvedText;
    if ((flags & vexil::kChartDrawBlackAndWhite) != 0) {
        frame.light = kOpaqueBlack;
        text = kOpaqueBlack;
    }
    const QColor frameColor = vexil::ToChartQColor(frame.GetColorForBackground(mBackground, false));
    const QColor textColor = vexil::ToChartQColor(text);
    const bool left = IsLeftSide();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);

    mSpan = height - float(mHeadingOffset) - 4.0f;
    mBase = height - 3.0f;
    const vexil::ChartYAxisTicks ticks = vexil::ChartYAxisLayoutTicks(mMinimum, mMaximum, mLogarithmic, height,
                                                                      float(mHeadingOffset), MinimumLabelDistance());
    const BPrice range = mMaximum - mMinimum;
    // Only a positive range may be divided by. Otherwise the scales keep their earlier values, and
    // HitTest answers 0 for such a range.
    if (range.Nearest() > 0.0) {
        mLinearScale = BPrice::FromDouble(mSpan) / range;
        mLogMinimum = LogOf(mMinimum);
        mLogScale = BPrice::FromDouble(mSpan) / (LogOf(mMaximum) - mLogMinimum);
    }
    ChartAxisPainter::DrawValueAxisTicks(*painter, ticks, int(width), int(height), float(mHeadingOffset), left,
                                         frameColor);
    mMajor.items = ticks.majorRows;
    mMinor.items = ticks.minorRows;

    const ATSUStyle font = vexil::ChartFont(kYAxisLabelSize);
    painter->setPen(textColor);
    const int16_t decimals =
        vexil::ChartYAxisLabelDecimals(ticks.step, mLargestMagnitude, mEffectiveDecimals, mDecimalsChosen);
    for (size_t i = 0; i < ticks.labelValues.size(); ++i) {
        // Label values and major rows are matched by index, so there must be a row for each label
        // value. The rows are relative to the plot area; adding the heading offset turns them into
        // view coordinates.
        const float y = ticks.majorRows[i] + float(mHeadingOffset);
        const BCFString text = vexil::ChartYAxisLabelText(ticks.labelValues[i], mLargestMagnitude, decimals);
        const BTextLayout label(text, font);
        // A label whose lower half would reach the base row is left out, though its tick stays.
        // With base 221 and a text height of 14, a label at row 213 ends at 220 and is written,
        // while one at 214 ends at 221 and is not.
        if (y + float(label.GetImageHeight()) * 0.5f < mBase) {
            // Text starts or ends 5 from the edge that faces the plot: the right edge of a left
            // column, the left edge of a right one.
            label.Draw(painter, int16_t(left ? width - 5.0f : 5.0f), int16_t(y), left ? -1 : 0, 999);
            mLabels.push_back(DrawnLabel{text, float(int16_t(y))});
        }
    }

    float bx = 0;
    float by = 0;
    // The button is a control for the screen, so prints leave it out.
    if (GetPaneButtonPosition(bx, by) && (flags & vexil::kChartDrawPrint) == 0) {
        const int32_t x = int32_t(bx);
        const int32_t y = int32_t(by);
        // Three rows, each shorter by one at both ends, form a triangle pointing down.
        vexil::FillChartSegment(*painter, x, y, x + 5, y, textColor);
        vexil::FillChartSegment(*painter, x + 1, y + 1, x + 4, y + 1, textColor);
        vexil::FillChartSegment(*painter, x + 2, y + 2, x + 3, y + 2, textColor);
        if (mPaneHidden) {
            QColor faint = textColor;
            faint.setAlphaF(0.5f);
            painter->setPen(faint);
            painter->setBrush(Qt::NoBrush);
            // The half-transparent outline around the triangle marks a hidden pane; for a button
            // at (49, 3) it starts at (45, 1).
            painter->drawRect(x - 4, y - 2, 12, 6);
        }
    }
    // Painted last so that the translucent highlight covers ticks and labels too. Part 2, the
    // button, gets no highlight here.
    if (GetHilitedPart() == 1)
        painter->fillRect(QRectF(0, 0, width, height),
                          vexil::ToChartQColor(BRGBAColorRec::InverseTranslucent(mBackground)));
    painter->restore();
}

void CChartYAxisView::FinishSetUp()
{
    if (!IsLeftSide())
        BHIView(GetView()).SetLayout(kLayoutBindMax, kLayoutBindNone, kLayoutBindMin, kLayoutBindMax, nullptr, nullptr,
                                     nullptr, nullptr);
}

OSStatus CChartYAxisView::SetCursor(BCarbonEvent, Point point, uint32_t)
{
    if (GetView() != nullptr)
        GetView()->setCursor(HitTest(HIPoint{float(point.h), float(point.v)}) == 2 ? Qt::ArrowCursor
                                                                                   : Qt::PointingHandCursor);
    return 0;
}

ControlPartCode CChartYAxisView::HitTest(HIPoint point)
{
    const HIRect bounds = GetBounds();
    if (point.x < 0 || point.y < 0 || point.x >= bounds.size.width || point.y >= bounds.size.height)
        return 0;
    // The span is 0 until the first full draw, so nothing can be hit before then.
    if (!((mMaximum - mMinimum).Nearest() > 0.0) || mSpan <= 3.0f || mTag <= 0)
        return 0;
    float bx = 0;
    float by = 0;
    // The button's hit area is larger than its triangle: for x 49 it runs from 41 up to 69, cut
    // off by the column's own width, and covers the top 15 rows.
    if (GetPaneButtonPosition(bx, by) && point.x >= bx - 8.0f && point.x < bx + 20.0f && point.y < 15.0f)
        return 2;
    return 1;
}
