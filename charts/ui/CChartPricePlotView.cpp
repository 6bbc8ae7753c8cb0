/*
 * Draws and hit-tests a price series as bars, candles, point-and-figure columns or, through
 * CChartLinePlotView, a line of closes. GetStyle reads the form from the spec, and Draw, HitTest,
 * IsPlotShown and GetScaleGroup branch on it. The drawing methods here wrap their work in a
 * selection look that adjusts the colours, and turn prices into rows with ScaleFor. Bars and
 * candles are collected as rectangles by colour; candles are kept between draws while
 * KeptShapesFit allows it, bars are collected anew. Draw tests IsNothingToDraw first, and the
 * drawing methods rely on that for an axis and at least one line.
 */
#include "charts/ui/CChartPricePlotView.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ChartValueScale.h"
#include "charts/ChartXAxisLayout.h"
#include "charts/ChartShading.h"
#include "charts/PriceBarGeometry.h"
#include "charts/ui/ChartPlotPainter.h"
#include "charts/ui/ChartViewDrawing.h"
#include "indicators/CandlestickPatterns.h"
#include "ui/StCGContext.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Condition codes of the bars' secondary colour that mark positions.
constexpr int32_t kPositionMarksInOpenInterest = 9990;
constexpr int32_t kPositionMarksInOpen = 9991;
constexpr int32_t kPositionMarksInVolume = 9992;

// Kept shapes of candles are told apart from those of the close line.
constexpr uint64_t kCandleShapes = 4;

// Rounds to the nearest row, so that bodies, ticks and wicks worked out from the same price land
// on the same pixel.
int32_t Row(double pixel)
{
    return vexil::SaturatingPixel(std::round(pixel));
}

} // namespace

// A parameter the spec doesn't carry reads as 0, so a short list is as good as one filled with
// zeros.
int32_t CChartPricePlotView::CalcLong(size_t index) const
{
    const auto& longs = mSpec.calcParams.longs.items;
    return index < longs.size() ? longs[index] : 0;
}

// A flag the spec doesn't carry reads as off.
bool CChartPricePlotView::DisplayFlag(size_t index) const
{
    const auto& flags = mSpec.displayParams.flags.items;
    return index < flags.size() && flags[index] != 0;
}

// Returns a reference into the spec, good until its colours change, or to one static default pair
// when the index is past the end.
const CChartDualRGBARec& CChartPricePlotView::Colour(size_t index) const
{
    static const CChartDualRGBARec black;
    const auto& colors = mSpec.colors.items;
    return index < colors.size() ? colors[index] : black;
}

// Style 0, which a missing parameter also gives, means bars.
int32_t CChartPricePlotView::GetStyle() const
{
    const int32_t style = CalcLong(0);
    return style != 0 ? style : CPricePlotIndicatorSpec::kBars;
}

// Bars can be put in another scale group by the first display parameter; the other styles stay in
// the price group.
int32_t CChartPricePlotView::GetScaleGroup() const
{
    if (GetStyle() != CPricePlotIndicatorSpec::kBars)
        return vexil::kScaleGroupPrice;
    const auto& longs = mSpec.displayParams.longs.items;
    return longs.empty() ? vexil::kScaleGroupPrice : longs[0];
}

// IsNothingToDraw asks this, so a hidden plot is neither drawn nor found by FindBarsNear. A bar
// plot whose spec has fewer than three display flags counts as hidden.
bool CChartPricePlotView::IsPlotShown() const
{
    switch (GetStyle()) {
    case CPricePlotIndicatorSpec::kCloses:
        return mPlotLines.shown != 0;
    case CPricePlotIndicatorSpec::kBars:
        return DisplayFlag(2);
    default:
        return true;
    }
}

// The line settings are taken from the new spec at once, as IsPlotShown reads them for the closes
// style. Invalidate also makes kept candles unfit; their rectangles were collected under the old
// colours.
void CChartPricePlotView::SetPricePlotSpec(const CPricePlotIndicatorSpec& spec)
{
    mSpec = spec;
    mPlotLines = spec.GetDefaultHorzLines();
    Invalidate(0);
}

