// The trend, volume and price-plot kinds that read one series, at their default
// settings over 10^4 and 10^6 bars: a recalculation (one indicator keeping its result
// storage, as a chart recalculates) beside two plain hand-written loops computing the
// same values in one pass: Hand reads and writes double columns (the reference), and
// HandLines runs the same loop over the 56-byte quote lines into dated 56-byte result
// lines (the floor of any kind that writes whole lines). The counter "per_bar" is the
// time per bar; read the ratios within one run. Names: Recalc/CODE, Hand/CODE,
// HandLines/CODE; HandExact/CODE where Hand misses the kind's values (plain columns,
// one pass, the kind's own steps in BPrice's arithmetic: whole-unit comparisons, scaled
// products and percentages); and at 10^4 RecalcMixed/CODE, HandMixed/CODE and
// HandExactMixed/CODE over charts the branch predictor cannot learn. The counter
// "mismatched" on Hand and HandExact counts the bars of the kind's valid range where the
// loop and the kind differ at whole scaled units.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bench/ExactReferenceSteps.h"
#include "bench/IndicatorBenchSupport.h"
#include "foundation/BPrice.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/KindPass.h"
#include "indicators/KindPassExtras.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/QuotesDatabase.h"
#include "tests/foundation/TestEnvironment.h"

namespace {

constexpr int32_t kOneSeriesSizes[] = {10'000, 1'000'000};

// Plain columns of the bars and reused output columns.
struct OneSeriesColumns
{
    std::vector<double> open, high, low, close, volume, out1, out2, out3, out4, out5;
    int64_t performanceAnchor = 0;   // the line Performance measures from by default
};
void FillOneSeriesColumns(OneSeriesColumns& columns, const CIndicatorData& chart)
{
    const auto& lines = chart.series.GetLines().items;
    const int32_t bars = int32_t(lines.size());
    const auto fill = [&](std::vector<double>& column, BPrice CQuoteLineRec::*field) {
        column.resize(size_t(bars));
        for (int32_t i = 0; i < bars; ++i)
            column[size_t(i)] = (lines[size_t(i)].*field).GetScaled();
    };
    fill(columns.open, &CQuoteLineRec::open);
    fill(columns.high, &CQuoteLineRec::high);
    fill(columns.low, &CQuoteLineRec::low);
    fill(columns.close, &CQuoteLineRec::close);
    fill(columns.volume, &CQuoteLineRec::volume);
    const std::shared_ptr<CIndicatorSpec> performance = vexil::bench::MakeKind(FourCharCode("Perf"));
    columns.performanceAnchor = std::clamp<int64_t>(
        chart.series.GetGTOETRecNum(performance->calcParams.dates[0].GetSeconds()), 0, bars - 1);
    for (auto* out : {&columns.out1, &columns.out2, &columns.out3, &columns.out4, &columns.out5})
        out->assign(size_t(bars), 0.0);
}
OneSeriesColumns& OneSeriesColumnsOf(int32_t bars)
{
    static OneSeriesColumns columns;
    FillOneSeriesColumns(columns, vexil::bench::BarsOf(bars));
    return columns;
}

// Several charts of one length taken in turn, each with a Volume that moves: repeating
// one short chart lets the branch predictor learn every data-dependent branch of a
// kind (which way each close moved), and a constant Volume never moves the volume
// indexes. The Mixed benchmarks calculate these (the Hand ones over their columns).
constexpr int kMixedCharts = 8;
const std::vector<CIndicatorData>& MixedChartsOf(int32_t bars)
{
    static std::map<int32_t, std::vector<CIndicatorData>> made;
    std::vector<CIndicatorData>& charts = made[bars];
    if (charts.empty())
        for (int k = 0; k < kMixedCharts; ++k)
        {
            CIndicatorData chart = vexil::bench::MakeRandomBars(bars, uint32_t(7919 * (k + 1)));
            std::mt19937 random(uint32_t(k + 1));
            std::uniform_int_distribution<int32_t> volume(500, 1500);
            for (CQuoteLineRec& line : chart.series.GetLines().items)
                line.volume = BPrice::FromDouble(double(volume(random)));
            charts.push_back(std::move(chart));
        }
    return charts;
}
std::vector<OneSeriesColumns>& MixedColumnsOf(int32_t bars)
{
    static std::map<int32_t, std::vector<OneSeriesColumns>> made;
    std::vector<OneSeriesColumns>& columns = made[bars];
    if (columns.empty())
        for (const CIndicatorData& chart : MixedChartsOf(bars))
            FillOneSeriesColumns(columns.emplace_back(), chart);
    return columns;
}

// The loops read prices and write results through one of these two.
struct ColumnIO
{
    OneSeriesColumns& c;
    int64_t Count() const { return int64_t(c.close.size()); }
    double Open(int64_t i) const { return c.open[size_t(i)]; }
    double High(int64_t i) const { return c.high[size_t(i)]; }
    double Low(int64_t i) const { return c.low[size_t(i)]; }
    double Close(int64_t i) const { return c.close[size_t(i)]; }
    double Volume(int64_t i) const { return c.volume[size_t(i)]; }
    void Put(int64_t i, double a) { c.out1[size_t(i)] = a; }
    void Put(int64_t i, double a, double b)
    {
        c.out1[size_t(i)] = a;
        c.out2[size_t(i)] = b;
    }
    void PutBar(int64_t i, double o, double h, double l, double cl, double v)
    {
        c.out1[size_t(i)] = o;
        c.out2[size_t(i)] = h;
        c.out3[size_t(i)] = l;
        c.out4[size_t(i)] = cl;
        c.out5[size_t(i)] = v;
    }
};
struct LineIO
{
    const CQuoteLineRec* in;
    CQuoteLineRec* out;
    int64_t count;
    int64_t Count() const { return count; }
    double Open(int64_t i) const { return in[i].open.GetScaled(); }
    double High(int64_t i) const { return in[i].high.GetScaled(); }
    double Low(int64_t i) const { return in[i].low.GetScaled(); }
    double Close(int64_t i) const { return in[i].close.GetScaled(); }
    double Volume(int64_t i) const { return in[i].volume.GetScaled(); }
    void Put(int64_t i, double a)
    {
        CQuoteLineRec line;
        line.date = in[i].date;
        line.close = BPrice::FromScaled(a);
        out[i] = line;
    }
    void Put(int64_t i, double a, double b)
    {
        CQuoteLineRec line;
        line.date = in[i].date;
        line.open = BPrice::FromScaled(a);
        line.high = BPrice::FromScaled(b);
        out[i] = line;
    }
    void PutBar(int64_t i, double o, double h, double l, double cl, double v)
    {
        CQuoteLineRec line;
        line.date = in[i].date;
        line.open = BPrice::FromScaled(o);
        line.high = BPrice::FromScaled(h);
        line.low = BPrice::FromScaled(l);
        line.close = BPrice::FromScaled(cl);
        line.volume = BPrice::FromScaled(v);
        out[i] = line;
    }
};

// +DI and -DI over 14 bars with Wilder's smoothing.
struct DirectionalLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        constexpr double n = 14.0;
        double plus = 0.0, minus = 0.0, range = 0.0;
        io.Put(0, 0.0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double up = io.High(i) - io.High(i - 1), down = io.Low(i - 1) - io.Low(i);
            const double previous = io.Close(i - 1);
            const double trueRange = std::max(io.High(i), previous) - std::min(io.Low(i), previous);
            const bool seeding = i <= 14;
            plus += ((up > down && up > 0.0 ? up : 0.0) - (seeding ? 0.0 : plus)) / n;
            minus += ((down >= up && down > 0.0 ? down : 0.0) - (seeding ? 0.0 : minus)) / n;
            range += (trueRange - (seeding ? 0.0 : range)) / n;
            if (i >= 14 && range != 0.0)
                io.Put(i, plus * 100.0 / range, minus * 100.0 / range);
            else
                io.Put(i, 0.0, 0.0);
        }
    }
};

