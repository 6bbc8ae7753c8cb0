#include "indicators/CEaseOfMovementIndicatorSpec.h"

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
#include "indicators/engine/PriceFields.h"

namespace {

// Volume enters in boxes of this many shares.
constexpr double kVolumeBox = 100000.0;

} // namespace

CEaseOfMovementIndicatorSpec::CEaseOfMovementIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CEaseOfMovementIndicatorSpec::CEaseOfMovementIndicatorSpec(int32_t period) : CEaseOfMovementIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CEaseOfMovementIndicatorSpec::CEaseOfMovementIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureCommonLayout(*this, false);
}

std::shared_ptr<CIndicatorSpec> CEaseOfMovementIndicatorSpec::Clone() const
{
    return std::make_shared<CEaseOfMovementIndicatorSpec>(*this);
}

int32_t CEaseOfMovementIndicatorSpec::GetScaleGroup() const
{
    return vexil::kScaleGroupOwn;
}

BCFString CEaseOfMovementIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "EMV" : "Ease of Movement");
}

int32_t CEaseOfMovementIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CEaseOfMovementIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, true);
}

void CEaseOfMovementIndicatorSpec::SetDefaults()
{
    vexil::CommonKindDefaults defaults;
    defaults.dark0 = {0.1f, 0.3f, 0.7f, 1.0f};
    defaults.light0 = {0.1f, 0.1f, 0.5f, 1.0f};
    defaults.dark1 = {0.8f, 0.2f, 0.1f, 1.0f};
    defaults.light1 = {0.7f, 0.3f, 0.2f, 1.0f};
    defaults.period = 14;
    defaults.greyHorzLine = true;
    vexil::SetCommonKindDefaults(*this, defaults);
}

bool CEaseOfMovementIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CEaseOfMovementIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                         const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CEaseOfMovementIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                        const BRGBAColorRec& background, const CChartDualRGBARec&,
                                                        int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CEaseOfMovementIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kernel;
    using namespace vexil::kinds;
    const int32_t n = calcParams.longs[vexil::kCalcLongPeriod];
    if (StepwiseKindsScope::IsActive() || n < 2)
        return CalculateInSteps(input, task);
    auto [output, in, out, count, walk] = StartOnePass(*this, input, task);
    // One pass: the median price into Open, each day's move of it per box into High,
    // and the moves' exponential average into Close from the second line on.
    const int64_t movesFrom = walk.lo + 1;
    AdvanceFirst(output, 1);
    output.zeroIsMissing = 0;
    AdvanceFirst(output, n - 1);
    ExponentialAverage average(n, false);
    // Once seeded, the average runs on a copy in registers.
    ExponentialAverage::Running running{};
    bool run = false;
    WriteDatedLines(in, out, 0, std::min(walk.lo, count));
    // The median price as MedianPrice works it out, here where the call would cost more
    // than its two divisions.
    const auto medianOf = [](double high, double low) {
        return !RoundsToZero(high) && !RoundsToZero(low) ? high / 2.0 + low / 2.0 : (RoundsToZero(low) ? high : low);
    };
    // A line's move from Divide's quotients, box and move (taken whether or not their
    // divisors round to 0: the checks drop the others), then its average and the line.
    const auto finish = [&, in = in, out = out](int64_t i, double mid, double before, double volume, double range,
                                                double box, double quotient) {
        double move = 0.0, smoothed = 0.0;
        if (i >= movesFrom)
        {
            if (!RoundsToZero(mid) && !RoundsToZero(before) && !RoundsToZero(volume) && !RoundsToZero(range) &&
                !RoundsToZero(box))
                move = quotient;
            if (run)
                smoothed = running.Push(move);
            else
            {
                smoothed = average.Push(move);
                running = average.Run();
                run = average.Seeded();
            }
        }
        PutLine(out[i], in[i].date, mid, move, 0.0, smoothed, 0.0, 0.0);
    };
    // Two lines at a time: their boxes and moves in pairs of lanes, each lane the same
    // double as alone, so the line's three divisions, which bound this loop, take half
    // the turns while the average's step of each line still overlaps the next ones.
    double previous = 0.0;
    int64_t i = walk.lo;
    for (; i + 1 <= walk.hi; i += 2)
    {
        const CQuoteLineRec &first = in[i], &second = in[i + 1];
        const double firstHigh = first.high.GetScaled(), firstLow = first.low.GetScaled();
        const double secondHigh = second.high.GetScaled(), secondLow = second.low.GetScaled();
        const Pair mids{medianOf(firstHigh, firstLow), medianOf(secondHigh, secondLow)};
        const Pair before{previous, mids[0]};
        const Pair volumes{first.volume.GetScaled(), second.volume.GetScaled()};
        const Pair ranges{firstHigh - firstLow, secondHigh - secondLow};
        const Pair boxes = volumes / kVolumeBox / ranges * BPrice::kScale;
        const Pair quotients = (mids - before) / boxes * BPrice::kScale;
        finish(i, mids[0], before[0], volumes[0], ranges[0], boxes[0], quotients[0]);
        finish(i + 1, mids[1], before[1], volumes[1], ranges[1], boxes[1], quotients[1]);
        previous = mids[1];
    }
    if (i <= walk.hi)
    {
        const double high = in[i].high.GetScaled(), low = in[i].low.GetScaled();
        const double mid = medianOf(high, low), volume = in[i].volume.GetScaled(), range = high - low;
        const double box = volume / kVolumeBox / range * BPrice::kScale;
        finish(i, mid, previous, volume, range, box, (mid - previous) / box * BPrice::kScale);
    }
    WriteDatedLines(in, out, std::max(walk.lo, walk.hi + 1), count);
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}

CIndicatorData CEaseOfMovementIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    ExtractPriceField(vexil::kPriceFieldMedian, input, output, vexil::kQuoteFieldOpen, task, true);
    const CQuoteLineRec* in = LinesOf(input);
    CQuoteLineRec* out = MutableLinesOf(output);
    const Walk walk = WalkOf(output);
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        const BPrice mid = out[i].open;
        const BPrice previous = out[i - 1].open;
        const BPrice range = in[i].high - in[i].low;
        if (IsZero(mid) || IsZero(previous) || IsZero(in[i].volume) || IsZero(range))
            continue;
        const BPrice box = in[i].volume / kVolumeBox / range;
        // A box that rounds to nothing would put the division-by-zero value into the
        // average and swamp every later day; the day counts as no move instead.
        if (IsZero(box))
            continue;
        out[i].high = (mid - previous) / box;
    }
    output.first = SaturatingAdd(output.first, 1);
    output.ClampRange();
    output.zeroIsMissing = 0;
    MovingAverageByType(vexil::kMATypeExponential, calcParams.longs[vexil::kCalcLongPeriod], output, output,
                        vexil::kQuoteFieldHigh, vexil::kQuoteFieldClose, task, true);
    vexil::ApplyCommonDisplayType(*this, output, task);
    return output;
}
