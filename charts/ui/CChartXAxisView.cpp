/*
 * Draws a chart's time axis: frame rules, ticks, short grid marks, and either month and year
 * labels in rows or month-and-day dates. SetUp stores what a draw needs and derives the label
 * density from the bar spacing, the periodicity and text widths that are measured once. Each draw
 * empties the position lists and, if the visible range is valid, refills them from
 * ComputeChartXAxisPositions before walking the bars from left to right. The lists therefore
 * describe the latest draw, not the latest SetUp. Labels already placed in a draw decide whether
 * later ones on the same row still fit.
 */
#include "charts/ui/CChartXAxisView.h"

#include "charts/ChartShading.h"
#include "charts/ui/ChartViewDrawing.h"
#include "foundation/BDate.h"
#include "foundation/BDatePrefs.h"
#include "ui/BHIView.h"
#include "ui/StCGContext.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

// The three colours of one draw, already resolved against the background, so the drawing helpers
// need not know about black-and-white output.
struct CChartXAxisView::Colors
{
    QColor frame;
    QColor text;
    QColor grid;
};

namespace {

constexpr float kXAxisLabelSize = 11.0f;

BDate DateOf(const CQuoteLineSeries& series, int32_t index)
{
    return BDate(series[index].date);
}

} // namespace

CChartXAxisView::CChartXAxisView()
{
    mWeeks.allowDuplicates = true;
    mMonths.allowDuplicates = true;
    mQuarters.allowDuplicates = true;
    mYears.allowDuplicates = true;
}

// Measures the month names and initials once; the flag makes later calls free, so every user of
// mMetrics can call this first. The sample "45" stands for any two-digit year. With a text height
// of 13.4, row2 becomes 13 + 4 = 17, which leaves the month row between the rules at 3 and 17.
void CChartXAxisView::InitLabelMetrics()
{
    if (mMetricsReady)
        return;
    const vexil::TextMeasurer& measurer = vexil::GetTextMeasurer();
    const ATSUStyle font = vexil::ChartFont(kXAxisLabelSize);
    for (int16_t month = 1; month <= 12; ++month) {
        BCFString name = BDate::GetMonthName(month, false);
        BCFString initial = name.Left(1);
        mMetrics.widestName = std::max(mMetrics.widestName, measurer.Measure(name, font).width);
        mMetrics.widestInitial = std::max(mMetrics.widestInitial, measurer.Measure(initial, font).width);
        mMetrics.names[size_t(month - 1)] = name;
        mMetrics.initials[size_t(month - 1)] = initial;
    }
    mMetrics.yearWidth = measurer.Measure(BCFString("45"), font).width;
    const vexil::TextMetrics january = measurer.Measure(mMetrics.names[0], font);
    mMetrics.textHeight = january.ascent + january.descent;
    mMetrics.row1 = 3;
    mMetrics.row2 = int16_t(int32_t(mMetrics.textHeight) + 4);
    mMetricsReady = true;
}

const CChartXAxisView::LabelMetrics& CChartXAxisView::GetLabelMetrics()
{
    InitLabelMetrics();
    return mMetrics;
}

// Must run before a draw can show any bars. xPositions may be null; otherwise the pointer itself
// is kept and each draw rewrites the caller's vector, so that vector has to live until another
// SetUp replaces it. The fields are set before ChooseLabelDensity, which reads the spacing and
// periodicity from them.
void CChartXAxisView::SetUp(const BRGBAColorRec& background, const CChartDualRGBARec& frame,
                            const CChartDualRGBARec& text, const CChartDualRGBARec& grid, int16_t barSpacing,
                            int16_t periodicity, int16_t labelFormat, bool pointAndFigure, int16_t margin,
                            int32_t firstVisible, int32_t lastVisible, int16_t gridChoice, int16_t savedBarSpacing,
                            BVector<float>* xPositions, const CQuoteLineSeries& series)
{
    mBackground = background;
    mFrame = frame;
    mText = text;
    mGrid = grid;
    mBarSpacing = barSpacing;
    mPeriodicity = periodicity;
    mLabelFormat = labelFormat;
    mPointAndFigure = pointAndFigure;
    mMargin = margin;
    mFirstVisible = firstVisible;
    mLastVisible = lastVisible;
    mGridChoice = gridChoice;
    mSavedBarSpacing = savedBarSpacing;
    mXPositions = xPositions;
    mSeries = series;
    InitLabelMetrics();
    ChooseLabelDensity();
    SetNeedsDisplay();
}

