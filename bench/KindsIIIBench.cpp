// The kinds from Price Volume Trend to Zig Zag over a 10^6-bar chart; the comparison
// and breadth kinds read quote files of the same length from a scratch data home. The
// counter "per_bar" is the time per bar. The plain loop (one subtraction per bar into a
// reused buffer) is the yardstick the kinds' figures are compared with.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bench/KindBenchEnvironment.h"
#include "indicators/CPriceVolumeTrendIndicatorSpec.h"
#include "indicators/CROCIndicatorSpec.h"
#include "indicators/CRSIIndicatorSpec.h"
#include "indicators/CRelativePerformanceIndicatorSpec.h"
#include "indicators/CSpreadIndicatorSpec.h"
#include "indicators/CStdDevIndicatorSpec.h"
#include "indicators/CStochasticsIndicatorSpec.h"
#include "indicators/CTRINIndicatorSpec.h"
#include "indicators/CTRIXIndicatorSpec.h"
#include "indicators/CUpDownVolumeIndicatorSpec.h"
#include "indicators/CVolatilityChaikensIndicatorSpec.h"
#include "indicators/CVolumeIndicatorSpec.h"
#include "indicators/CWMFIIndicatorSpec.h"
#include "indicators/CWilliamsADIndicatorSpec.h"
#include "indicators/CWilliamsRIndicatorSpec.h"
#include "indicators/CZigZagIndicatorSpec.h"
#include "indicators/engine/RawStochastic.h"

namespace {

using vexil::bench::BenchEnvironment;
using vexil::bench::kBars;

// Times each indicator kind's Calculate over a shared chart, with a plain loop and the raw
// stochastic kernel beside them. The KIND macros register BM_Kind with a maker function; BM_Kind
// picks the chart, makes one indicator from the maker and times repeated calculations with it. The
// environment is a function-local static, built on first use and kept until the process exits, so
// its files are written once for all benchmarks. Benchmarks touch it before their timed loops,
// which keeps that cost out of the figures.
BenchEnvironment& Environment()
{
    // Each entry is ticker text, security type and seed. The seeds differ from the chart's own
    // seed 1, so the files share its dates but not its prices.
    static BenchEnvironment environment{{"NYSE A/D", 7, 2}, {"NYSE VOL", 7, 3}, {"SPX", 3, 5}};
    return environment;
}

// The first lines of the chart as a chart of their own.
CIndicatorData FirstLines(int64_t count)
{
    const CIndicatorData& whole = Environment().chart;
    CIndicatorData part;
    // The count must not exceed the chart's kBars lines, or the end iterator would pass the end of
    // the vector.
    part.series.GetLines().items.assign(whole.series.GetLines().items.begin(),
                                        whole.series.GetLines().items.begin() + count);
    part.SetWholeSeries(vexil::kPeriodicityDaily);
    return part;
}

void SetPerBar(benchmark::State& state, int64_t bars)
{
    // The bar count is a parameter because BM_Kind runs at two sizes: 1 ms over 100,000 bars gives
    // 10 ns per bar.
    state.counters["per_bar"] =
        benchmark::Counter(double(bars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainLoop(benchmark::State& state)
{
    const auto& lines = Environment().chart.series.GetLines().items;
    std::vector<double> out(lines.size());
    for (auto _ : state)
    {
        // Starts at 1 because each step reads the line before; out[0] keeps its initial 0.
        for (size_t i = 1; i < lines.size(); ++i)
            out[i] = lines[i].close.GetScaled() - lines[i - 1].close.GetScaled();
        // Exposing the buffer's address makes ClobberMemory treat the writes as visible, so the
        // compiler cannot drop the loop.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    SetPerBar(state, kBars);
}
BENCHMARK(BM_PlainLoop);

void BM_Kind(benchmark::State& state, const std::function<std::shared_ptr<CIndicatorSpec>()>& make)
{
    const CIndicatorData chart = state.range(0) == kBars ? Environment().chart : FirstLines(state.range(0));
    const std::shared_ptr<CIndicatorSpec> spec = make();
    for (auto _ : state)
    {
        // The result lives for one iteration, so its destruction is timed along with the
        // calculation.
        CIndicatorData result = spec->Calculate(chart, nullptr);
        benchmark::DoNotOptimize(result);
    }
    SetPerBar(state, state.range(0));
}

void BM_RawStochastic(benchmark::State& state)
{
    const CIndicatorData& chart = Environment().chart;
    CIndicatorData target = chart.MakeOutputSeries();
    for (auto _ : state)
    {
        RawStochastic(chart, target, int32_t(state.range(0)), vexil::kQuoteFieldClose, nullptr, false);
        benchmark::DoNotOptimize(target);
    }
    SetPerBar(state, kBars);
}
// A short and a long window over the same bars show how the cost depends on the window length.
BENCHMARK(BM_RawStochastic)->Arg(14)->Arg(200);

template <class Kind, class... Args>
std::function<std::shared_ptr<CIndicatorSpec>()> Make(Args... args)
{
    // Captures the arguments by value, since the returned function outlives this call's
    // parameters. Each call of it makes a new indicator.
    return [=] { return std::make_shared<Kind>(args...); };
}

// Every kind at 10^6 bars; a few also at 10^5 to show the time grows with the bars.
#define KIND(name, make) BENCHMARK_CAPTURE(BM_Kind, name, make)->Arg(kBars)
// Runs at 100,000 and 1,000,000 bars; a per_bar that stays about equal between them means time
// linear in the bars.
#define KIND_LINEAR(name, make) BENCHMARK_CAPTURE(BM_Kind, name, make)->Arg(kBars / 10)->Arg(kBars)

KIND_LINEAR(PriceVolumeTrend, Make<CPriceVolumeTrendIndicatorSpec>(1));
KIND(RateOfChange, Make<CROCIndicatorSpec>(26));
KIND_LINEAR(RelativeStrengthIndex, Make<CRSIIndicatorSpec>(14));
KIND(StandardDeviations_26, Make<CStdDevIndicatorSpec>(26));
KIND_LINEAR(StandardDeviations_200, Make<CStdDevIndicatorSpec>(200));
KIND(Stochastics, Make<CStochasticsIndicatorSpec>());
// The commas are inside parentheses, so the macro takes the whole call as one argument.
KIND(StochasticsK200, Make<CStochasticsIndicatorSpec>(200, 3, 5));
KIND(TRIX, Make<CTRIXIndicatorSpec>(12));
KIND(VolatilityChaikin, Make<CVolatilityChaikensIndicatorSpec>(10, 10));
KIND(Volume, Make<CVolumeIndicatorSpec>());
KIND(WilliamsAD, Make<CWilliamsADIndicatorSpec>());
KIND(WilliamsR, Make<CWilliamsRIndicatorSpec>(26));
KIND(MarketFacilitationIndex, Make<CWMFIIndicatorSpec>());
KIND_LINEAR(ZigZag, Make<CZigZagIndicatorSpec>(BPrice::FromDouble(5), 1, 2));
KIND_LINEAR(RelativePerformance, Make<CRelativePerformanceIndicatorSpec>());
KIND(Spread, Make<CSpreadIndicatorSpec>());
KIND(TRIN, Make<CTRINIndicatorSpec>());
KIND(UpDownVolume, Make<CUpDownVolumeIndicatorSpec>());

} // namespace
