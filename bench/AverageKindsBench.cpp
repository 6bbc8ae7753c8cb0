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
//   HandExact/NAME  for the exponential kinds, plain columns again but the kind's
//                   own steps in BPrice's arithmetic, which the plain loop skips.
// On Hand and HandExact of those kinds the counter "mismatched" counts the bars where
// the loop and the kind differ at whole scaled units.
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
#include <vector>

#include "bench/IndicatorBenchSupport.h"
#include "foundation/BPrice.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/KindPass.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/IndicatorParamChoices.h"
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
struct ScaledSmoother   // the exponential average as the kinds step it
{
    double factor, keep;
    size_t n;
    size_t seen = 0;
    double value = 0.0;
    ScaledSmoother(size_t length, bool smoothed)
        : factor(BPrice::FromDouble(smoothed ? 1.0 / double(length) : 2.0 / (double(length) + 1.0)).GetScaled()),
          keep(BPrice::kScale - factor),
          n(length)
    {
    }
    double Push(double v)
    {
        if (seen >= n)
            return value = vexil::kinds::Times(value, keep) + vexil::kinds::Times(v, factor);
        value += v;
        return ++seen == n ? value /= double(n) : 0.0;
    }
};

// The change of the last of three 12-line averages (each started where the one before
// has its first value) into the first column, its 9-line average beside it.
struct TrixExactHand
{
    template <class In, class Out>
    static void Run(const In& in, Out out, size_t bars)
    {
        constexpr size_t n = 12;
        ScaledSmoother once(n, false), twice(n, false), thrice(n, false), shown(9, false);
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
        ScaledSmoother slow(26, false), fast(12, false), signal(9, false);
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
        ScaledSmoother average(13, false);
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
        ScaledSmoother slow(10, false), fast(3, false);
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
        ScaledSmoother average(10, false);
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

template <class Hand>
void RegisterAverageKind(const std::string& name, const std::shared_ptr<CIndicatorSpec>& spec, int32_t bars)
{
    WithMinimum(benchmark::RegisterBenchmark(("Recalc/" + name).c_str(),
                                 [spec](benchmark::State& state) {
                                     const int32_t count = int32_t(state.range(0));
                                     vexil::bench::RunRecalculations(state, *spec, vexil::bench::BarsOf(count));
                                 }))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
    WithMinimum(benchmark::RegisterBenchmark(("Hand/" + name).c_str(), &RunColumnsHand<Hand>))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
    WithMinimum(benchmark::RegisterBenchmark(("HandLines/" + name).c_str(), &RunLinesHand<Hand>))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
}

// A kind with both references beside Recalc/NAME and HandLines/NAME: Hand/NAME (the
// plain loop above) and HandExact/NAME (the kind's own steps), each with the counter
// "mismatched": the bars where the loop's columns (in order) miss the kind's fields.
template <class Hand, class Exact>
void RegisterExactAverageKind(const std::string& name, const std::shared_ptr<CIndicatorSpec>& spec, int32_t bars,
                              std::vector<int16_t> fields)
{
    WithMinimum(benchmark::RegisterBenchmark(("Recalc/" + name).c_str(),
                                 [spec](benchmark::State& state) {
                                     const int32_t count = int32_t(state.range(0));
                                     vexil::bench::RunRecalculations(state, *spec, vexil::bench::BarsOf(count));
                                 }))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
    const auto checked = [spec, fields](void (*run)(benchmark::State&), void (*fill)(AverageBenchData&)) {
        return [spec, fields, run, fill](benchmark::State& state) {
            AverageBenchData& data = AverageBenchDataOf(int32_t(state.range(0)));
            fill(data);
            const int64_t mismatched = vexil::bench::MismatchedBars(*spec, vexil::bench::BarsOf(int32_t(data.bars)),
                                                                    fields, {&data.out1, &data.out2, &data.out3});
            run(state);
            state.counters["mismatched"] = double(mismatched);
        };
    };
    const auto fillHand = [](AverageBenchData& data) { Hand::Run(ColumnBars{data}, ColumnSink{data}, data.bars); };
    const auto fillExact = [](AverageBenchData& data) { Exact::Run(ColumnBars{data}, ColumnSink{data}, data.bars); };
    WithMinimum(benchmark::RegisterBenchmark(("Hand/" + name).c_str(), checked(&RunColumnsHand<Hand>, fillHand)))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
    WithMinimum(benchmark::RegisterBenchmark(("HandExact/" + name).c_str(), checked(&RunColumnsHand<Exact>, fillExact)))
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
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
    // The fields the exponential kinds' references stand for, in their columns' order.
    constexpr int16_t kOpen = vexil::kQuoteFieldOpen, kClose = vexil::kQuoteFieldClose,
                      kVolume = vexil::kQuoteFieldVolume, kOpenInterest = vexil::kQuoteFieldOpenInterest;
    for (const int32_t bars : kAverageBenchSizes)
    {
        RegisterAverageKind<AverageHand<10, false>>("SMA10", average(10, vexil::kMATypeSimple), bars);
        RegisterAverageKind<AverageHand<200, false>>("SMA200", average(200, vexil::kMATypeSimple), bars);
        RegisterAverageKind<AverageHand<10, true>>("WMA10", average(10, vexil::kMATypeWeighted), bars);
        RegisterAverageKind<AverageHand<200, true>>("WMA200", average(200, vexil::kMATypeWeighted), bars);
        RegisterAverageKind<AverageHand<21, false>>("MovA", kind("MovA"), bars);
        RegisterAverageKind<StochasticLinesHand>("Stoc", kind("Stoc"), bars);
        RegisterAverageKind<PercentRLinesHand>("WilR", kind("WilR"), bars);
        RegisterAverageKind<DeviationHand<20, true>>("BBnd", kind("BBnd"), bars);
        RegisterAverageKind<CommodityChannelHand>("CCIn", kind("CCIn"), bars);
        RegisterAverageKind<DeviationHand<26, false>>("StdD", kind("StdD"), bars);
        RegisterExactAverageKind<TrixHand, TrixExactHand>("TRIX", kind("TRIX"), bars, {kClose, kVolume});
        RegisterExactAverageKind<MacdLinesHand, MacdExactHand>("MACD", kind("MACD"), bars,
                                                               {kClose, kVolume, kOpenInterest});
        RegisterAverageKind<ForecastLinesHand>("LRFo", kind("LRFo"), bars);
        RegisterAverageKind<DetrendedHand>("DPOs", kind("DPOs"), bars);
        RegisterExactAverageKind<PowerHand<false>, PowerExactHand<false>>("BerP", kind("BerP"), bars, {kClose, kOpen});
        RegisterExactAverageKind<PowerHand<true>, PowerExactHand<true>>("BulP", kind("BulP"), bars, {kClose, kOpen});
        RegisterExactAverageKind<ChaikinLinesHand, ChaikinExactHand>("ChOs", kind("ChOs"), bars, {kClose});
        RegisterExactAverageKind<VolatilityLinesHand, VolatilityExactHand>("VolC", kind("VolC"), bars, {kClose});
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
