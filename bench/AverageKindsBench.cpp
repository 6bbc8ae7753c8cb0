// The averages family of kinds (simple and weighted averages, the moving-average kind,
// Bollinger bands, standard deviations, regression forecast, DPO, CCI, bear and bull
// power, MACD, TRIX, Stochastics, %R, Chaikin oscillator and volatility) at their
// default settings over 10^4 and 10^6 bars: a recalculation by an indicator that
// keeps its result storage, against two hand-written references computing the same
// values in one pass with running sums:
//   Hand/NAME       plain double columns in and out (the goal's reference);
//   HandLines/NAME  the input read from the 56-byte quote lines and each result
//                   written as a whole 56-byte line (the floor of any kind that
//                   writes result lines);
//   HandExact/NAME  where Hand misses the kind's values: plain columns again, in
//                   the kind's own arithmetic steps (exact integer or compensated
//                   sums, BPrice's scaled products, whole-unit comparisons).
// The Hand and HandExact rows count in "mismatched" the bars of the kind's valid range
// where the loop's values and the kind's differ at whole scaled units.
// The counter "per_bar" is the time per bar; read ratios within one run. On a loaded
// machine run with --benchmark_repetitions and read the "min" rows: the mean there
// mostly measures the other processes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/ExactReferenceSteps.h"
#include "bench/IndicatorBenchSupport.h"
#include "foundation/BPrice.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/KindPass.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/ResultStorage.h"
#include "quotes/CQuoteLineRec.h"
#include "quotes/QuotesDatabase.h"
#include "tests/foundation/TestEnvironment.h"

