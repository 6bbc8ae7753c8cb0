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
//   HandExact/NAME  for the averages family where Hand misses the kind's values:
//                   plain columns again, in the kind's own arithmetic steps.
// For the averages family the Hand and HandExact rows count in "mismatched" the bars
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

// CCI in the kind's arithmetic: the typical price as three divided prices added, the
// averages of typical prices and of distances in compensated running sums summed
// afresh every 1,025 lines from the first full window (the typical prices are not
// whole units, so a plain running sum drifts), the distance and the index through
// BPrice's scaling, 0 where the distance or divisor rounds to 0.
struct CommodityChannelExactHand
{
    struct Mean   // the simple average of the last n values, summed with compensation
    {
        std::vector<double> ring;
        size_t slot = 0, seen = 0, slid = 0;
        double sum = 0.0, compensation = 0.0;
        explicit Mean(size_t n) : ring(n) {}
        void Add(double value)
        {
            const double t = sum + value;
            compensation += std::fabs(sum) >= std::fabs(value) ? (sum - t) + value : (value - t) + sum;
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
            if (seen == n || ++slid == 1025)
            {
                sum = compensation = 0.0;
                for (size_t k = 0; k < n; ++k)
                    Add(ring[(slot + k) % n]);
                slid = 0;
            }
            else
            {
                Add(-dropped);
                Add(v);
            }
            return (sum + compensation) / double(n);
        }
    };
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        constexpr size_t n = 14;
        Mean typicals(n), distances(n);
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
struct ExactMean   // the simple average of the last n values, a compensated running sum
{
    std::vector<double> ring;
    size_t slot = 0;
    size_t seen = 0;
    size_t slides = 0;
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
        const double dropped = ring[slot];
        ring[slot] = v;
        slot = slot + 1 == ring.size() ? 0 : slot + 1;
        if (++seen < ring.size())
            return 0.0;
        if (seen == ring.size() || ++slides == 1024)   // summed afresh now and then
        {
            sum = compensation = 0.0;
            slides = 0;
            for (size_t k = 0; k < ring.size(); ++k)
                Add(ring[(slot + k) % ring.size()]);
        }
        else
        {
            Add(-dropped);
            Add(v);
        }
        return (sum + compensation) / double(ring.size());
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

// How many lines of the kind's valid range hold another value at whole scaled units
// than Hand writes into its first `columns` columns (standing for Close, Volume and
// Open Interest): 0 when Hand is an honest reference. Worked out once per length.
template <class Hand>
int64_t AverageDifferingBars(const CIndicatorSpec& prototype, int32_t bars, int columns)
{
    static std::map<int32_t, int64_t> counted;
    if (const auto found = counted.find(bars); found != counted.end())
        return found->second;
    AverageBenchData& data = AverageBenchDataOf(bars);
    Hand::Run(ColumnBars{data}, ColumnSink{data}, data.bars);
    const CIndicatorData result = prototype.Clone()->Calculate(vexil::bench::BarsOf(bars), nullptr);
    const auto& lines = result.series.GetLines().items;
    const std::vector<double>* values[] = {&data.out1, &data.out2, &data.out3};
    BPrice CQuoteLineRec::*const fields[] = {&CQuoteLineRec::close, &CQuoteLineRec::volume,
                                             &CQuoteLineRec::openInterest};
    int64_t differing = 0;
    for (int64_t i = result.first; i <= result.last; ++i)
    {
        bool differs = false;
        for (int c = 0; c < columns; ++c)
            differs = differs || vexil::kinds::Whole((*values[c])[size_t(i)]) !=
                                     vexil::kinds::Whole((lines[size_t(i)].*fields[c]).GetScaled());
        differing += differs;
    }
    counted[bars] = differing;
    return differing;
}

template <class Hand>
void RegisterCountedHand(const std::string& name, const std::shared_ptr<CIndicatorSpec>& spec, int columns,
                         int32_t bars)
{
    WithMinimum(benchmark::RegisterBenchmark(name.c_str(),
                                             [spec, columns](benchmark::State& state) {
                                                 const int64_t differ = AverageDifferingBars<Hand>(
                                                     *spec, int32_t(state.range(0)), columns);
                                                 RunColumnsHand<Hand>(state);
                                                 state.counters["differ"] = double(differ);
                                             }))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
}

// Stochastics and %R: Hand and HandExact with their counts of differing lines.
template <class Hand, class Exact>
void RegisterStochasticKind(const std::string& name, const std::shared_ptr<CIndicatorSpec>& spec, int columns,
                            int32_t bars)
{
    WithMinimum(benchmark::RegisterBenchmark(("Recalc/" + name).c_str(),
                                             [spec](benchmark::State& state) {
                                                 vexil::bench::RunRecalculations(
                                                     state, *spec, vexil::bench::BarsOf(int32_t(state.range(0))));
                                             }))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
    RegisterCountedHand<Hand>("Hand/" + name, spec, columns, bars);
    RegisterCountedHand<Exact>("HandExact/" + name, spec, columns, bars);
    WithMinimum(benchmark::RegisterBenchmark(("HandLines/" + name).c_str(), &RunLinesHand<Hand>))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
}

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

template <class Hand>
void RegisterAverageKind(const std::string& name, const std::shared_ptr<CIndicatorSpec>& spec, int32_t bars)
{
    RegisterRecalculation(name, spec, bars);
    WithMinimum(benchmark::RegisterBenchmark(("Hand/" + name).c_str(), &RunColumnsHand<Hand>))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
    WithMinimum(benchmark::RegisterBenchmark(("HandLines/" + name).c_str(), &RunLinesHand<Hand>))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
}

// The bars of the kind's valid range where a hand loop's columns (out1..out3 standing
// for fields, in order) and the kind's result differ at whole scaled units, BPrice's
// Nearest: 0 when the loop computes the same values. Worked out once per kind and size.
template <class Hand>
int64_t MismatchedBars(const std::string& name, const CIndicatorSpec& prototype, int32_t bars,
                       const std::vector<int16_t>& fields)
{
    static std::map<std::string, int64_t> counted;
    const std::string key = name + "/" + std::to_string(bars);
    if (const auto found = counted.find(key); found != counted.end())
        return found->second;
    AverageBenchData& data = AverageBenchDataOf(bars);
    Hand::Run(ColumnBars{data}, ColumnSink{data}, data.bars);
    const std::shared_ptr<CIndicatorSpec> spec = prototype.Clone();
    spec->resultStorage = std::make_shared<vexil::ResultStorage>();
    const CIndicatorData result = spec->Calculate(vexil::bench::BarsOf(bars), nullptr);
    const std::vector<double>* columns[] = {&data.out1, &data.out2, &data.out3};
    int64_t mismatched = 0;
    for (int32_t i = std::max(result.first, 0); i <= std::min(result.last, result.GetCount() - 1); ++i)
    {
        bool differs = false;
        for (size_t k = 0; k < fields.size(); ++k)
            differs |= BPrice::Nearest(result.series[i].GetField(fields[k]).GetScaled()) !=
                       BPrice::Nearest((*columns[k])[size_t(i)]);
        mismatched += differs;
    }
    return counted[key] = mismatched;
}

// A kind of the averages family with its references: Recalc, Hand and HandLines as
// RegisterAverageKind registers them, and HandExact when the plain Hand loop does
// not compute the kind's values (Exact is not void): plain columns again, but the
// kind's own arithmetic steps. The Hand and HandExact rows count in "mismatched" the
// bars where the loop misses the kind's values at whole scaled units.
template <class Hand, class Exact = void>
void RegisterMatchedAverageKind(const std::string& name, const std::shared_ptr<CIndicatorSpec>& spec, int32_t bars,
                                const std::vector<int16_t>& fields)
{
    RegisterRecalculation(name, spec, bars);
    WithMinimum(benchmark::RegisterBenchmark(("Hand/" + name).c_str(),
                                 [name, spec, fields](benchmark::State& state) {
                                     const int64_t mismatched =
                                         MismatchedBars<Hand>(name, *spec, int32_t(state.range(0)), fields);
                                     RunColumnsHand<Hand>(state);
                                     state.counters["mismatched"] = double(mismatched);
                                 }))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
    if constexpr (!std::is_void_v<Exact>)
    {
        WithMinimum(benchmark::RegisterBenchmark(("HandExact/" + name).c_str(),
                                     [name, spec, fields](benchmark::State& state) {
                                         const int64_t mismatched = MismatchedBars<Exact>(
                                             name + "/exact", *spec, int32_t(state.range(0)), fields);
                                         RunColumnsHand<Exact>(state);
                                         state.counters["mismatched"] = double(mismatched);
                                     }))
            ->Arg(bars)
            ->Unit(benchmark::kMicrosecond);
    }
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
    constexpr int16_t kClose = vexil::kQuoteFieldClose, kHigh = vexil::kQuoteFieldHigh, kLow = vexil::kQuoteFieldLow;
    for (const int32_t bars : kAverageBenchSizes)
    {
        RegisterMatchedAverageKind<AverageHand<10, false>>("SMA10", average(10, vexil::kMATypeSimple), bars, {kClose});
        RegisterMatchedAverageKind<AverageHand<200, false>>("SMA200", average(200, vexil::kMATypeSimple), bars, {kClose});
        RegisterMatchedAverageKind<AverageHand<10, true>>("WMA10", average(10, vexil::kMATypeWeighted), bars, {kClose});
        RegisterMatchedAverageKind<AverageHand<200, true>>("WMA200", average(200, vexil::kMATypeWeighted), bars, {kClose});
        RegisterMatchedAverageKind<AverageHand<21, false>>("MovA", kind("MovA"), bars, {kClose});
        RegisterStochasticKind<StochasticLinesHand, StochasticExactHand>("Stoc", kind("Stoc"), 3, bars);
        RegisterStochasticKind<PercentRLinesHand, PercentRExactHand>("WilR", kind("WilR"), 1, bars);
        RegisterMatchedAverageKind<DeviationHand<20, true>, DeviationExactHand<20, true>>("BBnd", kind("BBnd"), bars, {kClose, kHigh, kLow});
        RegisterMatchedAverageKind<CommodityChannelHand, CommodityChannelExactHand>("CCIn", kind("CCIn"), bars, {kClose});
        RegisterMatchedAverageKind<DeviationHand<26, false>, DeviationExactHand<26, false>>("StdD", kind("StdD"), bars, {kClose});
        RegisterAverageKind<TrixHand>("TRIX", kind("TRIX"), bars);
        RegisterAverageKind<MacdLinesHand>("MACD", kind("MACD"), bars);
        RegisterMatchedAverageKind<ForecastLinesHand>("LRFo", kind("LRFo"), bars, {kClose});
        RegisterMatchedAverageKind<DetrendedHand>("DPOs", kind("DPOs"), bars, {kClose});
        RegisterAverageKind<PowerHand<false>>("BerP", kind("BerP"), bars);
        RegisterAverageKind<PowerHand<true>>("BulP", kind("BulP"), bars);
        RegisterAverageKind<ChaikinLinesHand>("ChOs", kind("ChOs"), bars);
        RegisterAverageKind<VolatilityLinesHand>("VolC", kind("VolC"), bars);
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
