#include "indicators/CDirectionalMovementIndicatorSpec.h"

#include "foundation/BColorString.h"
#include "foundation/CommonStrings.h"
#include "indicators/IndicatorKindSupport.h"
#include "indicators/KindPassExtras.h"
#include "indicators/PairedLines.h"
#include "indicators/engine/CIndicatorPlotLinesRec.h"
#include "indicators/engine/IndicatorLegends.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/KernelSupport.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/SeriesKernels.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum : int32_t
{
    kDirectionalMovementLongPeriod = 0,
    kDirectionalMovementLongADXPeriod = 1,
    kDirectionalMovementLongADXRPeriod = 2,
    kDirectionalMovementLongShown = 3,
    kDirectionalMovementLongCount = 4,
};

enum : int32_t
{
    kShowDX = 4,
    kShowADX = 8,
    kShowADXR = 16,
};

// The five lines in bit order: legend label, the long whose period the legend shows,
// colours.
struct LineRow
{
    const char* label;
    int32_t periodLong;
    BRGBAColorRec dark;
    BRGBAColorRec light;
};
constexpr int32_t kDirectionalMovementLineCount = 5;
const LineRow kLineRows[kDirectionalMovementLineCount] = {
    {" +DI ", kDirectionalMovementLongPeriod, {0.0f, 1.0f, 0.0f, 1.0f}, {0.1f, 0.7f, 0.2f, 1.0f}},
    {" -DI ", kDirectionalMovementLongPeriod, {1.0f, 0.0f, 0.0f, 1.0f}, {0.7f, 0.1f, 0.1f, 1.0f}},
    {" DX ", kDirectionalMovementLongPeriod, {0.0f, 0.0f, 1.0f, 1.0f}, {0.8f, 0.6f, 0.1f, 1.0f}},
    {" ADX ", kDirectionalMovementLongADXPeriod, {0.0f, 1.0f, 0.0f, 1.0f}, {0.8f, 0.1f, 0.4f, 1.0f}},
    {" ADXR ", kDirectionalMovementLongADXRPeriod, {1.0f, 0.0f, 0.0f, 1.0f}, {0.8f, 0.7f, 0.2f, 1.0f}},
};

int32_t BitOfLine(int32_t k)
{
    return 1 << k;
}

BPrice Absolute(BPrice value)
{
    return BPrice::FromScaled(std::fabs(value.GetScaled()));
}

// The price, or the line's Close when the price is missing.
BPrice OrClose(BPrice price, const CQuoteLineRec& line)
{
    return vexil::kernel::IsZero(price) ? line.close : price;
}

// +DM and -DM of a line's up and down moves: the up move when either move rounds above
// 0 and the up move is the larger on whole units, else the down move when either does;
// 0 otherwise. Selected by masks: which way a line moves is random, and the compiler
// made branches of conditionals even on integer flags. The moves are rounded only when
// they nearly tie (see NearTie).
void SplitDirectionalMove(double up, double down, double& plusDM, double& minusDM)
{
    using namespace vexil::kinds;
#if defined(__SSE2__)
    const __m128d one = _mm_set_sd(1.0);
    const __m128d moved = _mm_or_pd(_mm_cmpge_sd(_mm_set_sd(up + 0.5), one), _mm_cmpge_sd(_mm_set_sd(down + 0.5), one));
    __m128d upWins = _mm_cmplt_sd(_mm_set_sd(down), _mm_set_sd(up));
    if (NearTie(up, down))
        upWins = _mm_cmplt_sd(_mm_set_sd(Whole(down)), _mm_set_sd(Whole(up)));
    plusDM = _mm_cvtsd_f64(_mm_and_pd(_mm_and_pd(moved, upWins), _mm_set_sd(up)));
    minusDM = _mm_cvtsd_f64(_mm_and_pd(_mm_andnot_pd(upWins, moved), _mm_set_sd(down)));
#else
    const bool moved = AboveZero(up) || AboveZero(down);
    const bool upWins = WholeLess(down, up);
    plusDM = moved && upWins ? up : 0.0;
    minusDM = moved && !upWins ? down : 0.0;
#endif
}

// Wilder's smoothing, one value at a time: the sum of value / n over the first n
// values, then S + value / n - S / n.
class WilderSum
{
public:
    explicit WilderSum(double n) : n(n) {}
    // Takes the next value; seeded says the first n values are in once this one is.
    BPrice Add(BPrice value, bool seeded)
    {
        if (!seeded || !wasSeeded)
            sum += value / n;
        else
            sum = sum + value / n - sum / n;
        wasSeeded = seeded;
        return sum;
    }

private:
    double n;
    BPrice sum;
    bool wasSeeded = false;
};

} // namespace