namespace {

constexpr int32_t kAverageBenchSizes[] = {10'000, 1'000'000};

// The bars as plain columns, and reused outputs: columns and whole lines.
struct AverageBenchData
{
    std::vector<double> high, low, close, volume, out1, out2, out3;
    std::vector<CQuoteLineRec> lines;
    const CQuoteLineRec* input = nullptr;
    size_t bars = 0;
};

AverageBenchData& AverageBenchDataOf(int32_t bars)
{
    static std::map<int32_t, AverageBenchData> made;
    AverageBenchData& data = made[bars];
    if (data.bars == size_t(bars))
        return data;
    const CIndicatorData& chart = vexil::bench::BarsOf(bars);
    data.input = chart.series.GetLines().items.data();
    data.bars = size_t(bars);
    const auto fill = [&](std::vector<double>& column, BPrice CQuoteLineRec::*field) {
        column.resize(data.bars);
        for (size_t i = 0; i < data.bars; ++i)
            column[i] = (data.input[i].*field).GetScaled();
    };
    fill(data.high, &CQuoteLineRec::high);
    fill(data.low, &CQuoteLineRec::low);
    fill(data.close, &CQuoteLineRec::close);
    fill(data.volume, &CQuoteLineRec::volume);
    for (auto* out : {&data.out1, &data.out2, &data.out3})
        out->assign(data.bars, 0.0);
    data.lines.assign(data.bars, CQuoteLineRec());
    return data;
}

// Inputs: from columns, or from the fields of the quote lines.
struct ColumnBars
{
    const AverageBenchData& d;
    double High(size_t i) const { return d.high[i]; }
    double Low(size_t i) const { return d.low[i]; }
    double Close(size_t i) const { return d.close[i]; }
    double Volume(size_t i) const { return d.volume[i]; }
};
struct LineBars
{
    const CQuoteLineRec* lines;
    double High(size_t i) const { return lines[i].high.GetScaled(); }
    double Low(size_t i) const { return lines[i].low.GetScaled(); }
    double Close(size_t i) const { return lines[i].close.GetScaled(); }
    double Volume(size_t i) const { return lines[i].volume.GetScaled(); }
};

// Outputs: one to three columns, or one whole dated line per bar.
struct ColumnSink
{
    AverageBenchData& d;
    void Put(size_t i, double a) { d.out1[i] = a; }
    void Put(size_t i, double a, double b)
    {
        d.out1[i] = a;
        d.out2[i] = b;
    }
    void Put(size_t i, double a, double b, double c)
    {
        d.out1[i] = a;
        d.out2[i] = b;
        d.out3[i] = c;
    }
};
struct LineSink
{
    AverageBenchData& d;
    void Put(size_t i, double a) { Put(i, a, 0.0, 0.0); }
    void Put(size_t i, double a, double b) { Put(i, a, b, 0.0); }
    void Put(size_t i, double a, double b, double c)
    {
        CQuoteLineRec line;
        line.date = d.input[i].date;
        line.close = BPrice::FromScaled(a);
        line.volume = BPrice::FromScaled(b);
        line.openInterest = BPrice::FromScaled(c);
        d.lines[i] = line;
    }
};

// Running pieces of the hand loops.
struct HandMean   // the simple average of the last n values pushed
{
    std::vector<double> ring;
    size_t slot = 0;
    size_t seen = 0;
    double sum = 0.0;
    explicit HandMean(size_t n) : ring(n) {}
    double Push(double v)
    {
        sum += v - ring[slot];
        ring[slot] = v;
        slot = slot + 1 == ring.size() ? 0 : slot + 1;
        return ++seen >= ring.size() ? sum / double(ring.size()) : 0.0;
    }
};
struct HandSmoother   // exponential, seeded with the simple average of the first n
{
    double factor;
    size_t n;
    size_t seen = 0;
    double value = 0.0;
    HandSmoother(size_t length, bool smoothed)
        : factor(smoothed ? 1.0 / double(length) : 2.0 / double(length + 1)), n(length)
    {
    }
    double Push(double v)
    {
        if (seen >= n)
            return value += (v - value) * factor;
        value += v;
        return ++seen == n ? value /= double(n) : 0.0;
    }
};
struct HandExtremes   // the highest High and lowest Low of the last n lines
{
    std::vector<size_t> highs, lows;
    size_t mask, hh = 0, ht = 0, lh = 0, lt = 0;
    explicit HandExtremes(size_t n)
    {
        size_t size = 4;
        while (size < n + 2)
            size *= 2;
        mask = size - 1;
        highs.resize(size);
        lows.resize(size);
    }
    template <class In>
    void Enter(const In& in, size_t i, size_t n)
    {
        while (ht != hh && in.High(highs[(ht - 1) & mask]) < in.High(i))
            --ht;
        highs[ht++ & mask] = i;
        while (lt != lh && in.Low(lows[(lt - 1) & mask]) > in.Low(i))
            --lt;
        lows[lt++ & mask] = i;
        Expire(i, n);
    }
    // Drops the candidates that left the window of the n lines ending at i.
    void Expire(size_t i, size_t n)
    {
        while (highs[hh & mask] + n <= i)
            ++hh;
        while (lows[lh & mask] + n <= i)
            ++lh;
    }
    template <class In>
    double Raw(const In& in, size_t i) const
    {
        const double lowest = in.Low(lows[lh & mask]);
        const double range = in.High(highs[hh & mask]) - lowest;
        return range != 0.0 ? (in.Close(i) - lowest) / range * 100.0 : 0.0;
    }
};

// The hand loops, each over any input and output above.
template <size_t N, bool Weighted>
struct AverageHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        const double weights = double(N) * (N + 1) / 2.0;
        double total = 0.0, weighted = 0.0;
        for (size_t i = 0; i < bars; ++i)
        {
            const double v = in.Close(i);
            const double dropped = i >= N ? in.Close(i - N) : 0.0;
            if constexpr (Weighted)
                weighted += i >= N ? double(N) * v - total : double(i + 1) * v;
            total += v - dropped;
            const double value = Weighted ? weighted / weights : total / double(N);
            out.Put(i, i + 1 >= N ? value : 0.0, v);
        }
    }
};

template <size_t N, bool Bands>
struct DeviationHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        double sum = 0.0, squares = 0.0;
        for (size_t i = 0; i < bars; ++i)
        {
            const double v = in.Close(i);
            const double d = i >= N ? in.Close(i - N) : 0.0;
            sum += v - d;
            squares += v * v - d * d;
            const double mean = sum / double(N);
            const double sd = std::sqrt(std::max(squares / double(N) - mean * mean, 0.0));
            if constexpr (Bands)
                out.Put(i, mean, mean + 2.0 * sd, mean - 2.0 * sd);
            else
                out.Put(i, sd);
        }
    }
};

struct ForecastLinesHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        constexpr size_t n = 26;
        const double sxx = double(n) * (double(n) * n - 1.0) / 12.0;
        double total = 0.0, moment = 0.0;
        for (size_t i = 0; i < bars; ++i)
        {
            const double v = in.Close(i);
            if (i >= n)
            {
                const double dropped = in.Close(i - n);
                moment += dropped - total + double(n - 1) * v;
                total += v - dropped;
            }
            else
            {
                moment += double(i) * v;
                total += v;
            }
            const double slope = (moment - double(n - 1) * 0.5 * total) / sxx;
            out.Put(i, total / double(n) + slope * double(n - 1) * 0.5);
        }
    }
};

