// Every registered kind at its default settings over 10^4 and 10^6 bars: a first
// calculation (a new indicator with storage of its own, as a chart opened or a kind
// added calculates), a recalculation (one indicator keeping its storage, as a chart
// recalculates) and, for the kinds that have one, a plain hand-written loop over
// double arrays computing the same values in one pass with running sums (the
// reference). The moving averages also run at periods 10 and 200, whose costs should
// not differ. The counter "per_bar" is the time per bar; "mismatched" on each Hand row
// counts the bars of the kind's valid range where the loop misses the kind's values
// at whole scaled units (these loops are the plain ones: the kinds benches hold the
// exact references). Names: First/CODE, Recalc/CODE, Hand/CODE.
//
// Beside them, what writing whole 56-byte result lines costs (the floor of the
// kinds that write them), each over the quote lines into reused result lines, with
// ordinary stores and with streaming stores:
//   HandLines/CODE, HandLinesStream/CODE, HandLinesStream16/CODE
//                   a kind's hand loop (SMA10, NVIn, Perf) writing each result line
//                   field by field, with ordinary stores, with 8-byte streaming
//                   stores, and with 16-byte streaming stores where the line's
//                   address allows;
//   CopyLines, CopyLinesStream, CopyLinesMemcpy
//                   the input lines copied to the result lines: 16-byte ordinary
//                   stores, streaming stores, and the C library's memcpy (the
//                   memory floor of any pass that reads and writes whole lines);
//   ReadLines       the Close of every input line summed: the floor of reading the
//                   quote lines alone, which every kind must do once.
//
// A first calculation against a recalculation, alternated in one process, over 10^4,
// 10^6 and 10^7 bars for SMA10, Bollinger and the linear regression forecast:
//   FirstOverRecalc/CODE  "ratio" = the best first calculation over the best
//                   recalculation of five, beside each's time per bar (ns).
// Its first calculations take their lines back from the line recycler. A cold one
// (a chart's first indicator: nothing recycled yet, so every result line is fresh
// memory first-touched), at 10^6 bars, each sample in a child process of its own
// that this program starts (so the recycler and the allocator are as a process
// that has not calculated yet has them), timed inside the child:
//   FirstColdOverRecalc/CODE  the cold first calculation over the best of the
//                   recalculations the same child then makes with its storage;
//   FirstColdOverFloor/CODE   the cold first calculation over its floor, a child of
//                   its own alternated with it: as many fresh result lines as it
//                   makes, sized as result storage sizes them (so advised and
//                   mapped in alike) and written once; "over_floor_and_recalc" is
//                   the cold first calculation over that floor and a recalculation
//                   together (what it costs beyond the two), beside the page
//                   faults each side took.
// Best of ten children each.
// Both print the transparent-huge-page mode (the bracketed word of
// /sys/kernel/mm/transparent_hugepage/enabled), which decides what a first touch costs.
//
// And what a recalculation costs besides its lines, over charts of 10 and 100 bars
// (the time of one call is then mostly that cost; 10^4 beside them for scale):
//   Fixed/CODE      the kind's Calculate with its kept storage, as Recalc/CODE;
//   Indicator/CODE  a chart indicator without a task recalculating at once after
//                   Invalidate: its locks, the private copy of the spec, the
//                   hand-over of the result and the change announcement besides.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/AlternatedRatio.h"
#include "bench/IndicatorBenchSupport.h"
#include "foundation/BPrice.h"
#include "foundation/StreamingStores.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "indicators/engine/ResultStorage.h"
#include "quotes/CQuoteLineRec.h"
#include "quotes/LineRecycler.h"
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
struct BollingerHand   // prices in whole scaled units: the window's sums exact in integers
{
    static void Run(Columns& c)
    {
        constexpr int64_t n = 20;
        const double width = 2.0 * BPrice::kScale;
        int64_t sum = 0, squares = 0;
        const int64_t bars = int64_t(c.close.size());
        for (int64_t i = 0; i < bars; ++i)
        {
            const auto v = int64_t(c.close[size_t(i)]);
            sum += v;
            squares += v * v;
            if (i >= n)
            {
                const auto d = int64_t(c.close[size_t(i - n)]);
                sum -= d;
                squares -= d * d;
            }
            const double mean = double(sum) / double(n);
            const double sd = std::sqrt(double(n * squares - sum * sum) / double(n * n));
            const double band = width * sd / BPrice::kScale;
            c.out1[size_t(i)] = mean;
            c.out2[size_t(i)] = mean + band;
            c.out3[size_t(i)] = mean - band;
        }
    }
};
struct RegressionHand
{
    static void Run(Columns& c)
    {
        constexpr int64_t n = 26;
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
struct MacdHand   // averages seeded by the simple mean of their first values; the signal starts with the MACD
{
    static void Run(Columns& c)
    {
        constexpr double scale = BPrice::kScale;
        constexpr int64_t slowN = 26, fastN = 12, signalN = 9;
        const double fast = 2.0 / 13.0 * scale, slow = 2.0 / 27.0 * scale, signal = 2.0 / 10.0 * scale;
        double a = 0.0, b = 0.0, s = 0.0;
        const int64_t bars = int64_t(c.close.size());
        for (int64_t i = 0; i < bars; ++i)
        {
            const double v = c.close[size_t(i)];
            if (i < fastN)
                a = i + 1 == fastN ? (a + v) / double(fastN) : a + v;
            else
                a = a * (scale - fast) / scale + v * fast / scale;
            if (i < slowN)
                b = i + 1 == slowN ? (b + v) / double(slowN) : b + v;
            else
                b = b * (scale - slow) / scale + v * slow / scale;
            const double macd = i >= slowN - 1 ? a - b : 0.0;
            const int64_t pushed = i - (slowN - 1);
            if (pushed >= signalN)
                s = s * (scale - signal) / scale + macd * signal / scale;
            else if (pushed >= 0)
                s = pushed + 1 == signalN ? (s + macd) / double(signalN) : s + macd;
            c.out1[size_t(i)] = macd;
            c.out2[size_t(i)] = pushed + 1 >= signalN ? s : 0.0;
        }
    }
};
struct TrueRangeHand   // the simple average of the true ranges over 14 bars
{
    static void Run(Columns& c)
    {
        constexpr size_t n = 14;
        std::array<double, n> ring{};
        double sum = 0.0;
        const size_t bars = c.close.size();
        for (size_t i = 1; i < bars; ++i)
        {
            const double previous = c.close[i - 1];
            const double range = std::max(c.high[i], previous) - std::min(c.low[i], previous);
            double& slot = ring[i % n];
            sum += range - slot;
            slot = range;
            c.out1[i] = i >= n ? sum / double(n) : 0.0;
        }
    }
};

struct StopAndReverseHand   // the stop of each day settled by the next: written one line behind
{
    static double Whole(double scaled) { return std::floor(scaled + 0.5); }
    static void Run(Columns& c)
    {
        constexpr double scale = BPrice::kScale;
        const double start = 0.02 * scale, step = 0.02 * scale, maximum = 0.2 * scale;
        const size_t bars = c.close.size();
        bool isLong = c.low[1] >= c.low[0];
        double factor = start, sar = isLong ? c.low[0] - 1.0 : c.high[0] + 1.0;
        double extreme = isLong ? c.high[0] : c.low[0];
        double pending = sar;
        for (size_t i = 1; i < bars; ++i)
        {
            const bool newExtreme = isLong ? c.high[i] > extreme : c.low[i] < extreme;
            if (newExtreme)
                extreme = isLong ? c.high[i] : c.low[i];
            if (isLong ? c.low[i] <= Whole(pending) : Whole(pending) <= c.high[i])
            {
                factor = start;
                sar = pending = extreme;
                isLong = !isLong;
                extreme = isLong ? c.high[i] : c.low[i];
            }
            else if (newExtreme)
                factor = std::min(factor + step, maximum);
            sar = sar + factor * (extreme - sar) / scale;
            if (isLong)
            {
                if (c.low[i] < Whole(sar))
                    sar = c.low[i];
                if (c.low[i - 1] < Whole(sar))
                    sar = c.low[i - 1];
            }
            else
            {
                if (Whole(sar) < c.high[i])
                    sar = c.high[i];
                if (Whole(sar) < c.high[i - 1])
                    sar = c.high[i - 1];
            }
            c.out1[i] = i > 1 ? pending : 0.0;
            pending = sar;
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

// The kinds whose default settings a hand loop above stands for, with the result fields
// its columns stand for (in order) for the loop's "mismatched" counter.
struct HandLoop
{
    HandRun run = nullptr;
    std::vector<int16_t> fields;
};
const std::map<std::string, HandLoop>& HandLoops()
{
    constexpr int16_t kHigh = vexil::kQuoteFieldHigh, kLow = vexil::kQuoteFieldLow, kClose = vexil::kQuoteFieldClose,
                      kVolume = vexil::kQuoteFieldVolume;
    static const std::map<std::string, HandLoop> loops{{"BBnd", {&BollingerHand::Run, {kClose, kHigh, kLow}}},
                                                       {"LRFo", {&RegressionHand::Run, {kClose}}},
                                                       {"MACD", {&MacdHand::Run, {kClose, kVolume}}},
                                                       {"ATRa", {&TrueRangeHand::Run, {kClose}}},
                                                       {"Para", {&StopAndReverseHand::Run, {kClose}}}};
    return loops;
}

void RegisterTriple(const std::string& name, const std::shared_ptr<CIndicatorSpec>& spec, const HandLoop& hand,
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
    if (!hand.run)
        return;
    const HandRun run = hand.run;
    vexil::bench::RegisterCheckedReference(
        "Hand/" + name, [run](benchmark::State& state) { RunHandLoop(state, run); },
        [spec, run, fields = hand.fields](int32_t size) {
            Columns& columns = ColumnsOf(size);
            run(columns);
            return vexil::bench::MismatchedBars(*spec, BarsOf(size), fields,
                                                {&columns.out1, &columns.out2, &columns.out3});
        })
        ->Arg(bars)
        ->Unit(benchmark::kMicrosecond);
}

// Writing whole result lines: the result lines each kind's hand loop writes, reused
// across runs, and three ways to write one line.
std::vector<CQuoteLineRec>& ResultLinesOf(int32_t bars)
{
    static std::map<int32_t, std::vector<CQuoteLineRec>> made;
    std::vector<CQuoteLineRec>& lines = made[bars];
    lines.resize(size_t(bars));
    return lines;
}

struct CachedLineStores
{
    static void Put(CQuoteLineRec& line, uint32_t date, double close, double volume)
    {
        line.date = date;
        line.secondWord = 0;
        line.open.SetScaled(0.0);
        line.high.SetScaled(0.0);
        line.low.SetScaled(0.0);
        line.close.SetScaled(close);
        line.volume.SetScaled(volume);
        line.openInterest.SetScaled(0.0);
    }
};
struct StreamedLineStores
{
    static void Put(CQuoteLineRec& line, uint32_t date, double close, double volume)
    {
        auto* words = reinterpret_cast<double*>(&line);
        vexil::StreamWord(words, date);
        vexil::StreamDouble(words + 1, 0.0);
        vexil::StreamDouble(words + 2, 0.0);
        vexil::StreamDouble(words + 3, 0.0);
        vexil::StreamDouble(words + 4, close);
        vexil::StreamDouble(words + 5, volume);
        vexil::StreamDouble(words + 6, 0.0);
    }
};
#if VEXIL_STREAMING_STORES
// Streaming stores of 16 bytes where the line's address allows: three blocks and one
// word, the word first or last as the line starts off or on a 16-byte boundary.
struct PairedLineStores
{
    static void Block(char* to, __m128d value) { _mm_stream_pd(reinterpret_cast<double*>(to), value); }
    static void Word(char* to, double value) { vexil::StreamDouble(reinterpret_cast<double*>(to), value); }
    static void Put(CQuoteLineRec& line, uint32_t date, double close, double volume)
    {
        auto* bytes = reinterpret_cast<char*>(&line);
        const __m128d dateWord = _mm_castsi128_pd(_mm_cvtsi64_si128(int64_t(date)));
        if ((reinterpret_cast<uintptr_t>(bytes) & 15) == 0)
        {
            Block(bytes, _mm_unpacklo_pd(dateWord, _mm_setzero_pd()));
            Block(bytes + 16, _mm_setzero_pd());
            Block(bytes + 32, _mm_set_pd(volume, close));
            Word(bytes + 48, 0.0);
        }
        else
        {
            Word(bytes, _mm_cvtsd_f64(dateWord));
            Block(bytes + 8, _mm_setzero_pd());
            Block(bytes + 24, _mm_set_pd(close, 0.0));
            Block(bytes + 40, _mm_set_pd(0.0, volume));
        }
    }
};
#endif

// The hand loops of three cheap kinds over quote lines: Close and Volume of each line.
struct SimpleLines   // SMA10: the price into Volume, its average into Close
{
    template <class Stores>
    static void Run(const CQuoteLineRec* in, CQuoteLineRec* out, int64_t bars)
    {
        constexpr int64_t n = 10;
        double sum = 0.0;
        for (int64_t i = 0; i < bars; ++i)
        {
            const double v = in[i].close.GetScaled();
            sum += v;
            if (i >= n)
                sum -= in[i - n].close.GetScaled();
            Stores::Put(out[i], in[i].date, i >= n - 1 ? sum / double(n) : 0.0, v);
        }
    }
};
struct NegativeVolumeLines   // NVIn: the index into Close
{
    template <class Stores>
    static void Run(const CQuoteLineRec* in, CQuoteLineRec* out, int64_t bars)
    {
        double index = 100.0 * BPrice::kScale;
        Stores::Put(out[0], in[0].date, index, 0.0);
        for (int64_t i = 1; i < bars; ++i)
        {
            const double previous = in[i - 1].close.GetScaled();
            if (in[i].volume.GetScaled() < in[i - 1].volume.GetScaled())
                index += (in[i].close.GetScaled() - previous) / previous * index;
            Stores::Put(out[i], in[i].date, index, 0.0);
        }
    }
};
struct PerformanceLines   // Perf: each close's change from the first, in percent
{
    template <class Stores>
    static void Run(const CQuoteLineRec* in, CQuoteLineRec* out, int64_t bars)
    {
        const double base = in[0].close.GetScaled();
        for (int64_t i = 0; i < bars; ++i)
            Stores::Put(out[i], in[i].date, (in[i].close.GetScaled() - base) * 100.0 / base, 0.0);
    }
};

template <class Loop, class Stores>
void RunLinesLoop(benchmark::State& state)
{
    const int32_t bars = int32_t(state.range(0));
    const CQuoteLineRec* in = BarsOf(bars).series.GetLines().items.data();
    CQuoteLineRec* out = ResultLinesOf(bars).data();
    for (auto _ : state)
    {
        Loop::template Run<Stores>(in, out, bars);
        vexil::StreamFence();
        benchmark::ClobberMemory();
    }
    vexil::bench::SetPerBar(state, bars);
}

enum class LineCopy
{
    Cached,
    Streamed,
    Memcpy
};
template <LineCopy How>
void RunLinesCopy(benchmark::State& state)
{
    const int32_t bars = int32_t(state.range(0));
    const CQuoteLineRec* in = BarsOf(bars).series.GetLines().items.data();
    CQuoteLineRec* out = ResultLinesOf(bars).data();
    const size_t bytes = size_t(bars) * sizeof(CQuoteLineRec);
    for (auto _ : state)
    {
        if constexpr (How == LineCopy::Streamed)
        {
            vexil::StreamCopy(out, in, bytes);
            vexil::StreamFence();
        }
        else if constexpr (How == LineCopy::Memcpy)
            std::memcpy(out, in, bytes);
        else
        {
#if VEXIL_STREAMING_STORES
            const auto* from = reinterpret_cast<const __m128i*>(in);
            auto* to = reinterpret_cast<__m128i*>(out);
            for (size_t k = 0; k < bytes / 16; ++k)
                _mm_storeu_si128(to + k, _mm_loadu_si128(from + k));
#else
            std::memcpy(out, in, bytes);
#endif
        }
        benchmark::ClobberMemory();
    }
    vexil::bench::SetPerBar(state, bars);
}

// Summed in four chains so the additions' latency does not hide the reads.
void RunLinesRead(benchmark::State& state)
{
    const int32_t bars = int32_t(state.range(0));
    const CQuoteLineRec* in = BarsOf(bars).series.GetLines().items.data();
    for (auto _ : state)
    {
        double sums[4] = {0.0, 0.0, 0.0, 0.0};
        int32_t k = 0;
        for (; k + 4 <= bars; k += 4)
            for (int32_t lane = 0; lane < 4; ++lane)
                sums[lane] += in[k + lane].close.GetScaled();
        for (; k < bars; ++k)
            sums[0] += in[k].close.GetScaled();
        benchmark::DoNotOptimize(sums[0] + sums[1] + sums[2] + sums[3]);
    }
    vexil::bench::SetPerBar(state, bars);
}

void RegisterLineWriting()
{
    constexpr int32_t kLineSizes[] = {10'000, 100'000, 1'000'000};
    const auto add = [&](const std::string& name, void (*run)(benchmark::State&)) {
        for (const int32_t bars : kLineSizes)
            benchmark::RegisterBenchmark(name.c_str(), run)->Arg(bars)->Unit(benchmark::kMicrosecond);
    };
    const auto addLoop = [&]<class Loop>(const std::string& code, Loop) {
        add("HandLines/" + code, &RunLinesLoop<Loop, CachedLineStores>);
        add("HandLinesStream/" + code, &RunLinesLoop<Loop, StreamedLineStores>);
#if VEXIL_STREAMING_STORES
        add("HandLinesStream16/" + code, &RunLinesLoop<Loop, PairedLineStores>);
#endif
    };
    addLoop("SMA10", SimpleLines{});
    addLoop("NVIn", NegativeVolumeLines{});
    addLoop("Perf", PerformanceLines{});
    add("CopyLines", &RunLinesCopy<LineCopy::Cached>);
    add("CopyLinesStream", &RunLinesCopy<LineCopy::Streamed>);
    add("CopyLinesMemcpy", &RunLinesCopy<LineCopy::Memcpy>);
    add("ReadLines", &RunLinesRead);
}

// A chart indicator of the kind recalculating at once, as a chart without a task does.
void RunIndicatorRecalculations(benchmark::State& state, const CIndicatorSpec& prototype)
{
    const CIndicatorData& input = BarsOf(int32_t(state.range(0)));
    CIndicator indicator(prototype.Clone(), false, nullptr, nullptr, true, false);
    indicator.SetInputData(input);
    for (auto _ : state)
    {
        indicator.Invalidate();
        benchmark::DoNotOptimize(indicator.GetState());
    }
    vexil::bench::SetPerBar(state, input.GetCount());
}

void RegisterFixedCosts()
{
    for (const OSType code : {FourCharCode("Perf"), FourCharCode("ROCh"), FourCharCode("OBVo"), FourCharCode("Cand")})
    {
        const std::shared_ptr<CIndicatorSpec> spec = vexil::bench::MakeKind(int32_t(code));
        if (!spec)
            continue;
        for (const int32_t bars : {10, 100, 10'000})
        {
            benchmark::RegisterBenchmark(("Fixed/" + CodeText(int32_t(code))).c_str(),
                                         [spec](benchmark::State& state) {
                                             vexil::bench::RunRecalculations(state, *spec,
                                                                             BarsOf(int32_t(state.range(0))));
                                         })
                ->Arg(bars);
            benchmark::RegisterBenchmark(("Indicator/" + CodeText(int32_t(code))).c_str(),
                                         [spec](benchmark::State& state) { RunIndicatorRecalculations(state, *spec); })
                ->Arg(bars);
        }
    }
}

// One sample of each side per iteration, first calculation then recalculation, each
// repeated so that a sample lasts about a millisecond; the ratio of the best samples.
void RunFirstOverRecalc(benchmark::State& state, const CIndicatorSpec& prototype)
{
    const CIndicatorData& input = BarsOf(int32_t(state.range(0)));
    vexil::bench::WriteRequiredTickers(prototype, input.GetCount());
    const int64_t repeats = std::max<int64_t>(1, 1'000'000 / std::max(input.GetCount(), 1));
    const auto first = [&] {
        const std::shared_ptr<CIndicatorSpec> spec = prototype.Clone();
        spec->resultStorage = std::make_shared<vexil::ResultStorage>();
        const CIndicatorData output = spec->Calculate(input, nullptr);
        benchmark::DoNotOptimize(output.first);
    };
    first();   // warms the process, as any earlier chart would have
    const std::shared_ptr<CIndicatorSpec> kept = prototype.Clone();
    kept->resultStorage = std::make_shared<vexil::ResultStorage>();
    kept->Calculate(input, nullptr);
    const auto recalc = [&] {
        const CIndicatorData output = kept->Calculate(input, nullptr);
        benchmark::DoNotOptimize(output.first);
    };
    vexil::bench::RunAlternated(
        state, "first",
        [&] {
            for (int64_t k = 0; k < repeats; ++k)
                first();
        },
        "recalc",
        [&] {
            for (int64_t k = 0; k < repeats; ++k)
                recalc();
        });
    const double perBar = 1e6 / double(repeats) / double(std::max(input.GetCount(), 1));
    state.counters["first_ns_bar"] = state.counters["first_ms"] * perBar;
    state.counters["recalc_ns_bar"] = state.counters["recalc_ms"] * perBar;
}

// The transparent-huge-page mode in force ("always", "madvise", "never"), or "unknown".
std::string HugePageMode()
{
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    const size_t open = modes.find('[');
    const size_t close = modes.find(']', open);
    return open != std::string::npos && close != std::string::npos ? modes.substr(open + 1, close - open - 1)
                                                                    : "unknown";
}

// The kinds the first-calculation rows time, by the name their rows carry.
const std::vector<std::pair<std::string, std::shared_ptr<CIndicatorSpec>>>& FirstKinds()
{
    static const std::vector<std::pair<std::string, std::shared_ptr<CIndicatorSpec>>> kinds = {
        {"SMA10", std::make_shared<CMovingAverageIndicatorSpec>(10, vexil::kMATypeSimple, kCloseField)},
        {"BBnd", vexil::bench::MakeKind(int32_t(FourCharCode("BBnd")))},
        {"LRFo", vexil::bench::MakeKind(int32_t(FourCharCode("LRFo")))}};
    return kinds;
}

// The argument that makes this program a cold child: "--cold-child=SIDE,KIND,BARS".
constexpr std::string_view kColdChildArgument = "--cold-child=";

// The page faults this process has taken so far that needed no reading.
int64_t MinorFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What a cold child does, in a process of its own started for it (so nothing is
// recycled and the allocator has mapped nothing for results yet), once the chart's
// bars are made. Side "first": the kind's first calculation with result storage as
// a chart's indicator has it, then recalculations with the storage it kept (the best
// of five); side "floor": as many fresh lines as that calculation makes, sized as
// result storage sizes them and written once. Prints the seconds of the first (or
// the floor) and of the best recalculation (0 for the floor) on one line.
int RunColdChild(std::string_view argument)
{
    const size_t comma = argument.find(',');
    const size_t second = argument.find(',', comma + 1);
    if (comma == std::string_view::npos || second == std::string_view::npos)
        return 2;
    const std::string_view side = argument.substr(0, comma);
    const std::string kind(argument.substr(comma + 1, second - comma - 1));
    const int32_t bars = std::atoi(std::string(argument.substr(second + 1)).c_str());
    const auto found = std::find_if(FirstKinds().begin(), FirstKinds().end(),
                                    [&](const auto& entry) { return entry.first == kind; });
    if (found == FirstKinds().end() || bars <= 0)
        return 2;
    const CIndicatorData& input = BarsOf(bars);
    vexil::bench::WriteRequiredTickers(*found->second, input.GetCount());
    vexil::LineRecycler::Shared().Release();
    double first = 0, recalc = 0;
    const int64_t faultsBefore = MinorFaults();
    int64_t faults = 0;
    // Kept past the timing, as the first calculation's storage keeps its lines: giving
    // tens of megabytes back to the kernel is not part of either side.
    std::vector<CQuoteLineRec> fresh;
    if (side == "floor")
    {
        first = vexil::bench::SecondsOf([&] {
            vexil::SizeLines(fresh, size_t(input.GetCount()));
            benchmark::DoNotOptimize(fresh.data());
            benchmark::ClobberMemory();
        });
        faults = MinorFaults() - faultsBefore;
    }
    else if (side == "first")
    {
        const std::shared_ptr<CIndicatorSpec> spec = found->second->Clone();
        spec->resultStorage = std::make_shared<vexil::ResultStorage>();
        first = vexil::bench::SecondsOf([&] {
            const CIndicatorData output = spec->Calculate(input, nullptr);
            benchmark::DoNotOptimize(output.series.GetLines().items.data());
        });
        faults = MinorFaults() - faultsBefore;
        recalc = 1e300;
        for (int k = 0; k < 5; ++k)
            recalc = std::min(recalc, vexil::bench::SecondsOf([&] {
                const CIndicatorData output = spec->Calculate(input, nullptr);
                benchmark::DoNotOptimize(output.series.GetLines().items.data());
            }));
    }
    else
    {
        return 2;
    }
    std::printf("%.9f %.9f %lld\n", first, recalc, static_cast<long long>(faults));
    return 0;
}

// What a cold child measured: its first calculation (or floor) and best
// recalculation in seconds, and the page faults the first (or floor) took.
struct ColdSample
{
    double first = 0;
    double recalc = 0;
    double faults = 0;
};

// Starts this program as a cold child of side over the kind and bars and reads what
// it prints; nullopt when it failed.
std::optional<ColdSample> RunColdChildProcess(const std::string& side, const std::string& kind,
                                                             int32_t bars)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    const std::string argument =
        std::string(kColdChildArgument) + side + "," + kind + "," + std::to_string(bars);
    char program[] = "/proc/self/exe";
    std::vector<char> argumentText(argument.begin(), argument.end());
    argumentText.push_back('\0');
    char* const arguments[] = {program, argumentText.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string printed;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) != 0;)
    {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        printed.append(buffer, size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    ColdSample sample;
    if (std::sscanf(printed.c_str(), "%lf %lf %lf", &sample.first, &sample.recalc, &sample.faults) != 3)
        return std::nullopt;
    return sample;
}

// A first calculation with nothing to recycle, as a chart's first indicator in a
// process that has not calculated yet: each sample a child process of its own (see
// RunColdChild). Against the recalculations that follow it in the same child
// (overFloor false), or against a child of its own first-touching fresh result lines
// of the result's size (overFloor true), the two children alternated; then
// "over_floor_and_recalc" is the first calculation over the floor and the
// recalculation together, which it cannot undercut. "first_faults" and
// "floor_faults" are the page faults each side took (the last sample's).
void RunFirstColdOver(benchmark::State& state, const std::string& kind, bool overFloor)
{
    const int32_t bars = int32_t(state.range(0));
    double bestFirst = 1e300, bestRecalc = 1e300, bestFloor = 1e300;
    for (auto _ : state)
    {
        const auto first = RunColdChildProcess("first", kind, bars);
        const auto floor = overFloor ? RunColdChildProcess("floor", kind, bars) : first;
        if (!first || !floor)
        {
            state.SkipWithError("a cold child failed");
            return;
        }
        bestFirst = std::min(bestFirst, first->first);
        bestRecalc = std::min(bestRecalc, first->recalc);
        bestFloor = std::min(bestFloor, floor->first);
        state.SetIterationTime(first->first + (overFloor ? floor->first : first->recalc));
        state.counters["first_faults"] = first->faults;
        if (overFloor)
            state.counters["floor_faults"] = floor->faults;
    }
    state.counters["first_ms"] = bestFirst * 1e3;
    state.counters["recalc_ms"] = bestRecalc * 1e3;
    if (overFloor)
    {
        state.counters["floor_ms"] = bestFloor * 1e3;
        state.counters["ratio"] = bestFirst / bestFloor;
        state.counters["over_floor_and_recalc"] = bestFirst / (bestFloor + bestRecalc);
    }
    else
    {
        state.counters["ratio"] = bestFirst / bestRecalc;
    }
    state.counters["first_ns_bar"] = bestFirst * 1e9 / double(std::max(bars, 1));
    state.SetLabel("thp " + HugePageMode());
}

void RegisterFirstOverRecalc()
{
    for (const int32_t bars : {10'000, 1'000'000, 10'000'000})
        for (const auto& kind : FirstKinds())
            benchmark::RegisterBenchmark(("FirstOverRecalc/" + kind.first).c_str(),
                                         [spec = kind.second](benchmark::State& state) { RunFirstOverRecalc(state, *spec); })
                ->Arg(bars)
                ->Iterations(5)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    for (const bool overFloor : {false, true})
        for (const auto& kind : FirstKinds())
            benchmark::RegisterBenchmark(
                ((overFloor ? "FirstColdOverFloor/" : "FirstColdOverRecalc/") + kind.first).c_str(),
                [name = kind.first, overFloor](benchmark::State& state) { RunFirstColdOver(state, name, overFloor); })
                ->Arg(1'000'000)
                ->Iterations(10)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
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
            RegisterTriple(name, spec, hand != HandLoops().end() ? hand->second : HandLoop{}, bars);
        }
        const auto average = [](int32_t period, int32_t type) {
            return std::make_shared<CMovingAverageIndicatorSpec>(period, type, kCloseField);
        };
        RegisterTriple("SMA10", average(10, vexil::kMATypeSimple), {&SimpleHand<10>::Run, {vexil::kQuoteFieldClose}}, bars);
        RegisterTriple("SMA200", average(200, vexil::kMATypeSimple), {&SimpleHand<200>::Run, {vexil::kQuoteFieldClose}}, bars);
        RegisterTriple("WMA10", average(10, vexil::kMATypeWeighted), {&WeightedHand<10>::Run, {vexil::kQuoteFieldClose}}, bars);
        RegisterTriple("WMA200", average(200, vexil::kMATypeWeighted), {&WeightedHand<200>::Run, {vexil::kQuoteFieldClose}}, bars);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The kinds register with the process context, and those reading other tickers
    // need quote files: both live in a scratch data home for the whole run.
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    if (argc == 2 && std::string_view(argv[1]).starts_with(kColdChildArgument))
    {
        const int status = RunColdChild(std::string_view(argv[1]).substr(kColdChildArgument.size()));
        DisposeQuotesDatabase();
        return status;
    }
    RegisterEveryKind();
    RegisterFirstOverRecalc();
    RegisterLineWriting();
    RegisterFixedCosts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DisposeQuotesDatabase();
    return 0;
}
