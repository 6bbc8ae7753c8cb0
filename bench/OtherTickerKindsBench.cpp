// The kinds that read other tickers' quote files, at their default settings over 10^4
// and 10^6 bars: a first calculation (a new indicator, which reads the files), the
// same with the files already in the read cache (FirstCached: another indicator of
// the chart holds them, as when a chart adds a second kind over tickers it reads), a
// recalculation (one indicator finding the files unchanged), and a plain hand-written
// loop over double arrays computing the same values from the other tickers' fields
// already aligned with the chart (the reference for the recalculation; its counter
// "mismatched" counts the bars where it misses the kind's values; where it does,
// HandExact/CODE is a loop over the same columns taking the kind's own steps). Read/N is the
// read of one such file through the read cache alone, the part of a first
// calculation no kind can avoid; ReadFresh/N the same read with the line recycler
// emptied after each one, so that every read lands on a freshly mapped block, and
// MemcpyFile/N a memcpy of the file's bytes into a reused buffer (the floor of any
// read). The counter "per_bar" is the time per bar. Names: First/CODE,
// FirstCached/CODE, Recalc/CODE, Hand/CODE, HandExact/CODE, and HandLines/CODE: the
// plain loop reading the chart's and the other ticker's quote lines (aligned) and
// writing whole result lines with the chart's dates, what the kinds' line format alone
// costs over the plain columns.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ExactReferenceSteps.h"
#include "bench/IndicatorBenchSupport.h"
#include "foundation/BFile.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/TradingSystemDocument.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/LineRecycler.h"
#include "indicators/VolumeBreadthSupport.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuotesDatabase.h"
#include "tests/foundation/TestEnvironment.h"

namespace {

using vexil::bench::BarsOf;

constexpr int32_t kOtherTickerSizes[] = {10'000, 1'000'000};

int32_t OtherKindCodeOf(const char* text)
{
    return int32_t(uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
                   uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3])));
}

// The chart's Close and the fields of the other tickers, aligned with it, as plain
// columns; the outputs of the hand loops. anchor: the first bar on or after the
// relative performance's base date (the last bar when none is), where the kind
// normalizes the comparison.
struct OtherColumns
{
    std::vector<double> price, open, high, low, close, up, down, out1, out2, out3, out4;
    size_t anchor = 0;
};

size_t RelativeAnchorOf(const CIndicatorData& chart)
{
    static const uint32_t base =
        vexil::bench::MakeKind(OtherKindCodeOf("RelP"))->calcParams.dates[0].GetSeconds();
    const auto& lines = chart.series.GetLines().items;
    const auto found = std::lower_bound(lines.begin(), lines.end(), base,
                                        [](const CQuoteLineRec& line, uint32_t date) { return line.date < date; });
    return lines.empty() ? 0 : std::min(size_t(found - lines.begin()), lines.size() - 1);
}

OtherColumns& OtherColumnsOf(int32_t bars)
{
    static std::map<int32_t, OtherColumns> made;
    OtherColumns& c = made[bars];
    if (!c.price.empty())
        return c;
    const CIndicatorData& chart = BarsOf(bars);
    const CIndicatorData first = vexil::bench::MakeRandomBars(bars, 7);
    const CIndicatorData second = vexil::bench::MakeRandomBars(bars, 8);
    for (int32_t i = 0; i < bars; ++i)
    {
        c.price.push_back(chart.series[i].close.GetScaled());
        c.open.push_back(first.series[i].open.GetScaled());
        c.high.push_back(first.series[i].high.GetScaled());
        c.low.push_back(first.series[i].low.GetScaled());
        c.close.push_back(first.series[i].close.GetScaled());
        c.up.push_back(second.series[i].open.GetScaled());
        c.down.push_back(second.series[i].high.GetScaled());
    }
    for (auto* out : {&c.out1, &c.out2, &c.out3, &c.out4})
        out->assign(size_t(bars), 0.0);
    c.anchor = RelativeAnchorOf(chart);
    return c;
}

// Exponential averages as the kinds smooth (factor 2 / (n + 1)), started on the first value.
struct Smoothing
{
    double factor, value;
    explicit Smoothing(int32_t n, double start) : factor(2.0 / (n + 1.0)), value(start) {}
    double Step(double x) { return value += (x - value) * factor; }
};

// A difference of two smoothed fields, optionally a ratio to the third, summed
// (A/D line: advancing - declining; up-down volume; new highs - lows).
void NetSumHand(OtherColumns& c)
{
    Smoothing a(1, c.open[0]), b(1, c.high[0]);
    double total = 0.0;
    for (size_t i = 0; i < c.price.size(); ++i)
    {
        total += a.Step(c.open[i]) - b.Step(c.high[i]);
        c.out1[i] = total;
    }
}