struct DetrendedHand   // the Close less the 26-line average that ends 14 lines later
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        constexpr size_t n = 26, lead = n / 2 + 1;
        double total = 0.0;
        for (size_t i = 0; i < n - 1 && i < bars; ++i)
            total += in.Close(i);
        for (size_t i = 0; i < bars; ++i)
        {
            const size_t end = i + lead;
            double value = 0.0;
            if (end < bars && end + 1 >= n)
            {
                total += in.Close(end) - (end >= n ? in.Close(end - n) : 0.0);
                value = in.Close(i) - total / double(n);
            }
            out.Put(i, value);
        }
    }
};

struct CommodityChannelHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        constexpr size_t n = 14;
        HandMean typicals(n), distances(n);
        for (size_t i = 0; i < bars; ++i)
        {
            const double typical = (in.High(i) + in.Low(i) + in.Close(i)) / 3.0;
            const double mean = typicals.Push(typical);
            const double distance = typical - mean;
            const double spread = distances.Push(std::fabs(distance)) * 0.015;
            out.Put(i, spread != 0.0 ? distance / spread * 100000.0 : 0.0);
        }
    }
};

// The deviation from the window's sums as whole numbers, as the kinds take it for
// prices in whole scaled units: sum(y) and sum(y^2) exactly in integers, the squared
// deviation times n^2 (n sum(y^2) - sum(y)^2) exactly in 128 bits, then one division
// and the square root. A plain running sum of squares rounds once the prices reach
// the thousands and misses the kind's values by a unit on some bars.
template <size_t N, bool Bands>
struct DeviationExactHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        constexpr double length = double(N);
        int64_t sum = 0;
        uint64_t squares = 0;   // wraps harmlessly: the true sum fits
        for (size_t i = 0; i < bars; ++i)
        {
            const int64_t v = int64_t(in.Close(i));
            const int64_t d = i >= N ? int64_t(in.Close(i - N)) : 0;
            sum += v - d;
            squares += uint64_t(v * v) - uint64_t(d * d);
            const uint64_t size = uint64_t(sum < 0 ? -sum : sum);
            const unsigned __int128 spread = (unsigned __int128)N * squares - (unsigned __int128)size * size;
            const double mean = double(sum) / length;
            const double wide = spread >> 63 == 0 ? double(int64_t(spread)) : double(spread);
            const double sd = std::sqrt(wide / (length * length));
            if constexpr (Bands)
            {
                const double band = 2.0 * BPrice::kScale * sd / BPrice::kScale;
                out.Put(i, mean, mean + band, mean - band);
            }
            else
                out.Put(i, sd);
        }
    }
};

// The simple average of the last n values, a compensated (Neumaier) running sum that
// slides kResumInterval times and is then summed afresh from the window, as the kinds'
// running windows re-anchor theirs: the same doubles as the kind, where a plain running
// sum drifts.
struct ExactMean
{
    std::vector<double> ring;
    size_t slot = 0, seen = 0, slides = 0;
    double sum = 0.0, compensation = 0.0;
    explicit ExactMean(size_t n) : ring(n) {}
    void Add(double v)
    {
        const double t = sum + v;
        compensation += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
    }
    double Push(double v)
    {
        const size_t n = ring.size();
        const double dropped = ring[slot];
        ring[slot] = v;
        slot = slot + 1 == n ? 0 : slot + 1;
        if (++seen < n)
            return 0.0;
        if (seen == n || ++slides > size_t(vexil::kernel::kResumInterval))
        {
            sum = compensation = 0.0;
            slides = 0;
            for (size_t k = 0; k < n; ++k)
                Add(ring[(slot + k) % n]);
        }
        else
        {
            Add(-dropped);
            Add(v);
        }
        return (sum + compensation) / double(n);
    }
};

