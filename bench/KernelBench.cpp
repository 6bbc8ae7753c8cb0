// The moving averages and window statistics over a 10^6-bar series; the counter
// "per_bar" is the time per bar.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/WindowStatistics.h"
#include "quotes/CQuoteLineRec.h"

namespace {

// Times three kernels, a moving average chosen by type, a standard deviation series and a linear
// regression at each window end, over one shared series of closes. Series builds the data on its
// first call, which each benchmark makes before its timed loop, so generating the walk is not
// measured. PerBar then turns the measured time into time per bar.
constexpr int32_t kBars = 1'000'000;

// A random walk of closes around 100 with a few missing (zero) values, made once.
const CIndicatorData& Series()
{
    static const CIndicatorData data = [] {
        CIndicatorData result;
        auto& lines = result.series.GetLines().items;
        lines.resize(kBars);
        std::mt19937 random(20240611);
        std::uniform_real_distribution<double> step(-1.0, 1.0);
        double close = 100.0;
        for (int32_t i = 0; i < kBars; ++i)
        {
            // The floor of 1.0 keeps the walk off zero, so the zero closes come just from the i %
            // 997 test: bars 0, 997, 1994 and so on. The walk itself carries on unchanged through
            // them.
            close = std::max(1.0, close + step(random));
            lines[size_t(i)].date = uint32_t(i + 1);
            lines[size_t(i)].close = BPrice::FromDouble(i % 997 == 0 ? 0.0 : close);
        }
        result.SetWholeSeries(vexil::kPeriodicityDaily);
        return result;
    }();
    return data;
}

void PerBar(benchmark::State& state)
{
    // The rate is bars times iterations over time, and kInvert flips it: 2 ms per iteration gives
    // 2 ns per bar.
    state.counters["per_bar"] =
        benchmark::Counter(double(kBars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MovingAverage(benchmark::State& state)
{
    const CIndicatorData& source = Series();
    CIndicatorData destination = source.MakeOutputSeries();
    const int32_t type = int32_t(state.range(0));
    const int32_t period = int32_t(state.range(1));
    for (auto _ : state)
    {
        MovingAverageByType(type, period, source, destination, vexil::kQuoteFieldClose, vexil::kQuoteFieldVolume,
                            nullptr, false);
        benchmark::ClobberMemory();
    }
    PerBar(state);
}
// Types 1 simple, 2 exponential, 3 weighted; periods 10 and 200.
BENCHMARK(BM_MovingAverage)->ArgsProduct({{1, 2, 3}, {10, 200}})->Unit(benchmark::kMillisecond);

void BM_StdDevSeries(benchmark::State& state)
{
    const CIndicatorData& source = Series();
    const int32_t period = int32_t(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        // The output series is made anew for each iteration with the clock stopped, so making it
        // does not count.
        CIndicatorData destination = source.MakeOutputSeries();
        state.ResumeTiming();
        StdDevSeries(period, source, destination, vexil::kQuoteFieldClose, vexil::kQuoteFieldOpenInterest,
                     vexil::kQuoteFieldVolume, nullptr, false);
        benchmark::ClobberMemory();
    }
    PerBar(state);
}
BENCHMARK(BM_StdDevSeries)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_LinearRegressionWindows(benchmark::State& state)
{
    const CIndicatorData& source = Series();
    const int32_t period = int32_t(state.range(0));
    for (auto _ : state)
    {
        BPrice slope, intercept;
        // The first end is the first full window: period 10 starts at bar 9 and gives 999,991
        // windows, though PerBar still divides by kBars.
        for (int32_t end = period - 1; end < kBars; ++end)
        {
            LinearRegressionOfField(slope, intercept, period, source, vexil::kQuoteFieldClose, end);
            benchmark::DoNotOptimize(slope);
            benchmark::DoNotOptimize(intercept);
        }
    }
    PerBar(state);
}
BENCHMARK(BM_LinearRegressionWindows)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
