/*
 * Walks the days once, carrying a stop level, an acceleration factor, the trend's extreme price
 * and its direction from each day to the next. Calculate does this on plain scaled numbers and
 * writes each line as soon as its stop is settled, while CalculateInSteps uses BPrice, writes the
 * stop into the day's own line and shifts the column at the end. Both follow the same rules, so a
 * change to one has to be made in the other. The factors come from three calculation prices, which
 * the constructors put in place before they are indexed.
 */
#include "indicators/CParabolicsIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CQuoteLineRec.h"

namespace {

// Positions in calcParams.prices; the lists assigned in the constructor and in SetDefaults follow
// this order.
enum : int32_t
{
    kParabolicsPriceStart = 0,
    kParabolicsPriceStep = 1,
    kParabolicsPriceMaximum = 2,
    kParabolicsPriceCount = 3,
};

// One scaled unit: the first SAR lies just outside the first day's range.
const BPrice kTick = BPrice::FromScaled(1.0);

// A day's High and Low with an unrecorded (zero) one replaced by the Close: the
// stop needs only these two, so no whole quote line is copied per bar.
struct FilledRange
{
    BPrice high;
    BPrice low;
};

FilledRange FilledRangeOf(const CQuoteLineRec& line)
{
    // Each side is replaced on its own: High 0, Low 9, Close 10 gives 10 and 9. If the Close is 0
    // too, the side stays 0 and the loops treat the day as having no usable range.
    return {line.high == 0.0 ? line.close : line.high, line.low == 0.0 ? line.close : line.low};
}

// The same on plain scaled values.
struct ScaledRange
{
    double high;
    double low;
};

ScaledRange ScaledRangeOf(const CQuoteLineRec& line)
{
    using vexil::kinds::RoundsToZero;
    return {RoundsToZero(line.high.GetScaled()) ? line.close.GetScaled() : line.high.GetScaled(),
            RoundsToZero(line.low.GetScaled()) ? line.close.GetScaled() : line.low.GetScaled()};
}

} // namespace

CParabolicsIndicatorSpec::CParabolicsIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    ResizeLineRecs(lines, 1, CIndicatorLineRec());
    calcParams.prices.items.assign(kParabolicsPriceCount, BPrice());
    SetDefaults();
}

CParabolicsIndicatorSpec::CParabolicsIndicatorSpec(BPrice startFactor, BPrice step, BPrice maximumFactor)
    : CParabolicsIndicatorSpec()
{
    // The factors are stored unchecked; Calculate itself caps the starting factor at the maximum.
    calcParams.prices.items = {startFactor, step, maximumFactor};
}

CParabolicsIndicatorSpec::CParabolicsIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 1, 0, 0);
    vexil::EnsureCalcPricesAndDates(*this, kParabolicsPriceCount, 0);
}

std::shared_ptr<CIndicatorSpec> CParabolicsIndicatorSpec::Clone() const
{
    return std::make_shared<CParabolicsIndicatorSpec>(*this);
}

BCFString CParabolicsIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "Parabolics" : "Parabolic SAR");
}

CIndicatorPlotLinesRec CParabolicsIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    // The negative field makes zeros gaps, which is why lines without a stop are written as 0.
    plot.AddLine(lines[0], -vexil::kQuoteFieldClose);
    return plot;
}

void CParabolicsIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{1.0f, 1.0f, 1.0f, 1.0f}, BRGBAColorRec{0.0f, 0.0f, 0.0f, 1.0f});
    lines[0].line.width = BPrice();
    lines[0].line.adornment = vexil::kAdornmentSmallCross;
    calcParams.prices.items = {BPrice::FromDouble(0.02), BPrice::FromDouble(0.02), BPrice::FromDouble(0.2)};
}

BColorString CParabolicsIndicatorSpec::GetParamsText(const BRGBAColorRec& background, const CChartDualRGBARec&) const
{
    const auto& prices = calcParams.prices;
    BColorString text(BCFString(" "), GetLineColorAt(*this, 0, background));
    text.Append(prices[kParabolicsPriceStart].Format(BPrice::kFloat, true, false));
    text.Append(BCFString("  "));
    text.Append(prices[kParabolicsPriceStep].Format(BPrice::kFloat, true, false));
    text.Append(BCFString("  "));
    text.Append(prices[kParabolicsPriceMaximum].Format(BPrice::kFloat, true, false));
    return text;
}