void PutVolumeHand(OtherColumns& c)
{
    constexpr size_t n = 10;
    double sum = 0.0;
    for (size_t i = 0; i < c.price.size(); ++i)
    {
        sum += c.open[i];
        if (i >= n)
            sum -= c.open[i - n];
        const double average = sum / double(n);
        c.out1[i] = i + 1 >= n && average != 0.0 ? c.open[i] / average * 100000.0 : 0.0;
    }
}

void McClellanHand(OtherColumns& c)
{
    Smoothing fast(19, c.open[0] - c.high[0]), slow(39, c.open[0] - c.high[0]);
    double total = 1000.0 * 100000.0;
    for (size_t i = 0; i < c.price.size(); ++i)
    {
        const double net = c.open[i] - c.high[i];
        total += fast.Step(net) - slow.Step(net);
        c.out1[i] = total;
    }
}

void PutCallHand(OtherColumns& c)
{
    Smoothing puts(1, c.open[0]), calls(1, c.high[0]);
    for (size_t i = 0; i < c.price.size(); ++i)
    {
        const double p = puts.Step(c.open[i]), q = calls.Step(c.high[i]);
        c.out1[i] = q != 0.0 ? p / q * 100000.0 : 0.0;
    }
}

void ArmsHand(OtherColumns& c)
{
    Smoothing a(10, c.open[0]), d(10, c.high[0]), u(10, c.up[0]), v(10, c.down[0]);
    for (size_t i = 0; i < c.price.size(); ++i)
    {
        const double issues = a.Step(c.open[i]) / d.Step(c.high[i]);
        const double volumes = u.Step(c.up[i]) / v.Step(c.down[i]);
        c.out1[i] = issues != 0.0 ? volumes / issues * 100000.0 : 0.0;
    }
}

void RelativeHand(OtherColumns& c)
{
    const double ratio = c.price[0] / c.close[0];
    for (size_t i = 0; i < c.price.size(); ++i)
    {
        const double comparison = c.close[i] * ratio;
        c.out1[i] = comparison != 0.0 ? c.price[i] * 100.0 / comparison * 100000.0 : c.out1[i - (i > 0)];
    }
}

void SpreadHand(OtherColumns& c)
{
    for (size_t i = 0; i < c.price.size(); ++i)
        c.out1[i] = c.price[i] - c.close[i];
}

// The comparison's bars laid over the chart: four fields copied.
void OverlayHand(OtherColumns& c)
{
    for (size_t i = 0; i < c.price.size(); ++i)
    {
        c.out1[i] = c.open[i];
        c.out2[i] = c.high[i];
        c.out3[i] = c.low[i];
        c.out4[i] = c.close[i];
    }
}

// The exact references: the same columns, the kinds' own steps (BPrice's arithmetic
// on scaled doubles, averages seeded as the kinds seed them).

// The summation index of (advancing - declining) smoothed over 19 and 39 lines: it
// starts at 1000 on the line before both averages have run, as the kind's range does.
void McClellanExact(OtherColumns& c)
{
    constexpr size_t kFast = 19, kSlow = 39;
    vexil::bench::ScaledAverage fast(kFast, false), slow(kSlow, false);
    double total = 1000.0 * BPrice::kScale;
    const size_t count = c.price.size();
    for (size_t i = 0; i < count; ++i)
    {
        const double net = c.open[i] - c.high[i];
        const double oscillator = fast.Push(net) - slow.Push(net);
        if (i + 1 >= kSlow)
            total += oscillator;
        c.out1[i] = total;
    }
}

// The inverted index: (up / down volume) / (advancing / declining issues), each
// smoothed over 10 lines, each ratio a price division; 0 where a divisor rounds to 0.
void ArmsExact(OtherColumns& c)
{
    using vexil::kinds::Divide;
    using vexil::kinds::RoundsToZero;
    constexpr size_t n = 10;
    vexil::bench::ScaledAverage a(n, false), d(n, false), u(n, false), v(n, false);
    const size_t count = c.price.size();
    for (size_t i = 0; i < count; ++i)
    {
        const double advances = a.Push(c.open[i]), declines = d.Push(c.high[i]);
        const double upVolume = u.Push(c.up[i]), downVolume = v.Push(c.down[i]);
        double value = 0.0;
        if (!RoundsToZero(advances) && !RoundsToZero(declines) && !RoundsToZero(upVolume) &&
            !RoundsToZero(downVolume))
        {
            const double issues = Divide(advances, declines);
            if (!RoundsToZero(issues))
                value = Divide(Divide(upVolume, downVolume), issues);
        }
        c.out1[i] = value;
    }
}

