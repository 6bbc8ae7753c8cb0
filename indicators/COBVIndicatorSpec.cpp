/*
 * Keeps a running total of volume, adding it when the close is above the close n bars earlier and
 * subtracting it when below, then applies the display type. Calculate normally does this with
 * masked kernels, while CalculateInSteps spells the same rule out bar by bar and takes over when
 * the stepwise scope is active. A change to the sign, zero or range rules has to go into both.
 */
#include "indicators/COBVIndicatorSpec.h"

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
#include "indicators/engine/SeriesKernels.h"

COBVIndicatorSpec::COBVIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

COBVIndicatorSpec::COBVIndicatorSpec(int32_t distance) : COBVIndicatorSpec()
{
    // Kept as given here; both calculations pass it through LookBack before use.
    calcParams.longs[vexil::kCalcLongPeriod] = distance;
}

COBVIndicatorSpec::COBVIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> COBVIndicatorSpec::Clone() const
{
    return std::make_shared<COBVIndicatorSpec>(*this);
}

int32_t COBVIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupCumulative;
}

BCFString COBVIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "OBV" : "On Balance Volume");
}

int32_t COBVIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec COBVIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void COBVIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.7f, 0.1f, 0.7f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.3f, 0.3f, 0.6f, 1.0f};
    defaults.period = 1;
    // Length of the moving average used by the display type, separate from the comparison distance
    // above.
    defaults.maLength = 14;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool COBVIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString COBVIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                              const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString COBVIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result, const BRGBAColorRec& background,
                                             const CChartDualRGBARec&, int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData COBVIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    if (StepwiseKindsScope::IsActive())
        return CalculateInSteps(input, task);
    OnePassStart pass = StartOnePass(*this, input, task);
    const int32_t n = vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]);
    // The step is selected by masks: whether a close rose is a coin toss on real data.
    if (n == 1)
        WriteOwnVolumeTotals(pass, [](Pair close, Pair before, Pair volume) {
            // The order of the subtraction sets the sign: a rise adds the bar's own volume, and
            // swapping the two would turn the line upside down.
            return PairSignedByMove(close - before, volume);
        });
    else
        WriteVolumeTotals(pass, input, n, [](double close, double before, double volume) {
            // For longer distances the volume handed in is an average over n bars, not the bar's
            // own.
            return SignedByMove(close - before, volume);
        });
    // A running total can pass through 0 or stay there, so 0 must count as a value. This and the
    // new range start come before the display type, which works on the finished series.
    pass.output.zeroIsMissing = 0;
    AdvanceFirst(pass.output, n);
    vexil::ApplyCommonDisplayType(*this, pass.output, task);
    return pass.output;
}

CIndicatorData COBVIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    const int32_t n = vexil::LookBack(calcParams.longs[vexil::kCalcLongPeriod]);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(input);
    double total = 0.0;
    // Starting n lines into the range keeps in[i - n] inside it; a range of n lines or fewer
    // leaves the loop unentered.
    for (int64_t i = walk.lo + n; i <= walk.hi; ++i)
    {
        const BPrice change = in[i].close - in[i - n].close;
        // A zero close at either end counts as no price, and an unchanged close has no direction,
        // so the total is carried.
        if (!IsZero(in[i].close) && !IsZero(in[i - n].close) && !IsZero(change))
        {
            const BPrice volume =
                n == 1 ? in[i].volume : AverageOfField(n, true, input.series, vexil::kQuoteFieldVolume, int32_t(i));
            // With n = 1, closes 10, 11, 11, 9 and volumes 100, 200, 300, 400 give totals of 200,
            // 200 and -200 from the second bar on.
            total += change > 0.0 ? volume.GetScaled() : -volume.GetScaled();
        }
        // Written outside the test, so that skipped bars repeat the last total and do not drop to
        // 0.
        out[i].close = BPrice::FromScaled(total);
    }
    output.zeroIsMissing = 0;
    // The saturating sum keeps a very large distance from overflowing, and ClampRange then fits
    // the range to the series.
    output.first = SaturatingAdd(output.first, n);
    output.ClampRange();
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}
