// The volume, market-breadth, market-data and comparison kinds over a 10^6-bar chart;
// the kinds that read other tickers read market-data files of the same length from a
// scratch data home. The counter "per_bar" is the time per bar.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "bench/KindBenchEnvironment.h"
#include "indicators/CAccumulationDistributionIndicatorSpec.h"
#include "indicators/CAdvanceDeclineLineIndicatorSpec.h"
#include "indicators/CBollingerPutVolumeIndicatorSpec.h"
#include "indicators/CChaikenOscillatorIndicatorSpec.h"
#include "indicators/CEaseOfMovementIndicatorSpec.h"
#include "indicators/CForceIndexIndicatorSpec.h"
#include "indicators/CMFIIndicatorSpec.h"
#include "indicators/CMcClellanOscillatorIndicatorSpec.h"
#include "indicators/CNegativeVolumeIndexIndicatorSpec.h"
#include "indicators/CNewHighsLowsIndicatorSpec.h"
#include "indicators/COBVIndicatorSpec.h"
#include "indicators/COEXPutCallRatioIndicatorSpec.h"
#include "indicators/CPositiveVolumeIndexIndicatorSpec.h"
#include "indicators/CPriceOverlayIndicatorSpec.h"

namespace {

using vexil::bench::BenchEnvironment;
using vexil::bench::kBars;

// Built on the first call and kept until the program ends, so the benchmarks here share one chart
// and one set of scratch files. BM_Kind makes that call before its timed loop, which keeps the
// setup out of the measured time.
BenchEnvironment& Environment()
{
    static BenchEnvironment environment{
        {"NYSE A/D", 7, 2}, {"NYSE H/L", 7, 3}, {"PUT/CALL", 7, 4}, {"SPX", 3, 5}};
    return environment;
}

// Times Calculate over the shared chart, together with the destruction of its result at the end of
// each iteration. The spec is made once before the loop, so its construction isn't measured.
void BM_Kind(benchmark::State& state, const std::function<std::shared_ptr<CIndicatorSpec>()>& make)
{
    const CIndicatorData& chart = Environment().chart;
    const std::shared_ptr<CIndicatorSpec> spec = make();
    for (auto _ : state)
    {
        CIndicatorData result = spec->Calculate(chart, nullptr);
        benchmark::DoNotOptimize(result);
    }
    // The rate flag multiplies kBars by the iterations and divides by the time; the invert flag
    // then turns bars per second into seconds per bar. Ten iterations over 1,000,000 bars in 0.05
    // s are 200,000,000 bars per second, shown as 5 ns.
    state.counters["per_bar"] =
        benchmark::Counter(double(kBars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Returns a factory rather than a spec, so BM_Kind decides when the object is made. The arguments
// are captured by value because the closure outlives this call's parameters.
template <class Kind, class... Args>
std::function<std::shared_ptr<CIndicatorSpec>()> Make(Args... args)
{
    return [=] { return std::make_shared<Kind>(args...); };
}

// The macro puts the Make expression inside the function it registers, so each run of a benchmark
// builds a new spec. The _1 and _14 variants measure one class with different constructor
// arguments.
BENCHMARK_CAPTURE(BM_Kind, AccumulationDistribution_1, Make<CAccumulationDistributionIndicatorSpec>(1));
BENCHMARK_CAPTURE(BM_Kind, AccumulationDistribution_14, Make<CAccumulationDistributionIndicatorSpec>(14));
BENCHMARK_CAPTURE(BM_Kind, ChaikinOscillator, Make<CChaikenOscillatorIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, EaseOfMovement, Make<CEaseOfMovementIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, ForceIndex, Make<CForceIndexIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, MoneyFlowIndex, Make<CMFIIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, OnBalanceVolume_1, Make<COBVIndicatorSpec>(1));
BENCHMARK_CAPTURE(BM_Kind, OnBalanceVolume_14, Make<COBVIndicatorSpec>(14));
BENCHMARK_CAPTURE(BM_Kind, PositiveVolumeIndex, Make<CPositiveVolumeIndexIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, NegativeVolumeIndex, Make<CNegativeVolumeIndexIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, AdvanceDeclineLine, Make<CAdvanceDeclineLineIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, McClellanOscillator, Make<CMcClellanOscillatorIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, NewHighsLows, Make<CNewHighsLowsIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, PutCallRatio, Make<COEXPutCallRatioIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, BollingerPutVolume, Make<CBollingerPutVolumeIndicatorSpec>());
BENCHMARK_CAPTURE(BM_Kind, PriceOverlayBars, Make<CPriceOverlayIndicatorSpec>());

} // namespace