// CCI in the kind's arithmetic: the typical price as three divided prices added, the
// averages of typical prices and of distances re-anchored as the kind's (ExactMean; the
// typical prices are not whole units, so a plain running sum drifts), the distance and
// the index through BPrice's scaling, 0 where the distance or divisor rounds to 0.
struct CommodityChannelExactHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        constexpr size_t n = 14;
        ExactMean typicals(n), distances(n);
        const auto roundsToZero = [](double scaled) { return scaled + 0.5 >= 0.0 && scaled + 0.5 < 1.0; };
        for (size_t i = 0; i < bars; ++i)
        {
            const double typical = in.High(i) / 3.0 + in.Low(i) / 3.0 + in.Close(i) / 3.0;
            const double mean = typicals.Push(typical);
            if (i + 1 < n)
            {
                out.Put(i, 0.0);
                continue;
            }
            const double distance = std::fabs((typical - mean) / BPrice::kScale) * BPrice::kScale;
            const double spread = distances.Push(distance) * 0.015;
            const bool flat = roundsToZero(distance) || roundsToZero(spread);
            out.Put(i, flat ? 0.0 : (typical - mean) / spread * BPrice::kScale);
        }
    }
};

template <bool Bull>
struct PowerHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        HandSmoother average(13, false);
        for (size_t i = 0; i < bars; ++i)
        {
            const double e = average.Push(in.Close(i));
            out.Put(i, (Bull ? in.High(i) : in.Low(i)) - e, e);
        }
    }
};

struct MacdLinesHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        HandSmoother slow(26, false), fast(12, false), signal(9, false);
        for (size_t i = 0; i < bars; ++i)
        {
            const double v = in.Close(i);
            const double macd = fast.Push(v) - slow.Push(v);
            const double s = signal.Push(macd);
            out.Put(i, macd, s, macd - s);
        }
    }
};

struct TrixHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        HandSmoother once(12, false), twice(12, false), thrice(12, false), shown(9, false);
        double previous = 0.0;
        for (size_t i = 0; i < bars; ++i)
        {
            const double value = thrice.Push(twice.Push(once.Push(in.Close(i))));
            const double change = previous != 0.0 ? (value - previous) * 100.0 / previous : 0.0;
            previous = value;
            out.Put(i, change, shown.Push(change));
        }
    }
};

struct StochasticLinesHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        HandExtremes extremes(14);
        HandMean k(3), d(5);
        for (size_t i = 0; i < bars; ++i)
        {
            extremes.Enter(in, i, 14);
            const double slowed = k.Push(i >= 13 ? extremes.Raw(in, i) : 0.0);
            const double signal = d.Push(slowed);
            out.Put(i, slowed, signal, slowed - signal);
        }
    }
};

struct PercentRLinesHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        HandExtremes extremes(26);
        for (size_t i = 0; i < bars; ++i)
        {
            extremes.Enter(in, i, 26);
            out.Put(i, i >= 25 ? extremes.Raw(in, i) : 0.0);
        }
    }
};

struct ChaikinLinesHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        HandSmoother slow(10, false), fast(3, false);
        double total = 0.0;
        for (size_t i = 0; i < bars; ++i)
        {
            const double high = in.High(i), low = in.Low(i), close = in.Close(i);
            const double range = high - low;
            if (range != 0.0)
                total += ((close - low) - (high - close)) / range * in.Volume(i);
            out.Put(i, fast.Push(total) - slow.Push(total));
        }
    }
};

struct VolatilityLinesHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        HandSmoother average(10, false);
        std::vector<double> earlier(10);   // the last ten averages, in a ring
        size_t slot = 0;
        for (size_t i = 0; i < bars; ++i)
        {
            const double smoothed = average.Push(in.High(i) - in.Low(i));
            const double previous = earlier[slot];
            earlier[slot] = smoothed;
            slot = slot + 1 == earlier.size() ? 0 : slot + 1;
            out.Put(i, previous != 0.0 ? (smoothed - previous) * 100.0 / previous : 0.0);
        }
    }
};

// The exponential kinds take each step in BPrice's arithmetic: a product of two prices
// divides by 100000, the factor is itself a scaled price, and a division by a price that
// rounds to 0 gives the divide-by-zero value. The loops above smooth plainly and start
// every average on the first bar, so they miss the kind's values; these take the kind's
// steps in its order, still over plain columns in one pass (HandExact/NAME).