// 100 x the chart's Close over the comparison's, the comparison scaled by the ratio of
// the two Closes at the anchor bar; a comparison rounding to 0 repeats the bar before.
void RelativeExact(OtherColumns& c)
{
    using vexil::kinds::RoundsToZero;
    const double ratio = vexil::kinds::Divide(c.price[c.anchor], c.close[c.anchor]);
    const size_t count = c.price.size();
    double previous = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        double comparison = c.close[i];
        if (!RoundsToZero(comparison))
            comparison = vexil::kinds::Times(comparison, ratio);
        if (!RoundsToZero(comparison))
            previous = c.price[i] * 100.0 / comparison * BPrice::kScale;
        c.out1[i] = previous;
    }
}

using OtherHandRun = void (*)(OtherColumns&);

const std::map<std::string, OtherHandRun>& OtherHandLoops()
{
    static const std::map<std::string, OtherHandRun> loops{
        {"ADLi", &NetSumHand},    {"UpDn", &NetSumHand},  {"HiLo", &NetSumHand},   {"BPVI", &PutVolumeHand},
        {"McOs", &McClellanHand}, {"PutC", &PutCallHand}, {"TRIN", &ArmsHand},     {"RelP", &RelativeHand},
        {"Sprd", &SpreadHand},    {"PrcO", &OverlayHand}};
    return loops;
}

const std::map<std::string, OtherHandRun>& OtherExactLoops()
{
    static const std::map<std::string, OtherHandRun> loops{
        {"McOs", &McClellanExact}, {"TRIN", &ArmsExact}, {"RelP", &RelativeExact}};
    return loops;
}

// The bars where run, over the fields of the tickers spec reads (the first's Open,
// High, Low and Close; the second's Open and High as up and down), misses the kind's
// Close, or for the overlay its four fields. The timed rows keep their shared columns;
// the loops' arithmetic does not depend on which random prices they hold.
int64_t OtherHandMismatches(const CIndicatorSpec& spec, OtherHandRun run, int32_t bars)
{
    vexil::bench::WriteRequiredTickers(spec, bars);
    std::vector<CIndicatorData> others;
    spec.ForEachRequiredTicker([&](const CTickerID& ticker) {
        // The seed WriteRequiredTickers gives the ticker's file.
        const std::string path = QFileReadCache::GetQFileReadCache().GetQuoteFilePath(ticker, true).string();
        others.push_back(vexil::bench::MakeRandomBars(bars, uint32_t(std::hash<std::string>()(path))));
    });
    OtherColumns c;
    const CIndicatorData& chart = BarsOf(bars);
    for (int32_t i = 0; i < bars; ++i)
    {
        c.price.push_back(chart.series[i].close.GetScaled());
        if (!others.empty())
        {
            const auto& line = others[0].series[i];
            c.open.push_back(line.open.GetScaled());
            c.high.push_back(line.high.GetScaled());
            c.low.push_back(line.low.GetScaled());
            c.close.push_back(line.close.GetScaled());
        }
        if (others.size() > 1)
        {
            c.up.push_back(others[1].series[i].open.GetScaled());
            c.down.push_back(others[1].series[i].high.GetScaled());
        }
    }
    for (auto* column : {&c.open, &c.high, &c.low, &c.close, &c.up, &c.down, &c.out1, &c.out2, &c.out3, &c.out4})
        column->resize(size_t(bars), 0.0);
    c.anchor = RelativeAnchorOf(chart);
    run(c);
    const bool overlay = run == &OverlayHand;
    const std::vector<int16_t> fields = overlay ? std::vector<int16_t>{vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh,
                                                                        vexil::kQuoteFieldLow, vexil::kQuoteFieldClose}
                                                : std::vector<int16_t>{vexil::kQuoteFieldClose};
    return vexil::bench::MismatchedBars(spec, chart, fields, {&c.out1, &c.out2, &c.out3, &c.out4});
}

void RunOtherHandLoop(benchmark::State& state, OtherHandRun run)
{
    OtherColumns& columns = OtherColumnsOf(int32_t(state.range(0)));
    for (auto _ : state)
    {
        run(columns);
        benchmark::ClobberMemory();
    }
    vexil::bench::SetPerBar(state, state.range(0));
}