CDirectionalMovementIndicatorSpec::CDirectionalMovementIndicatorSpec()
{
    identity.typeCode = kTypeCode;
    ResizeLineRecs(lines, kDirectionalMovementLineCount, CIndicatorLineRec());
    calcParams.longs.items.assign(kDirectionalMovementLongCount, 0);
    SetDefaults();
}

CDirectionalMovementIndicatorSpec::CDirectionalMovementIndicatorSpec(int32_t period, int32_t adxPeriod,
                                                                     int32_t adxrPeriod, int32_t shownLines)
    : CDirectionalMovementIndicatorSpec()
{
    calcParams.longs.items = {period, adxPeriod, adxrPeriod, shownLines};
}

CDirectionalMovementIndicatorSpec::CDirectionalMovementIndicatorSpec(const CIndicatorSpec& source)
    : CIndicatorSpec(source)
{
    vexil::EnsureKindLayout(*this, kDirectionalMovementLineCount, kDirectionalMovementLongCount, 0);
}

std::shared_ptr<CIndicatorSpec> CDirectionalMovementIndicatorSpec::Clone() const
{
    return std::make_shared<CDirectionalMovementIndicatorSpec>(*this);
}

BCFString CDirectionalMovementIndicatorSpec::GetName(bool shortName) const
{
    return LocalizedString(vexil::kIndicatorsTable, shortName ? "DM" : "Directional Movement");
}

int32_t CDirectionalMovementIndicatorSpec::GetPlottedFieldMask() const
{
    return int32_t(int64_t(calcParams.longs[kDirectionalMovementLongShown]) * 2);
}

CIndicatorPlotLinesRec CDirectionalMovementIndicatorSpec::GetDefaultHorzLines() const
{
    CIndicatorPlotLinesRec plot;
    for (int32_t k = 0; k < kDirectionalMovementLineCount; ++k)
        if (calcParams.longs[kDirectionalMovementLongShown] & BitOfLine(k))
            plot.AddLine(lines[k], BitOfLine(k) * 2);
    return plot;
}

void CDirectionalMovementIndicatorSpec::SetDefaults()
{
    for (int32_t k = 0; k < kDirectionalMovementLineCount; ++k)
        vexil::SetLineAndDropColors(lines[k], kLineRows[k].dark, kLineRows[k].light);
    calcParams.longs.items = {14, 14, 14, 3};
}

bool CDirectionalMovementIndicatorSpec::ValidateParams()
{
    bool changed = false;
    for (int32_t index :
         {kDirectionalMovementLongPeriod, kDirectionalMovementLongADXPeriod, kDirectionalMovementLongADXRPeriod})
        changed |= ClampToRange(calcParams.longs[index], 1, 9999);
    return changed;
}

BColorString CDirectionalMovementIndicatorSpec::GetParamsText(const BRGBAColorRec& background,
                                                              const CChartDualRGBARec&) const
{
    BColorString text;
    for (int32_t k = 0; k < kDirectionalMovementLineCount; ++k)
    {
        if (!(calcParams.longs[kDirectionalMovementLongShown] & BitOfLine(k)))
            continue;
        const BRGBAColorRec color = GetLineColor(lines[k], background, true);
        text.AppendColored(BCFString(kLineRows[k].label), color);
        text.Append(BCFString::FromInteger(calcParams.longs[kLineRows[k].periodLong]));
    }
    return text;
}

BColorString CDirectionalMovementIndicatorSpec::GetValueText(int32_t bar, const CIndicatorData& result,
                                                             const BRGBAColorRec& background,
                                                             const CChartDualRGBARec&, int16_t decimals) const
{
    BColorString text;
    if (bar < 0 || bar >= result.GetCount())
        return text;
    const CQuoteLineRec& line = result.series[bar];
    for (int32_t k = 0; k < kDirectionalMovementLineCount; ++k)
    {
        if (!(calcParams.longs[kDirectionalMovementLongShown] & BitOfLine(k)))
            continue;
        text.AppendColored(BCFString(" "), GetLineColor(lines[k], background, true));
        text.Append(line.GetField(int16_t(BitOfLine(k) * 2)).Format(decimals, true, false));
    }
    return text;
}