// A zig-zag of 20% reversals over highs and lows, each leg drawn once it is confirmed.
struct ZigZagLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        const int64_t count = io.Count();
        int64_t swing = 0, extremeAt = 0;
        double swingValue = io.Low(0), extreme = io.High(0);
        bool rising = true;
        const auto draw = [&](int64_t to, double value) {
            const double step = to > swing ? (value - swingValue) / double(to - swing) : 0.0;
            double v = swingValue;
            for (int64_t j = swing; j < to; ++j, v += step)
                io.Put(j, v);
            swing = to;
            swingValue = value;
        };
        for (int64_t i = 1; i < count; ++i)
        {
            if (rising ? io.High(i) >= extreme : io.Low(i) <= extreme)
            {
                extreme = rising ? io.High(i) : io.Low(i);
                extremeAt = i;
            }
            else if (rising ? io.Low(i) <= extreme * 0.8 : io.High(i) >= extreme * 1.2)
            {
                draw(extremeAt, extreme);
                rising = !rising;
                extreme = rising ? io.High(i) : io.Low(i);
                extremeAt = i;
            }
        }
        draw(count - 1, rising ? io.High(count - 1) : io.Low(count - 1));
        io.Put(count - 1, swingValue);
    }
};

// The candles without a pattern: the bars' prices as they are.
struct CandleLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        for (int64_t i = 0; i < io.Count(); ++i)
            io.PutBar(i, io.Open(i), io.High(i), io.Low(i), io.Close(i), io.Volume(i));
    }
};

// How a loop of the kinds below steps: plainly (the Hand loop) or as the kind does
// (HandExact: comparisons and zero tests on whole scaled units, percentages and ratios
// in scaled units). A loop written once over these takes the same doubles either way
// where the plain step is the identity.
struct PlainSteps
{
    static double Whole(double value) { return value; }
    static bool RoundsToZero(double value) { return value == 0.0; }
    static constexpr double kScale = 1.0;
};
struct WholeUnitSteps
{
    static double Whole(double value) { return vexil::kinds::Whole(value); }
    static bool RoundsToZero(double value) { return vexil::kinds::Whole(value) == 0.0; }
    static constexpr double kScale = BPrice::kScale;
};

// Williams' accumulation/distribution: a running total of each close's move from the
// true low or true high.
template <class Steps>
struct WilliamsLoopOf
{
    template <class IO>
    static void Run(IO& io)
    {
        double total = 0.0;
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double close = io.Close(i), previous = io.Close(i - 1), low = io.Low(i), high = io.High(i);
            const double c = Steps::Whole(close), p = Steps::Whole(previous);
            if (c > p)
                total += close - (Steps::Whole(low) < p ? low : previous);
            else if (c < p)
                total += close - (p < Steps::Whole(high) ? high : previous);
            io.Put(i, total);
        }
    }
};
using WilliamsLoop = WilliamsLoopOf<PlainSteps>;