BColorString CParabolicsIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                    const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                    int16_t decimals) const
{
    return vexil::MakeCloseValueText(*this, bar, result, background, decimals);
}

CIndicatorData CParabolicsIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    if (StepwiseKindsScope::IsActive())
        return CalculateInSteps(input, task);
    auto [output, in, out, count, walk] = StartOnePass(*this, input, task);
    // The direction is set by comparing two days, so a single valid line yields no stop.
    if (walk.hi - walk.lo + 1 < 2)
    {
        WriteDatedLines(in, out, 0, count);
        return output;
    }
    // BPrice's arithmetic on plain scaled values. Comparisons are on whole units, as
    // BPrice makes them, but round only when the two values nearly tie.
    const double start = calcParams.prices[kParabolicsPriceStart].GetScaled();
    const double step = calcParams.prices[kParabolicsPriceStep].GetScaled();
    const double maximum = calcParams.prices[kParabolicsPriceMaximum].GetScaled();
    // A starting factor above the maximum is cut to it, so 0.3 with a maximum of 0.2 starts at
    // 0.2. Every reversal returns to this value.
    const double resetFactor = WholeLess(maximum, start) ? maximum : start;

    double factor = resetFactor;
    ScaledRange previous = ScaledRangeOf(in[walk.lo]);
    ScaledRange day = ScaledRangeOf(in[walk.lo + 1]);
    // Equal lows count as an upward start.
    bool isLong = !WholeLess(day.low, previous.low);
    // With a first day of 10 to 8 and a second Low of 9, the trend starts long, the stop one
    // scaled unit below 8 and the extreme at 10.
    double sar = isLong ? previous.low - kTick.GetScaled() : previous.high + kTick.GetScaled();
    double extreme = isLong ? previous.high : previous.low;
    // The SAR worked out with a day's data applies to the next day, and a reversal
    // moves the stop of the day before: each line is written once that day's stop is
    // settled, one line behind the day being worked out. The first day has no stop.
    double pending = sar;
    WriteDatedLines(in, out, 0, walk.lo + 1);
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        // The first pass already has its two days from the set-up above; moving on here would skip
        // the comparison day.
        if (i > walk.lo + 1)
        {
            previous = day;
            day = ScaledRangeOf(in[i]);
        }
        // A day without a usable High or Low can neither set an extreme nor reverse the trend, but
        // the stop still moves towards the extreme below.
        if (!RoundsToZero(day.high) && !RoundsToZero(day.low))
        {
            bool newExtreme = false;
            // The extreme is updated before the stop is tested, so a day that does both reverses
            // to its own new extreme.
            if (isLong ? WholeLess(extreme, day.high) : WholeLess(day.low, extreme))
            {
                extreme = isLong ? day.high : day.low;
                newExtreme = true;
            }
            // Touching the stop counts as crossing it.
            if (isLong ? WholeLessOrEqual(day.low, pending) : WholeLessOrEqual(pending, day.high))
            {
                // On a reversal the old extreme becomes the stop, for this day as well, and the
                // day's opposite end becomes the new extreme. Long with extreme 12 and stop 8, a
                // day of 11 to 7 gives stop 12, short, extreme 7. The direction must flip before
                // the extreme is picked again.
                factor = resetFactor;
                sar = extreme;
                pending = extreme;
                isLong = !isLong;
                extreme = isLong ? day.high : day.low;
            }
            else if (newExtreme)
            {
                // The factor grows only on a new extreme without a reversal. With the defaults it
                // goes 0.02, 0.04, 0.06 and so on, reaching 0.2 at the ninth step.
                factor = factor + step;
                if (WholeLess(maximum, factor))
                    factor = maximum;
            }
        }
        // Factor and distance are both scaled, so their product is divided by the scale once. Stop
        // 8, extreme 10 and factor 0.02 give 8.04.
        sar = sar + factor * (extreme - sar) / BPrice::kScale;
        // The stop never lies inside the last two days' ranges.
        const auto keepOutside = [&](double bound, bool beyond) {
            // A bound of 0 is an unrecorded price and must not pull the stop to 0.
            if (!RoundsToZero(bound) && beyond)
                sar = bound;
        };
        if (isLong)
        {
            // Applied one after the other, the two bounds leave the lower one in force: a stop of
            // 9 with lows 8.5 and 8.2 ends at 8.2.
            keepOutside(day.low, WholeLess(day.low, sar));
            keepOutside(previous.low, WholeLess(previous.low, sar));
        }
        else
        {
            keepOutside(day.high, WholeLess(sar, day.high));
            keepOutside(previous.high, WholeLess(sar, previous.high));
        }
        // The line gets the stop that was in force on this day, after any reversal changed it. The
        // second valid line is written as 0, so the first visible stop is on the third.
        StoreClose(out[i], in[i].date, i > walk.lo + 1 ? pending : 0.0);
        pending = sar;
    }
    // The last day's data gives a stop for the day after, stored only if the series has a line
    // there.
    if (walk.hi + 1 < count)
    {
        StoreClose(out[walk.hi + 1], in[walk.hi + 1].date, pending);
    }
    WriteDatedLines(in, out, walk.hi + 2, count);
    // The start moves two lines, one for the first day, which has no stop, and one for the stop
    // applying a day later. The end moves one line, and the clamp afterwards brings both back
    // inside the series.
    AdvanceFirst(output, 1);
    output.first = vexil::kernel::SaturatingAdd(output.first, 1);
    output.last = vexil::kernel::SaturatingAdd(output.last, 1);
    output.ClampRange();
    return output;
}

