/*
 * Works out how fast the smoothed bar range is changing, in percent, and supplies the names,
 * colours and texts that show it. Calculate reads the averaging length and the change length from
 * calcParams.longs and normally does the smoothing, the change and the display type in a single
 * walk over the input. Settings that this walk does not handle go to CalculateInSteps, which
 * builds a working series and hands it to a nested rate-of-change spec. Both paths depend on the
 * common layout being in place, so the constructors set it up before anything indexes longs.
 */
#include "indicators/CVolatilityChaikensIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/CROCIndicatorSpec.h"
#include "indicators/engine/MovingAverages.h"

CVolatilityChaikensIndicatorSpec::CVolatilityChaikensIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CVolatilityChaikensIndicatorSpec::CVolatilityChaikensIndicatorSpec(int32_t averageLength, int32_t changeLength)
    : CVolatilityChaikensIndicatorSpec()
{
    // Stored as given, over the defaults the delegated constructor has just set; limits are
    // applied only when ValidateParams is called.
    calcParams.longs[vexil::kCalcLongPeriod] = averageLength;
    calcParams.longs[vexil::kCalcLongSecond] = changeLength;
}

CVolatilityChaikensIndicatorSpec::CVolatilityChaikensIndicatorSpec(const CIndicatorSpec& source)
    : CIndicatorSpec(source)
{
    // The source may be of another kind with a shorter layout, while Calculate indexes longs
    // without checking their number.
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CVolatilityChaikensIndicatorSpec::Clone() const
{
    // The argument has this exact type, so the implicit copy constructor runs, not the converting
    // one above.
    return std::make_shared<CVolatilityChaikensIndicatorSpec>(*this);
}

int32_t CVolatilityChaikensIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupOwn;
}

BCFString CVolatilityChaikensIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "Vol (Ch)" : "Volatility (Chaikin's)");
}

int32_t CVolatilityChaikensIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CVolatilityChaikensIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CVolatilityChaikensIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.2f, 0.6f, 0.3f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.8f, 0.1f, 0.6f, 1.0f};
    defaults.period = 10;
    defaults.second = 10;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CVolatilityChaikensIndicatorSpec::ValidateParams()
{
    // One call mends one long at most. With long 0 at 0 and long 1 at 20000, the first call
    // changes long 0 and returns true, and long 1 waits for the next call.
    return vexil::ClampFirstChangedLong(*this, {0, 1, 3});
}

BColorString CVolatilityChaikensIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                             const CChartDualRGBARec& textColors) const
{
    // The 2 is the number of leading longs shown, here the two lengths.
    return MakeParamsText(*this, textColors, background, 2, nullptr);
}

BColorString CVolatilityChaikensIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                            const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                            int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CVolatilityChaikensIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const int32_t n = calcParams.longs[vexil::kCalcLongPeriod];
    const int32_t m = vexil::LookBack(calcParams.longs[vexil::kCalcLongSecond]);
    const auto& p = calcParams.longs;
    // Decided before the output is started. The test of m against the line count also keeps the
    // ring allocated below no longer than the input.
    if (StepwiseKindsScope::IsActive() || n < 2 || m > input.GetCount() ||
        !DisplayStep::Covers(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]))
        return CalculateInSteps(input, task);
    auto [output, in, out, count, walk] = StartOnePass(*this, input, task);
    // One pass: each bar's High - Low (when both are there) smoothed exponentially from
    // the first line on, and the smoothed range's rate of change over m lines into Close
    // once the average has started m lines earlier. The last m averages wait in a ring.
    output.zeroIsMissing = 0;
    // The average takes n - 1 lines to start and the change m more: with both at 10, the first
    // line moves on by 9 and then by 10. changesFrom is taken before Narrow, so the display step
    // is fed from the first change onwards.
    AdvanceFirst(output, n - 1);
    const int64_t changesFrom = AdvanceFirst(output, m);
    DisplayStep display(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]);
    display.Narrow(output);
    ExponentialAverage average(n, false);
    std::vector<double> earlier(static_cast<size_t>(m));
    size_t slot = 0;
    WriteDatedLines(in, out, 0, std::min(walk.lo, count));
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        // A bar with High or Low at zero is still pushed, as a range of 0, so the ring keeps one
        // entry per bar.
        const CQuoteLineRec& bar = in[i];
        const double range =
            !IsZero(bar.high) && !IsZero(bar.low) ? bar.high.GetScaled() - bar.low.GetScaled() : 0.0;
        const double smoothed = average.Push(range);
        // The slot about to be overwritten holds the average of m bars ago. With m = 3 the slots
        // run 0, 1, 2, 0, so the fourth bar reads what the first one stored. Reading must
        // therefore come before the store below.
        const double previous = earlier[slot];
        double change = 0.0, volume = 0.0, openInterest = 0.0;
        if (i >= changesFrom)
        {
            // An average that rounds to zero on either side gives a change of 0, which avoids a
            // zero divisor and also a false -100. Otherwise 2.0 rising to 2.5 gives 25.
            if (!RoundsToZero(previous) && !RoundsToZero(smoothed))
                change = Divide((smoothed - previous) * 100.0, previous);
            display.Next(i, change, volume, openInterest);
        }
        earlier[slot] = smoothed;
        slot = slot + 1 == size_t(m) ? 0 : slot + 1;
        PutLine(out[i], bar.date, 0.0, 0.0, 0.0, change, volume, openInterest);
    }
    // Covers the lines behind the walk, as the call before the loop covers those ahead of it. The
    // maximum keeps an empty walk from going over the leading lines twice.
    WriteDatedLines(in, out, std::max(walk.lo, walk.hi + 1), count);
    return output;
}

CIndicatorData CVolatilityChaikensIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData ranges = MakeOutputSeries(input);
    PollTask(task);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* work = MutableLinesOf(ranges);
    const Walk walk = WalkOf(input);
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
        if (!IsZero(in[i].high) && !IsZero(in[i].low))
            work[i].open = in[i].high - in[i].low;
    ranges.zeroIsMissing = 0;
    // Open holds the raw ranges and Close receives the average, so smoothing within the same
    // series does not overwrite its own source.
    MovingAverageByType(vexil::kMATypeExponential, calcParams.longs[vexil::kCalcLongPeriod], ranges, ranges,
                        vexil::kQuoteFieldOpen, vexil::kQuoteFieldClose, task, true);
    // The inner rate of change keeps its own defaults (no display type of its own).
    CIndicatorData output =
        CalculateNested(std::make_shared<CROCIndicatorSpec>(calcParams.longs[vexil::kCalcLongSecond]), ranges);
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}