// On-balance volume: the volume added on a rising close, taken off on a falling one.
template <class Steps>
struct BalanceLoopOf
{
    template <class IO>
    static void Run(IO& io)
    {
        double total = 0.0;
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double change = Steps::Whole(io.Close(i) - io.Close(i - 1));
            total += change > 0.0 ? io.Volume(i) : (change < 0.0 ? -io.Volume(i) : 0.0);
            io.Put(i, total);
        }
    }
};

// The rate of change over 26 bars, in percent.
template <class Steps>
struct ChangeRateLoopOf
{
    template <class IO>
    static void Run(IO& io)
    {
        for (int64_t i = 0; i < io.Count(); ++i)
        {
            const double before = i >= 26 ? io.Close(i - 26) : 0.0;
            io.Put(i, !Steps::RoundsToZero(before) ? (io.Close(i) - before) * 100.0 / before * Steps::kScale : 0.0);
        }
    }
};
using BalanceLoop = BalanceLoopOf<PlainSteps>;
using ChangeRateLoop = ChangeRateLoopOf<PlainSteps>;

// The parabolic stop and reverse (factor 0.02 up by 0.02 to 0.2), a day's stop
// applying to the next day.
struct StopReverseLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        constexpr double kStart = 0.02, kStep = 0.02, kMaximum = 0.2;
        bool isLong = io.Low(1) >= io.Low(0);
        double factor = kStart, stop = isLong ? io.Low(0) : io.High(0), extreme = isLong ? io.High(0) : io.Low(0);
        io.Put(0, 0.0);
        io.Put(1, 0.0);
        for (int64_t i = 1; i + 1 < io.Count(); ++i)
        {
            const double high = io.High(i), low = io.Low(i);
            if (isLong ? high > extreme : low < extreme)
            {
                extreme = isLong ? high : low;
                factor = std::min(factor + kStep, kMaximum);
            }
            if (isLong ? low <= stop : high >= stop)
            {
                isLong = !isLong;
                stop = extreme;
                factor = kStart;
                extreme = isLong ? high : low;
            }
            stop += factor * (extreme - stop);
            stop = isLong ? std::min({stop, low, io.Low(i - 1)}) : std::max({stop, high, io.High(i - 1)});
            io.Put(i + 1, stop);
        }
    }
};

// The simple average of the true ranges over 14 bars, with the range beside it.
struct TrueRangeLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        constexpr int64_t n = 14;
        std::array<double, n> ring{};
        double sum = 0.0;
        io.Put(0, 0.0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double previous = io.Close(i - 1);
            const double range = std::max(io.High(i), previous) - std::min(io.Low(i), previous);
            double& slot = ring[size_t(i % n)];
            sum += range - slot;
            slot = range;
            io.Put(i, range, i >= n ? sum / double(n) : 0.0);
        }
    }
};

// Accumulation/distribution: a running total of each bar's close location in its
// range times its volume.
template <class Steps>
struct AccumulationLoopOf
{
    template <class IO>
    static void Run(IO& io)
    {
        double total = 0.0;
        for (int64_t i = 0; i < io.Count(); ++i)
        {
            const double high = io.High(i), low = io.Low(i), close = io.Close(i);
            const double range = high - low;
            if (!Steps::RoundsToZero(range))
                total += ((close - low) - (high - close)) / range * Steps::kScale * io.Volume(i) / Steps::kScale;
            io.Put(i, total);
        }
    }
};

// The price and volume trend: a running total of each close's relative change times
// the volume.
template <class Steps>
struct PriceVolumeLoopOf
{
    template <class IO>
    static void Run(IO& io)
    {
        double total = 0.0;
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double previous = io.Close(i - 1);
            total += (io.Close(i) - previous) / previous * Steps::kScale * io.Volume(i) / Steps::kScale;
            io.Put(i, total);
        }
    }
};
using AccumulationLoop = AccumulationLoopOf<PlainSteps>;
using PriceVolumeLoop = PriceVolumeLoopOf<PlainSteps>;

// The negative (positive) volume index: from 100, moved by the close's relative
// change on the bars whose volume fell (rose).
template <bool kRisingVolume, class Steps = PlainSteps>
struct VolumeIndexLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        double index = 100.0 * Steps::kScale;
        io.Put(0, index);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double previous = io.Close(i - 1), change = io.Close(i) - previous;
            const double volumeChange = Steps::Whole(io.Volume(i) - io.Volume(i - 1));
            if ((kRisingVolume ? volumeChange > 0.0 : volumeChange < 0.0) && !Steps::RoundsToZero(change))
                index = index + change / previous * Steps::kScale * index / Steps::kScale;
            io.Put(i, index);
        }
    }
};

// Performance: each close's change from the first one, in percent.
struct PerformanceLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        const double base = io.Close(0);
        for (int64_t i = 0; i < io.Count(); ++i)
            io.Put(i, (io.Close(i) - base) * 100.0 / base);
    }
};

// An average seeded with the simple average of its first n values, then moved by
// (value - average) x factor: the exponential (2 / (n + 1)) and smoothed (1 / n)
// averages of the oscillators below, 0 until seeded.
class SeededAverage
{
public:
    SeededAverage(int64_t n, double factor) : mN(n), mFactor(factor) {}
    double Push(double value)
    {
        if (mPushed >= mN)
            return mAverage += (value - mAverage) * mFactor;
        mAverage += value;
        return ++mPushed < mN ? 0.0 : (mAverage /= double(mN));
    }

private:
    int64_t mN;
    double mFactor;
    int64_t mPushed = 0;
    double mAverage = 0.0;
};

