// Each price and trend kind with its default parameters over a 10^6-bar series; the
// counter "per_bar" is the time per bar.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>

#include "foundation/BPrice.h"
#include "indicators/CATRIndicatorSpec.h"
#include "indicators/CBearPowerIndicatorSpec.h"
#include "indicators/CBollingerBandsIndicatorSpec.h"
#include "indicators/CBullPowerIndicatorSpec.h"
#include "indicators/CCCIIndicatorSpec.h"
#include "indicators/CDPOIndicatorSpec.h"
#include "indicators/CDirectionalMovementIndicatorSpec.h"
#include "indicators/CLRFIndicatorSpec.h"
#include "indicators/CMACDIndicatorSpec.h"
#include "indicators/CParabolicsIndicatorSpec.h"
#include "indicators/CPerformanceIndicatorSpec.h"
#include "indicators/engine/CIndicatorData.h"
#include "bench/RandomBars.h"
#include "tests/foundation/TestEnvironment.h"

namespace {

// Both the length of the series and the divisor behind "per_bar", so the two stay in step when it
// changes.
constexpr int32_t kBars = 1'000'000;

// The series is built on the first call and shared by all the kinds, so they are timed on the same
// bars.
const CIndicatorData& Series()
{
    static const CIndicatorData data = vexil::bench::MakeRandomBars(kBars);
    return data;
}

// Kind needs a default constructor, which supplies the parameters measured, and a Calculate that
// takes the series and a null second argument.
template <class Kind>
void BM_Kind(benchmark::State& state)
{
    // Specifications draw their ids from a process context: a throw-away one.
    vexil::test::ScopedTestEnvironment environment;
    // Fetched before the loop, so the first kind to run does not have the building of the series
    // in its time.
    const CIndicatorData& input = Series();
    // Declared after the environment, so it is constructed inside it and destroyed before it ends.
    Kind spec;
    for (auto _ : state)
    {
        // The output is made and released in each iteration, so its memory handling is part of the
        // measured time.
        CIndicatorData output = spec.Calculate(input, nullptr);
        benchmark::DoNotOptimize(output.first);
    }
    // The library multiplies the bars by the iterations, divides by the elapsed time and inverts:
    // 10 iterations in 0.05 s are 2 * 10^8 bars per second, shown as 5 ns per bar.
    state.counters["per_bar"] =
        benchmark::Counter(double(kBars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One instantiation per kind; another kind needs its header above and a line here.
BENCHMARK_TEMPLATE(BM_Kind, CBollingerBandsIndicatorSpec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kind, CMACDIndicatorSpec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kind, CATRIndicatorSpec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kind, CBullPowerIndicatorSpec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kind, CBearPowerIndicatorSpec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kind, CCCIIndicatorSpec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kind, CDirectionalMovementIndicatorSpec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kind, CDPOIndicatorSpec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kind, CLRFIndicatorSpec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kind, CParabolicsIndicatorSpec)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Kind, CPerformanceIndicatorSpec)->Unit(benchmark::kMillisecond);

} // namespace