// The read of the A/D line's file through the read cache, which no one else holds;
// with fresh, every long line vector the read let go of is freed at once.
void RunFileRead(benchmark::State& state, bool fresh)
{
    const std::shared_ptr<CIndicatorSpec> spec = vexil::bench::MakeKind(OtherKindCodeOf("ADLi"));
    vexil::bench::WriteRequiredTickers(*spec, int32_t(state.range(0)));
    CTickerID ticker;
    spec->ForEachRequiredTicker([&](const CTickerID& required) { ticker = required; });
    for (auto _ : state)
    {
        {
            QFileReadHandle handle(ticker);
            benchmark::DoNotOptimize(handle->lines.GetCount());
        }
        if (fresh)
            vexil::LineRecycler::Shared().Release();
    }
    vexil::bench::SetPerBar(state, state.range(0));
}

// The plain loops over quote lines: chart and other hold the bars aligned, out the
// result lines (reused).
struct OtherLines
{
    const CQuoteLineRec* chart;
    const CQuoteLineRec* other;
    CQuoteLineRec* out;
    size_t count;
};

void NetSumLines(const OtherLines& l)
{
    double total = 0.0;
    for (size_t i = 0; i < l.count; ++i)
    {
        total += l.other[i].open.GetScaled() - l.other[i].high.GetScaled();
        vexil::kinds::PutLine(l.out[i], l.chart[i].date, 0.0, 0.0, 0.0, total, 0.0, 0.0);
    }
}

void SpreadLines(const OtherLines& l)
{
    for (size_t i = 0; i < l.count; ++i)
        vexil::kinds::PutLine(l.out[i], l.chart[i].date, 0.0, 0.0, 0.0,
                              l.chart[i].close.GetScaled() - l.other[i].close.GetScaled(), 0.0, 0.0);
}

void RelativeLines(const OtherLines& l)
{
    const double ratio = l.chart[0].close.GetScaled() / l.other[0].close.GetScaled();
    double previous = 0.0;
    for (size_t i = 0; i < l.count; ++i)
    {
        const double comparison = l.other[i].close.GetScaled() * ratio;
        if (comparison != 0.0)
            previous = l.chart[i].close.GetScaled() * 100.0 / comparison * 100000.0;
        vexil::kinds::PutLine(l.out[i], l.chart[i].date, 0.0, 0.0, 0.0, previous, 0.0, 0.0);
    }
}

void OverlayLines(const OtherLines& l)
{
    for (size_t i = 0; i < l.count; ++i)
    {
        const CQuoteLineRec& from = l.other[i];
        vexil::kinds::PutLine(l.out[i], l.chart[i].date, from.open.GetScaled(), from.high.GetScaled(),
                              from.low.GetScaled(), from.close.GetScaled(), 0.0, 0.0);
    }
}

using OtherLinesRun = void (*)(const OtherLines&);

const std::map<std::string, OtherLinesRun>& OtherLinesLoops()
{
    static const std::map<std::string, OtherLinesRun> loops{
        {"ADLi", &NetSumLines}, {"Sprd", &SpreadLines}, {"RelP", &RelativeLines}, {"PrcO", &OverlayLines}};
    return loops;
}

void RunOtherLinesLoop(benchmark::State& state, OtherLinesRun run)
{
    const int32_t bars = int32_t(state.range(0));
    static std::map<int32_t, CIndicatorData> others;
    if (!others.count(bars))
        others.emplace(bars, vexil::bench::MakeRandomBars(bars, 7));
    static std::vector<CQuoteLineRec> out;
    out.resize(size_t(bars));
    const OtherLines lines{BarsOf(bars).series.GetLines().items.data(),
                           others.at(bars).series.GetLines().items.data(), out.data(), size_t(bars)};
    for (auto _ : state)
    {
        run(lines);
        benchmark::ClobberMemory();
    }
    vexil::bench::SetPerBar(state, state.range(0));
}

// First calculations while a handle on every file the kind reads keeps it in the read
// cache, so that no calculation reads a file from disk.
void RunFirstWithFilesCached(benchmark::State& state, const CIndicatorSpec& spec, const CIndicatorData& chart)
{
    vexil::bench::WriteRequiredTickers(spec, chart.GetCount());
    std::vector<std::unique_ptr<QFileReadHandle>> held;
    spec.ForEachRequiredTicker(
        [&](const CTickerID& ticker) { held.push_back(std::make_unique<QFileReadHandle>(ticker)); });
    vexil::bench::RunFirstCalculations(state, spec, chart);
}

void RunFileMemcpy(benchmark::State& state)
{
    const size_t bytes = size_t(vexil::kQuoteFileHeaderSize) + size_t(state.range(0)) * sizeof(CQuoteLineRec);
    const std::vector<char> from(bytes, 'x');
    std::vector<char> to(bytes);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    vexil::bench::SetPerBar(state, state.range(0));
}

