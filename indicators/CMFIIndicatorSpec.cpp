/*
 * Computes an index from the money flow of bars whose typical price rose against that of the other
 * bars, each side smoothed with the factor 1/n. Calculate does this in one loop for periods of 2
 * and more and hands other periods, or an active StepwiseKindsScope, to CalculateInSteps. Both
 * leave the averages in Open and High, the raw negative flow in Low and the index in Close, then
 * let ApplyCommonDisplayType add what the display type needs, so the two have to be changed
 * together.
 */
#include "indicators/CMFIIndicatorSpec.h"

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
#include "indicators/engine/PriceFields.h"

CMFIIndicatorSpec::CMFIIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CMFIIndicatorSpec::CMFIIndicatorSpec(int32_t period) : CMFIIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CMFIIndicatorSpec::CMFIIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CMFIIndicatorSpec::Clone() const
{
    return std::make_shared<CMFIIndicatorSpec>(*this);
}

// Below kDisplayOscillator the index itself is plotted and suits a bounded scale; from there on
// the plotted values need a scale of their own.
int32_t CMFIIndicatorSpec::GetScaleGroup() const
{
    return calcParams.longs[vexil::kCalcLongDisplayType] < vexil::kDisplayOscillator
               ? vexil::kScaleGroupBoundedOscillator
               : vexil::kScaleGroupOwn;
}

BCFString CMFIIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "MFI" : "Money Flow Index");
}

int32_t CMFIIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CMFIIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

// Display type, moving-average length and its type are not set here, so they keep the initial
// values of CommonKindDefaults.
void CMFIIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.2f, 0.6f, 0.2f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.6f, 0.1f, 0.1f, 1.0f};
    defaults.period = 14;
    defaults.horzLevel = 20.0;
    defaults.horzMirror = vexil::kHorzLineMirrored;
    defaults.greyHorzLine = true;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CMFIIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CMFIIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                              const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CMFIIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                                             const CChartDualRGBARec&, int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CMFIIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const int32_t n = calcParams.longs[vexil::kCalcLongPeriod];
    if (StepwiseKindsScope::IsActive() || n < 2)
        return CalculateInSteps(input, task);
    auto [output, in, out, count, walk] = StartOnePass(*this, input, task);
    // One pass: the typical price's flow (typical x Volume) is positive (High) on a rise
    // and negative (Low) otherwise; both are smoothed with the 1/n factor into Open and
    // High from the second line on, and the index goes into Close once both have started.
    const int64_t flowsFrom = walk.lo + 1;
    // The first line has no earlier typical price to compare with, so it yields no flow. With the
    // n - 1 lines added next, a period of 14 starts the index 1 + 13 = 14 lines after the first.
    AdvanceFirst(output, 1);
    output.zeroIsMissing = 0;
    const int64_t indexFrom = AdvanceFirst(output, int64_t(n) - 1);
    ExponentialAverage positives(n, true), negatives(n, true);
    // The test keeps an empty walk from reading a line that may not exist.
    double previous = walk.lo <= walk.hi ? TypicalPriceHLC(in[walk.lo]).GetScaled() : 0.0;
    WriteDatedLines(in, out, 0, std::min(flowsFrom, count));
    for (int64_t i = flowsFrom; i <= walk.hi; ++i)
    {
        const double typical = TypicalPriceHLC(in[i]).GetScaled();
        // Both factors carry the BPrice scale, so a plain product would carry it twice.
        const double flow = Times(typical, in[i].volume.GetScaled());
        // An unchanged typical price counts as negative: 10 after 10 with a volume of 500 adds
        // 5000 to the negative side.
        const bool rises = AboveZero(typical - previous);
        previous = typical;
        // Both averages get a value on every line, 0 for the side without flow, so they seed
        // together and the idle side decays.
        const double positive = positives.Push(rises ? flow : 0.0);
        const double negative = negatives.Push(rises ? 0.0 : flow);
        PutLine(out[i], in[i].date, positive, negative, rises ? 0.0 : flow,
                  i >= indexFrom ? StrengthIndex(positive, negative) : 0.0, 0.0, 0.0);
    }
    WriteDatedLines(in, out, std::max(flowsFrom, walk.hi + 1), count);
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

// Reuses the quote fields as work space: Close first holds the typical price, High the positive
// and Low the negative flow. The order of the clearing and averaging steps below depends on that.
CIndicatorData CMFIIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    ExtractPriceField(vexil::kPriceFieldTypicalHLC, input, output, vexil::kQuoteFieldClose, task, true);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(input);
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        const BPrice flow = out[i].close * in[i].volume;
        if (out[i].close - out[i - 1].close > 0.0)
            out[i].high = flow;
        else
            out[i].low = flow;
    }
    // Done before the averages so that their seed starts with the first flow and not with the line
    // that has none.
    output.first = SaturatingAdd(output.first, 1);
    output.ClampRange();
    // A zero flow means the money went to the other side; it has to enter the averages as a value,
    // so the flag is cleared before them.
    output.zeroIsMissing = 0;
    const int32_t n = calcParams.longs[vexil::kCalcLongPeriod];
    // The typical prices are no longer needed. Clearing them leaves an index of 0 on lines where
    // both averages turn out to be zero.
    FillField(0.0, false, output, vexil::kQuoteFieldClose);
    MovingAverageByType(vexil::kMATypeSmoothed, n, output, output, vexil::kQuoteFieldHigh, vexil::kQuoteFieldOpen, task,
                        false);
    // High can be wiped now that its average is in Open. Otherwise raw positive flows would remain
    // on lines before the negative average starts.
    FillField(0.0, false, output, vexil::kQuoteFieldHigh);
    MovingAverageByType(vexil::kMATypeSmoothed, n, output, output, vexil::kQuoteFieldLow, vexil::kQuoteFieldHigh, task,
                        false);
    output.first = SaturatingAdd(output.first, int64_t(n) - 1);
    output.ClampRange();
    const Walk valid = WalkOf(output);
    for (int64_t i = valid.lo; i <= valid.hi; ++i)
    {
        const BPrice positive = out[i].open;
        const BPrice negative = out[i].high;
        // Avoids dividing by zero. Averages of 300 and 100 give 100 - 100 / (1 + 3) = 75; with no
        // negative flow the index is 100, and with neither it keeps the 0 set above.
        if (!IsZero(negative))
            out[i].close = 100.0 - 100.0 / (1.0 + positive / negative);
        else if (!IsZero(positive))
            out[i].close = BPrice::FromDouble(100.0);
    }
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}
