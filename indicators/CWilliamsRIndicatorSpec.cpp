/*
 * Computes a 0 to 100 oscillator that places each Close within the high-low range of the last n
 * bars, and supplies the defaults, names, scale and legends that go with it. Calculate normally
 * makes one pass over the lines, fed by sliding window extremes; while a StepwiseKindsScope is
 * active it hands over to CalculateInSteps, which uses the shared kernel instead. Both paths
 * finish in ApplyCommonDisplayType, so a change to the formula or to the handling of short windows
 * has to be made to agree in both. The period and display type are read from calcParams.longs at
 * each call.
 */
#include "indicators/CWilliamsRIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPass.h"
#include "indicators/WindowExtremes.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/RawStochastic.h"

CWilliamsRIndicatorSpec::CWilliamsRIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CWilliamsRIndicatorSpec::CWilliamsRIndicatorSpec(int32_t period) : CWilliamsRIndicatorSpec()
{
    // Replaces the default 26 as given; the range check is left to ValidateParams.
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CWilliamsRIndicatorSpec::CWilliamsRIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    // The source may be of another kind with fewer parameters, while the methods here index the
    // longs directly, so the layout has to be completed first.
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CWilliamsRIndicatorSpec::Clone() const
{
    return std::make_shared<CWilliamsRIndicatorSpec>(*this);
}

int32_t CWilliamsRIndicatorSpec::GetScaleGroup() const
{
    // The oscillator display leaves the 0 to 100 band, so it cannot share the bounded scale.
    return calcParams.longs[vexil::kCalcLongDisplayType] < vexil::kDisplayOscillator
               ? vexil::kScaleGroupBoundedOscillator
               : vexil::kScaleGroupOwn;
}

BCFString CWilliamsRIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "%R" : "Williams' %R");
}

int32_t CWilliamsRIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CWilliamsRIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CWilliamsRIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.7f, 0.7f, 0.2f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.6f, 0.1f, 0.1f, 1.0f};
    defaults.period = 26;
    defaults.horzLevel = 20.0;
    // Adds the mirrored level: 20 also gives 80.
    defaults.horzMirror = 1;
    defaults.greyHorzLine = true;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CWilliamsRIndicatorSpec::ValidateParams()
{
    // Long 2 is left out because it holds a display type, not a length. With longs 0 and 3 both at
    // 0, one call repairs only long 0.
    return vexil::ClampFirstChangedLong(*this, {0, 1, 3});
}

BColorString CWilliamsRIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                    const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CWilliamsRIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                   const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                   int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CWilliamsRIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    if (StepwiseKindsScope::IsActive())
        return CalculateInSteps(input, task);
    const int32_t n = vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]);
    OnePassStart start = StartOnePass(*this, input, task);
    CIndicatorData& output = start.output;
    const CQuoteLineRec* in = start.in;
    // The result lines share no memory with the input or the running averages and
    // window extremes: said so, those stay in registers across each line's stores.
    CQuoteLineRec* __restrict out = start.out;
    // The raw stochastic into Close, each line written once: a line's window is the n
    // lines ending at it, counted from the series' start.
    const auto [first, last, from] = ExtremeWindowsOf(start, n);
    WriteDatedLines(in, out, 0, from);
    SlideExtremes(in, from, last, n, [&](int64_t i, bool found, double highest, double lowest) {
        // Stays 0 when the window yields no extremes. A Close of 107 in a window from 100 to 110
        // gives 70.
        double value = 0.0;
        if (found)
            RawStochasticOf(in[i].close.GetScaled(), highest, lowest, value);
        PutLine(out[i], in[i].date, 0.0, 0.0, 0.0, value, 0.0, 0.0);
    });
    // When last lies before from, the slide has no lines to write; the max then keeps lines
    // already dated above from being written twice.
    WriteDatedLines(in, out, std::max(from, last + 1), start.count);
    // With n = 26 the result starts 25 lines later, at the first complete window.
    AdvanceFirst(output, n - 1);
    // A 0 here is a real reading, the Close at the window's low, so it must not count as a gap;
    // set before the display type works on the output.
    output.zeroIsMissing = 0;
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

CIndicatorData CWilliamsRIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    CIndicatorData output = MakeOutputSeries(input);
    RawStochastic(input, output, vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]), vexil::kQuoteFieldClose,
                  task, true);
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}
