/*
 * Draws a plot view's current state straight to a painter, shape by shape, through a template that
 * derives from the view and overrides only its Draw. Draw picks a routine by plot style, and each
 * routine reads the view's own bars, positions, axis and colours, so a view and its twin need
 * equal state before their output can be compared. Prices become pixel rows through a ValueScale
 * built for the view's height. Painting sits between Begin and End of a ChartSelectionLook, whose
 * Apply adjusts most of the colours. Later shapes cover earlier ones, so the order of the loops is
 * part of the result.
 */
#pragma once
// The plot drawing as it was before shapes were batched: one painter call for each
// wick, body, outline and bar, one path for each set of drop lines or band strokes. The batched drawing of the plot views must give the
// same pixels; these twins draw the old way from the same state.

#include "charts/CChartYAxisRec.h"
#include "charts/ChartShading.h"
#include "charts/ChartValueScale.h"
#include "charts/ChartXAxisLayout.h"
#include "charts/LineStyleMenus.h"
#include "charts/PriceBarGeometry.h"
#include "charts/ui/CChartLinePlotView.h"
#include "charts/ui/CChartPricePlotView.h"
#include "charts/ui/ChartPlotPainter.h"
#include "charts/ui/ChartViewDrawing.h"
#include "indicators/CandlestickPatterns.h"
#include "ui/StCGContext.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <type_traits>

