/*
 * Splits each close-to-close change into a gain or a loss, smooths both over n changes and turns
 * their ratio into an index from 0 to 100 in Close. The other fields carry the working values:
 * Open ends with the average gain, High with the average loss and Low with the single loss.
 * Calculate does this in one pass with two running averages; CalculateInSteps goes over the series
 * once per stage and reuses the same fields, so its order of stages matters. The display type is
 * applied last in both.
 */
#include "indicators/CRSIIndicatorSpec.h"

#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/VolumeBreadthSupport.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/SeriesKernels.h"

CRSIIndicatorSpec::CRSIIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CRSIIndicatorSpec::CRSIIndicatorSpec(int32_t period) : CRSIIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CRSIIndicatorSpec::CRSIIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CRSIIndicatorSpec::Clone() const
{
    return std::make_shared<CRSIIndicatorSpec>(*this);
}

int32_t CRSIIndicatorSpec::GetScaleGroup() const
{
    // The index itself stays within 0 to 100 and can share the bounded group; the oscillator and
    // higher display-type codes get their own scale.
    return calcParams.longs[vexil::kCalcLongDisplayType] < vexil::kDisplayOscillator
               ? vexil::kScaleGroupBoundedOscillator
               : vexil::kScaleGroupOwn;
}

BCFString CRSIIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "RSI" : "Relative Strength Index");
}

int32_t CRSIIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CRSIIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CRSIIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.3f, 0.6f, 0.7f, 1.0f};
    defaults.light0 = {0.6f, 0.1f, 0.1f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.3f, 0.3f, 0.6f, 1.0f};
    defaults.period = 14;
    defaults.horzLevel = 30.0;
    defaults.horzMirror = 1;
    defaults.greyHorzLine = true;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CRSIIndicatorSpec::ValidateParams()
{
    return vexil::ClampFirstChangedLong(*this, {0, 1, 3});
}

BColorString CRSIIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                              const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CRSIIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                                             const CChartDualRGBARec&, int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CRSIIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const int32_t n = vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]);
    // The one-pass route is used only from a look-back of 2 upwards; shorter ones take the
    // stepwise route even outside the scope.
    if (StepwiseKindsScope::IsActive() || n < 2)
        return CalculateInSteps(input, task);
    // The names bind by position, so their order must follow the members of OnePassStart.
    auto [output, in, out, count, walk] = StartOnePass(*this, input, task);
    // One pass: each close-to-close change is a gain (High) or a loss (Low); both are
    // averaged with the smoothed 1/n factor into Open and High, seeded with the simple
    // average of the first n changes, and the index goes into Close.
    const int64_t changesFrom = walk.lo + 1;
    const int64_t seed = changesFrom + n - 1;
    ExponentialAverage gains(n, true), losses(n, true);
    // Together with the call after the loop this covers every line the loop leaves out. The bounds
    // keep the end between 0 and count, even for an input too short to have a change.
    WriteDatedLines(in, out, 0, std::min(std::max<int64_t>(changesFrom, 0), count));
    for (int64_t i = changesFrom; i <= walk.hi; ++i)
    {
        const double change = in[i].close.GetScaled() - in[i - 1].close.GetScaled();
        // An unchanged Close adds 0 to both averages, so it still counts as one of the n changes
        // and pulls both down.
        const double gain = SelectAboveZero(change, change, 0.0);
        const double loss = SelectAboveZero(change, 0.0, -change);
        const double gainAverage = gains.Push(gain);
        const double lossAverage = losses.Push(loss);
        // Both averages are pushed from the first change on, but until the seed line only the loss
        // is written and the index stays 0.
        if (i >= seed)
            PutLine(out[i], in[i].date, gainAverage, lossAverage, loss, StrengthIndex(gainAverage, lossAverage), 0.0,
                      0.0);
        else
            PutLine(out[i], in[i].date, 0.0, 0.0, loss, 0.0, 0.0, 0.0);
    }
    // Taking the larger start avoids rewriting lines from the first call when the walk is empty or
    // holds a single line.
    WriteDatedLines(in, out, std::max<int64_t>(walk.hi + 1, changesFrom), count);
    AdvanceFirst(output, 1);
    output.zeroIsMissing = 0;
    AdvanceFirst(output, n - 1);
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

CIndicatorData CRSIIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    const int32_t n = vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(input);
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        const BPrice change = in[i].close - in[i - 1].close;
        if (change > 0.0)
            out[i].high = change;
        else
            out[i].low = -change;
    }
    output.first = SaturatingAdd(output.first, 1);
    output.ClampRange();
    // Set before the averaging because a line without a gain, or without a loss, holds a genuine 0
    // that belongs in the average.
    output.zeroIsMissing = 0;
    // Gains average into Open; then High is cleared and receives the losses' average.
    MovingAverageByType(vexil::kMATypeSmoothed, n, output, output, vexil::kQuoteFieldHigh, vexil::kQuoteFieldOpen, task,
                        false);
    // High holds the single gains until this point, so clearing it any earlier would lose the
    // input of the average in Open.
    FillField(0.0, false, output, vexil::kQuoteFieldHigh);
    MovingAverageByType(vexil::kMATypeSmoothed, n, output, output, vexil::kQuoteFieldLow, vexil::kQuoteFieldHigh, task,
                        false);
    // Moved on only after both averages, which take their input from this same series and need the
    // first n - 1 changes still in range.
    output.first = SaturatingAdd(output.first, n - 1);
    output.ClampRange();
    const Walk range = WalkOf(output);
    for (int64_t f = range.lo; f <= range.hi; ++f)
    {
        CQuoteLineRec& line = out[f];
        // High is now the average loss. An average gain of 2 and loss of 1 give 100 - 100 / 3,
        // about 66.7. With no loss the ratio cannot be formed, so any gain gives 100, and a flat
        // stretch with neither leaves Close unwritten.
        if (!IsZero(line.high))
            line.close = 100.0 - 100.0 / (1.0 + line.open / line.high);
        else if (!IsZero(line.open))
            line.close = BPrice::FromDouble(100.0);
    }
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}
