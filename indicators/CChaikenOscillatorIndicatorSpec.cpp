/*
 * Smooths the running accumulation/distribution total of the bars with two exponential averages
 * and plots the fast one minus the slow one. Calculate does this in a single walk over the bars
 * when both periods are at least 2 and the display type is covered; otherwise it hands over to
 * CalculateInSteps, which goes through a nested indicator and whole-series kernels. Both paths
 * fill the same fields and start at the same line, so a change to one has to be matched in the
 * other.
 */
#include "indicators/CChaikenOscillatorIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/CAccumulationDistributionIndicatorSpec.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/SeriesKernels.h"

#include <algorithm>

namespace {

// The window extremes of a bar without a usable High or Low (plain units), which the
// accumulation/distribution line leaves out.
constexpr double kChaikenOscillatorNoHigh = -1e16;
constexpr double kChaikenOscillatorNoLow = 1e16;

} // namespace

CChaikenOscillatorIndicatorSpec::CChaikenOscillatorIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CChaikenOscillatorIndicatorSpec::CChaikenOscillatorIndicatorSpec(int32_t slow, int32_t fast)
    : CChaikenOscillatorIndicatorSpec()
{
    // The periods go in as given, over the defaults; ValidateParams is what brings them into
    // range.
    calcParams.longs[vexil::kCalcLongPeriod] = slow;
    calcParams.longs[vexil::kCalcLongSecond] = fast;
}

CChaikenOscillatorIndicatorSpec::CChaikenOscillatorIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    // Calculate indexes the longs directly, so a copied specification with shorter lists has to be
    // padded first.
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CChaikenOscillatorIndicatorSpec::Clone() const
{
    return std::make_shared<CChaikenOscillatorIndicatorSpec>(*this);
}

int32_t CChaikenOscillatorIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupCumulative;
}

BCFString CChaikenOscillatorIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "Chaikin Osc" : "Chaikin Oscillator");
}

int32_t CChaikenOscillatorIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CChaikenOscillatorIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CChaikenOscillatorIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.9f, 0.1f, 0.0f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.8f, 0.1f, 0.6f, 1.0f};
    // The period is that of the slow average, the second that of the fast one.
    defaults.period = 10;
    defaults.second = 3;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CChaikenOscillatorIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CChaikenOscillatorIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                            const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 2, nullptr);
}

BColorString CChaikenOscillatorIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                           const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                           int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CChaikenOscillatorIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const int32_t slow = calcParams.longs[vexil::kCalcLongPeriod];
    const int32_t fast = calcParams.longs[vexil::kCalcLongSecond];
    const auto& p = calcParams.longs;
    // A period of 1 passes ValidateParams but is left to the kernels, as is a display average that
    // DisplayStep does not cover.
    if (StepwiseKindsScope::IsActive() || slow < 2 || fast < 2 ||
        !DisplayStep::Covers(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]))
        return CalculateInSteps(input, task);
    auto [output, in, out, count, walk] = StartOnePass(*this, input, task);
    // One pass: the accumulation/distribution line of single bars, its slow average
    // into Open and its fast one into High over the whole range, and fast - slow into
    // Close once both have started.
    output.zeroIsMissing = 0;
    // The longer period decides where the oscillator starts: with 10 and 3 it is 9 lines into the
    // range. Narrow comes after this, because the display type's own average can only begin where
    // the oscillator does.
    const int64_t differenceFrom = AdvanceFirst(output, int64_t(std::max(slow, fast)) - 1);
    DisplayStep display(p[vexil::kCalcLongDisplayType], p[vexil::kCalcLongMALength], p[vexil::kCalcLongMAType]);
    display.Narrow(output);
    ExponentialAverage slowAverage(slow, false), fastAverage(fast, false);
    double total = 0.0;
    // With an empty walk, where walk.hi lies below walk.lo, this call and the one after the loop
    // meet at walk.lo, so no line is written twice.
    WriteDatedLines(in, out, 0, std::min(walk.lo, count));
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        const CQuoteLineRec& bar = in[i];
        const double close = bar.close.GetScaled();
        // The close's place in the bar's range, from -1 at the low to +1 at the high, weights the
        // volume: high 12, low 10, close 11.5 and volume 1000 give (1.5 - 0.5) / 2 = 0.5 and add
        // 500. A bar without a close, a usable extreme or a range leaves the total as it was,
        // which also keeps the division away from a zero range.
        if (!RoundsToZero(close))
        {
            const double high = bar.high.GetScaled(), low = bar.low.GetScaled();
            const double range = high - low;
            if (Whole(high) != Whole(kChaikenOscillatorNoHigh * BPrice::kScale) &&
                Whole(low) != Whole(kChaikenOscillatorNoLow * BPrice::kScale) && !RoundsToZero(range))
                total += Times(Divide((close - low) - (high - close), range), bar.volume.GetScaled());
        }
        // Both averages take the total on every bar of the walk, also on bars that added nothing
        // and on those before differenceFrom; leaving one out would change all the later averages.
        const double slowValue = slowAverage.Push(total);
        const double fastValue = fastAverage.Push(total);
        double difference = 0.0, volume = 0.0, openInterest = 0.0;
        if (i >= differenceFrom)
        {
            // The display step is fed from the first real difference on, so the zeros written
            // before it do not enter its moving average.
            difference = fastValue - slowValue;
            display.Next(i, difference, volume, openInterest);
        }
        PutLine(out[i], bar.date, slowValue, fastValue, 0.0, difference, volume, openInterest);
    }
    WriteDatedLines(in, out, std::max(walk.lo, walk.hi + 1), count);
    return output;
}

CIndicatorData CChaikenOscillatorIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    // Both averages below read the Close of this one nested result.
    const CIndicatorData ad = CalculateNested(std::make_shared<CAccumulationDistributionIndicatorSpec>(1), input);
    output.zeroIsMissing = 0;
    const int32_t slow = calcParams.longs[vexil::kCalcLongPeriod];
    const int32_t fast = calcParams.longs[vexil::kCalcLongSecond];
    MovingAverageByType(vexil::kMATypeExponential, slow, ad, output, vexil::kQuoteFieldClose, vexil::kQuoteFieldOpen,
                        task, false);
    MovingAverageByType(vexil::kMATypeExponential, fast, ad, output, vexil::kQuoteFieldClose, vexil::kQuoteFieldHigh,
                        task, false);
    // The start moves once, by the longer period, and before the subtraction, so that the
    // difference covers only lines where both averages have run.
    output.first = SaturatingAdd(output.first, int64_t(std::max(slow, fast)) - 1);
    output.ClampRange();
    SubtractFields(output, output, vexil::kQuoteFieldHigh, vexil::kQuoteFieldOpen, vexil::kQuoteFieldClose, task, true);
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}