CIndicatorData CDirectionalMovementIndicatorSpec::Calculate(const CIndicatorData& input, BMPTask* task)
{
    using namespace vexil::kinds;
    const auto& p = calcParams.longs;
    const int32_t period = p[kDirectionalMovementLongPeriod];
    const int32_t shown = p[kDirectionalMovementLongShown];
    const int32_t adxPeriod = p[kDirectionalMovementLongADXPeriod];
    const int64_t lag = p[kDirectionalMovementLongADXRPeriod];
    const bool withDX = shown >= kShowDX;
    const bool withADX = shown >= kShowADX;
    const bool withADXR = withADX && (shown & kShowADXR) != 0;
    // An ADX period of 1 copies DX, and ADXR over a lag below 1 reads later lines.
    if (StepwiseKindsScope::IsActive() || period < 1 || (withADX && adxPeriod < 2) || (withADXR && lag < 1))
        return CalculateInSteps(input, task);
    auto [output, in, out, count, walk] = StartOnePass(*this, input, task);
    const double n = period;
    AdvanceFirst(output, period);
    output.zeroIsMissing = 0;
    const vexil::kernel::Walk valid = vexil::kernel::WalkOf(output);
    // ADX starts adxPeriod - 1 lines into the indicators' range, ADXR lag lines later.
    const vexil::kernel::Walk averaged = withADX ? vexil::kernel::Walk{AdvanceFirst(output, adxPeriod - 1), valid.hi}
                                                 : valid;
    const int64_t ratedFrom = std::max<int64_t>(averaged.lo + lag, lag);
    if (withADXR)
        AdvanceFirst(output, lag);
    const int64_t seeded = walk.lo + int64_t(n);

    // One pass: each line's +DM, -DM and true range feed their Wilder sums (the sum of
    // value / n over the first n lines, then S + value / n - S / n) in BPrice's
    // arithmetic on plain scaled values; once seeded the sums give +DI in Open, -DI in
    // High and DX in Low, DX's smoothed average (ADX) goes into Close and ADXR, the mean
    // of this line's ADX and the one lag lines earlier, into Volume. An up move that
    // only equals the down move counts as -DM; a line without both Closes repeats the
    // last true range.
    const auto orClose = [](double price, const CQuoteLineRec& line) {
        return RoundsToZero(price) ? line.close.GetScaled() : price;
    };
    // The +DM and -DM sums share one pair of lanes, the two DIs another: each lane is
    // the same division (and the same steps around it) as alone, so the same double,
    // but the line's divisions, which bound this loop, are fewer.
    const auto wilderPair = [n](Pair& sums, Pair values, bool steady) {
        const Pair added = sums + values / n;
        sums = steady ? added - sums / n : added;
        return sums;
    };
    const auto wilder = [n](double& sum, double value, bool steady) {
        sum = steady ? sum + value / n - sum / n : sum + value / n;
        return sum;
    };
    ExponentialAverage average(adxPeriod, true);
    // Once seeded, ADX runs on a copy in registers (see ExponentialAverage::Running).
    ExponentialAverage::Running adxRun{};
    bool adxRunning = false;
    Pair directionalSums{0.0, 0.0};
    double rangeSum = 0.0;
    double a = 0.0, b = 0.0, c = 0.0;
    WriteDatedLines(in, out, 0, std::min<int64_t>(std::max<int64_t>(walk.lo, 0), count));
    for (int64_t i = walk.lo; i <= walk.hi; ++i)
    {
        const CQuoteLineRec& line = in[i];
        double plusDI = 0.0, minusDI = 0.0, dx = 0.0, adx = 0.0, adxr = 0.0;
        if (i > walk.lo)
        {
            const CQuoteLineRec& previous = in[i - 1];
            const double up = orClose(line.high.GetScaled(), line) - orClose(previous.high.GetScaled(), previous);
            const double down = orClose(previous.low.GetScaled(), previous) - orClose(line.low.GetScaled(), line);
            double plusDM, minusDM;
            SplitDirectionalMove(up, down, plusDM, minusDM);
            if (!RoundsToZero(line.close.GetScaled()) && !RoundsToZero(previous.close.GetScaled()))
            {
                const double previousClose = previous.close.GetScaled();
                a = line.high.GetScaled() - line.low.GetScaled();
                b = std::fabs(previousClose - orClose(line.high.GetScaled(), line));
                c = std::fabs(previousClose - orClose(line.low.GetScaled(), line));
            }
            const double range = WidestRange(a, b, c);
            // The first value after seeding is still added plainly, as the sum's own
            // seeding step does.
            const bool steady = i > seeded;
            const Pair sums = wilderPair(directionalSums, Pair{plusDM, minusDM}, steady);
            const double smoothedRange = wilder(rangeSum, range, steady);
            if (i >= seeded && i >= valid.lo && i <= valid.hi && !RoundsToZero(smoothedRange))
            {
                const Pair indicators = sums * 100.0 / smoothedRange * BPrice::kScale;
                plusDI = indicators[0];
                minusDI = indicators[1];
                // Without any movement both indicators are 0: DX reads 0 there instead of
                // the division-by-zero value, which would flatten the pane's value range.
                const double sum = plusDI + minusDI;
                if (withDX && !RoundsToZero(sum))
                {
                    const double spread = std::fabs(plusDI - minusDI);
                    dx = spread / BPrice::kScale * 100.0 * BPrice::kScale / sum * BPrice::kScale;
                }
            }
        }
        if (withADX && i >= valid.lo && i <= valid.hi)
        {
            if (adxRunning)
                adx = adxRun.Push(dx);
            else
            {
                adx = average.Push(dx);
                adxRun = average.Run();
                adxRunning = average.Seeded();
            }
            if (withADXR && i >= ratedFrom && i >= averaged.lo)
            {
                const double earlier = out[i - lag].close.GetScaled();
                adxr = adx / 2.0 + earlier / 2.0;
            }
        }
        PutLine(out[i], line.date, plusDI, minusDI, dx, adx, adxr, 0.0);
    }
    WriteDatedLines(in, out, std::max<int64_t>(walk.hi + 1, 0), count);
    return output;
}