// The trading-system plot of a saved system that crosses two simple averages (the
// default plot has no document and runs nothing).
std::shared_ptr<CIndicatorSpec> CrossingSystemPlot()
{
    CTradingSystemRec rec;
    rec.EnterLongFormula = BCFString("Cross(Mov(C, 10, S), Mov(C, 30, S))");
    rec.ExitLongFormula = BCFString("Cross(Mov(C, 30, S), Mov(C, 10, S))");
    const BCFString name("Bench Cross.tradingsystem");
    BFile file(GetDataFolders().tradingSystems, name);
    vexil::SaveTradingSystemDocument(file, rec, CTradingSystemWindowStateRec());
    return std::make_shared<CTradingSystemIndicatorSpec>(
        BFile(GetDataFolders().tradingSystems / "Bench Cross.tradingsystem").NewAliasHandle(), 0, nullptr);
}

void RegisterOtherTickerKinds()
{
    const std::shared_ptr<CIndicatorSpec> crossing = CrossingSystemPlot();
    for (const int32_t bars : {10'000, 40'000, 1'000'000})
    {
        benchmark::RegisterBenchmark("Read", [](benchmark::State& state) { RunFileRead(state, false); })
            ->Arg(bars)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("ReadFresh", [](benchmark::State& state) { RunFileRead(state, true); })
            ->Arg(bars)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MemcpyFile", RunFileMemcpy)->Arg(bars)->Unit(benchmark::kMicrosecond);
    }
    for (const int32_t bars : kOtherTickerSizes)
    {
        for (const std::string name : {"ADLi", "BPVI", "HiLo", "McOs", "UpDn", "PutC", "TRIN", "RelP", "Sprd", "PrcO",
                                       "TSPl", "TSPl+system"})
        {
            const std::shared_ptr<CIndicatorSpec> spec =
                name == "TSPl+system" ? crossing : vexil::bench::MakeKind(OtherKindCodeOf(name.c_str()));
            if (!spec)
                continue;
            benchmark::RegisterBenchmark(("First/" + name).c_str(),
                                         [spec](benchmark::State& state) {
                                             vexil::bench::RunFirstCalculations(state, *spec,
                                                                                BarsOf(int32_t(state.range(0))));
                                         })
                ->Arg(bars)
                ->Unit(benchmark::kMicrosecond);
            bool readsFiles = false;
            spec->ForEachRequiredTicker([&](const CTickerID&) { readsFiles = true; });
            if (readsFiles)
                benchmark::RegisterBenchmark(("FirstCached/" + name).c_str(),
                                             [spec](benchmark::State& state) {
                                                 RunFirstWithFilesCached(state, *spec,
                                                                         BarsOf(int32_t(state.range(0))));
                                             })
                    ->Arg(bars)
                    ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Recalc/" + name).c_str(),
                                         [spec](benchmark::State& state) {
                                             vexil::bench::RunRecalculations(state, *spec,
                                                                             BarsOf(int32_t(state.range(0))));
                                         })
                ->Arg(bars)
                ->Unit(benchmark::kMicrosecond);
            const auto hand = OtherHandLoops().find(name);
            if (hand != OtherHandLoops().end())
                vexil::bench::RegisterCheckedReference(
                    "Hand/" + name, [run = hand->second](benchmark::State& state) { RunOtherHandLoop(state, run); },
                    [spec, run = hand->second](int32_t size) { return OtherHandMismatches(*spec, run, size); },
                    false)
                    ->Arg(bars)
                    ->Unit(benchmark::kMicrosecond);
            const auto overLines = OtherLinesLoops().find(name);
            if (overLines != OtherLinesLoops().end())
                benchmark::RegisterBenchmark(("HandLines/" + name).c_str(),
                                             [run = overLines->second](benchmark::State& state) {
                                                 RunOtherLinesLoop(state, run);
                                             })
                    ->Arg(bars)
                    ->Unit(benchmark::kMicrosecond);
            const auto exact = OtherExactLoops().find(name);
            if (exact != OtherExactLoops().end())
                vexil::bench::RegisterCheckedReference(
                    "HandExact/" + name, [run = exact->second](benchmark::State& state) { RunOtherHandLoop(state, run); },
                    [spec, run = exact->second](int32_t size) { return OtherHandMismatches(*spec, run, size); })
                    ->Arg(bars)
                    ->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::RegisterAllIndicatorKinds();
    RegisterOtherTickerKinds();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DisposeQuotesDatabase();
    return 0;
}