// 100 - 100 / (1 + up / down): the strength and money-flow indexes; 100 without any
// down move.
inline double HandStrength(double up, double down)
{
    return down != 0.0 ? 100.0 - 100.0 / (1.0 + up / down) : 100.0;
}

// The relative strength index over 14 bars: the gains' and losses' smoothed averages.
struct StrengthLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        constexpr int64_t n = 14;
        SeededAverage gains(n, 1.0 / double(n)), losses(n, 1.0 / double(n));
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double change = io.Close(i) - io.Close(i - 1);
            const double gain = gains.Push(change > 0.0 ? change : 0.0);
            const double loss = losses.Push(change > 0.0 ? 0.0 : -change);
            io.Put(i, i >= n ? HandStrength(gain, loss) : 0.0);
        }
    }
};

// The money-flow index over 14 bars: the typical price times the volume, a positive
// flow on a rising typical price and a negative one otherwise, each smoothed.
struct MoneyFlowLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        constexpr int64_t n = 14;
        SeededAverage positives(n, 1.0 / double(n)), negatives(n, 1.0 / double(n));
        double previous = (io.High(0) + io.Low(0) + io.Close(0)) / 3.0;
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double typical = (io.High(i) + io.Low(i) + io.Close(i)) / 3.0;
            const double flow = typical * io.Volume(i);
            const bool rises = typical > previous;
            previous = typical;
            const double positive = positives.Push(rises ? flow : 0.0);
            const double negative = negatives.Push(rises ? 0.0 : flow);
            io.Put(i, i >= n ? HandStrength(positive, negative) : 0.0);
        }
    }
};

// Ease of movement over 14 bars: the median price's move per box (volume per range),
// exponentially averaged.
struct EaseLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        constexpr int64_t n = 14;
        SeededAverage average(n, 2.0 / double(n + 1));
        double previous = (io.High(0) + io.Low(0)) / 2.0;
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double mid = (io.High(i) + io.Low(i)) / 2.0, range = io.High(i) - io.Low(i);
            const double box = range != 0.0 ? io.Volume(i) / 100000.0 / range : 0.0;
            const double move = box != 0.0 ? (mid - previous) / box : 0.0;
            previous = mid;
            io.Put(i, average.Push(move));
        }
    }
};

// The force index over 2 bars: the close's change times the volume, exponentially
// averaged.
struct ForceLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        SeededAverage average(2, 2.0 / 3.0);
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
            io.Put(i, average.Push((io.Close(i) - io.Close(i - 1)) * io.Volume(i)));
    }
};

// The market facilitation index: each bar's range per unit of volume (none under 9),
// and its class against the bar before by which way the index and the volume moved.
struct FacilitationLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        double previousIndex = 0.0, previousVolume = 0.0;
        for (int64_t i = 0; i < io.Count(); ++i)
        {
            const double volume = io.Volume(i);
            const double index = volume > 9.0 * 100000.0 ? (io.High(i) - io.Low(i)) / volume * 1e10 : 0.0;
            double barClass = 0.0;
            if (i > 0 && volume != previousVolume && index != previousIndex)
            {
                const bool higherIndex = index > previousIndex;
                barClass = volume > previousVolume ? (higherIndex ? 1.0 : 4.0) : (higherIndex ? 3.0 : 2.0);
            }
            previousIndex = index;
            previousVolume = volume;
            io.Put(i, index, barClass);
        }
    }
};

// The loops below take the kinds' own steps where the plain loops above differ from
// the kinds' values at whole scaled units: the kinds compare prices as BPrice does (on
// whole units, so prices a fraction of a unit apart tie), multiply and divide in its
// order of steps, and show percentages and indexes in scaled units. Still plain double
// columns in and out, one pass; each rounds with Whole wherever the kind compares.
using vexil::kinds::Whole;
constexpr double kExactScale = BPrice::kScale;
inline bool ExactRoundsToZero(double scaled) { return Whole(scaled) == 0.0; }
using WilliamsExactLoop = WilliamsLoopOf<WholeUnitSteps>;
using BalanceExactLoop = BalanceLoopOf<WholeUnitSteps>;
using ChangeRateExactLoop = ChangeRateLoopOf<WholeUnitSteps>;
using PriceVolumeExactLoop = PriceVolumeLoopOf<WholeUnitSteps>;
using AccumulationExactLoop = AccumulationLoopOf<WholeUnitSteps>;
template <bool kRisingVolume>
using VolumeIndexExactLoop = VolumeIndexLoop<kRisingVolume, WholeUnitSteps>;

struct PerformanceExactLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        const double base = io.Close(io.c.performanceAnchor);
        for (int64_t i = 0; i < io.Count(); ++i)
            io.Put(i, (io.Close(i) - base) * 100.0 / base * kExactScale);
    }
};

