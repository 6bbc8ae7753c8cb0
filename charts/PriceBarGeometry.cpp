/*
 * Turns a bar spacing into pixel sizes, decides when a candle is drawn hollow, and cuts a
 * point-and-figure column into boxes. The functions keep no state. The column walk asks for the
 * box size again at each step, because that size can depend on the price reached.
 */
#include "charts/PriceBarGeometry.h"

#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CChartDualRGBARec.h"

#include <algorithm>
#include <cmath>

namespace vexil {

PriceBarSizes PriceBarSizesForSpacing(int16_t barSpacing)
{
    const int16_t width = barSpacing < 8 ? 1 : barSpacing < 20 ? 2 : barSpacing < 45 ? 3 : 4;
    return PriceBarSizes{width, int16_t(barSpacing <= 15 ? 1 : 2), int16_t(barSpacing <= 25 ? 1 : 2)};
}

int16_t CandleBodyWidth(int16_t barSpacing)
{
    int16_t odd = int16_t(barSpacing / 2);
    if (odd % 2 == 0)
        ++odd;
    // The outer limit covers a spacing of 0 or less, where the inner one would give no width.
    // Spacing 9 halves to 4 and becomes 5; spacing 1 halves to 0 and becomes 1.
    return std::max<int16_t>(1, std::min<int16_t>(barSpacing, odd));
}

bool CandleIsHollow(const BRGBAColorRec& candle, const BRGBAColorRec& background)
{
    static constexpr BRGBAColorRec kOpaqueWhite{1, 1, 1, 1};
    return candle == background || (candle == kOpaqueWhite && CChartDualRGBARec::IsLightColor(background));
}

double PointAndFigureBoxSize(double boxMark, double price)
{
    if (boxMark > 0.0)
        return boxMark;
    if (boxMark == 0.0)
        return 1.0;
    return price < 20.0 ? 0.5 : price < 100.0 ? 1.0 : 2.0;
}

std::vector<PointAndFigureBox> PointAndFigureColumnBoxes(double open, double close, double boxMark, double lowest,
                                                         double highest)
{
    std::vector<PointAndFigureBox> boxes;
    const bool rising = open < close;
    // The range test is written as a negation so that a NaN bound also gives no boxes.
    if (open == close || !std::isfinite(open) || !std::isfinite(close) || !(lowest <= highest))
        return boxes;
    // Within one box size the walk is arithmetic, so the part of the column before the
    // range is stepped over in one go; a price-level box size changes only at 20 and
    // 100, where the walk resumes from the band edge.
    double v = open;
    auto inColumn = [&](double value) { return rising ? value < close : value >= close; };
    while (inColumn(v)) {
        const double step = PointAndFigureBoxSize(boxMark, v);
        if (!(step > 0.0) || !std::isfinite(step))
            break;
        // The box is aligned to multiples of the step while v keeps its own offset: 10.3 with step
        // 0.5 gives the box 10 to 10.5.
        const double boxLow = std::floor(v / step) * step;
        const double boxHigh = boxLow + step;
        const bool before = rising ? boxHigh < lowest : boxLow > highest;
        const bool after = rising ? boxLow > highest : boxHigh < lowest;
        if (after)
            break;
        if (before) {
            double target = rising ? lowest - step : highest + step;
            if (boxMark < 0.0) {
                // Stay inside the current band of box sizes.
                const double edge = v < 20.0 ? 20.0 : v < 100.0 ? 100.0 : 0.0;
                if (rising && edge > 0.0)
                    target = std::min(target, edge);
                if (!rising)
                    target = std::max(target, v < 20.0 ? 0.0 : v < 100.0 ? 20.0 : 100.0);
            }
            // Only whole steps are skipped, so v keeps its offset. With step 1, v 5.3 and lowest
            // 100 the target is 99 and 93 steps lead to 98.3; less than a step is then left, and
            // the single step below reaches 99.3, whose box 99 to 100 is kept.
            const double skipped = std::floor(std::fabs(target - v) / step);
            if (skipped >= 1.0) {
                v += rising ? skipped * step : -skipped * step;
                continue;
            }
        } else
            boxes.push_back(PointAndFigureBox{boxLow, boxHigh});
        const double next = rising ? v + step : v - step;
        if (next == v)
            break;   // a box below the precision of the price
        v = next;
    }
    return boxes;
}

} // namespace vexil