namespace vexil::test {

// Base must supply the state read here, such as mData, mAxis, mPlotLines and Positions(). Because
// Base is a template parameter, its members need the this-> prefix to be found.
template <class Base>
class OneCallReference : public Base
{
public:
    void Draw(StCGContext& context, int32_t flags) override
    {
        if (context.Get() == nullptr || this->IsNothingToDraw())
            return;
        // The style tests are compiled only when Base is a price plot. Another view goes straight
        // to DrawLines and need not have GetStyle at all.
        if constexpr (std::is_base_of_v<CChartPricePlotView, Base>) {
            if (this->GetStyle() == CPricePlotIndicatorSpec::kCandles)
                return DrawCandles(context, flags);
            if (this->GetStyle() == CPricePlotIndicatorSpec::kBars)
                return DrawBars(context, flags);
            // Styles other than candles, bars and closes have no twin here and use the view's own
            // drawing, so comparing them proves nothing. The closes style falls through to
            // DrawLines.
            if (this->GetStyle() != CPricePlotIndicatorSpec::kCloses)
                return Base::Draw(context, flags);
        }
        DrawLines(context, flags);
    }

private:
    // Halves round away from zero, so 10.5 becomes row 11. Candles and bars use these whole rows,
    // while DrawLines keeps fractions and rounds at each use.
    static int32_t Row(double pixel) { return SaturatingPixel(std::round(pixel)); }
    static QPen LinePen(const BRGBAColorRec& color, float width)
    {
        // The flat cap ends a stroke exactly at its end point; a square cap would lengthen every
        // drop line by half its width.
        return QPen(ToChartQColor(color), width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    }
    // Picks a centre for a vertical stroke so that its edges fall on pixel borders. With width 2
    // and x 10.3 the centre is 10 and the stroke covers 9 to 11. Odd widths go through
    // AlignedPixel instead. The width is rounded first, so 2.5 counts as 3, which is odd.
    static double StrokeX(float x, float width)
    {
        const double rounded = std::round(double(x));
        return int32_t(std::round(width)) % 2 == 0 ? rounded : AlignedPixel(rounded);
    }
    float WidthOf(BPrice width) const
    {
        // From kDropLineFillWidth upwards the stored width stands for "fill": strokes become as
        // wide as the bar spacing, so neighbours meet and leave no gaps.
        return width.GetDouble() >= kDropLineFillWidth ? float(this->mBarSpacing) : float(width.GetDouble());
    }
    // Strokes with whatever pen the painter holds, so the caller has to set the pen first. The
    // field number is passed on with its sign.
    void StrokeOldFieldLine(QPainter& p, int32_t field, float height, int16_t breakField)
    {
        const ValueScale axis = this->ScaleFor(height);
        p.strokePath(ChartPlotPainter::FieldLinePath(this->mData, this->Positions(), this->mFirstVisible, field,
                                                     breakField, axis, axis.Scale()),
                     p.pen());
    }

    void DrawLines(StCGContext& context, int32_t flags)
    {
        QPainter* painter = context.Get();
        const HIRect bounds = this->GetBounds();
        const float height = bounds.size.height;
        const float width = bounds.size.width;
        StCGContextState state(painter);
        painter->setRenderHint(QPainter::Antialiasing, true);
        // The clip stops one pixel short of the view's height: at height 100, row 99 stays
        // untouched.
        painter->setClipRect(QRectF(0, 0, width, height - 1));
        ChartSelectionLook look(context, this->mBackground, this->IsSelected(), 0.7f, this->SelectionLayer(), flags);
        if (!look.Begin())
            return;
        // The painter is fetched from the context again after Begin, and the hint set again, so
        // nothing here relies on Begin leaving the earlier painter in place.
        QPainter& p = *context.Get();
        p.setRenderHint(QPainter::Antialiasing, true);
        const ValueScale axis = this->ScaleFor(height);
        const BPrice scale = axis.Scale();
        auto row = [&](BPrice value) { return axis.ToPixel(value, scale).GetDouble(); };
        auto color = [&](const CChartDualRGBARec& pair) {
            return look.Apply(ChartColor(pair, this->mBackground, flags));
        };
        const std::span<const float> positions = this->Positions();
        // True when both axis limits are within 0.00002 of zero, as for an axis without a usable
        // range. Bands and drop lines are then skipped, but level lines, field lines and marks are
        // still drawn.
        const bool degenerate = std::fabs(this->mAxis->specs.maximum.GetDouble()) <= 0.00002 &&
                                std::fabs(this->mAxis->specs.minimum.GetDouble()) <= 0.00002;
        const CIndicatorPlotLinesRec& plotLines = this->mPlotLines;
        const auto& lines = plotLines.lines.items;
        for (const CIndicatorHorzLinesRec& horz : plotLines.horzLines.items) {
            if (horz.shown == 0)
                continue;
            const bool mirrored = horz.mirrorMode == kHorzLineMirrored;
            // The mirror level is the distance from 100: a level of 30 is paired with 70.
            const BPrice mirror = BPrice::FromDouble(100.0) - horz.level;
            if (horz.line.dropLinesShown != 0 && !degenerate && mirrored) {
                // Clamping keeps the band inside the plot when a level lies off the scale; the
                // band then ends at the top or bottom edge.
                const double y1 = std::clamp(row(horz.level), 0.0, double(height));
                const double y2 = std::clamp(row(mirror), 0.0, double(height));
                const float bandWidth = WidthOf(horz.line.dropLine.width);
                QPainterPath band;
                for (float x : positions) {
                    band.moveTo(StrokeX(x, bandWidth), AlignedPixel(y1));
                    band.lineTo(StrokeX(x, bandWidth), AlignedPixel(y2));
                }
                p.strokePath(band, LinePen(color(horz.line.dropLine.colors), bandWidth));
            }
            // A level at zero borrows the colours of the first plot line, if there is one. Its
            // width still comes from the level's own record.
            const CChartDualRGBARec& levelColors =
                horz.level.Nearest() == 0.0 && !lines.empty() ? lines[0].line.colors : horz.line.line.colors;
            const QPen pen = LinePen(color(levelColors), float(horz.line.line.width.GetDouble()));
            // The second pass runs only for mirrored levels and draws the same line at the mirror
            // value.
            for (int pass = 0; pass < (mirrored ? 2 : 1); ++pass) {
                const double y = AlignedPixel(row(pass == 0 ? horz.level : mirror));
                QPainterPath level;
                level.moveTo(0, y);
                level.lineTo(width, y);
                p.strokePath(level, pen);
            }
        }
        const auto& fields = plotLines.fieldBits.items;
        const auto& breaks = plotLines.breakFields.items;
        // Lines without an entry of their own use field 16. The sign of an entry matters to
        // FieldLinePath, whereas code that calls GetField strips it with abs.
        auto fieldOf = [&](size_t k) { return k < fields.size() ? fields[k] : 16; };
        if (!degenerate)
            for (size_t k = 0; k < lines.size(); ++k) {
                const CIndicatorLineRec& line = lines[k];
                if (line.dropLinesShown == 0)
                    continue;
                BRGBAColorRec dropColor = color(line.dropLine.colors);
                // Drop lines that stand alone, without their plot line, are made fully opaque.
                // This comes after the selection look was applied, so it also overrides any alpha
                // set there.
                if (line.lineShown == 0)
                    dropColor.alpha = 1.0f;
                // Only the base end is clamped to the plot. The value end may lie outside it and
                // is cut off by the clip rectangle.
                const double base = AlignedPixel(std::clamp(row(line.dropLineBase), 0.0, double(height)));
                const int16_t bit = int16_t(std::abs(fieldOf(k)));
                const float dropWidth = WidthOf(line.dropLine.width);
                QPainterPath drops;
                for (size_t i = 0; i < positions.size(); ++i) {
                    if (!this->IsDrawnBar(i))
                        continue;
                    const double x = StrokeX(positions[i], dropWidth);
                    // Positions are indexed from the first visible bar, so position i belongs to
                    // series entry mFirstVisible + i.
                    drops.moveTo(x, AlignedPixel(row(this->mData.series[this->mFirstVisible + int32_t(i)].GetField(bit))));
                    drops.lineTo(x, base);
                }
                p.strokePath(drops, LinePen(dropColor, dropWidth));
            }
        // This second loop starts after all drop lines are painted, so that no line is covered by
        // the drop lines of a later one.
        for (size_t k = 0; k < lines.size(); ++k) {
            const CIndicatorLineRec& line = lines[k];
            if (line.lineShown == 0)
                continue;
            p.setPen(LinePen(color(line.line.colors), float(line.line.width.GetDouble())));
            StrokeOldFieldLine(p, fieldOf(k), height, int16_t(k < breaks.size() ? breaks[k] : 0));
        }
        // Marks are filled as whole-pixel rectangles, which smoothing must not soften.
        p.setRenderHint(QPainter::Antialiasing, false);
        for (size_t k = 0; k < lines.size(); ++k) {
            const CIndicatorLineRec& line = lines[k];
            // The test looks at the adornment alone, so a line that is itself hidden still gets
            // its marks.
            if (line.line.adornment < kAdornmentDot)
                continue;
            const QColor markColor = ToChartQColor(color(line.line.adornmentColors));
            // The fraction is dropped and the result is at least 1: a width of 2.7 gives 2 and 0.5
            // gives 1.
            const int32_t thickness = std::max(1, int32_t(line.line.width.GetDouble()));
            const int16_t bit = int16_t(std::abs(fieldOf(k)));
            for (size_t i = 0; i < positions.size(); ++i) {
                if (!this->IsDrawnBar(i))
                    continue;
                const double y = std::round(row(this->mData.series[this->mFirstVisible + int32_t(i)].GetField(bit)));
                for (const AdornmentSegment& s : AdornmentMarkSegments(line.line.adornment, std::round(positions[i]), y))
                    FillChartSegment(p, int32_t(s.x1), int32_t(s.y1), int32_t(s.x2) + thickness,
                                     int32_t(s.y2) + thickness, markColor);
            }
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        look.End();
    }

    void DrawCandles(StCGContext& context, int32_t flags)
    {
        const float height = this->GetBounds().size.height;
        const bool blackAndWhite = (flags & kChartDrawBlackAndWhite) != 0;
        // Halving drops the remainder. A body of 5 covers x - 2 to x + 2, while a body of 4 covers
        // x - 2 to x + 1, one column more on the left.
        const int32_t body = CandleBodyWidth(this->mBarSpacing);
        const int32_t half = body / 2;
        StCGContextState state(context.Get());
        context.Get()->setRenderHint(QPainter::Antialiasing, false);
        ChartSelectionLook look(context, this->mBackground, this->IsSelected(), 0.65f, this->SelectionLayer(), flags);
        if (!look.Begin())
            return;
        QPainter& p = *context.Get();
        p.setRenderHint(QPainter::Antialiasing, false);
        auto pick = [&](size_t index) { return this->Colour(index).GetColorForBackground(this->mBackground, false); };
        BRGBAColorRec up = pick(3);
        BRGBAColorRec down = pick(4);
        BRGBAColorRec wick = pick(5);
        BRGBAColorRec pattern = pick(6);
        const BRGBAColorRec outline = BRGBAColorRec::Inverse(this->mBackground);
        // Hollowness is decided on the colours as picked for the background, before look.Apply
        // changes them. Moving these tests below the Apply calls could change which candles get an
        // outline.
        bool upHollow = CandleIsHollow(up, this->mBackground);
        bool downHollow = CandleIsHollow(down, this->mBackground);
        // Black and white replaces the picked colours and both hollow flags: rising candles are
        // white with an outline, falling ones solid black.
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
        const ValueScale axis = this->ScaleFor(height);
        const BPrice scale = axis.Scale();
        auto row = [&](BPrice value) { return Row(axis.ToPixel(value, scale).GetDouble()); };
        // A series with closes only gets a connecting line first, in the rising colour, so that
        // the candles drawn next lie on top of it.
        if (this->IsCloseOnlySeries()) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(ToChartQColor(up), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
            StrokeOldFieldLine(p, -16, height, 0);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        const std::span<const float> positions = this->Positions();
        const bool wickColour = this->DisplayFlag(3);
        p.setPen(QPen(ToChartQColor(outline), 1.0));
        p.setBrush(Qt::NoBrush);
        for (size_t i = 0; i < positions.size(); ++i) {
            const CQuoteLineRec* priced = this->PricedLine(i);
            if (priced == nullptr)
                continue;
            const CQuoteLineRec& line = *priced;
            const int32_t bar = this->mFirstVisible + int32_t(i);
            // A bar with a zero open starts its body at the previous bar's close. The check on bar
            // keeps the first entry of the series from reading index -1.
            const BPrice open =
                line.open.Nearest() == 0.0 && bar > 0 ? this->mData.series[bar - 1].close : line.open;
            const bool isDown = line.close < line.open;
            const QColor candle = ToChartQColor(isDown ? down : up);
            const int32_t x = int32_t(positions[i]);
            const int32_t top = row(line.high);
            // Rows grow downwards and both ends count, hence the + 1: a high at row 10 and a low
            // at row 14 give 5 pixels.
            p.fillRect(x, top, 1, row(line.low) - top + 1, wickColour ? ToChartQColor(wick) : candle);
            // With no open even from the previous bar, the candle stays a bare wick.
            if (open.Nearest() == 0.0)
                continue;
            const int32_t openRow = row(open);
            const int32_t closeRow = row(line.close);
            const int32_t bodyTop = std::min(openRow, closeRow);
            // The + 1 keeps a body one pixel high when open and close share a row.
            const int32_t bodyHeight = std::abs(closeRow - openRow) + 1;
            p.fillRect(x - half, bodyTop, body, bodyHeight, candle);
            if (isDown ? downHollow : upHollow)
                p.drawRect(x - half, bodyTop, body - 1, bodyHeight - 1);
        }
        const int32_t patternId = this->CalcLong(3);
        if (patternId != 0) {
            const int32_t span = GetCandlePatternKind(patternId);
            QColor fill = ToChartQColor(pattern);
            // Sets the fill's alpha outright, replacing the one from the selection look; the frame
            // keeps its own.
            fill.setAlphaF(0.15f);
            p.setPen(QPen(ToChartQColor(pattern), 1.0));
            p.setBrush(fill);
            for (size_t i = 0; i < positions.size(); ++i) {
                const CQuoteLineRec* priced = this->PricedLine(i);
                // A non-zero openInterest marks the last bar of a pattern, and the frame reaches
                // back from there.
                if (priced == nullptr || priced->openInterest.Nearest() == 0.0)
                    continue;
                const CQuoteLineRec& line = *priced;
                const int32_t bar = this->mFirstVisible + int32_t(i);
                BPrice hi = line.high;
                BPrice lo = line.low;
                // Widens the price range over the earlier bars of the pattern. With bar 20 and
                // span 3 it visits 19 and 18, and it never goes before the first valid bar.
                for (int32_t k = bar - 1; k > bar - span && k >= this->mData.first; --k) {
                    hi = std::max(hi, this->mData.series[k].high);
                    lo = std::min(lo, this->mData.series[k].low);
                }
                const int32_t x = int32_t(positions[i]);
                // The frame runs from the first candle's body to the last one's, plus 3 pixels on
                // each side. With x 100, spacing 8, span 3 and half 2, left is 79 and the width
                // 26.
                const int32_t left = x - this->mBarSpacing * (span - 1) - half - 3;
                // Leaves 6 pixels above the highest and below the lowest price: rows 40 and 60
                // give a top of 34 and a height of 32.
                const int32_t top = row(hi) - 6;
                p.drawRect(left, top, x + half + 3 - left, row(lo) + 6 - top);
            }
        }
        look.End();
    }

    // Each rectangle filled with a call of its own. The old drawing filled each run
    // of one colour as one path by the even-odd rule, which left the pixels empty
    // where two ticks cross (a close tick and the open tick of the bar after next,
    // at spacing 2); every tick is meant to show.
    class RectPath
    {
    public:
        explicit RectPath(QPainter& painter) : mPainter(painter) {}
        void Add(const QColor& color, int32_t x, int32_t y, int32_t width, int32_t height)
        {
            mPainter.fillRect(x, y, width, height, color);
        }

    private:
        // Held by reference, so the painter has to outlive this object.
        QPainter& mPainter;
    };

    void DrawBars(StCGContext& context, int32_t flags)
    {
        const float height = this->GetBounds().size.height;
        const PriceBarSizes sizes = PriceBarSizesForSpacing(this->mBarSpacing);
        const bool blackAndWhite = (flags & kChartDrawBlackAndWhite) != 0;
        const bool selected = this->IsSelected();
        StCGContextState state(context.Get());
        context.Get()->setRenderHint(QPainter::Antialiasing, false);
        ChartSelectionLook look(context, this->mBackground, selected, 0.65f, this->SelectionLayer(), flags);
        if (!look.Begin())
            return;
        QPainter& p = *context.Get();
        p.setRenderHint(QPainter::Antialiasing, false);
        auto color = [&](size_t index) {
            return ToChartQColor(look.Apply(ChartColor(this->Colour(index), this->mBackground, flags)));
        };
        const QColor barColor = color(0);
        const QColor secondaryColor = color(1);
        const QColor tickColor = color(2);
        // Black and white forces the condition to 0, which turns off both the position marks and
        // the secondary colour.
        const int32_t condition = blackAndWhite ? 0 : this->CalcLong(2);
        const bool positionMarks = condition >= 9990;
        const ValueScale axis = this->ScaleFor(height);
        const BPrice scale = axis.Scale();
        auto row = [&](BPrice value) { return Row(axis.ToPixel(value, scale).GetDouble()); };
        if (this->IsCloseOnlySeries()) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(barColor, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
            StrokeOldFieldLine(p, -16, height, 0);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        // Gives the body colour, or no value when the bar is to be left out altogether.
        auto colorOf = [&](const CQuoteLineRec& line) -> std::optional<QColor> {
            if (positionMarks) {
                // In this mode the bar's fields carry marks instead of prices: 9991 reads open,
                // 9992 volume, and other values from 9990 up read openInterest. A mark of -100000
                // selects the secondary colour. A mark of 0 hides the bar unless the plot is
                // selected.
                const BPrice mark = condition == 9991 ? line.open : condition == 9992 ? line.volume : line.openInterest;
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
        const std::span<const float> positions = this->Positions();
        {
            // Bodies are finished for all bars before the first tick is drawn, so a tick that
            // reaches into a neighbouring bar stays on top.
            RectPath bodies(p);
            for (size_t i = 0; i < positions.size(); ++i) {
                const CQuoteLineRec* priced = this->PricedLine(i);
                if (priced == nullptr)
                    continue;
                const std::optional<QColor> c = colorOf(*priced);
                if (!c)
                    continue;
                const int32_t left = int32_t(positions[i]) - sizes.width / 2;
                const int32_t top = row(priced->high);
                bodies.Add(*c, left, top, sizes.width, row(priced->low) + 1 - top);
            }
        }
        // With position marks the ticks are left out, except while the plot is selected.
        if (!positionMarks || selected) {
            RectPath ticks(p);
            const bool useTickColor = this->DisplayFlag(0);
            for (size_t i = 0; i < positions.size(); ++i) {
                const CQuoteLineRec* priced = this->PricedLine(i);
                if (priced == nullptr)
                    continue;
                const CQuoteLineRec& line = *priced;
                // The tick colour, when switched on, wins over the condition; only without it can
                // openInterest select the secondary colour.
                const QColor c = useTickColor ? tickColor
                                 : condition != 0 && line.openInterest.Nearest() != 0.0 ? secondaryColor
                                                                                         : barColor;
                const int32_t left = int32_t(positions[i]) - sizes.width / 2;
                const int32_t top = row(line.high);
                if (line.close.Nearest() != 0.0)
                    ticks.Add(c, left + sizes.width, std::max(top, row(line.close) - sizes.tickThickness / 2),
                              sizes.tickLength, sizes.tickThickness);
                // Open ticks need their display flag as well as a non-zero open. They end where
                // the body begins, on its left side.
                if (this->DisplayFlag(1) && line.open.Nearest() != 0.0)
                    ticks.Add(c, left - sizes.tickLength, std::max(top, row(line.open) - sizes.tickThickness / 2),
                              sizes.tickLength, sizes.tickThickness);
            }
        }
        look.End();
    }
};

} // namespace vexil::test