// The zig-zag as the kind draws it: each line's lowest and highest of High, Low and
// Close by whole units (ties to the earlier field), swings confirmed by a reversal of
// 20% of the swing price measured on whole units, the first search's direction from
// which swing the first line starts, and a last leg to the last line's price.
struct ZigZagExactLoop
{
    struct Prices
    {
        double lowest, highest;
    };
    template <class IO>
    static Prices PricesOf(const IO& io, int64_t i)
    {
        Prices best{io.High(i), io.High(i)};
        double low = Whole(best.lowest), high = low;
        for (const double value : {io.Low(i), io.Close(i)})
        {
            const double whole = Whole(value);
            if (whole < low)
                best.lowest = value, low = whole;
            if (whole > high)
                best.highest = value, high = whole;
        }
        return best;
    }
    static double Limit(double extreme, bool falling)
    {
        const double distance = extreme * (20.0 * kExactScale) / kExactScale / 100.0;
        return Whole(falling ? extreme + distance : extreme - distance);
    }
    // From index on: the swing found (-1 when the lines run out), index moved past the
    // reversal, extreme the swing's price and reversal the last opposite price seen.
    template <class IO>
    static int64_t Find(const IO& io, bool falling, int64_t& index, double& extreme, double& reversal)
    {
        double wholeExtreme = Whole(extreme), wholeLimit = Limit(extreme, falling);
        int64_t swing = index - 1;
        for (; index < io.Count(); ++index)
        {
            const Prices prices = PricesOf(io, index);
            const double value = falling ? prices.lowest : prices.highest;
            if (falling ? Whole(value) <= wholeExtreme : Whole(value) >= wholeExtreme)
            {
                swing = index;
                extreme = value;
                wholeExtreme = Whole(value);
                wholeLimit = Limit(extreme, falling);
                continue;
            }
            reversal = falling ? prices.highest : prices.lowest;
            if (falling ? Whole(reversal) >= wholeLimit : Whole(reversal) <= wholeLimit)
            {
                ++index;
                return swing;
            }
        }
        index = -1;
        return -1;
    }
    template <class IO>
    static void Draw(IO& io, int64_t from, int64_t to, double start, double end)
    {
        if (to <= from)
            return;
        const double step = (end - start) / double(to - from);
        double value = start;
        for (int64_t j = from; j <= to; ++j, value += step)
            io.Put(j, value);
    }
    template <class IO>
    static void Run(IO& io)
    {
        const int64_t last = io.Count() - 1;
        const Prices first = PricesOf(io, 0), end = PricesOf(io, last);
        double extreme = first.lowest, opposite = 0.0;
        int64_t index = 0;
        const int64_t trough = Find(io, true, index, extreme, opposite);
        extreme = first.highest;
        index = 0;
        const int64_t peak = Find(io, false, index, extreme, opposite);
        if (trough < 0 || peak < 0)
        {
            Draw(io, 0, last, first.lowest, end.highest);
            return;
        }
        double low = first.lowest, high = first.highest;
        int64_t lastPeak = 0, lastTrough = 0;
        double peakValue = first.highest, troughValue = first.lowest;
        bool seekTrough = trough >= peak, anyLeg = false;
        for (int64_t next = 1; next <= last;)
        {
            const int64_t swing = seekTrough ? Find(io, true, next, low, high) : Find(io, false, next, high, low);
            if (next < 0 || next > last)
                break;
            if (seekTrough)
            {
                lastTrough = swing;
                troughValue = PricesOf(io, swing).lowest;
                Draw(io, lastPeak, swing, peakValue, troughValue);
            }
            else
            {
                lastPeak = swing;
                peakValue = PricesOf(io, swing).highest;
                Draw(io, lastTrough, swing, troughValue, peakValue);
            }
            anyLeg = true;
            seekTrough = !seekTrough;
        }
        if (!anyLeg)
            Draw(io, 0, last, first.lowest, end.highest);
        else if (!seekTrough)
            Draw(io, lastTrough, last, troughValue, end.highest);
        else
            Draw(io, lastPeak, last, peakValue, end.lowest);
    }
};

// The stop as the kind works it out: a reversal resets the stop to the extreme of the
// trend it leaves, the factor only grows on a new extreme, and every comparison is on
// whole units.
struct StopReverseExactLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        constexpr double kStart = 0.02 * kExactScale, kStep = 0.02 * kExactScale, kMaximum = 0.2 * kExactScale;
        bool isLong = Whole(io.Low(1)) >= Whole(io.Low(0));
        double factor = kStart, sar = isLong ? io.Low(0) - 1.0 : io.High(0) + 1.0;
        double extreme = isLong ? io.High(0) : io.Low(0);
        double pending = sar;
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double high = io.High(i), low = io.Low(i);
            bool newExtreme = false;
            if (isLong ? Whole(extreme) < Whole(high) : Whole(low) < Whole(extreme))
            {
                extreme = isLong ? high : low;
                newExtreme = true;
            }
            if (isLong ? Whole(low) <= Whole(pending) : Whole(pending) <= Whole(high))
            {
                factor = kStart;
                sar = pending = extreme;
                isLong = !isLong;
                extreme = isLong ? high : low;
            }
            else if (newExtreme)
            {
                factor += kStep;
                if (Whole(kMaximum) < Whole(factor))
                    factor = kMaximum;
            }
            sar = sar + factor * (extreme - sar) / kExactScale;
            if (isLong)
            {
                if (Whole(low) < Whole(sar))
                    sar = low;
                if (Whole(io.Low(i - 1)) < Whole(sar))
                    sar = io.Low(i - 1);
            }
            else
            {
                if (Whole(sar) < Whole(high))
                    sar = high;
                if (Whole(sar) < Whole(io.High(i - 1)))
                    sar = io.High(i - 1);
            }
            io.Put(i, i > 1 ? pending : 0.0);
            pending = sar;
        }
    }
};

