// Every registered kind at its default settings over 10^4 and 10^6 bars, recalculated
// as a chart recalculates (the spec's result storage kept from a first calculation),
// and, for the kinds whose own calculation was tuned, a plain hand-written loop over
// double arrays computing the same values in one pass (the reference). The counter
// "per_bar" is the time per bar; read the ratio within one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/KindBenchEnvironment.h"
#include "foundation/BVectorStream.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/ResultStorage.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"

namespace {

using vexil::bench::kBars;

// Made on first use and ended by main before the program's statics: the data home
// must go while the quote caches that its files passed through still exist.
std::unique_ptr<vexil::bench::BenchEnvironment>& EnvironmentSlot()
{
    static std::unique_ptr<vexil::bench::BenchEnvironment> environment;
    return environment;
}
// Builds the environment with an empty file list when the slot is empty, so a call after main has
// reset the slot would make a second one.
vexil::bench::BenchEnvironment& Environment()
{
    auto& environment = EnvironmentSlot();
    if (!environment)
        environment = std::make_unique<vexil::bench::BenchEnvironment>(
            std::initializer_list<vexil::bench::BenchEnvironment::File>{});
    return *environment;
}

// The chart's first lines as a chart of their own (made once per length).
const CIndicatorData& Chart(int64_t bars)
{
    if (bars == kBars)
        return Environment().chart;
    // One buffer serves every shorter length: asking for another length overwrites it, which also
    // changes what an earlier returned reference shows. bars must not exceed the full chart's line
    // count.
    static CIndicatorData part;
    if (part.GetCount() != bars)
    {
        const auto& whole = Environment().chart.series.GetLines().items;
        part.series.GetLines().items.assign(whole.begin(), whole.begin() + bars);
        part.SetWholeSeries(vexil::kPeriodicityDaily);
    }
    return part;
}

// A quote file of 10^6 random lines for every ticker the spec reads (once each).
void WriteRequiredTickers(const CIndicatorSpec& spec)
{
    static std::set<std::string> written;
    spec.ForEachRequiredTicker([](const CTickerID& ticker) {
        const std::filesystem::path path = QFileReadCache::GetQFileReadCache().GetQuoteFilePath(ticker, true);
        // Keyed by path, so tickers that share a quote file write it once.
        if (!written.insert(path.string()).second)
            return;
        CQuoteFile file;
        file.spec.ticker = ticker;
        // The set already holds this path, so the first file gets seed 7919, the second 15838:
        // different prices per ticker, repeated alike when tickers come in the same order.
        file.lines = vexil::bench::MakeLines(uint32_t(written.size()) * 7919u);
        BVectorStream image;
        file.StreamOut(image);
        // The stream is a temporary, so the file is flushed and closed before the ticker is listed
        // below.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(image.GetData().items.data(), image.GetData().size());
        CVadovuRurozeRec record;
        record.InitFromTickerID(ticker);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    });
}

void SetPerBar(benchmark::State& state, int64_t bars)
{
    // The rate is bars times iterations over time, and kInvert turns it into time per bar: 10,000
    // bars in 50 microseconds show as 5 ns.
    state.counters["per_bar"] =
        benchmark::Counter(double(bars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string CodeText(int32_t code)
{
    std::string text{char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    // The slash separates the parts of a benchmark name, so it can't stay in a code: "A/D "
    // becomes "A_D_".
    for (char& c : text)
        if (c == ' ' || c == '/' || c == '%')
            c = '_';
    return text;
}

// code must be a registered one, because the created spec is dereferenced unchecked. Files and
// storage are set up before the loop, so only Calculate and the release of its output are timed.
void BM_Recalculation(benchmark::State& state, int32_t code)
{
    const CIndicatorData& chart = Chart(state.range(0));
    CIndicatorIdentityRec identity;
    identity.typeCode = code;
    const std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, nullptr, nullptr);
    WriteRequiredTickers(*spec);
    spec->resultStorage = std::make_shared<vexil::ResultStorage>();
    // The first calculation, whose storage every measured one reuses.
    spec->Calculate(chart, nullptr);
    for (auto _ : state)
    {
        CIndicatorData output = spec->Calculate(chart, nullptr);
        benchmark::DoNotOptimize(output.first);
    }
    SetPerBar(state, state.range(0));
}

// Plain columns of the chart's first lines, and reused output columns, for the hand loops.
struct Columns
{
    std::vector<double> high, low, close, volume, out1, out2, out3;
};
// The columns are shared by the hand loops and refilled on each call. Zeroing the outputs matters:
// loops that start at bar 1 never write out1[0], which stays 0.
Columns& ColumnsOf(int64_t bars)
{
    static Columns columns;
    const auto& lines = Chart(bars).series.GetLines().items;
    const auto fill = [&](std::vector<double>& column, BPrice CQuoteLineRec::*field) {
        column.resize(size_t(bars));
        for (int64_t i = 0; i < bars; ++i)
            column[size_t(i)] = (lines[size_t(i)].*field).GetScaled();
    };
    fill(columns.high, &CQuoteLineRec::high);
    fill(columns.low, &CQuoteLineRec::low);
    fill(columns.close, &CQuoteLineRec::close);
    fill(columns.volume, &CQuoteLineRec::volume);
    for (auto* out : {&columns.out1, &columns.out2, &columns.out3})
        out->assign(size_t(bars), 0.0);
    return columns;
}

// An exponential average seeded with the simple average of its first n values.
struct Smoother
{
    double factor;
    int64_t n;
    int64_t seen = 0;
    double value = 0.0;

    // Until n values have come, value holds their sum and 0 is returned; the nth call turns the
    // sum into the average. With n 3 and factor 0.5, the inputs 3, 6, 9, 10 return 0, 0, 6, 8.
    double Push(double v)
    {
        if (seen >= n)
            return value += (v - value) * factor;
        value += v;
        return ++seen == n ? value /= double(n) : 0.0;
    }
};

// Window extremes over a ring of indexes (monotone queues).
struct Extremes
{
    std::vector<int64_t> highs, lows;
    // Heads and tails are running positions, masked only on access; a queue is empty when its head
    // equals its tail.
    size_t mask, hh = 0, ht = 0, lh = 0, lt = 0;
    explicit Extremes(int64_t n)
    {
        // Before expiry a queue can hold n old indexes and the new one, so the ring needs n + 1
        // places. A power of two lets the mask replace a modulo: n 14 gives 16, n 26 gives 32.
        size_t size = 4;
        while (size < size_t(n) + 2)
            size *= 2;
        mask = size - 1;
        highs.resize(size);
        lows.resize(size);
    }
    // Call it for each bar in ascending order, with the constructor's n. An index enters and
    // leaves a queue at most once, so the cost per bar stays constant on average.
    void Enter(const Columns& c, int64_t i, int64_t n)
    {
        // A lower high before bar i can't be the maximum again while i is in the window. Highs 5,
        // 3, 4 leave indexes 0 and 2, with the maximum at the head.
        while (ht != hh && c.high[size_t(highs[(ht - 1) & mask])] < c.high[size_t(i)])
            --ht;
        highs[ht++ & mask] = i;
        while (lt != lh && c.low[size_t(lows[(lt - 1) & mask])] > c.low[size_t(i)])
            --lt;
        lows[lt++ & mask] = i;
        // No empty check is needed: index i was just pushed and is above i - n, so the loop stops
        // there at the latest.
        while (highs[hh & mask] <= i - n)
            ++hh;
        while (lows[lh & mask] <= i - n)
            ++lh;
    }
    // The close's place in the window's range: lowest 10, highest 20 and close 15 give 50. A flat
    // window gives 0 instead of dividing by zero.
    double Raw(const Columns& c, int64_t i) const
    {
        const double lowest = c.low[size_t(lows[lh & mask])];
        const double range = c.high[size_t(highs[hh & mask])] - lowest;
        return range != 0.0 ? (c.close[size_t(i)] - lowest) / range * 100.0 : 0.0;
    }
};

// A running simple average of the last n values.
struct Mean
{
    std::vector<double> ring;
    size_t slot = 0;
    int64_t seen = 0;
    double sum = 0.0;
    explicit Mean(int64_t n) : ring(size_t(n)) {}
    double Push(double v)
    {
        // The oldest value must leave the sum before its slot is overwritten. Slots not yet filled
        // hold 0, so nothing is taken off during warm-up.
        sum += v - ring[slot];
        ring[slot] = v;
        slot = slot + 1 == ring.size() ? 0 : slot + 1;
        return ++seen >= int64_t(ring.size()) ? sum / double(ring.size()) : 0.0;
    }
};

void StochasticsHand(Columns& c)
{
    const int64_t bars = int64_t(c.close.size());
    Extremes extremes(14);
    Mean k(3), d(5);
    for (int64_t i = 0; i < bars; ++i)
    {
        extremes.Enter(c, i, 14);
        // The zeros before bar 13 go into both averages. A first raw value of 60 therefore gives
        // slowed 20, signal 4 and difference 16.
        const double raw = i >= 13 ? extremes.Raw(c, i) : 0.0;
        const double slowed = k.Push(raw);
        const double signal = d.Push(slowed);
        c.out1[size_t(i)] = slowed;
        c.out2[size_t(i)] = signal;
        c.out3[size_t(i)] = slowed - signal;
    }
}

void WilliamsRHand(Columns& c)
{
    const int64_t bars = int64_t(c.close.size());
    Extremes extremes(26);
    for (int64_t i = 0; i < bars; ++i)
    {
        extremes.Enter(c, i, 26);
        // Bar 25 is the first with a full window of 26.
        c.out1[size_t(i)] = i >= 25 ? extremes.Raw(c, i) : 0.0;
    }
}

// Up 3 and down 1 give 75. Without any down the result is 100, or 0 when up is 0 too, which also
// covers the smoothers' warm-up.
double Index(double up, double down)
{
    return down != 0.0 ? 100.0 - 100.0 / (1.0 + up / down) : (up != 0.0 ? 100.0 : 0.0);
}

void RSIHand(Columns& c)
{
    const size_t bars = c.close.size();
    Smoother gains{1.0 / 14.0, 14}, losses{1.0 / 14.0, 14};
    for (size_t i = 1; i < bars; ++i)
    {
        const double change = c.close[i] - c.close[i - 1];
        // Both smoothers get a value on each bar, so they finish seeding together, at bar 14.
        c.out1[i] = Index(gains.Push(change > 0.0 ? change : 0.0), losses.Push(change > 0.0 ? 0.0 : -change));
    }
}

void MFIHand(Columns& c)
{
    const size_t bars = c.close.size();
    Smoother positives{1.0 / 14.0, 14}, negatives{1.0 / 14.0, 14};
    // Reads bar 0 before the loop, so the columns must not be empty.
    double previous = (c.high[0] + c.low[0] + c.close[0]) / 3.0;
    for (size_t i = 1; i < bars; ++i)
    {
        const double typical = (c.high[i] + c.low[i] + c.close[i]) / 3.0;
        const double flow = typical * c.volume[i];
        // An unchanged typical price counts as not rising, so its flow goes to the negatives.
        const bool rises = typical > previous;
        previous = typical;
        c.out1[i] = Index(positives.Push(rises ? flow : 0.0), negatives.Push(rises ? 0.0 : flow));
    }
}

void TRIXHand(Columns& c)
{
    const size_t bars = c.close.size();
    const double factor = 2.0 / 13.0;
    Smoother once{factor, 12}, twice{factor, 12}, thrice{factor, 12};
    double previous = 0.0;
    for (size_t i = 0; i < bars; ++i)
    {
        // Each stage also takes in the zeros of the one before. All three finish seeding at bar
        // 11: if the first average is A, the second is A / 12 and the third A / 144.
        const double value = thrice.Push(twice.Push(once.Push(c.close[i])));
        // A previous value of 0 yields 0, so the first rate of change appears at bar 12.
        c.out1[i] = previous != 0.0 ? (value - previous) * 100.0 / previous : 0.0;
        previous = value;
    }
}

void ForceIndexHand(Columns& c)
{
    const size_t bars = c.close.size();
    Smoother average{2.0 / 3.0, 2};
    // With n 2 the average needs two changes, so bar 1 gives 0 and bar 2 the first value.
    for (size_t i = 1; i < bars; ++i)
        c.out1[i] = average.Push((c.close[i] - c.close[i - 1]) * c.volume[i]);
}

void EaseOfMovementHand(Columns& c)
{
    const size_t bars = c.close.size();
    Smoother average{2.0 / 15.0, 14};
    double previous = (c.high[0] + c.low[0]) / 2.0;
    for (size_t i = 1; i < bars; ++i)
    {
        const double mid = (c.high[i] + c.low[i]) / 2.0;
        const double range = c.high[i] - c.low[i];
        const double box = c.volume[i] / 100000.0 / range;
        // A zero range makes box infinite or NaN, and the range test discards it; a zero box would
        // divide by zero. Such bars still push a 0 into the average. Volume 200,000 and range 4
        // give box 0.5, so a midpoint 1 higher yields 2.
        c.out1[i] = average.Push(range != 0.0 && box != 0.0 ? (mid - previous) / box : 0.0);
        previous = mid;
    }
}

void ChaikinOscillatorHand(Columns& c)
{
    const size_t bars = c.close.size();
    Smoother slow{2.0 / 11.0, 10}, fast{2.0 / 4.0, 3};
    double total = 0.0;
    for (size_t i = 0; i < bars; ++i)
    {
        const double range = c.high[i] - c.low[i];
        // A flat bar leaves the total as it is. High 12, low 8 and close 11 add half the bar's
        // volume.
        if (range != 0.0)
            total += ((c.close[i] - c.low[i]) - (c.high[i] - c.close[i])) / range * c.volume[i];
        // fast is seeded at bar 2 and slow at bar 9, so in between the output is the fast average
        // alone.
        c.out1[i] = fast.Push(total) - slow.Push(total);
    }
}

void ChaikinVolatilityHand(Columns& c)
{
    const size_t bars = c.close.size();
    Smoother average{2.0 / 11.0, 10};
    std::vector<double>& ring = c.out2;   // the averages, read back 10 lines later
    for (size_t i = 0; i < bars; ++i)
    {
        const double smoothed = average.Push(c.high[i] - c.low[i]);
        // Reads only entries written earlier in this same call, so leftovers of a previous run
        // don't matter. The first average stands at bar 9, making bar 19 the first with a result;
        // a rise from 4 to 5 gives 25.
        const double previous = i >= 10 ? ring[i - 10] : 0.0;
        ring[i] = smoothed;
        c.out1[i] = previous != 0.0 ? (smoothed - previous) * 100.0 / previous : 0.0;
    }
}

void CopyHand(Columns& c)
{
    // out1 must already be as long as volume, which ColumnsOf ensures.
    std::copy(c.volume.begin(), c.volume.end(), c.out1.begin());
}

void BM_HandLoop(benchmark::State& state, void (*loop)(Columns&))
{
    Columns& columns = ColumnsOf(state.range(0));
    for (auto _ : state)
    {
        loop(columns);
        // Makes the compiler treat the output columns as read, so the loop's writes can't be
        // dropped.
        benchmark::ClobberMemory();
    }
    SetPerBar(state, state.range(0));
}

} // namespace

int main(int argc, char** argv)
{
    Environment();
    // Must come before the loop below, which lists the registered codes.
    vexil::RegisterAllIndicatorKinds();
    for (int32_t code : vexil::GetRegisteredIndicatorCodes())
        benchmark::RegisterBenchmark(("Recalculation/" + CodeText(code)).c_str(), BM_Recalculation, code)
            ->Arg(10'000)
            ->Arg(kBars)
            ->Unit(benchmark::kMicrosecond);
    // The names match CodeText's spelling, so a HandLoop row can be paired with the Recalculation
    // row of the same code and size.
    const std::pair<const char*, void (*)(Columns&)> hands[] = {
        {"Stoc", StochasticsHand},   {"WilR", WilliamsRHand},       {"RSIn", RSIHand},
        {"MFIn", MFIHand},           {"TRIX", TRIXHand},             {"Forc", ForceIndexHand},
        {"EOMv", EaseOfMovementHand}, {"ChOs", ChaikinOscillatorHand}, {"VolC", ChaikinVolatilityHand},
        {"Volu", CopyHand}};
    for (const auto& [code, loop] : hands)
        benchmark::RegisterBenchmark((std::string("HandLoop/") + code).c_str(), BM_HandLoop, loop)
            ->Arg(10'000)
            ->Arg(kBars)
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EnvironmentSlot().reset();
    return 0;
}