CIndicatorData CParabolicsIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    const Walk walk = WalkOf(input);
    if (walk.hi - walk.lo + 1 < 2)
        return output;
    const BPrice start = calcParams.prices[kParabolicsPriceStart];
    const BPrice step = calcParams.prices[kParabolicsPriceStep];
    const BPrice maximum = calcParams.prices[kParabolicsPriceMaximum];
    const BPrice resetFactor = start > maximum ? maximum : start;
    const CQuoteLineRec* from = LinesOf(input);
    CQuoteLineRec* to = MutableLinesOf(output);

    BPrice factor = resetFactor;
    FilledRange previous = FilledRangeOf(from[walk.lo]);
    FilledRange day = FilledRangeOf(from[walk.lo + 1]);
    bool isLong = !(day.low < previous.low);
    BPrice sar = isLong ? previous.low - kTick : previous.high + kTick;
    BPrice extreme = isLong ? previous.high : previous.low;
    // Only a seed: the first pass reads its stop from the line before, and the value is cleared
    // after the loop.
    to[walk.lo].close = sar;

    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        // The previous day was filled on the last pass; only the new day is read.
        if (i > walk.lo + 1)
        {
            previous = day;
            day = FilledRangeOf(from[i]);
        }
        if (!IsZero(day.high) && !IsZero(day.low))
        {
            bool newExtreme = false;
            if (isLong ? day.high > extreme : day.low < extreme)
            {
                extreme = isLong ? day.high : day.low;
                newExtreme = true;
            }
            // Touching the stop counts as crossing it.
            const BPrice stop = to[i - 1].close;
            if (isLong ? day.low <= stop : day.high >= stop)
            {
                factor = resetFactor;
                sar = extreme;
                // The reversal rewrites the previous line, because after the shift that line's
                // value is shown on the current day.
                to[i - 1].close = sar;
                isLong = !isLong;
                extreme = isLong ? day.high : day.low;
            }
            else if (newExtreme)
            {
                factor = factor + step;
                if (factor > maximum)
                    factor = maximum;
            }
        }
        sar = sar + factor * (extreme - sar);
        // The stop never lies inside the last two days' ranges.
        if (isLong)
        {
            if (!IsZero(day.low) && sar > day.low)
                sar = day.low;
            if (!IsZero(previous.low) && sar > previous.low)
                sar = previous.low;
        }
        else
        {
            if (!IsZero(day.high) && sar < day.high)
                sar = day.high;
            if (!IsZero(previous.high) && sar < previous.high)
                sar = previous.high;
        }
        to[i].close = sar;
    }
    to[walk.lo].close = BPrice();
    output.first = SaturatingAdd(output.first, 1);
    output.ClampRange();
    // The SAR worked out with a day's data applies to the next day.
    ShiftField(1, output, output, vexil::kQuoteFieldClose, vexil::kQuoteFieldClose, task, true);
    return output;
}