// The exponential and Wilder kinds take each step in BPrice's arithmetic: a product of
// two prices divides by 100000, the factor is itself a scaled price, a division by a
// price that rounds to 0 gives the divide-by-zero value and comparisons are on whole
// units. The loops above step plainly and in plain units, so they miss the kind's
// values; these take the kind's steps in its order, still over plain columns in one pass
// (HandExact/CODE). Put(i, a, b, c) fills the first three output columns.

struct StrengthExactLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        constexpr int64_t n = 14;
        vexil::bench::ScaledAverage gains(n, true), losses(n, true);
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double change = io.Close(i) - io.Close(i - 1);
            const bool rose = vexil::kinds::AboveZero(change);
            const double gain = gains.Push(rose ? change : 0.0);
            const double loss = losses.Push(rose ? 0.0 : -change);
            io.Put(i, i >= n ? vexil::kinds::StrengthIndex(gain, loss) : 0.0);
        }
    }
};

struct MoneyFlowExactLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        constexpr int64_t n = 14;
        const auto typicalAt = [&io](int64_t i) { return io.High(i) / 3.0 + io.Low(i) / 3.0 + io.Close(i) / 3.0; };
        vexil::bench::ScaledAverage positives(n, true), negatives(n, true);
        double previous = typicalAt(0);
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double typical = typicalAt(i);
            const double flow = vexil::kinds::Times(typical, io.Volume(i));
            const bool rises = vexil::kinds::AboveZero(typical - previous);
            previous = typical;
            const double positive = positives.Push(rises ? flow : 0.0);
            const double negative = negatives.Push(rises ? 0.0 : flow);
            io.Put(i, i >= n ? vexil::kinds::StrengthIndex(positive, negative) : 0.0);
        }
    }
};

struct ForceExactLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        vexil::bench::ScaledAverage average(2, false);
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
            io.Put(i, average.Push(vexil::kinds::Times(io.Close(i) - io.Close(i - 1), io.Volume(i))));
    }
};

// Ease of movement in the kind's steps: BPrice's divisions for the box and the move,
// no move where a price, the volume, the range or the box rounds to 0, and the
// exponential average's scaled step.
struct EaseExactLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        using vexil::kinds::RoundsToZero;
        vexil::bench::ScaledAverage average(14, false);
        double previous = io.High(0) / 2.0 + io.Low(0) / 2.0;
        io.Put(0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double mid = io.High(i) / 2.0 + io.Low(i) / 2.0, range = io.High(i) - io.Low(i);
            const double volume = io.Volume(i);
            double move = 0.0;
            if (!RoundsToZero(mid) && !RoundsToZero(previous) && !RoundsToZero(volume) && !RoundsToZero(range))
            {
                const double box = volume / 100000.0 / range * BPrice::kScale;
                if (!RoundsToZero(box))
                    move = (mid - previous) / box * BPrice::kScale;
            }
            previous = mid;
            io.Put(i, average.Push(move));
        }
    }
};

// +DI and -DI: Wilder's sums (value / n over the first n lines, then S + value / n -
// S / n), a move compared with the other and the widest range chosen on whole units.
struct DirectionalExactLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        constexpr int64_t period = 14;
        constexpr double n = 14.0;
        double plus = 0.0, minus = 0.0, range = 0.0;
        const auto wilder = [](double& sum, double value, bool steady) {
            return sum = steady ? sum + value / n - sum / n : sum + value / n;
        };
        io.Put(0, 0.0, 0.0);
        for (int64_t i = 1; i < io.Count(); ++i)
        {
            const double up = io.High(i) - io.High(i - 1), down = io.Low(i - 1) - io.Low(i);
            const bool moved = vexil::kinds::AboveZero(up) || vexil::kinds::AboveZero(down);
            const bool upWins = vexil::kinds::WholeLess(down, up);
            const double previous = io.Close(i - 1);
            const double trueRange = vexil::kinds::WidestRange(io.High(i) - io.Low(i), std::fabs(previous - io.High(i)),
                                                               std::fabs(previous - io.Low(i)));
            const bool steady = i > period;
            const double p = wilder(plus, moved && upWins ? up : 0.0, steady);
            const double m = wilder(minus, moved && !upWins ? down : 0.0, steady);
            const double r = wilder(range, trueRange, steady);
            if (i >= period && !vexil::kinds::RoundsToZero(r))
                io.Put(i, p * 100.0 / r * BPrice::kScale, m * 100.0 / r * BPrice::kScale);
            else
                io.Put(i, 0.0, 0.0);
        }
    }
};

// The index (1e6 x range / volume in BPrice's steps) and each bar's class, both compared
// on whole units, the class in scaled units.
struct FacilitationExactLoop
{
    template <class IO>
    static void Run(IO& io)
    {
        using vexil::kinds::Whole;
        const double minimumVolume = Whole(9.0 * BPrice::kScale);
        double previousIndex = 0.0, previousVolume = 0.0;
        for (int64_t i = 0; i < io.Count(); ++i)
        {
            const double volume = io.Volume(i), wholeVolume = Whole(volume);
            const double index = wholeVolume > minimumVolume ? 1e6 * BPrice::kScale * (io.High(i) - io.Low(i)) /
                                                                   BPrice::kScale / volume * BPrice::kScale
                                                             : 0.0;
            const double wholeIndex = Whole(index);
            double barClass = 0.0;
            if (i > 0 && wholeVolume != previousVolume && wholeIndex != previousIndex)
            {
                const bool higherIndex = wholeIndex > previousIndex;
                barClass = (wholeVolume > previousVolume ? (higherIndex ? 1.0 : 4.0) : (higherIndex ? 3.0 : 2.0)) *
                           BPrice::kScale;
            }
            previousIndex = wholeIndex;
            previousVolume = wholeVolume;
            io.Put(i, index, barClass);
        }
    }
};

