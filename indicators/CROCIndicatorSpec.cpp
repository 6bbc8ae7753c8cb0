/*
 * Works out the percentage change of each Close against the Close n lines earlier and leaves it in
 * Close for the chosen display type. Calculate handles two lines at a time through pair helpers,
 * while CalculateInSteps does one line at a time in BPrice arithmetic and serves as its reference.
 * The two must agree on which zero Closes suppress a value, and that depends on the input's
 * zeroIsMissing flag. Both clear that flag on the result and move its first line on by n before
 * applying the display type.
 */
#include "indicators/CROCIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/PairedLines.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"

CROCIndicatorSpec::CROCIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CROCIndicatorSpec::CROCIndicatorSpec(int32_t period) : CROCIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CROCIndicatorSpec::CROCIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    // SetDefaults does not run here, so the values copied from source stand and only the layout is
    // completed.
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CROCIndicatorSpec::Clone() const
{
    // The argument is of this very class, so the implicit copy constructor is chosen, not the one
    // that takes a CIndicatorSpec and pads the layout.
    return std::make_shared<CROCIndicatorSpec>(*this);
}

int32_t CROCIndicatorSpec::GetScaleGroup() const
{
    return calcParams.longs[vexil::kCalcLongDisplayType] < vexil::kDisplayOscillator ? vexil::kScaleGroupAroundZero
                                                                                     : vexil::kScaleGroupOwn;
}

BCFString CROCIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "ROC" : "Rate of Change");
}

int32_t CROCIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CROCIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CROCIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.0f, 0.7f, 0.6f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.3f, 0.3f, 0.6f, 1.0f};
    defaults.period = 26;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CROCIndicatorSpec::ValidateParams()
{
    // One call corrects one long at most. With long 0 at 0 and long 3 at 10000, the first call
    // sets long 0 to 1, and a second is needed to bring long 3 to 9999.
    return vexil::ClampFirstChangedLong(*this, {0, 1, 3});
}

BColorString CROCIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                              const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CROCIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                                             const CChartDualRGBARec&, int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CROCIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    if (StepwiseKindsScope::IsActive())
        return CalculateInSteps(input, task);
    OnePassStart pass = StartOnePass(*this, input, task);
    const CQuoteLineRec* const in = pass.in;
    const int32_t n = vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]);
    // In quote data a zero Close is a missing value that still counts as a fall to 0.
    const bool quoteData = input.zeroIsMissing != 0;
    // The callback receives the indices of two lines and returns both results at once, so every
    // condition in it has to be a mask per lane instead of a branch.
    WriteClosesBetween(pass, pass.walk.lo + n, pass.walk.hi, [&](int64_t i, int64_t j) {
        const Pair close = ClosePair(in, i, j), previous = ClosePair(in, i - n, j - n);
        PairMask still = PairRoundsToZero(previous);
        // Derived data has real zeros, so there a zero current Close also forces the result to 0;
        // in quote data only a zero earlier Close does.
        if (!quoteData)
            still |= PairRoundsToZero(close);
        // Lanes that do not change may divide by 0: their value is dropped.
        return ZeroWhere(still, (close - previous) * 100.0 / previous * BPrice::kScale);
    });
    pass.output.zeroIsMissing = 0;
    AdvanceFirst(pass.output, n);
    vexil::ApplyCommonDisplayType(*this, pass.output, task);
    return pass.output;
}

CIndicatorData CROCIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    const int32_t n = vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(input);
    // In quote data a zero Close is a missing value that still counts as a fall to 0.
    const bool quoteData = input.zeroIsMissing != 0;
    for (int64_t i = walk.lo + n; i <= walk.hi; ++i)
    {
        const BPrice previous = in[i - n].close;
        // Skipped lines keep the 0 they were cleared to. A fall from 100 to a zero Close thus
        // gives -100 in quote data but 0 in derived data.
        if (IsZero(previous) || (!quoteData && IsZero(in[i].close)))
            continue;
        // A Close of 110 against 100 gives 10 x 100 / 100 = 10, and 95 against 100 gives -5.
        out[i].close = (in[i].close - previous) * 100.0 / previous;
    }
    output.zeroIsMissing = 0;
    // The first n lines have no earlier Close to compare with, so they leave the valid range
    // before the display type is applied.
    output.first = SaturatingAdd(output.first, n);
    output.ClampRange();
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}