// The change of the last of three 12-line averages (each started where the one before
// has its first value) into the first column, its 9-line average beside it.
struct TrixExactHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        constexpr size_t n = 12;
        vexil::bench::ScaledAverage once(n, false), twice(n, false), thrice(n, false), shown(9, false);
        double previous = 0.0;
        for (size_t i = 0; i < bars; ++i)
        {
            const double first = once.Push(in.Close(i));
            double change = 0.0, signal = 0.0;
            if (i >= n - 1)
            {
                const double second = twice.Push(first);
                if (i >= 2 * (n - 1))
                {
                    const double third = thrice.Push(second);
                    if (i > 3 * (n - 1))
                    {
                        if (!vexil::kinds::RoundsToZero(previous))
                            change = vexil::kinds::Divide((third - previous) * 100.0, previous);
                        signal = shown.Push(change);
                    }
                    previous = third;
                }
            }
            out.Put(i, change, signal);
        }
    }
};

// The 12- less the 26-line average from the latter's first value, its 9-line signal and
// the histogram once the signal has started.
struct MacdExactHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        vexil::bench::ScaledAverage slow(26, false), fast(12, false), signal(9, false);
        for (size_t i = 0; i < bars; ++i)
        {
            const double price = in.Close(i);
            const double slowValue = slow.Push(price), fastValue = fast.Push(price);
            double macd = 0.0, average = 0.0, histogram = 0.0;
            if (i >= 25)
            {
                macd = fastValue - slowValue;
                average = signal.Push(macd);
                if (i >= 33)
                    histogram = macd - average;
            }
            out.Put(i, macd, average, histogram);
        }
    }
};

template <bool Bull>
struct PowerExactHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        vexil::bench::ScaledAverage average(13, false);
        for (size_t i = 0; i < bars; ++i)
        {
            const double close = in.Close(i);
            const double e = average.Push(close);
            const double extreme = Bull ? in.High(i) : in.Low(i);
            out.Put(i, i >= 12 ? (vexil::kinds::RoundsToZero(extreme) ? close : extreme) - e : 0.0, e);
        }
    }
};

struct ChaikinExactHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        vexil::bench::ScaledAverage slow(10, false), fast(3, false);
        double total = 0.0;
        for (size_t i = 0; i < bars; ++i)
        {
            const double high = in.High(i), low = in.Low(i), close = in.Close(i);
            const double range = high - low;
            if (!vexil::kinds::RoundsToZero(range))
                total += vexil::kinds::Times(vexil::kinds::Divide((close - low) - (high - close), range), in.Volume(i));
            const double slowValue = slow.Push(total), fastValue = fast.Push(total);
            out.Put(i, i >= 9 ? fastValue - slowValue : 0.0);
        }
    }
};

struct VolatilityExactHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        constexpr size_t m = 10;
        vexil::bench::ScaledAverage average(10, false);
        double earlier[m] = {};   // the last m averages, in a ring
        size_t slot = 0;
        for (size_t i = 0; i < bars; ++i)
        {
            const double smoothed = average.Push(in.High(i) - in.Low(i));
            const double previous = earlier[slot];
            double change = 0.0;
            if (i >= 9 + m && !vexil::kinds::RoundsToZero(previous) && !vexil::kinds::RoundsToZero(smoothed))
                change = vexil::kinds::Divide((smoothed - previous) * 100.0, previous);
            earlier[slot] = smoothed;
            slot = slot + 1 == m ? 0 : slot + 1;
            out.Put(i, change);
        }
    }
};

template <class Hand>
void RunColumnsHand(benchmark::State& state)
{
    AverageBenchData& data = AverageBenchDataOf(int32_t(state.range(0)));
    for (auto _ : state)
    {
        Hand::Run(ColumnBars{data}, ColumnSink{data}, data.bars);
        benchmark::ClobberMemory();
    }
    vexil::bench::SetPerBar(state, state.range(0));
}

template <class Hand>
void RunLinesHand(benchmark::State& state)
{
    AverageBenchData& data = AverageBenchDataOf(int32_t(state.range(0)));
    for (auto _ : state)
    {
        Hand::Run(LineBars{data.input}, LineSink{data}, data.bars);
        benchmark::ClobberMemory();
    }
    vexil::bench::SetPerBar(state, state.range(0));
}

// The fastest of the repetitions, beside Google Benchmark's mean and median.
benchmark::internal::Benchmark* WithMinimum(benchmark::internal::Benchmark* registered)
{
    return registered->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });
}