void CChartXAxisView::SetLabelFormat(int16_t labelFormat)
{
    mLabelFormat = labelFormat;
    ChooseLabelDensity();
    SetNeedsDisplay();
}

void CChartXAxisView::SetGridChoice(int16_t gridChoice, int16_t savedBarSpacing)
{
    mGridChoice = gridChoice;
    mSavedBarSpacing = savedBarSpacing;
    ChooseLabelDensity();
    SetNeedsDisplay();
}

// Spacing and text widths stay as they are, so the label density is kept and a repaint is enough.
void CChartXAxisView::SetColors(const BRGBAColorRec& background, const CChartDualRGBARec& frame,
                                const CChartDualRGBARec& text, const CChartDualRGBARec& grid)
{
    mBackground = background;
    mFrame = frame;
    mText = text;
    mGrid = grid;
    SetNeedsDisplay();
}

int16_t CChartXAxisView::GetPreferredHeight()
{
    InitLabelMetrics();
    // Adding 0.5 before rounding makes room for the whole text: 13.4 becomes 13.9 and then 14, and
    // an exact 13 also becomes 14. Two such rows and 2 extra pixels give 30.
    const double r = std::round(double(mMetrics.textHeight) + 0.5);
    return int16_t(2.0 * r + 2.0);
}

void CChartXAxisView::ChooseLabelDensity()
{
    InitLabelMetrics();
    mDensity = vexil::ChooseChartXAxisLabelDensity(mBarSpacing, mPeriodicity, mMetrics.widestName,
                                                   mMetrics.widestInitial, mMetrics.yearWidth);
}

void CChartXAxisView::DrawContent(CGContextRef context)
{
    StCGContext holder(context);
    Draw(holder, 0);
}

void CChartXAxisView::FinishSetUp()
{
    BHIView(GetView()).SetLayout(kLayoutBindMin, kLayoutBindMax, kLayoutBindNone, kLayoutBindMax, nullptr, nullptr,
                                 nullptr, nullptr);
}

OSStatus CChartXAxisView::SetCursor(BCarbonEvent, Point, uint32_t)
{
    if (GetView() != nullptr)
        GetView()->setCursor(Qt::PointingHandCursor);
    return 0;
}

// The whole view is one part, number 1, the number Draw tests for its highlight. The right and
// bottom edges are outside: in a view 200 wide, x 199 hits and 200 does not.
ControlPartCode CChartXAxisView::HitTest(HIPoint point)
{
    const HIRect bounds = GetBounds();
    return point.x >= 0 && point.y >= 0 && point.x < bounds.size.width && point.y < bounds.size.height ? 1 : 0;
}

void CChartXAxisView::Draw(StCGContext& context, int32_t flags)
{
    QPainter* painter = context.Get();
    if (painter == nullptr)
        return;
    // A black-and-white print draws rules and labels black and the grid in its grey,
    // for this draw only.
    CChartDualRGBARec frame = mFrame;
    CChartDualRGBARec text = mText;
    CChartDualRGBARec grid = mGrid;
    if ((flags & vexil::kChartDrawBlackAndWhite) != 0) {
        frame.light = kOpaqueBlack;
        text.light = kOpaqueBlack;
        grid.light = BRGBAColorRec::Gray(grid.light);
    }
    const Colors colors{vexil::ToChartQColor(frame.GetColorForBackground(mBackground, false)),
                        vexil::ToChartQColor(text.GetColorForBackground(mBackground, false)),
                        vexil::ToChartQColor(grid.GetColorForBackground(mBackground, false))};
    // Emptied before the range is checked, so a draw without valid bars leaves no positions from
    // an earlier one, neither here nor in the caller's vector.
    if (mXPositions != nullptr)
        mXPositions->items.clear();
    mWeeks.items.clear();
    mMonths.items.clear();
    mQuarters.items.clear();
    mYears.items.clear();
    InitLabelMetrics();
    const HIRect bounds = GetBounds();
    const float width = bounds.size.width;
    const float height = bounds.size.height;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    DrawFrame(context, colors, width, height);
    // DrawTicksAndLabels indexes the series without further checks and relies on this test. An
    // empty series fails it too, as no index from 0 up is below a count of 0; the frame alone is
    // drawn then.
    if (mFirstVisible >= 0 && mFirstVisible <= mLastVisible && mLastVisible < mSeries.GetCount()) {
        DrawTicksAndLabels(context, colors, width, height);
        // Painted last, so the translucent highlight lies over ticks and labels. It starts at y 3,
        // on the first rule, and leaves the grid marks above it untouched.
        if (GetHilitedPart() == 1)
            painter->fillRect(QRectF(0, 3, width, height - 3),
                              vexil::ToChartQColor(BRGBAColorRec::InverseTranslucent(mBackground)));
    }
    painter->restore();
}