void CChartPricePlotView::Draw(StCGContext& context, int32_t flags)
{
    if (context.Get() == nullptr || IsNothingToDraw())
        return;
    switch (GetStyle()) {
    case CPricePlotIndicatorSpec::kCloses:
        CChartLinePlotView::Draw(context, flags);
        break;
    case CPricePlotIndicatorSpec::kCandles:
        DrawCandles(context, flags);
        break;
    case CPricePlotIndicatorSpec::kPointAndFigure:
        DrawPointAndFigure(context, flags);
        break;
    default:
        DrawBars(context, flags);
        break;
    }
}

void CChartPricePlotView::DrawBars(StCGContext& context, int32_t flags)
{
    const float height = GetBounds().size.height;
    const vexil::PriceBarSizes sizes = vexil::PriceBarSizesForSpacing(mBarSpacing);
    const bool blackAndWhite = (flags & vexil::kChartDrawBlackAndWhite) != 0;
    const bool selected = IsSelected();
    StCGContextState state(context.Get());
    context.Get()->setRenderHint(QPainter::Antialiasing, false);
    vexil::ChartSelectionLook look(context, mBackground, selected, 0.65f, SelectionLayer(), flags);
    if (!look.Begin())
        return;
    // The painter is fetched after Begin and its hint set again, so nothing below depends on Begin
    // leaving the context's painter as it was.
    QPainter& p = *context.Get();
    p.setRenderHint(QPainter::Antialiasing, false);
    auto color = [&](size_t index) {
        return vexil::ToChartQColor(look.Apply(vexil::ChartColor(Colour(index), mBackground, flags)));
    };
    const QColor barColor = color(0);
    const QColor secondaryColor = color(1);
    const QColor tickColor = color(2);
    // Black and white drops the condition, and with it the secondary colour of conditions and the
    // hiding of unmarked bars.
    const int32_t condition = blackAndWhite ? 0 : CalcLong(2);
    // Every code from 9990 up counts as position marks. 9991 reads the marks from the open and
    // 9992 from the volume; the others read the open interest.
    const bool positionMarks = condition >= kPositionMarksInOpenInterest;
    const vexil::ValueScale axis = ScaleFor(height);
    const BPrice scale = axis.Scale();
    auto row = [&](BPrice value) { return Row(axis.ToPixel(value, scale).GetDouble()); };

    // Bars made of closes alone are at most a single row high, so a smooth line joins them. The
    // negative field makes the line gap at zero values. Antialiasing goes off again for the
    // rectangles that follow.
    if (IsCloseOnlySeries()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(barColor, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        StrokeFieldLine(context, -16, height, scale, 0);
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    // The colour of a bar; nullopt hides it.
    auto colorOf = [&](const CQuoteLineRec& line) -> std::optional<QColor> {
        if (positionMarks) {
            const BPrice mark = condition == kPositionMarksInOpen     ? line.open
                                : condition == kPositionMarksInVolume ? line.volume
                                                                      : line.openInterest;
            // A mark of -100000 selects the secondary colour and a mark of 0 hides the bar. A
            // selected plot shows the unmarked bars as well.
            if (mark.Nearest() == -100000.0)
                return secondaryColor;
            if (mark.Nearest() == 0.0 && !selected)
                return std::nullopt;
            return barColor;
        }
        if (condition > 0 && line.openInterest.Nearest() != 0.0)
            return secondaryColor;
        return barColor;
    };
    // Bars lie side by side and so do their ticks: drawn colour after colour, bar
    // bodies first, then the ticks over them.
    const std::span<const float> positions = Positions();
    ChartRectBatch<QRect>& bodies = mRectBatches[0];
    for (size_t i = 0; i < positions.size(); ++i) {
        const CQuoteLineRec* priced = PricedLine(i);
        if (priced == nullptr)
            continue;
        const CQuoteLineRec& line = *priced;
        const std::optional<QColor> c = colorOf(line);
        if (!c)
            continue;
        // The body is centred on the bar's position: at position 50 and width 3 it covers columns
        // 49 to 51.
        const int32_t left = int32_t(positions[i]) - sizes.width / 2;
        const int32_t top = row(line.high);
        // The row of the low is included: a high at row 100 and a low at row 120 give 21 rows, and
        // equal prices still give one.
        bodies.Add(*c, QRect(left, top, sizes.width, row(line.low) + 1 - top));
    }
    bodies.Fill(p);
    // The batch is a member and outlives this draw; rectangles left in it would be painted again
    // next time.
    bodies.Clear();
    // With position marks the ticks appear only on a selected plot, in step with the unmarked bars
    // that colorOf then shows.
    if (!positionMarks || selected) {
        ChartRectBatch<QRect>& ticks = mRectBatches[1];
        const bool useTickColor = DisplayFlag(0);
        for (size_t i = 0; i < positions.size(); ++i) {
            const CQuoteLineRec* priced = PricedLine(i);
            if (priced == nullptr)
                continue;
            const CQuoteLineRec& line = *priced;
            const QColor c = useTickColor ? tickColor
                             : condition != 0 && line.openInterest.Nearest() != 0.0 ? secondaryColor
                                                                                     : barColor;
            const int32_t left = int32_t(positions[i]) - sizes.width / 2;
            const int32_t top = row(line.high);
            // The close tick starts at the body's right edge, centred on the close but kept from
            // rising above the high. With a thickness of 3 and both high and close at row 100 it
            // would start at 99 and is moved to 100.
            if (line.close.Nearest() != 0.0)
                ticks.Add(c, QRect(left + sizes.width, std::max(top, row(line.close) - sizes.tickThickness / 2),
                                   sizes.tickLength, sizes.tickThickness));
            // The open tick ends at the body's left edge. It needs the second display flag and an
            // open that isn't 0, which counts as missing.
            if (DisplayFlag(1) && line.open.Nearest() != 0.0)
                ticks.Add(c, QRect(left - sizes.tickLength, std::max(top, row(line.open) - sizes.tickThickness / 2),
                                   sizes.tickLength, sizes.tickThickness));
        }
        ticks.Fill(p);
        ticks.Clear();
    }
    look.End();
}

void CChartPricePlotView::DrawCandles(StCGContext& context, int32_t flags)
{
    const float height = GetBounds().size.height;
    const bool blackAndWhite = (flags & vexil::kChartDrawBlackAndWhite) != 0;
    // Half is rounded down: a body 5 wide reaches 2 columns to the left of the wick and 2 to the
    // right.
    const int32_t body = vexil::CandleBodyWidth(mBarSpacing);
    const int32_t half = body / 2;
    StCGContextState state(context.Get());
    context.Get()->setRenderHint(QPainter::Antialiasing, false);
    vexil::ChartSelectionLook look(context, mBackground, IsSelected(), 0.65f, SelectionLayer(), flags);
    if (!look.Begin())
        return;
    QPainter& p = *context.Get();
    p.setRenderHint(QPainter::Antialiasing, false);
    auto pick = [&](size_t index) { return Colour(index).GetColorForBackground(mBackground, false); };
    BRGBAColorRec up = pick(3);
    BRGBAColorRec down = pick(4);
    BRGBAColorRec wick = pick(5);
    BRGBAColorRec pattern = pick(6);
    const BRGBAColorRec outline = BRGBAColorRec::Inverse(mBackground);
    // Hollowness is judged on the plain colours, before the selection look changes them below.
    bool upHollow = vexil::CandleIsHollow(up, mBackground);
    bool downHollow = vexil::CandleIsHollow(down, mBackground);
    // In black and white, rising candles are white with an outline and falling ones solid black,
    // so the two stay distinct without colour.
    if (blackAndWhite) {
        up = BRGBAColorRec{1, 1, 1, 1};
        down = wick = pattern = kOpaqueBlack;
        upHollow = true;
        downHollow = false;
    }
    up = look.Apply(up);
    down = look.Apply(down);
    wick = look.Apply(wick);
    pattern = look.Apply(pattern);
    const vexil::ValueScale axis = ScaleFor(height);
    const BPrice scale = axis.Scale();
    auto row = [&](BPrice value) { return Row(axis.ToPixel(value, scale).GetDouble()); };

    if (IsCloseOnlySeries()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(vexil::ToChartQColor(up), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        StrokeFieldLine(context, -16, height, scale, 0);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    const std::span<const float> positions = Positions();
    const bool wickColour = DisplayFlag(3);
    // A candle's wick, body and outline stay inside its own columns, so the wicks of
    // all candles, then their bodies, then the outlines give the pixels of drawing
    // candle after candle, with one call per colour.
    const QColor wickQColor = vexil::ToChartQColor(wick);
    const QColor upQColor = vexil::ToChartQColor(up);
    const QColor downQColor = vexil::ToChartQColor(down);
    const QColor outlineQColor = vexil::ToChartQColor(outline);
    ChartRectBatch<QRect>& wicks = mCandleRects[0];
    ChartRectBatch<QRect>& bodies = mCandleRects[1];
    ChartRectBatch<QRect>& outlines = mCandleRects[2];
    // A redraw from the same bars, scale and look draws the candles worked out last time.
    const uint64_t drawState = uint64_t(uint32_t(flags)) << 8 | kCandleShapes | (IsSelected() ? 2u : 0u) |
                               (ChartPlotPainter::MovesByWholePixels(p) ? 1u : 0u);
    // On false the inputs have already been noted as those of new shapes, so the batches must be
    // emptied and the loop below must fill them completely. Unlike the bars' batches, these aren't
    // cleared after painting.
    const bool kept = KeptShapesFit(drawState);
    if (!kept)
        for (ChartRectBatch<QRect>& batch : mCandleRects)
            batch.Clear();
    for (size_t i = 0; i < positions.size() && !kept; ++i) {
        const CQuoteLineRec* priced = PricedLine(i);
        if (priced == nullptr)
            continue;
        const CQuoteLineRec& line = *priced;
        const int32_t bar = mFirstVisible + int32_t(i);
        // A bar without an open opens at the close before it, which may lie just left of the
        // visible bars; KeptShapesFit compares that line too.
        const BPrice open = line.open.Nearest() == 0.0 && bar > 0 ? mData.series[bar - 1].close : line.open;
        const bool isDown = line.close < line.open;
        const QColor& candle = isDown ? downQColor : upQColor;
        const int32_t x = int32_t(positions[i]);
        const int32_t top = row(line.high);
        wicks.Add(wickColour ? wickQColor : candle, QRect(x, top, 1, row(line.low) - top + 1));
        // With no open of its own and none to borrow, the bar keeps its wick and gets no body.
        if (open.Nearest() == 0.0)
            continue;
        const int32_t openRow = row(open);
        const int32_t closeRow = row(line.close);
        const int32_t bodyTop = std::min(openRow, closeRow);
        // Both end rows are included: rows 100 and 110 give a height of 11, and an open equal to
        // the close still gives a body one row high.
        const int32_t bodyHeight = std::abs(closeRow - openRow) + 1;
        bodies.Add(candle, QRect(x - half, bodyTop, body, bodyHeight));
        // The size is one less each way because Qt's one-pixel outline of a rectangle covers a
        // further column and row. For a body 5 wide a rectangle of width 4 is outlined, which
        // covers 5 columns.
        if (isDown ? downHollow : upHollow)
            outlines.Add(outlineQColor, QRect(x - half, bodyTop, body - 1, bodyHeight - 1));
    }
    // The order matters: bodies cover the middle of the wicks, and outlines lie on top of the
    // bodies.
    wicks.Fill(p);
    bodies.Fill(p);
    outlines.Outline(p);

    const int32_t patternId = CalcLong(3);
    if (patternId != 0) {
        // The returned number is used as the count of bars the pattern spans, ending at the marked
        // bar.
        const int32_t span = GetCandlePatternKind(patternId);
        QColor fill = vexil::ToChartQColor(pattern);
        fill.setAlphaF(0.15f);
        p.setPen(QPen(vexil::ToChartQColor(pattern), 1.0));
        p.setBrush(fill);
        for (size_t i = 0; i < positions.size(); ++i) {
            const CQuoteLineRec* priced = PricedLine(i);
            // A nonzero open interest marks the bar where a pattern ends. These boxes aren't part
            // of the kept shapes and are worked out on each draw.
            if (priced == nullptr || priced->openInterest.Nearest() == 0.0)
                continue;
            const CQuoteLineRec& line = *priced;
            const int32_t bar = mFirstVisible + int32_t(i);
            BPrice hi = line.high;
            BPrice lo = line.low;
            // Widens the range over the pattern's earlier bars: for bar 50 and a span of 3 it adds
            // bars 49 and 48. It stops at the first valid bar, and a span of 1 adds none.
            for (int32_t k = bar - 1; k > bar - span && k >= mData.first; --k) {
                hi = std::max(hi, mData.series[k].high);
                lo = std::min(lo, mData.series[k].low);
            }
            const int32_t x = int32_t(positions[i]);
            // Leaves 3 px beyond the outer bodies and, below, 6 px beyond the high and low. With
            // spacing 8, span 3, half 2 and x 200 the left edge is 200 - 16 - 2 - 3 = 179 and the
            // width 205 - 179 = 26.
            const int32_t left = x - mBarSpacing * (span - 1) - half - 3;
            const int32_t top = row(hi) - 6;
            p.drawRect(left, top, x + half + 3 - left, row(lo) + 6 - top);
        }
    }
    look.End();
}

void CChartPricePlotView::DrawPointAndFigure(StCGContext& context, int32_t flags)
{
    const float height = GetBounds().size.height;
    StCGContextState state(context.Get());
    vexil::ChartSelectionLook look(context, mBackground, IsSelected(), 0.65f, SelectionLayer(), flags);
    if (!look.Begin())
        return;
    QPainter& p = *context.Get();
    p.setBrush(Qt::NoBrush);
    // A line missing from the spec falls back to the default colour pair.
    auto lineColor = [&](size_t index) {
        const auto& lines = mSpec.lines.items;
        const CChartDualRGBARec pair = index < lines.size() ? lines[index].line.colors : CChartDualRGBARec();
        return QPen(vexil::ToChartQColor(look.Apply(vexil::ChartColor(pair, mBackground, flags))), 1.0, Qt::SolidLine,
                    Qt::FlatCap);
    };
    const QPen xPen = lineColor(1);
    const QPen oPen = lineColor(2);
    const vexil::ValueScale axis = ScaleFor(height);
    const BPrice scale = axis.Scale();
    auto row = [&](double value) {
        return vexil::AlignedPixel(axis.ToPixel(BPrice::FromDouble(value), scale).GetDouble());
    };
    // The first line of the series carries the box setting in its open interest. Reading it needs
    // a series that isn't empty, which Draw has made sure of.
    const double boxMark = mData.series[0].openInterest.GetDouble();
    // Ordered here so that the clamps below get a valid range even if the axis has its minimum
    // above its maximum.
    const double lowest = std::min(axis.minimum.GetDouble(), axis.maximum.GetDouble());
    const double highest = std::max(axis.minimum.GetDouble(), axis.maximum.GetDouble());
    // The smallest box, at the top of the range where a logarithmic axis packs boxes
    // tightest, decides whether boxes are drawn one by one: boxes under a pixel would
    // only cost time.
    const double smallest = boxMark > 0.0 ? boxMark : boxMark == 0.0 ? 1.0 : 0.5;
    const auto exactRow = [&](double value) {
        return axis.ToPixel(BPrice::FromDouble(value), scale).GetDouble();
    };
    // On a linear axis from 0 to 500 over 400 px, a box of 1 is 0.8 px high, so each column
    // becomes one figure. The negated test also sends a distance that isn't a number down this
    // path.
    const bool subPixel = !(std::fabs(exactRow(highest) - exactRow(highest - smallest)) >= 1.0);
    const std::span<const float> positions = Positions();
    for (size_t i = 0; i < positions.size(); ++i) {
        if (!IsDrawnBar(i))
            continue;
        const CQuoteLineRec& line = mData.series[mFirstVisible + int32_t(i)];
        // Equal open and close make no column; otherwise the direction decides between crosses for
        // rising and ellipses for falling ones.
        if (line.open == line.close)
            continue;
        const bool rising = line.open < line.close;
        // With position 100 and spacing 8 the column runs from 96 to 104 before pixel alignment,
        // so neighbouring columns meet without a gap.
        const double left = vexil::AlignedPixel(positions[i] - float(mBarSpacing / 2));
        const double right = left + mBarSpacing;
        QPainterPath column;
        if (subPixel) {
            // Boxes under a pixel: the column's visible part as one figure.
            const double from = std::clamp(std::min(line.open, line.close).GetDouble(), lowest, highest);
            const double to = std::clamp(std::max(line.open, line.close).GetDouble(), lowest, highest);
            if (rising) {
                column.moveTo(left, row(from));
                column.lineTo(right, row(to));
                column.moveTo(right, row(from));
                column.lineTo(left, row(to));
            } else
                column.addEllipse(QRectF(QPointF(left, row(to)), QPointF(right, row(from))));
        } else
            for (const vexil::PointAndFigureBox& box : vexil::PointAndFigureColumnBoxes(
                     line.open.GetDouble(), line.close.GetDouble(), boxMark, lowest, highest)) {
                const double y1 = row(box.low);
                const double y2 = row(box.high);
                // Two crossing strokes make the X of a rising box. The boxes of a column share one
                // path, which is stroked once after the loop.
                if (rising) {
                    column.moveTo(left, y1);
                    column.lineTo(right, y2);
                    column.moveTo(right, y1);
                    column.lineTo(left, y2);
                } else
                    column.addEllipse(QRectF(left, std::min(y1, y2), right - left, std::fabs(y2 - y1)));
            }
        p.strokePath(column, rising ? xPen : oPen);
    }
    look.End();
}

ControlPartCode CChartPricePlotView::HitTest(HIPoint point)
{
    const int32_t style = GetStyle();
    // Styles other than these three are left to the line view's own hit test.
    if (style != CPricePlotIndicatorSpec::kBars && style != CPricePlotIndicatorSpec::kCandles &&
        style != CPricePlotIndicatorSpec::kPointAndFigure)
        return CChartLinePlotView::HitTest(point);
    int32_t first = -1;
    int32_t last = -1;
    // Fails when nothing is drawn too, so beyond this point there is an axis for ScaleFor.
    if (!FindBarsNear(point, first, last))
        return 0;
    const int32_t condition = CalcLong(2);
    std::optional<BPrice> hi;
    std::optional<BPrice> lo;
    // Zero counts as a missing price and is skipped, or it would stretch the range down to 0. The
    // two ends are set together, so testing hi alone is enough further down.
    auto widen = [&](BPrice value) {
        if (value.Nearest() == 0.0)
            return;
        hi = hi ? std::max(*hi, value) : value;
        lo = lo ? std::min(*lo, value) : value;
    };
    for (int32_t e = first; e <= last; ++e) {
        if (!IsDrawnBar(size_t(e)))
            continue;
        const CQuoteLineRec& line = mData.series[mFirstVisible + e];
        // The wick from high to low is the extent tested for a candle.
        if (style == CPricePlotIndicatorSpec::kCandles) {
            widen(line.high);
            widen(line.low);
            continue;
        }
        // Bars with a mark of 0 are hidden in an unselected plot, so they don't take part in the
        // hit.
        if (condition >= kPositionMarksInOpenInterest && style == CPricePlotIndicatorSpec::kBars) {
            const BPrice mark = condition == kPositionMarksInOpen     ? line.open
                                : condition == kPositionMarksInVolume ? line.volume
                                                                      : line.openInterest;
            if (mark.Nearest() == 0.0)
                continue;
        }
        // Open and close count as well, because a point-and-figure column is drawn between these
        // two.
        for (BPrice value : {line.open, line.high, line.low, line.close})
            widen(value);
    }
    if (!hi)
        return 0;
    const vexil::ValueScale axis = ScaleFor(GetBounds().size.height);
    const BPrice scale = axis.Scale();
    // The bars near the point share one range, widened by 10 px at both ends. With the highest
    // price at row 100 and the lowest at row 140, y from 90 to 150 is a hit, including the space
    // between bars. The result 1 is the part that IsSelected compares with.
    const double top = axis.ToPixel(*hi, scale).GetDouble() - 10.0;
    const double bottom = axis.ToPixel(*lo, scale).GetDouble() + 10.0;
    return point.y >= top && point.y <= bottom ? 1 : 0;
}
