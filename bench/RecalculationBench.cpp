// Kinds over 10^4 and 10^6 bars: a first calculation (fresh result storage each
// time), a recalculation (the indicator's storage kept, as a chart recalculates), and
// a plain hand-written loop over double arrays computing the same values in one pass
// with running sums (the reference). The counter "per_bar" is the time per bar.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "foundation/BPrice.h"
#include "indicators/CATRIndicatorSpec.h"
#include "indicators/CBollingerBandsIndicatorSpec.h"
#include "indicators/CLRFIndicatorSpec.h"
#include "indicators/CMACDIndicatorSpec.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/CParabolicsIndicatorSpec.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/ResultStorage.h"
#include "bench/RandomBars.h"
#include "tests/foundation/TestEnvironment.h"

namespace {

constexpr int32_t kCloseField = 4;

// The bars of each length, made once.
const CIndicatorData& Series(int32_t bars)
{
    static std::vector<std::pair<int32_t, std::unique_ptr<CIndicatorData>>> made;
    for (const auto& [count, data] : made)
        if (count == bars)
            return *data;
    auto result = std::make_unique<CIndicatorData>(vexil::bench::MakeRandomBars(bars));
    made.emplace_back(bars, std::move(result));
    return *made.back().second;
}

// Plain columns of the series, for the hand loops.
struct Columns
{
    std::vector<double> high, low, close, out1, out2, out3;
};
Columns& ColumnsOf(int32_t bars)
{
    static Columns columns;
    const CIndicatorData& data = Series(bars);
    columns.high.resize(size_t(bars));
    columns.low.resize(size_t(bars));
    columns.close.resize(size_t(bars));
    for (int32_t i = 0; i < bars; ++i)
    {
        columns.high[size_t(i)] = data.series[i].high.GetScaled();
        columns.low[size_t(i)] = data.series[i].low.GetScaled();
        columns.close[size_t(i)] = data.series[i].close.GetScaled();
    }
    columns.out1.assign(size_t(bars), 0.0);
    columns.out2.assign(size_t(bars), 0.0);
    columns.out3.assign(size_t(bars), 0.0);
    return columns;
}

void PerBar(benchmark::State& state)
{
    state.counters["per_bar"] = benchmark::Counter(double(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// The kinds measured, each with its settings.
struct SimpleAverage10
{
    static auto Make() { return std::make_unique<CMovingAverageIndicatorSpec>(10, vexil::kMATypeSimple, kCloseField); }
};
struct SimpleAverage200
{
    static auto Make() { return std::make_unique<CMovingAverageIndicatorSpec>(200, vexil::kMATypeSimple, kCloseField); }
};
struct WeightedAverage10
{
    static auto Make() { return std::make_unique<CMovingAverageIndicatorSpec>(10, vexil::kMATypeWeighted, kCloseField); }
};
struct WeightedAverage200
{
    static auto Make()
    {
        return std::make_unique<CMovingAverageIndicatorSpec>(200, vexil::kMATypeWeighted, kCloseField);
    }
};
struct Bollinger
{
    static auto Make() { return std::make_unique<CBollingerBandsIndicatorSpec>(); }
};
struct Regression
{
    static auto Make() { return std::make_unique<CLRFIndicatorSpec>(); }
};
struct Macd
{
    static auto Make() { return std::make_unique<CMACDIndicatorSpec>(); }
};
struct TrueRange
{
    static auto Make() { return std::make_unique<CATRIndicatorSpec>(); }
};
struct StopAndReverse
{
    static auto Make() { return std::make_unique<CParabolicsIndicatorSpec>(); }
};

template <class Kind>
void BM_FirstCalculation(benchmark::State& state)
{
    vexil::test::ScopedTestEnvironment environment;
    const CIndicatorData& input = Series(int32_t(state.range(0)));
    auto spec = Kind::Make();
    for (auto _ : state)
    {
        spec->resultStorage = std::make_shared<vexil::ResultStorage>();
        CIndicatorData output = spec->Calculate(input, nullptr);
        benchmark::DoNotOptimize(output.first);
    }
    PerBar(state);
}

template <class Kind>
void BM_Recalculation(benchmark::State& state)
{
    vexil::test::ScopedTestEnvironment environment;
    const CIndicatorData& input = Series(int32_t(state.range(0)));
    auto spec = Kind::Make();
    spec->resultStorage = std::make_shared<vexil::ResultStorage>();
    // The first calculation, whose storage every measured one reuses.
    spec->Calculate(input, nullptr);
    for (auto _ : state)
    {
        CIndicatorData output = spec->Calculate(input, nullptr);
        benchmark::DoNotOptimize(output.first);
    }
    PerBar(state);
}

// The hand loops: plain double arrays in and out, one pass, running sums.
void SimpleLoop(Columns& c, int64_t n)
{
    double sum = 0.0;
    const int64_t bars = int64_t(c.close.size());
    for (int64_t i = 0; i < bars; ++i)
    {
        sum += c.close[size_t(i)];
        if (i >= n)
            sum -= c.close[size_t(i - n)];
        c.out1[size_t(i)] = i >= n - 1 ? sum / double(n) : 0.0;
    }
}
template <int N>
struct SimpleHand
{
    static void Run(Columns& c) { SimpleLoop(c, N); }
};
template <int N>
struct WeightedHand
{
    static void Run(Columns& c)
    {
        const double weights = double(N) * (N + 1) / 2.0;
        double total = 0.0, weighted = 0.0;
        const int64_t bars = int64_t(c.close.size());
        for (int64_t i = 0; i < bars; ++i)
        {
            const double v = c.close[size_t(i)];
            if (i >= N)
            {
                weighted += double(N) * v - total;
                total += v - c.close[size_t(i - N)];
            }
            else
            {
                weighted += double(i + 1) * v;
                total += v;
            }
            c.out1[size_t(i)] = i >= N - 1 ? weighted / weights : 0.0;
        }
    }
};
struct BollingerHand
{
    static void Run(Columns& c)
    {
        constexpr int64_t n = 20;
        double sum = 0.0, squares = 0.0;
        const int64_t bars = int64_t(c.close.size());
        for (int64_t i = 0; i < bars; ++i)
        {
            const double v = c.close[size_t(i)];
            sum += v;
            squares += v * v;
            if (i >= n)
            {
                const double d = c.close[size_t(i - n)];
                sum -= d;
                squares -= d * d;
            }
            const double mean = sum / n;
            const double sd = std::sqrt(std::max(squares / n - mean * mean, 0.0));
            c.out1[size_t(i)] = mean;
            c.out2[size_t(i)] = mean + 2.0 * sd;
            c.out3[size_t(i)] = mean - 2.0 * sd;
        }
    }
};
struct RegressionHand
{
    static void Run(Columns& c)
    {
        constexpr int64_t n = 14;
        const double sxx = double(n) * (double(n) * n - 1.0) / 12.0;
        double total = 0.0, moment = 0.0;
        const int64_t bars = int64_t(c.close.size());
        for (int64_t i = 0; i < bars; ++i)
        {
            const double v = c.close[size_t(i)];
            if (i >= n)
            {
                moment += c.close[size_t(i - n)] - total + double(n - 1) * v;
                total += v - c.close[size_t(i - n)];
            }
            else
            {
                moment += double(i) * v;
                total += v;
            }
            const double slope = (moment - double(n - 1) * 0.5 * total) / sxx;
            c.out1[size_t(i)] = total / n + slope * double(n - 1) * 0.5;
        }
    }
};
struct MacdHand
{
    static void Run(Columns& c)
    {
        const double fast = 2.0 / 13.0, slow = 2.0 / 27.0, signal = 2.0 / 10.0;
        double a = c.close[0], b = c.close[0], s = 0.0;
        const size_t bars = c.close.size();
        for (size_t i = 0; i < bars; ++i)
        {
            a += (c.close[i] - a) * fast;
            b += (c.close[i] - b) * slow;
            s += ((a - b) - s) * signal;
            c.out1[i] = a - b;
            c.out2[i] = s;
        }
    }
};
struct TrueRangeHand
{
    static void Run(Columns& c)
    {
        const double factor = 1.0 / 14.0;
        double average = 0.0;
        const size_t bars = c.close.size();
        for (size_t i = 1; i < bars; ++i)
        {
            const double previous = c.close[i - 1];
            const double range = std::max(c.high[i], previous) - std::min(c.low[i], previous);
            average += (range - average) * factor;
            c.out1[i] = average;
        }
    }
};

struct StopAndReverseHand
{
    static void Run(Columns& c)
    {
        const double start = 0.02, step = 0.02, maximum = 0.2;
        const size_t bars = c.close.size();
        bool isLong = c.low[1] >= c.low[0];
        double factor = start, sar = isLong ? c.low[0] : c.high[0], extreme = isLong ? c.high[0] : c.low[0];
        for (size_t i = 1; i < bars; ++i)
        {
            if (isLong ? c.high[i] > extreme : c.low[i] < extreme)
            {
                extreme = isLong ? c.high[i] : c.low[i];
                factor = std::min(factor + step, maximum);
            }
            if (isLong ? c.low[i] <= sar : c.high[i] >= sar)
            {
                isLong = !isLong;
                sar = extreme;
                factor = start;
                extreme = isLong ? c.high[i] : c.low[i];
            }
            sar += factor * (extreme - sar);
            sar = isLong ? std::min({sar, c.low[i], c.low[i - 1]}) : std::max({sar, c.high[i], c.high[i - 1]});
            c.out1[i] = sar;
        }
    }
};

template <class Hand>
void BM_HandLoop(benchmark::State& state)
{
    Columns& columns = ColumnsOf(int32_t(state.range(0)));
    for (auto _ : state)
    {
        Hand::Run(columns);
        benchmark::ClobberMemory();
    }
    PerBar(state);
}

#define VEXIL_KIND_BENCH(Kind, Hand)                                                                           \
    BENCHMARK_TEMPLATE(BM_FirstCalculation, Kind)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond); \
    BENCHMARK_TEMPLATE(BM_Recalculation, Kind)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);    \
    BENCHMARK_TEMPLATE(BM_HandLoop, Hand)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond)

VEXIL_KIND_BENCH(SimpleAverage10, SimpleHand<10>);
VEXIL_KIND_BENCH(SimpleAverage200, SimpleHand<200>);
VEXIL_KIND_BENCH(WeightedAverage10, WeightedHand<10>);
VEXIL_KIND_BENCH(WeightedAverage200, WeightedHand<200>);
VEXIL_KIND_BENCH(Bollinger, BollingerHand);
VEXIL_KIND_BENCH(Regression, RegressionHand);
VEXIL_KIND_BENCH(Macd, MacdHand);
VEXIL_KIND_BENCH(TrueRange, TrueRangeHand);
VEXIL_KIND_BENCH(StopAndReverse, StopAndReverseHand);

} // namespace
