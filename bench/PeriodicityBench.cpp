// Periodicity compression of 40 years of daily lines and the candlestick recogniser
// over a 10^6-bar series; the counter "per_bar" is the time per source bar.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "indicators/CandlestickPatterns.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/Periodicity.h"
#include "quotes/CQuoteLineSeries.h"

namespace {

// Both benchmarks run on synthetic bars from one generator, kept in function-local statics, so
// each series is built on first use and shared by later runs. Each benchmark fetches its series
// before the timing loop, which keeps generation out of the measured time, then passes its bar
// count on for the per-bar counter.
constexpr int32_t kCandleBars = 1'000'000;

// A random walk of OHLC bars, weekdays only (when dated), made once.
void FillBars(std::vector<CQuoteLineRec>& lines, size_t count, bool dated)
{
    // The fixed seed repeats the same walk in every run, so timings of two builds compare the same
    // bars.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    std::uniform_real_distribution<double> spread(0.0, 1.5);
    BDate date;
    date.SetDate(1980, 1, 1);
    double close = 100.0;
    lines.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const double open = close;
        close = std::max(1.0, close + step(random));
        CQuoteLineRec& line = lines[i];
        // A million weekdays span about 3,800 years, more seconds than 32 bits hold, so the long
        // series takes plain rising numbers from 1.
        line.date = dated ? date.GetSeconds() : uint32_t(i + 1);
        line.open = BPrice::FromDouble(open);
        line.close = BPrice::FromDouble(close);
        line.high = BPrice::FromDouble(std::max(open, close) + spread(random));
        // The 0.5 floor lies under the close's floor of 1.0, so the low stays positive and below
        // the body: open and close 1.0 with spread 1.2 give 0.5, not -0.2.
        line.low = BPrice::FromDouble(std::max(0.5, std::min(open, close) - spread(random)));
        line.volume = BPrice::FromDouble(1000.0 + 100.0 * spread(random));
        date.NextWeekday();
    }
}

const CQuoteLineSeries& FortyYears()
{
    static const CQuoteLineSeries series = [] {
        CQuoteLineSeries result;
        FillBars(result.GetLines().items, size_t(40 * 261), true);
        return result;
    }();
    return series;
}

const CIndicatorData& CandleSeries()
{
    static const CIndicatorData data = [] {
        CIndicatorData result;
        FillBars(result.series.GetLines().items, size_t(kCandleBars), false);
        result.SetWholeSeries(vexil::kPeriodicityDaily);
        return result;
    }();
    return data;
}

void PerBar(benchmark::State& state, int32_t bars)
{
    // The rate counts the bars of every iteration and kInvert turns it into seconds per bar:
    // 10,440 bars in 1.044 ms show as 100 ns.
    state.counters["per_bar"] =
        benchmark::Counter(double(bars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CompressToPeriodicity(benchmark::State& state)
{
    const CQuoteLineSeries& source = FortyYears();
    const int16_t periodicity = int16_t(state.range(0));
    for (auto _ : state)
    {
        CQuoteLineSeries result = CompressToPeriodicity(source, periodicity, 1, 0, false, nullptr);
        benchmark::DoNotOptimize(result);
    }
    PerBar(state, source.GetCount());
}
// 2 weekly, 3 monthly, 7 calendar.
BENCHMARK(BM_CompressToPeriodicity)->Arg(2)->Arg(3)->Arg(7)->Unit(benchmark::kMicrosecond);

void BM_FindCandlePattern(benchmark::State& state)
{
    const CIndicatorData& series = CandleSeries();
    const BPrice average = BPrice::FromDouble(1.5);
    for (auto _ : state)
    {
        int32_t found = 0;
        for (int32_t i = 0; i < kCandleBars; ++i)
            found += FindCandlePattern(series, i, average) != 0;
        // Using the count keeps the compiler from dropping the scan as dead code.
        benchmark::DoNotOptimize(found);
    }
    PerBar(state, kCandleBars);
}
BENCHMARK(BM_FindCandlePattern)->Unit(benchmark::kMillisecond);

} // namespace
