/*
 * Multiplies each close-to-close change by the day's volume, smooths the products exponentially
 * and can turn the smoothed line into a running total. The raw product goes into Open and the
 * plotted line into Close. Calculate does this in a single loop for periods of 2 and up, and hands
 * shorter periods, or any run inside an active StepwiseKindsScope, to CalculateInSteps. Both
 * routes finish with the common display type, and a change to the formula has to be made in both.
 */
#include "indicators/CForceIndexIndicatorSpec.h"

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

namespace {

constexpr int32_t kForceIndexFlagSum = 0;

} // namespace

CForceIndexIndicatorSpec::CForceIndexIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    // Comes before SetDefaults, which writes the sum flag by index and so needs the common layout
    // in place.
    InitCommon();
    SetDefaults();
}

CForceIndexIndicatorSpec::CForceIndexIndicatorSpec(int32_t period) : CForceIndexIndicatorSpec()
{
    // The period is stored as given; bringing it into range is left to ValidateParams. A value
    // below 2 still calculates, by way of CalculateInSteps.
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CForceIndexIndicatorSpec::CForceIndexIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CForceIndexIndicatorSpec::Clone() const
{
    return std::make_shared<CForceIndexIndicatorSpec>(*this);
}

int32_t CForceIndexIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupCumulative;
}

BCFString CForceIndexIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "FI" : "Force Index");
}

int32_t CForceIndexIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CForceIndexIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CForceIndexIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.2f, 0.4f, 0.7f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.3f, 0.3f, 0.6f, 1.0f};
    defaults.period = 2;
    vexil::SetCommonKindDefaults(*this, defaults);
    calcParams.flags[kForceIndexFlagSum] = 0;
}

bool CForceIndexIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CForceIndexIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                     const CChartDualRGBARec& textColors) const
{
    const BCFString sum = LocalizedString(vexil::kIndicatorsTable, "Sum");
    // A null pointer leaves the word out. The local string outlives the call, so its address stays
    // valid throughout.
    return MakeParamsText(*this, textColors, background, 1, calcParams.flags[kForceIndexFlagSum] ? &sum : nullptr);
}

BColorString CForceIndexIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                    const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                    int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CForceIndexIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const int32_t n = calcParams.longs[vexil::kCalcLongPeriod];
    if (StepwiseKindsScope::IsActive() || n < 2)
        return CalculateInSteps(input, task);
    auto [output, in, out, count, walk] = StartOnePass(*this, input, task);
    // One pass: each day's force (close change x Volume) into Open, its exponential
    // average into Close, summed up from the average's first line when asked.
    const int64_t forcesFrom = walk.lo + 1;
    // A force of 0 is a real result, for example on an unchanged close, and must not count as a
    // gap.
    output.zeroIsMissing = 0;
    AdvanceFirst(output, 1);
    const int64_t sumFrom = AdvanceFirst(output, n - 1);
    const bool sums = calcParams.flags[kForceIndexFlagSum] != 0;
    ExponentialAverage average(n, false);
    double total = 0.0;
    WriteDatedLines(in, out, 0, std::min(forcesFrom, count));
    for (int64_t i = forcesFrom; i <= walk.hi; ++i)
    {
        const double close = in[i].close.GetScaled(), previous = in[i - 1].close.GetScaled();
        // A close of 0 on either side gives no force. Closes of 0 and then 50 with a volume of
        // 1000 would otherwise produce a false spike of 50000.
        const double force =
            !RoundsToZero(close) && !RoundsToZero(previous) ? Times(close - previous, in[i].volume.GetScaled()) : 0.0;
        // Every force is pushed, including those before sumFrom, because the average builds on all
        // earlier ones.
        double smoothed = average.Push(force);
        // Adds up the averages, not the raw forces: averages of 3, -1 and 4 come out as 3, 2 and
        // 6. Lines before sumFrom stay out of the total.
        if (sums && i >= sumFrom)
            smoothed = total += smoothed;
        PutLine(out[i], in[i].date, force, 0.0, 0.0, smoothed, 0.0, 0.0);
    }
    // With an empty walk, walk.hi + 1 can fall below forcesFrom; the maximum keeps lines already
    // written above from being written again.
    WriteDatedLines(in, out, std::max(forcesFrom, walk.hi + 1), count);
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

CIndicatorData CForceIndexIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(input);
    // Lines skipped by the test keep the zero force of the fresh output series.
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
        if (!IsZero(in[i].close) && !IsZero(in[i - 1].close))
            out[i].open = (in[i].close - in[i - 1].close) * in[i].volume;
    output.zeroIsMissing = 0;
    // The range moves past the line without a force before averaging, so that the average starts
    // from the first real one.
    output.first = SaturatingAdd(output.first, 1);
    output.ClampRange();
    // Source and target are the same series but different fields, so the raw forces in Open
    // survive. The sum below must follow, as it accumulates the averaged Close.
    MovingAverageByType(vexil::kMATypeExponential, calcParams.longs[vexil::kCalcLongPeriod], output, output,
                        vexil::kQuoteFieldOpen, vexil::kQuoteFieldClose, task, true);
    if (calcParams.flags[kForceIndexFlagSum])
        vexil::AccumulateField(output, vexil::kQuoteFieldClose, 0.0);
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}