CIndicatorData CDirectionalMovementIndicatorSpec::CalculateInSteps(const CIndicatorData& input, BMPTask* task) const
{
    using namespace vexil::kernel;
    const auto& p = calcParams.longs;
    const int32_t period = p[kDirectionalMovementLongPeriod];
    const double n = period;
    CIndicatorData output = MakeOutputSeries(input);
    const CQuoteLineRec* from = LinesOf(input);
    CQuoteLineRec* to = MutableLinesOf(output);
    const Walk walk = WalkOf(output);

    output.first = SaturatingAdd(output.first, period);
    output.ClampRange();
    output.zeroIsMissing = 0;
    const Walk valid = WalkOf(output);
    const int32_t shown = p[kDirectionalMovementLongShown];
    const int64_t seeded = walk.lo + int64_t(n);

    // One pass: each line's +DM, -DM and true range feed their Wilder sums (the sum of
    // value / n over the first n lines, then S + value / n - S / n), and once seeded the
    // sums give +DI in Open, -DI in High and DX in Low. An up move that only equals the
    // down move counts as -DM; a line without both Closes repeats the last true range.
    WilderSum plusSum(n), minusSum(n), rangeSum(n);
    BPrice a, b, c;
    for (int64_t i = walk.lo + 1; i <= walk.hi; ++i)
    {
        const CQuoteLineRec& line = from[i];
        const CQuoteLineRec& previous = from[i - 1];
        const BPrice up = OrClose(line.high, line) - OrClose(previous.high, previous);
        const BPrice down = OrClose(previous.low, previous) - OrClose(line.low, line);
        BPrice plusDM, minusDM;
        if (up > 0.0 || down > 0.0)
        {
            if (up > down)
                plusDM = up;
            else
                minusDM = down;
        }
        if (!IsZero(line.close) && !IsZero(previous.close))
        {
            a = line.high - line.low;
            b = Absolute(previous.close - OrClose(line.high, line));
            c = Absolute(previous.close - OrClose(line.low, line));
        }
        const BPrice range = a >= b && a >= c ? a : (b >= c ? b : c);
        const bool isSeeded = i >= seeded;
        const BPrice plus = plusSum.Add(plusDM, isSeeded);
        const BPrice minus = minusSum.Add(minusDM, isSeeded);
        const BPrice smoothedRange = rangeSum.Add(range, isSeeded);
        if (!isSeeded || i < valid.lo || i > valid.hi || IsZero(smoothedRange))
            continue;
        CQuoteLineRec& out = to[i];
        out.open = (plus * 100.0) / smoothedRange;
        out.high = (minus * 100.0) / smoothedRange;
        // Without any movement both indicators are 0: DX reads 0 there instead of the
        // division-by-zero value, which would flatten the pane's value range.
        const BPrice sum = out.open + out.high;
        if (shown >= kShowDX && !IsZero(sum))
            out.low = (Absolute(out.open - out.high).GetDouble() * 100.0) / sum;
    }
    if (shown < kShowDX)
        return output;
    if (shown < kShowADX)
        return output;
    MovingAverageByType(vexil::kMATypeSmoothed, p[kDirectionalMovementLongADXPeriod], output, output,
                        vexil::kQuoteFieldLow, vexil::kQuoteFieldClose, task, true);
    if (!(shown & kShowADXR))
        return output;
    // ADXR averages the ADX of the line and of the line adxrPeriod lines earlier; the
    // walk keeps both lines inside the series whatever the period.
    const int64_t lag = p[kDirectionalMovementLongADXRPeriod];
    const Walk lagged = WalkOf(output);
    for (int64_t j = std::max<int64_t>(lagged.lo + lag, std::max<int64_t>(lag, 0)); j <= lagged.hi && j - lag <= lagged.hi;
         ++j)
        to[j].volume = to[j].close / 2.0 + to[j - lag].close / 2.0;
    output.first = SaturatingAdd(output.first, lag);
    output.ClampRange();
    return output;
}