void CChartXAxisView::DrawFrame(StCGContext& context, const Colors& colors, float width, float height)
{
    QPainter& painter = *context.Get();
    const int32_t w = int32_t(width);
    const int32_t h = int32_t(height);
    vexil::FillChartSegment(painter, 0, mMetrics.row1, w, mMetrics.row1, colors.frame);
    if (mLabelFormat == 2 && !mPointAndFigure)
        vexil::FillChartSegment(painter, 0, mMetrics.row2, w, mMetrics.row2, colors.frame);
    const HIRect frame = GetFrame();
    // A side rule is drawn only where the axis stops more than 5 pixels short of its parent's
    // edge. In a parent 800 wide, an axis ending at 790 gets the right-hand rule and one ending at
    // 796 does not.
    if (frame.origin.x > 5)
        vexil::FillChartSegment(painter, 0, 0, 0, h, colors.frame);
    const QWidget* parent = GetSuperview();
    if (parent != nullptr && frame.origin.x + frame.size.width < float(parent->width()) - 5)
        vexil::FillChartSegment(painter, w - 1, 0, w - 1, h, colors.frame);
}

void CChartXAxisView::DrawTicksAndLabels(StCGContext& context, const Colors& colors, float width, float height)
{
    QPainter& painter = *context.Get();
    const vexil::ChartXAxisPositions positions =
        vexil::ComputeChartXAxisPositions(mSeries, mFirstVisible, mLastVisible, mMargin, mBarSpacing, mPeriodicity);
    if (mXPositions != nullptr)
        mXPositions->items = positions.bars;
    mWeeks.items = positions.weeks;
    mMonths.items = positions.months;
    mQuarters.items = positions.quarters;
    mYears.items = positions.years;

    // At least 1, because the label estimates below divide by it.
    const int32_t s = std::max<int32_t>(1, mBarSpacing);
    const int32_t m = mMargin;
    const int32_t h = int32_t(int16_t(height));
    const int32_t right = int32_t(width - float(m));
    const int16_t row1 = mMetrics.row1;
    const int16_t row2 = mMetrics.row2;
    const float th = mMetrics.textHeight;
    const bool monthLabels = mDensity.monthForm != 0;
    const float widest = mDensity.monthForm == 1 ? mMetrics.widestInitial
                         : mDensity.monthForm == 3 ? mMetrics.widestName
                                                   : 0.0f;
    // The two label styles exclude each other: point and figure forces dates whatever the format,
    // and otherwise format 2 gives rows and format 1 dates.
    const bool twoRows = mLabelFormat == 2 && !mPointAndFigure;
    const bool dateLabels = mLabelFormat == 1 || mPointAndFigure;
    // Years use the bottom row when months take the upper one, and move up under the first rule
    // otherwise. With a height of 30 and text of 13.4, that is 17 with months and 6 without.
    const int32_t yearRow = monthLabels ? int32_t(float(h) - th + 1.0f) : row1 + 3;
    const int32_t lastLine = mSeries.GetCount() - 1;
    const ATSUStyle font = vexil::ChartFont(kXAxisLabelSize);

    auto tick = [&](int32_t x, int32_t y1, int32_t y2) {
        vexil::FillChartSegment(painter, x, y1, x, y2, colors.frame);
    };
    // Grid marks end at y 2 at the latest, just above the rule at 3.
    auto gridMark = [&](int32_t x) {
        const int32_t bottom = s == 1 && mPeriodicity == vexil::kChartDaily ? 1 : 2;
        vexil::FillChartSegment(painter, x, 0, x, bottom, colors.grid);
    };
    const vexil::TextMeasurer& measurer = vexil::GetTextMeasurer();
    mLabels.clear();
    // A label that would run into the one before it on its row is left out: monthly
    // bars shown daily start a month at every bar.
    auto place = [&](const BCFString& label, int32_t x, int32_t row) {
        const int32_t labelWidth = int32_t(std::ceil(measurer.Measure(label, font).width));
        // Only the newest label on the same row is compared, which is enough because labels are
        // placed from left to right. If it ends at 60, the next may start at 62 but not at 61. The
        // row is the y passed in, so callers sharing a row must pass the same number.
        for (auto it = mLabels.rbegin(); it != mLabels.rend(); ++it)
            if (it->row == row) {
                if (x < it->right + 2)
                    return false;
                break;
            }
        mLabels.push_back(DrawnLabel{label, x, x + labelWidth, row});
        return true;
    };
    auto insideLastLabel = [&](int32_t x, int32_t row) {
        for (auto it = mLabels.rbegin(); it != mLabels.rend(); ++it)
            if (it->row == row)
                return x >= it->left && x <= it->right;
        return false;
    };
    auto drawText = [&](const BCFString& label, int32_t x, int32_t y) {
        if (!place(label, x, y))
            return;
        painter.setPen(colors.text);
        BTextLayout(label, font).Draw(&painter, int16_t(x), int16_t(y), 0, 0);
    };
    auto drawMonthLabel = [&](int16_t month, int32_t x) {
        const auto& labels = mDensity.monthForm == 1 ? mMetrics.initials : mMetrics.names;
        const BCFString& label = labels[size_t(std::clamp<int16_t>(month, 1, 12) - 1)];
        if (!place(label, x, row2 - 1))
            return;
        // Set on a baseline that keeps the descenders ("g", "y") clear of the line
        // below the row.
        painter.setPen(colors.text);
        BTextLayout(label, font).Draw(&painter, int16_t(x), int16_t(row2 - 1), 0, -1);
    };

    const BDate firstDate = DateOf(mSeries, mFirstVisible);
    // The year running at the left edge gets a label only if the bar about where that label would
    // end is still in the same year; otherwise it would crowd the next year's label. With a year
    // width of 12 and a spacing of 5, the bar looked at lies about 22 / 5 - 1 = 3.4 bars ahead.
    if (twoRows && mPeriodicity != vexil::kChartYearly) {
        const float estimate = float(mFirstVisible) + (mMetrics.yearWidth + 10.0f) / float(s) - 1.0f;
        const int32_t k = std::clamp(vexil::SaturatingPixel(double(estimate)), 0, lastLine);
        if (DateOf(mSeries, k).GetYear() == firstDate.GetYear())
            drawText(firstDate.GetTwoDigitYear(), m - s / 2 + 1, yearRow);
    }
    if (twoRows && monthLabels) {
        // The same look ahead for the month: a widest label of 20 and a spacing of 5 give 29 / 5 -
        // 1 = 4 bars in whole numbers. The clamp keeps a short series from being read past its
        // end.
        const int32_t k = std::clamp(mFirstVisible + (int32_t(widest) + 9) / s - 1, 0, lastLine);
        if (DateOf(mSeries, k).GetMonth() == firstDate.GetMonth())
            drawMonthLabel(firstDate.GetMonth(), m - s / 2 + 1);
    }

    const BDatePrefs& prefs = BDatePrefs::Get();
    // Starts true so that the first date label shows its year, and is set again at each start of a
    // year.
    bool yearLabelPending = true;
    // Declared outside the loop because the week mark after it needs the last bar's position.
    int32_t x = m;
    for (int32_t bar = mFirstVisible; bar <= mLastVisible; ++bar) {
        const int32_t j = bar - mFirstVisible + 1;
        x = m + (j - 1) * s;
        const uint8_t events = positions.events[size_t(j - 1)];
        const BDate date = DateOf(mSeries, bar);
        if (mDensity.barTicks)
            tick(x, 2, 3);
        if ((events & vexil::kChartBarEndsWeekBefore) != 0) {
            // The event is reported by the bar after the week's end, so its marks go one bar back.
            const int32_t p = x - s;
            if (mGridChoice == 3)
                gridMark(p);
            if (mDensity.weekMarks)
                tick(p, mDensity.barTicks ? 0 : 1, 3);
        }
        // Halfway between the previous bar and this one: x 100 with a spacing of 5 gives 97. With
        // a spacing of 1 it falls on the previous bar, at 99.
        const int32_t boundary = x - s + s / 2;
        if ((events & vexil::kChartBarStartsMonth) != 0) {
            const int16_t month = date.GetMonth();
            // Choice 5 marks quarters: the remainder is 1 for months 1, 4, 7 and 10.
            if (mGridChoice == 4 || (mGridChoice == 5 && month % 3 == 1))
                gridMark(boundary);
            if (twoRows && monthLabels) {
                // No separator through the month name before it.
                if (mDensity.monthStep == 1 && !insideLastLabel(boundary, row2 - 1))
                    tick(boundary, row1, row2);
                // A step of 3 labels months 3, 6, 9 and 12. Step 1 puts the name just after the
                // separator; larger steps put it around the bar and give it a small tick instead.
                // The step must not be 0 while month labels are on, as it divides here.
                if (month % mDensity.monthStep == 0 && float(x) + widest < float(right)) {
                    if (mDensity.monthStep == 1)
                        drawMonthLabel(month, boundary + 3);
                    else {
                        drawMonthLabel(month, int32_t(float(x) - mMetrics.widestInitial * 0.5f));
                        tick(x, row1, row1 + 1);
                    }
                }
            }
        }
        if ((events & vexil::kChartBarStartsYear) != 0) {
            if (mGridChoice == 6)
                gridMark(boundary);
            yearLabelPending = true;
            if (twoRows) {
                if (mDensity.yearStep == 1)
                    tick(boundary, monthLabels ? row2 : row1, monthLabels ? h : row2);
                if (date.GetYear() % mDensity.yearStep == 0 && float(right) > mMetrics.yearWidth + float(x)) {
                    if (mDensity.yearStep == 1)
                        drawText(date.GetTwoDigitYear(), boundary + 3, yearRow);
                    else {
                        drawText(date.GetTwoDigitYear(), int32_t(float(x) - mMetrics.widestInitial * 0.5f), yearRow);
                        tick(x, row1, row1 + 1);
                    }
                }
            }
        }
        if (dateLabels && vexil::ChartXAxisIsDateLabelBar(j, mBarSpacing)) {
            tick(x, row1, row1 + 2);
            const BCFString label = date.FormatMonthDay(true, prefs.intlDateOrdering, prefs.separator);
            const int32_t t = int32_t(int16_t(measurer.Measure(label, font).width)) / 2;
            // The date is centred on its bar and dropped if either half would cross a margin: with
            // a left margin of 10 and a half width of 15, x must be above 25.
            if (x + t < right && x - t > m) {
                drawText(label, x - t, row1 + 3);
                if (yearLabelPending) {
                    const BCFString year = BCFString::FromInteger(date.GetYear());
                    const int32_t t2 = int32_t(int16_t(measurer.Measure(year, font).width)) / 2;
                    if (x + t2 < right)
                        drawText(year, x - t2, int32_t(float(row1) + 1.0f + th));
                }
                // Cleared by the first date that passes the margin test, even if its year was too
                // wide to be drawn.
                yearLabelPending = false;
            }
        }
    }
    // No bar follows the last one to report the end of its week, so its own weekday is tested and
    // the marks go at x itself.
    if (DateOf(mSeries, mLastVisible).GetDayOfWeek() == 6) {
        if (mGridChoice == 3)
            gridMark(x);
        if (mDensity.weekMarks)
            tick(x, mDensity.barTicks ? 0 : 1, 3);
    }
}
