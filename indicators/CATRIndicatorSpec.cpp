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

namespace {

constexpr int32_t kATRLongCount = 5;

// The true ranges of the lines after lo (0 for line lo, which has no previous Close),
// each worked out as the average's window reaches its line and written there at once
// as the line's Open, the rest of the line dated and 0 but for the Close, which the
// average writes as it emits the line: the window reads a range back
// from the line it was written to, and the average then only fills in the Close. No
// ring to keep, and nothing read back for the line's own range. This relies on the
// driver entering a line (maybe twice) only before it emits the line's average.
struct TrueRangeLines
{
    const CQuoteLineRec* in;
    CQuoteLineRec* out;
    int64_t lo;

    static double RangeOf(const CQuoteLineRec* in, int64_t lo, int64_t i)
    {
        using vexil::kernel::BothWholeWithin;
        using vexil::kinds::RoundsToZero;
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
        return vexil::kinds::WidestRange(high - low, std::fabs(previousClose - high), std::fabs(previousClose - low));
    }

    // Every field but Close, which the average writes as it emits the line: a store
    // fewer per line, and the driver emits every line it enters.
    void Put(int64_t i, double range) const
    {
        CQuoteLineRec& line = out[i];
        line.date = in[i].date;
        line.secondWord = 0;
        line.open.SetScaled(range);
        line.high.SetScaled(0.0);
        line.low.SetScaled(0.0);
        line.volume.SetScaled(0.0);
        line.openInterest.SetScaled(0.0);
    }
    void Enter(int64_t i) const { Put(i, RangeOf(in, lo, i)); }
    double operator()(int64_t j) const { return out[j].open.GetScaled(); }

    // Two lines at once for the average's whole-unit loop. When the two Highs, the two
    // Lows and the two previous Closes are all whole units above 0 and at most half of
    // bound, every difference of two of them is a whole number of at most bound: exact,
    // so each range is the largest of three exact differences, as RangeOf gives it on
    // its whole-unit path (whose test these prices pass), and both ranges are whole
    // units within bound. Prices are above 0 on any chart worth this path, so the size
    // test is one smallest and one largest of the six, and only the whole test is made
    // on each; a pair with a price of 0 or below goes line by line, as any other pair.
    bool EnterWholePair(int64_t i, double bound, bool zeroIsMissing, double& first, double& second) const
    {
#if defined(__SSE2__)
        if (i > lo && !zeroIsMissing)
        {
            using vexil::kernel::kWholeRoundingShift;
            const __m128d highs = _mm_set_pd(in[i + 1].high.GetScaled(), in[i].high.GetScaled());
            const __m128d lows = _mm_set_pd(in[i + 1].low.GetScaled(), in[i].low.GetScaled());
            const __m128d closes = _mm_set_pd(in[i].close.GetScaled(), in[i - 1].close.GetScaled());
            // Infinities pass the whole test and fail the size test; NaN fails the first.
            const __m128d shift = _mm_set1_pd(kWholeRoundingShift);
            const auto isWhole = [shift](__m128d v) { return _mm_cmpeq_pd(_mm_sub_pd(_mm_add_pd(v, shift), shift), v); };
            const __m128d smallest = _mm_min_pd(_mm_min_pd(highs, lows), closes);
            const __m128d largest = _mm_max_pd(_mm_max_pd(highs, lows), closes);
            const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(smallest, _mm_setzero_pd()),
                                              _mm_cmple_pd(largest, _mm_set1_pd(bound * 0.5)));
            const __m128d whole = _mm_and_pd(_mm_and_pd(isWhole(highs), isWhole(lows)),
                                             _mm_and_pd(isWhole(closes), inside));
            if (_mm_movemask_pd(whole) == 3)
            {
                const __m128d sign = _mm_set1_pd(-0.0);
                const __m128d toHigh = _mm_andnot_pd(sign, _mm_sub_pd(closes, highs));
                const __m128d toLow = _mm_andnot_pd(sign, _mm_sub_pd(closes, lows));
                const __m128d widest = _mm_max_pd(_mm_sub_pd(highs, lows), _mm_max_pd(toHigh, toLow));
                first = _mm_cvtsd_f64(widest);
                second = _mm_cvtsd_f64(_mm_unpackhi_pd(widest, widest));
                Put(i, first);
                Put(i + 1, second);
                return true;
            }
        }
#endif
        first = RangeOf(in, lo, i);
        second = RangeOf(in, lo, i + 1);
        Put(i, first);
        Put(i + 1, second);
        return vexil::kernel::BothWholeWithin(first, second, bound, zeroIsMissing);
    }
};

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
    // n of them into Close, 0 until the window is full. The ranges are worked out into
    // their lines as the window reaches them and averaged by the simple average's own driver,
    // as the stepwise path averages them: a window of whole-unit ranges (the ranges of
    // typed or imported prices) slides in integers, any other window as before.
    const int64_t from = std::clamp<int64_t>(averaged.lo, 0, count);
    WriteDatedLines(in, out, 0, from);
    const TrueRangeLines ranges{in, out, walk.lo};
    SlideSimpleAverage(ranges, n, from, averaged.hi, false,
                       [out](int64_t i, double average) { out[i].close.SetScaled(average); });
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