template <class Loop>
void BM_OneSeriesHand(benchmark::State& state)
{
    ColumnIO io{OneSeriesColumnsOf(int32_t(state.range(0)))};
    for (auto _ : state)
    {
        Loop::Run(io);
        benchmark::ClobberMemory();
    }
    vexil::bench::SetPerBar(state, state.range(0));
}

template <class Loop>
void BM_OneSeriesHandMixed(benchmark::State& state)
{
    std::vector<OneSeriesColumns>& charts = MixedColumnsOf(int32_t(state.range(0)));
    size_t next = 0;
    for (auto _ : state)
    {
        ColumnIO io{charts[next]};
        next = next + 1 == charts.size() ? 0 : next + 1;
        Loop::Run(io);
        benchmark::ClobberMemory();
    }
    vexil::bench::SetPerBar(state, state.range(0));
}

// A recalculation of the mixed charts in turn by one indicator keeping its storage.
void RunMixedRecalculations(benchmark::State& state, const CIndicatorSpec& prototype)
{
    const std::vector<CIndicatorData>& charts = MixedChartsOf(int32_t(state.range(0)));
    const std::shared_ptr<CIndicatorSpec> spec = prototype.Clone();
    spec->resultStorage = std::make_shared<vexil::ResultStorage>();
    spec->Calculate(charts[0], nullptr);
    size_t next = 0;
    for (auto _ : state)
    {
        const CIndicatorData output = spec->Calculate(charts[next], nullptr);
        next = next + 1 == charts.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(output.first);
    }
    vexil::bench::SetPerBar(state, state.range(0));
}

template <class Loop>
void BM_OneSeriesHandLines(benchmark::State& state)
{
    const CIndicatorData& bars = vexil::bench::BarsOf(int32_t(state.range(0)));
    static std::vector<CQuoteLineRec> out;
    out.resize(size_t(bars.GetCount()));
    LineIO io{bars.series.GetLines().items.data(), out.data(), bars.GetCount()};
    for (auto _ : state)
    {
        Loop::Run(io);
        benchmark::ClobberMemory();
    }
    vexil::bench::SetPerBar(state, state.range(0));
}

// The fields of a kind's result that a loop's output columns stand for, in order (0:
// none).
using OneSeriesFields = std::array<int16_t, 3>;

// The bars where Loop's columns miss the kind's fields at whole scaled units.
template <class Loop>
int64_t OneSeriesMismatches(const CIndicatorSpec& spec, int32_t bars, const OneSeriesFields& fields)
{
    OneSeriesColumns& columns = OneSeriesColumnsOf(bars);
    ColumnIO io{columns};
    Loop::Run(io);
    std::vector<int16_t> shown;
    for (const int16_t field : fields)
        if (field != 0)
            shown.push_back(field);
    return vexil::bench::MismatchedBars(spec, vexil::bench::BarsOf(bars), shown,
                                        {&columns.out1, &columns.out2, &columns.out3});
}

struct OneSeriesKind
{
    const char* code;
    void (*hand)(benchmark::State&);
    void (*handLines)(benchmark::State&);
    // Kinds whose loops are checked against their values: the fields, the count for the
    // plain loop, and the loop with the kind's own steps (HandExact) with its count.
    OneSeriesFields fields{};
    int64_t (*handMismatches)(const CIndicatorSpec&, int32_t, const OneSeriesFields&) = nullptr;
    void (*exact)(benchmark::State&) = nullptr;
    int64_t (*exactMismatches)(const CIndicatorSpec&, int32_t, const OneSeriesFields&) = nullptr;
    // The hand loops over the mixed charts.
    void (*handMixed)(benchmark::State&) = nullptr;
    void (*exactMixed)(benchmark::State&) = nullptr;
};
// A kind whose plain loop is checked; with Exact, also the loop with the kind's own steps
// (for the kinds whose plain loop misses their values).
template <class Loop, class Exact = void>
constexpr OneSeriesKind WithCheckedLoops(const char* code, OneSeriesFields fields)
{
    OneSeriesKind kind{code, &BM_OneSeriesHand<Loop>, &BM_OneSeriesHandLines<Loop>, fields,
                       &OneSeriesMismatches<Loop>};
    if constexpr (!std::is_void_v<Exact>)
    {
        kind.exact = &BM_OneSeriesHand<Exact>;
        kind.exactMismatches = &OneSeriesMismatches<Exact>;
    }
    return kind;
}

// The same, with the loops also over the mixed charts at 10^4.
template <class Loop, class Exact = void>
constexpr OneSeriesKind WithMixedLoops(const char* code, OneSeriesFields fields)
{
    OneSeriesKind kind = WithCheckedLoops<Loop, Exact>(code, fields);
    kind.handMixed = &BM_OneSeriesHandMixed<Loop>;
    if constexpr (!std::is_void_v<Exact>)
        kind.exactMixed = &BM_OneSeriesHandMixed<Exact>;
    return kind;
}