// Stochastics and %R in the kinds' own steps, for the counts below: each line's usable
// extremes and the window's by whole units (an equal later price does not replace an
// earlier one), the raw value with the close held inside the window's range, in
// scaled percent, and the averages as compensated running sums.
struct ExactExtremes : HandExtremes   // the same queues, on whole units
{
    std::vector<double> tops, bottoms;   // each line's usable high and low
    std::vector<double> wholeTops, wholeBottoms;   // and their whole units
    ExactExtremes(size_t n, size_t bars)
        : HandExtremes(n), tops(bars), bottoms(bars), wholeTops(bars), wholeBottoms(bars)
    {
    }
    template <class In>
    void Enter(const In& in, size_t i, size_t n)
    {
        using vexil::kinds::Whole;
        const double high = in.High(i), low = in.Low(i), close = in.Close(i);
        tops[i] = Whole(close) > Whole(high) ? close : high;
        bottoms[i] = Whole(close) < Whole(low) ? close : low;
        const double top = wholeTops[i] = Whole(tops[i]), bottom = wholeBottoms[i] = Whole(bottoms[i]);
        while (ht != hh && wholeTops[highs[(ht - 1) & mask]] < top)
            --ht;
        highs[ht++ & mask] = i;
        while (lt != lh && wholeBottoms[lows[(lt - 1) & mask]] > bottom)
            --lt;
        lows[lt++ & mask] = i;
        Expire(i, n);
    }
    template <class In>
    double Raw(const In& in, size_t i) const
    {
        using vexil::kinds::Whole;
        const double lowest = bottoms[lows[lh & mask]];
        const double range = tops[highs[hh & mask]] - lowest;
        if (Whole(range) == 0.0)
            return 0.0;
        double value = in.Close(i) - lowest;
        if (Whole(value) < 0.0)
            value = 0.0;
        if (Whole(value) > Whole(range))
            value = range;
        return value / range * BPrice::kScale * 100.0;
    }
};
struct StochasticExactHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        ExactExtremes extremes(14, bars);
        ExactMean k(3), d(5);
        for (size_t i = 0; i < bars; ++i)
        {
            extremes.Enter(in, i, 14);
            if (i < 13)
            {
                out.Put(i, 0.0, 0.0, 0.0);
                continue;
            }
            const double slowed = k.Push(extremes.Raw(in, i));
            const double signal = i >= 15 ? d.Push(slowed) : 0.0;
            out.Put(i, slowed, signal, slowed - signal);
        }
    }
};
struct PercentRExactHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        ExactExtremes extremes(26, bars);
        for (size_t i = 0; i < bars; ++i)
        {
            extremes.Enter(in, i, 26);
            out.Put(i, i >= 25 ? extremes.Raw(in, i) : 0.0);
        }
    }
};

void RegisterRecalculation(const std::string& name, const std::shared_ptr<CIndicatorSpec>& spec, int32_t bars)
{
    WithMinimum(benchmark::RegisterBenchmark(("Recalc/" + name).c_str(),
                                 [spec](benchmark::State& state) {
                                     const int32_t count = int32_t(state.range(0));
                                     vexil::bench::RunRecalculations(state, *spec, vexil::bench::BarsOf(count));
                                 }))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
}

// The bars where Loop's columns (out1..out3 standing for fields, in order) miss the
// kind's values.
template <class Loop>
int64_t AverageMismatches(const CIndicatorSpec& spec, int32_t bars, const std::vector<int16_t>& fields)
{
    AverageBenchData& data = AverageBenchDataOf(bars);
    Loop::Run(ColumnBars{data}, ColumnSink{data}, data.bars);
    return vexil::bench::MismatchedBars(spec, vexil::bench::BarsOf(bars), fields, {&data.out1, &data.out2, &data.out3});
}

template <class Loop>
void RegisterMatchedReference(const std::string& name, const std::shared_ptr<CIndicatorSpec>& spec, int32_t bars,
                              const std::vector<int16_t>& fields)
{
    WithMinimum(vexil::bench::RegisterCheckedReference(
                    name, &RunColumnsHand<Loop>,
                    [spec, fields](int32_t size) { return AverageMismatches<Loop>(*spec, size, fields); },
                    vexil::bench::IsExactReference(name)))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
}

