/*
 * Adds up, line after line, the relative change of the Close over n lines times volume, and leaves
 * the running total in Close for the chosen display type to work on. Calculate takes a one-pass
 * route through shared helpers, or CalculateInSteps while a StepwiseKindsScope is active; both use
 * the same formula, so a change to it belongs in both. Each route ends in the same order: zeros
 * are declared real values, the first line moves on by n, then the display type is applied.
 */
#include "indicators/CPriceVolumeTrendIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/PairedLines.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"

CPriceVolumeTrendIndicatorSpec::CPriceVolumeTrendIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CPriceVolumeTrendIndicatorSpec::CPriceVolumeTrendIndicatorSpec(int32_t period) : CPriceVolumeTrendIndicatorSpec()
{
    // Replaces the default period of 1 once the delegated constructor has finished. The value is
    // stored as given; Calculate passes it through LookBack before use.
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CPriceVolumeTrendIndicatorSpec::CPriceVolumeTrendIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CPriceVolumeTrendIndicatorSpec::Clone() const
{
    return std::make_shared<CPriceVolumeTrendIndicatorSpec>(*this);
}

int32_t CPriceVolumeTrendIndicatorSpec::GetScaleGroup() const
{
    // The oscillator, and any display-type code above it, leaves the cumulative scale group for a
    // scale of its own.
    return calcParams.longs[vexil::kCalcLongDisplayType] < vexil::kDisplayOscillator ? vexil::kScaleGroupCumulative
                                                                                     : vexil::kScaleGroupOwn;
}

BCFString CPriceVolumeTrendIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "PVT" : "Price Volume Trend");
}

int32_t CPriceVolumeTrendIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CPriceVolumeTrendIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CPriceVolumeTrendIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.8f, 0.1f, 0.5f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.5f, 0.2f, 0.8f, 1.0f};
    defaults.period = 1;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CPriceVolumeTrendIndicatorSpec::ValidateParams()
{
    return vexil::ClampFirstChangedLong(*this, {0, 1, 3});
}

BColorString CPriceVolumeTrendIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                           const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CPriceVolumeTrendIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                          const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                          int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CPriceVolumeTrendIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    if (StepwiseKindsScope::IsActive())
        return CalculateInSteps(input, task);
    OnePassStart pass = StartOnePass(*this, input, task);
    const int32_t n = vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]);
    // The running total in BPrice's arithmetic on plain scaled values, on a line or on
    // a pair of lines alike.
    const auto step = [](auto close, auto previous, auto volume) {
        // With S for kScale, a Close of 110 after 100 on a volume of 5000 gives 0.1, then 0.1 x S,
        // then times 5000 x S and divided by S: 500 x S, the scaled form of 500.
        return (close - previous) / previous * BPrice::kScale * volume / BPrice::kScale;
    };
    // A look-back of 1 weights each change with the line's own volume; a longer one needs the
    // averaged volume, hence the extra input and n.
    if (n == 1)
        WriteOwnVolumeTotals(pass, step);
    else
        WriteVolumeTotals(pass, input, n, step);
    pass.output.zeroIsMissing = 0;
    AdvanceFirst(pass.output, n);
    vexil::ApplyCommonDisplayType(*this, pass.output, task);
    return pass.output;
}

CIndicatorData CPriceVolumeTrendIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    const int32_t n = vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(input);
    BPrice total;
    // Starting n lines into the walk keeps in[i - n] inside it. With n lines or fewer the loop
    // does not run at all.
    for (int64_t i = walk.lo + n; i <= walk.hi; ++i)
    {
        const BPrice previous = in[i - n].close;
        // A zero earlier Close cannot be divided by, and a zero current Close would count as a
        // 100% fall; either way the line adds nothing.
        if (!IsZero(in[i].close) && !IsZero(previous))
        {
            const BPrice volume =
                n == 1 ? in[i].volume : AverageOfField(n, true, input.series, vexil::kQuoteFieldVolume, int32_t(i));
            total += (in[i].close - previous) / previous * volume;
        }
        // Stands outside the test so that a skipped line repeats the total so far instead of
        // dropping to 0.
        out[i].close = total;
    }
    output.zeroIsMissing = 0;
    output.first = SaturatingAdd(output.first, n);
    output.ClampRange();
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}
