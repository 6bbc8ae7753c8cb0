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
#include "quotes/CQuoteLineRec.h"
#include "tests/foundation/TestEnvironment.h"

namespace {

constexpr int32_t kBars = 1'000'000;

// A random walk of daily bars around 100 (High and Low a little outside the Open and
// Close), made once.
const CIndicatorData& Series()
{
    static const CIndicatorData data = [] {
        CIndicatorData result;
        auto& lines = result.series.GetLines().items;
        lines.resize(kBars);
        std::mt19937 random(20240611);
        std::uniform_real_distribution<double> step(-1.0, 1.0);
        std::uniform_real_distribution<double> reach(0.0, 0.5);
        double close = 100.0;
        for (int32_t i = 0; i < kBars; ++i)
        {
            const double open = close;
            close = std::max(1.0, close + step(random));
            CQuoteLineRec& line = lines[size_t(i)];
            line.date = 86400u * uint32_t(i + 1);
            line.open = BPrice::FromDouble(open);
            line.close = BPrice::FromDouble(close);
            line.high = BPrice::FromDouble(std::max(open, close) + reach(random));
            line.low = BPrice::FromDouble(std::max(0.5, std::min(open, close) - reach(random)));
            line.volume = BPrice::FromDouble(1000.0);
        }
        result.SetWholeSeries(vexil::kPeriodicityDaily);
        return result;
    }();
    return data;
}

template <class Kind>
void BM_Kind(benchmark::State& state)
{
    // Specifications draw their ids from a process context: a throw-away one.
    vexil::test::ScopedTestEnvironment environment;
    const CIndicatorData& input = Series();
    Kind spec;
    for (auto _ : state)
    {
        CIndicatorData output = spec.Calculate(input, nullptr);
        benchmark::DoNotOptimize(output.first);
    }
    state.counters["per_bar"] =
        benchmark::Counter(double(kBars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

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
