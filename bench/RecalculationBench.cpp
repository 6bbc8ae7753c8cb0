// Every registered kind at its default settings over 10^4 and 10^6 bars: a first
// calculation (a new indicator with storage of its own, as a chart opened or a kind
// added calculates), a recalculation (one indicator keeping its storage, as a chart
// recalculates) and, for the kinds that have one, a plain hand-written loop over
// double arrays computing the same values in one pass with running sums (the
// reference). The moving averages also run at periods 10 and 200, whose costs should
// not differ. The counter "per_bar" is the time per bar. Names: First/CODE,
// Recalc/CODE, Hand/CODE.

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
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "quotes/QuotesDatabase.h"
#include "tests/foundation/TestEnvironment.h"

namespace {

using vexil::bench::BarsOf;
using vexil::bench::CodeText;

constexpr int32_t kCloseField = 4;
constexpr int32_t kSizes[] = {10'000, 1'000'000};

// Plain columns of the series, for the hand loops.
struct Columns
{
    std::vector<double> high, low, close, out1, out2, out3;
};
Columns& ColumnsOf(int32_t bars)
{
    static Columns columns;
    const CIndicatorData& data = vexil::bench::BarsOf(bars);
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

using HandRun = void (*)(Columns&);

void RunHandLoop(benchmark::State& state, HandRun run)
{
    Columns& columns = ColumnsOf(int32_t(state.range(0)));
    for (auto _ : state)
    {
        run(columns);
        benchmark::ClobberMemory();
    }
    vexil::bench::SetPerBar(state, state.range(0));
}

// The kinds whose default settings a hand loop above computes.
const std::map<std::string, HandRun>& HandLoops()
{
    static const std::map<std::string, HandRun> loops{{"BBnd", &BollingerHand::Run},
                                                      {"LRFo", &RegressionHand::Run},
                                                      {"MACD", &MacdHand::Run},
                                                      {"ATRa", &TrueRangeHand::Run},
                                                      {"Para", &StopAndReverseHand::Run}};
    return loops;
}

void RegisterTriple(const std::string& name, const std::shared_ptr<CIndicatorSpec>& spec, HandRun hand,
                    int32_t bars)
{
    benchmark::RegisterBenchmark(("First/" + name).c_str(),
                                 [spec](benchmark::State& state) {
                                     vexil::bench::RunFirstCalculations(state, *spec, BarsOf(int32_t(state.range(0))));
                                 })
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Recalc/" + name).c_str(),
                                 [spec](benchmark::State& state) {
                                     vexil::bench::RunRecalculations(state, *spec, BarsOf(int32_t(state.range(0))));
                                 })
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
    if (hand)
        benchmark::RegisterBenchmark(("Hand/" + name).c_str(),
                                     [hand](benchmark::State& state) { RunHandLoop(state, hand); })
            ->Arg(bars)
            ->Unit(benchmark::kMicrosecond);
}

// Every size in turn, so that the quote files other tickers' kinds read are rewritten
// once per size rather than once per kind.
void RegisterEveryKind()
{
    for (const int32_t bars : kSizes)
    {
        for (const int32_t code : vexil::GetRegisteredIndicatorCodes())
        {
            const std::shared_ptr<CIndicatorSpec> spec = vexil::bench::MakeKind(code);
            if (!spec)
                continue;
            const std::string name = CodeText(code);
            const auto hand = HandLoops().find(name);
            RegisterTriple(name, spec, hand != HandLoops().end() ? hand->second : nullptr, bars);
        }
        const auto average = [](int32_t period, int32_t type) {
            return std::make_shared<CMovingAverageIndicatorSpec>(period, type, kCloseField);
        };
        RegisterTriple("SMA10", average(10, vexil::kMATypeSimple), &SimpleHand<10>::Run, bars);
        RegisterTriple("SMA200", average(200, vexil::kMATypeSimple), &SimpleHand<200>::Run, bars);
        RegisterTriple("WMA10", average(10, vexil::kMATypeWeighted), &WeightedHand<10>::Run, bars);
        RegisterTriple("WMA200", average(200, vexil::kMATypeWeighted), &WeightedHand<200>::Run, bars);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The kinds register with the process context, and those reading other tickers
    // need quote files: both live in a scratch data home for the whole run.
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    RegisterEveryKind();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DisposeQuotesDatabase();
    return 0;
}