// A reference row with its "mismatched" counter when the kind has a count for it.
benchmark::internal::Benchmark* RegisterOneSeriesReference(
    const std::string& name, void (*run)(benchmark::State&), const std::shared_ptr<CIndicatorSpec>& spec,
    int64_t (*count)(const CIndicatorSpec&, int32_t, const OneSeriesFields&), const OneSeriesFields& fields)
{
    std::function<int64_t(int32_t)> counting;
    if (count)
        counting = [spec, count, fields](int32_t bars) { return count(*spec, bars, fields); };
    return vexil::bench::RegisterCheckedReference(name, run, std::move(counting),
                                                  vexil::bench::IsExactReference(name));
}

void RegisterOneSeriesKinds()
{
    constexpr int16_t kOpen = vexil::kQuoteFieldOpen, kHigh = vexil::kQuoteFieldHigh, kLow = vexil::kQuoteFieldLow,
                      kClose = vexil::kQuoteFieldClose, kVolume = vexil::kQuoteFieldVolume, kOpenInterest = vexil::kQuoteFieldOpenInterest;
    const OneSeriesKind kinds[] = {
        WithCheckedLoops<DirectionalLoop, DirectionalExactLoop>("ADXR", {kOpen, kHigh}),
        WithMixedLoops<ZigZagLoop, ZigZagExactLoop>("ZZag", {kClose}),
        WithCheckedLoops<CandleLoop>("Cand", {kOpen, kHigh, kLow}),
        WithMixedLoops<WilliamsLoop, WilliamsExactLoop>("WmAD", {kClose}),
        WithMixedLoops<BalanceLoop, BalanceExactLoop>("OBVo", {kClose}),
        WithMixedLoops<ChangeRateLoop, ChangeRateExactLoop>("ROCh", {kClose}),
        WithMixedLoops<StopReverseLoop, StopReverseExactLoop>("Para", {kClose}),
        WithCheckedLoops<TrueRangeLoop>("ATRa", {kOpen, kClose}),
        WithCheckedLoops<StrengthLoop, StrengthExactLoop>("RSIn", {kClose}),
        WithCheckedLoops<MoneyFlowLoop, MoneyFlowExactLoop>("MFIn", {kClose}),
        WithCheckedLoops<EaseLoop, EaseExactLoop>("EOMv", {kClose}),
        WithCheckedLoops<ForceLoop, ForceExactLoop>("Forc", {kClose}),
        WithMixedLoops<AccumulationLoop, AccumulationExactLoop>("AcDi", {kClose}),
        WithMixedLoops<PriceVolumeLoop, PriceVolumeExactLoop>("PVTr", {kClose}),
        WithMixedLoops<VolumeIndexLoop<false>, VolumeIndexExactLoop<false>>("NVIn", {kClose}),
        WithMixedLoops<VolumeIndexLoop<true>, VolumeIndexExactLoop<true>>("PVIn", {kClose}),
        WithCheckedLoops<FacilitationLoop, FacilitationExactLoop>("WMFI", {kOpenInterest, kVolume}),
        WithMixedLoops<PerformanceLoop, PerformanceExactLoop>("Perf", {kClose}),
    };
    for (const int32_t bars : kOneSeriesSizes)
        for (const OneSeriesKind& kind : kinds)
        {
            const std::shared_ptr<CIndicatorSpec> spec = vexil::bench::MakeKind(
                int32_t(uint32_t(uint8_t(kind.code[0])) << 24 | uint32_t(uint8_t(kind.code[1])) << 16 |
                        uint32_t(uint8_t(kind.code[2])) << 8 | uint32_t(uint8_t(kind.code[3]))));
            if (!spec)
                continue;
            const std::string code = kind.code;
            benchmark::RegisterBenchmark(("Recalc/" + code).c_str(),
                                         [spec](benchmark::State& state) {
                                             vexil::bench::RunRecalculations(
                                                 state, *spec, vexil::bench::BarsOf(int32_t(state.range(0))));
                                         })
                ->Arg(bars)
                ->Unit(benchmark::kMicrosecond);
            if (kind.hand)
                RegisterOneSeriesReference("Hand/" + code, kind.hand, spec, kind.handMismatches, kind.fields)
                    ->Arg(bars)
                    ->Unit(benchmark::kMicrosecond);
            if (kind.exact)
                RegisterOneSeriesReference("HandExact/" + code, kind.exact, spec, kind.exactMismatches, kind.fields)
                    ->Arg(bars)
                    ->Unit(benchmark::kMicrosecond);
            if (kind.handLines)
                benchmark::RegisterBenchmark(("HandLines/" + code).c_str(), kind.handLines)
                    ->Arg(bars)
                    ->Unit(benchmark::kMicrosecond);
            if (bars > kOneSeriesSizes[0] || !kind.handMixed)
                continue;
            benchmark::RegisterBenchmark(("RecalcMixed/" + code).c_str(),
                                         [spec](benchmark::State& state) { RunMixedRecalculations(state, *spec); })
                ->Arg(bars)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("HandMixed/" + code).c_str(), kind.handMixed)
                ->Arg(bars)
                ->Unit(benchmark::kMicrosecond);
            if (kind.exactMixed)
                benchmark::RegisterBenchmark(("HandExactMixed/" + code).c_str(), kind.exactMixed)
                    ->Arg(bars)
                    ->Unit(benchmark::kMicrosecond);
        }
}

} // namespace

int main(int argc, char** argv)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    RegisterOneSeriesKinds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DisposeQuotesDatabase();
    return 0;
}