// A kind with its references: Recalc/NAME, Hand/NAME, HandLines/NAME, and HandExact/NAME
// when the plain Hand loop does not compute the kind's values (Exact is not void). The
// Hand and HandExact rows count in "mismatched" the bars where the loop misses the
// kind's fields (the loop's columns in order) at whole scaled units.
template <class Hand, class Exact = void>
void RegisterMatchedAverageKind(const std::string& name, const std::shared_ptr<CIndicatorSpec>& spec, int32_t bars,
                                const std::vector<int16_t>& fields)
{
    RegisterRecalculation(name, spec, bars);
    RegisterMatchedReference<Hand>("Hand/" + name, spec, bars, fields);
    if constexpr (!std::is_void_v<Exact>)
        RegisterMatchedReference<Exact>("HandExact/" + name, spec, bars, fields);
    WithMinimum(benchmark::RegisterBenchmark(("HandLines/" + name).c_str(), &RunLinesHand<Hand>))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
}

void RegisterAverageKinds()
{
    const auto kind = [](const char (&code)[5]) { return vexil::bench::MakeKind(FourCharCode(code)); };
    const auto average = [](int32_t period, int32_t type) {
        return std::make_shared<CMovingAverageIndicatorSpec>(period, type, vexil::kPriceFieldClose);
    };
    // The result fields each reference's columns stand for, in order.
    constexpr int16_t kOpen = vexil::kQuoteFieldOpen, kHigh = vexil::kQuoteFieldHigh, kLow = vexil::kQuoteFieldLow,
                      kClose = vexil::kQuoteFieldClose, kVolume = vexil::kQuoteFieldVolume,
                      kOpenInterest = vexil::kQuoteFieldOpenInterest;
    for (const int32_t bars : kAverageBenchSizes)
    {
        RegisterMatchedAverageKind<AverageHand<10, false>>("SMA10", average(10, vexil::kMATypeSimple), bars, {kClose});
        RegisterMatchedAverageKind<AverageHand<200, false>>("SMA200", average(200, vexil::kMATypeSimple), bars, {kClose});
        RegisterMatchedAverageKind<AverageHand<10, true>>("WMA10", average(10, vexil::kMATypeWeighted), bars, {kClose});
        RegisterMatchedAverageKind<AverageHand<200, true>>("WMA200", average(200, vexil::kMATypeWeighted), bars, {kClose});
        RegisterMatchedAverageKind<AverageHand<21, false>>("MovA", kind("MovA"), bars, {kClose});
        RegisterMatchedAverageKind<StochasticLinesHand, StochasticExactHand>("Stoc", kind("Stoc"), bars,
                                                                             {kClose, kVolume, kOpenInterest});
        RegisterMatchedAverageKind<PercentRLinesHand, PercentRExactHand>("WilR", kind("WilR"), bars, {kClose});
        RegisterMatchedAverageKind<DeviationHand<20, true>, DeviationExactHand<20, true>>("BBnd", kind("BBnd"), bars,
                                                                                          {kClose, kHigh, kLow});
        RegisterMatchedAverageKind<CommodityChannelHand, CommodityChannelExactHand>("CCIn", kind("CCIn"), bars, {kClose});
        RegisterMatchedAverageKind<DeviationHand<26, false>, DeviationExactHand<26, false>>("StdD", kind("StdD"), bars,
                                                                                            {kClose});
        RegisterMatchedAverageKind<TrixHand, TrixExactHand>("TRIX", kind("TRIX"), bars, {kClose, kVolume});
        RegisterMatchedAverageKind<MacdLinesHand, MacdExactHand>("MACD", kind("MACD"), bars,
                                                                 {kClose, kVolume, kOpenInterest});
        RegisterMatchedAverageKind<ForecastLinesHand>("LRFo", kind("LRFo"), bars, {kClose});
        RegisterMatchedAverageKind<DetrendedHand>("DPOs", kind("DPOs"), bars, {kClose});
        RegisterMatchedAverageKind<PowerHand<false>, PowerExactHand<false>>("BerP", kind("BerP"), bars, {kClose, kOpen});
        RegisterMatchedAverageKind<PowerHand<true>, PowerExactHand<true>>("BulP", kind("BulP"), bars, {kClose, kOpen});
        RegisterMatchedAverageKind<ChaikinLinesHand, ChaikinExactHand>("ChOs", kind("ChOs"), bars, {kClose});
        RegisterMatchedAverageKind<VolatilityLinesHand, VolatilityExactHand>("VolC", kind("VolC"), bars, {kClose});
    }
}

} // namespace

int main(int argc, char** argv)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    RegisterAverageKinds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DisposeQuotesDatabase();
    return 0;
}
