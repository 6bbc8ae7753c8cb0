#include "indicators/CATRIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/WindowPass.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/SeriesKernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kATRLongCount = 5;

// Absolute value of a price difference in scaled units.
BPrice AbsoluteDistance(BPrice a, BPrice b)
{
    return BPrice::FromScaled(std::fabs((a - b).GetScaled()));
}

// Writes the true range of a line into the Open of the output; lines without
// a High, Low or previous Close are left as they are.
struct TrueRanges
{
    const CQuoteLineRec* from;
    CQuoteLineRec* to;
    vexil::kernel::Walk walk;

    static void Produce(void* context, int64_t i)
    {
        auto& self = *static_cast<TrueRanges*>(context);
        if (i <= self.walk.lo || i > self.walk.hi)
            return;
        const CQuoteLineRec& line = self.from[i];
        const BPrice previousClose = self.from[i - 1].close;
        if (vexil::kernel::IsZero(line.high) || vexil::kernel::IsZero(line.low) || vexil::kernel::IsZero(previousClose))
            return;
        const BPrice range = line.high - line.low;
        const BPrice toHigh = AbsoluteDistance(previousClose, line.high);
        const BPrice toLow = AbsoluteDistance(previousClose, line.low);
        // Ties go to the bar's own range, then to the distance to the High.
        if (range >= toHigh && range >= toLow)
            self.to[i].open = range;
        else
            self.to[i].open = toHigh >= toLow ? toHigh : toLow;
    }
};

} // namespace

CATRIndicatorSpec::CATRIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    InitCommon();
    SetDefaults();
}

CATRIndicatorSpec::CATRIndicatorSpec(int32_t period) : CATRIndicatorSpec()
{
    calcParams.longs[vexil::kCalcLongPeriod] = period;
}

CATRIndicatorSpec::CATRIndicatorSpec(const CIndicatorSpec& source) : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, 2, kATRLongCount, 0);
}

std::shared_ptr<CIndicatorSpec> CATRIndicatorSpec::Clone() const
{
    return std::make_shared<CATRIndicatorSpec>(*this);
}

BCFString CATRIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "ATR" : "Average True Range");
}

int32_t CATRIndicatorSpec::GetPlottedFieldMask() const
{
    return GetFieldMaskForDisplayType(*this);
}

CIndicatorPlotLinesRec CATRIndicatorSpec::GetDefaultHorzLines() const
{
    return GetDefaultHorzLinesFor(*this, false);
}

void CATRIndicatorSpec::SetDefaults()
{
    vexil::SetLineAndDropColors(lines[0], BRGBAColorRec{0.1f, 0.7f, 0.7f, 1.0f}, BRGBAColorRec{0.1f, 0.7f, 0.7f, 1.0f});
    vexil::SetLineAndDropColors(lines[1], BRGBAColorRec{0.8f, 0.2f, 0.1f, 1.0f}, BRGBAColorRec{0.3f, 0.3f, 0.6f, 1.0f});
    calcParams.longs.items = {14, 0, vexil::kDisplayIndicator, 9, vexil::kMATypeSimple};
}

bool CATRIndicatorSpec::ValidateParams()
{
    return ClampParams();
}

BColorString CATRIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                              const CChartDualRGBARec& textColors) const
{
    return MakeParamsText(*this, textColors, background, 1, nullptr);
}

BColorString CATRIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                             const BRGBAColorRec& background, const CChartDualRGBARec&,
                                             int16_t decimals) const
{
    return vexil::MakeBarValueText(*this, bar, result, background, decimals);
}

CIndicatorData CATRIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    using vexil::kernel::BothWholeWithin;
    const int32_t n = calcParams.longs[vexil::kCalcLongPeriod];
    if (StepwiseKindsScope::IsActive() || n < 2)
        return CalculateInSteps(input, task);
    OnePassStart start = StartOnePass(*this, input, task);
    CIndicatorData& output = start.output;
    const CQuoteLineRec* in = start.in;
    CQuoteLineRec* out = start.out;
    const int64_t count = start.count;
    const vexil::kernel::Walk walk = start.walk;
    // A bar without a true range counts as 0 in the average, not as a gap.
    output.zeroIsMissing = 0;
    const vexil::kernel::Walk averaged{AdvanceFirst(output, 1), walk.hi};
    // One pass: each line's true range goes into Open and the simple average of the last
    // n of them into Close, 0 until the window is full. The ranges are worked out into a
    // ring as the window reaches them and averaged by the simple average's own driver,
    // as the stepwise path averages them: a window of whole-unit ranges (the ranges of
    // typed or imported prices) slides in integers, any other window as before.
    const int64_t from = std::clamp<int64_t>(averaged.lo, 0, count);
    WriteDatedLines(in, out, 0, from);
    const auto rangeOf = [in, lo = walk.lo](int64_t i) {
        if (i <= lo)
            return 0.0;
        const double high = in[i].high.GetScaled(), low = in[i].low.GetScaled();
        const double previousClose = in[i - 1].close.GetScaled();
        // Prices of whole units (not 0) below 10^15 make three whole ranges, each exact:
        // rounding them changes none, and ranges that tie are the same double, so the
        // widest by the rounded comparison is simply the largest.
        constexpr double kWholePrices = 1e15;
        if (BothWholeWithin(high, low, kWholePrices, true) &&
            BothWholeWithin(previousClose, previousClose, kWholePrices, true))
            return std::max(high - low, std::max(std::fabs(previousClose - high), std::fabs(previousClose - low)));
        if (RoundsToZero(high) || RoundsToZero(low) || RoundsToZero(previousClose))
            return 0.0;
        // Ties go to the bar's own range, then to the distance to the High.
        return WidestRange(high - low, std::fabs(previousClose - high), std::fabs(previousClose - low));
    };
    std::vector<double> ring(RingLength(n));
    const RingValues<decltype(rangeOf)> ranges{ring.data(), int64_t(ring.size()) - 1, rangeOf};
    SlideSimpleAverage(ranges, n, from, averaged.hi, false, [&](int64_t i, double average) {
        PutLine(out[i], in[i].date, ranges(i), 0.0, 0.0, average, 0.0, 0.0);
    });
    WriteDatedLines(in, out, std::max<int64_t>(averaged.hi + 1, from), count);
    AdvanceFirst(output, n - 1);
    ApplyDisplayType(output, calcParams.longs[vexil::kCalcLongDisplayType], calcParams.longs[vexil::kCalcLongMALength],
                     calcParams.longs[vexil::kCalcLongMAType], task, true);
    return output;
}

CIndicatorData CATRIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    CIndicatorData output = MakeOutputSeries(input);
    PollTask(task);
    TrueRanges ranges{LinesOf(input), MutableLinesOf(output), WalkOf(input)};
    // A bar without a true range counts as 0 in the average, not as a gap.
    output.zeroIsMissing = 0;
    output.first = SaturatingAdd(output.first, 1);
    output.ClampRange();
    // Each true range is worked out as the average's window reaches its bar: one
    // pass over the lines instead of one for the ranges and one for the average.
    SimpleMovingAverageFed(calcParams.longs[vexil::kCalcLongPeriod], output, output, vexil::kQuoteFieldOpen,
                           vexil::kQuoteFieldClose, task, true, &TrueRanges::Produce, &ranges);
    ApplyDisplayType(output, calcParams.longs[vexil::kCalcLongDisplayType], calcParams.longs[vexil::kCalcLongMALength],
                     calcParams.longs[vexil::kCalcLongMAType], task, true);
    return output;
}
