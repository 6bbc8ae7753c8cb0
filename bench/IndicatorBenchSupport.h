#pragma once
// Helpers of the indicator benchmarks: charts of N random bars made once, an indicator
// of a kind code with its default settings, quote files for the tickers it reads,
// and the two ways a chart calculates: a first calculation by a new
// indicator, and a recalculation by one that keeps its result storage.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "bench/RandomBars.h"
#include "foundation/BPrice.h"
#include "foundation/BVectorStream.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/ResultStorage.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"

namespace vexil::bench {

// The random bars of each length, made once (the shorter's prices are the first lines
// of the longer's; their dates may lie closer, see MakeRandomBars).
inline const CIndicatorData& BarsOf(int32_t bars)
{
    static std::map<int32_t, std::unique_ptr<CIndicatorData>> made;
    std::unique_ptr<CIndicatorData>& data = made[bars];
    if (!data)
        data = std::make_unique<CIndicatorData>(MakeRandomBars(bars));
    return *data;
}

// The four-letter text of a kind code.
inline std::string CodeText(int32_t code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// Gives every ticker spec reads a quote file of the chart's bars random lines (other
// prices, the same dates), written and listed unless it already has that many, so
// that a kind reading other tickers reads as much as a chart of that length would.
// The process context's data home must be a scratch one.
inline void WriteRequiredTickers(const CIndicatorSpec& spec, int32_t bars)
{
    static std::map<std::string, int32_t> written;   // path -> lines
    spec.ForEachRequiredTicker([bars](const CTickerID& ticker) {
        const std::filesystem::path path = QFileReadCache::GetQFileReadCache().GetQuoteFilePath(ticker, true);
        auto [entry, added] = written.emplace(path.string(), bars);
        if (!added && entry->second == bars)
            return;
        entry->second = bars;
        CQuoteFile file;
        file.spec.ticker = ticker;
        file.lines = MakeRandomBars(bars, uint32_t(std::hash<std::string>()(path.string()))).series;
        BVectorStream image;
        file.StreamOut(image);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(image.GetData().items.data(), std::streamsize(image.GetData().size()));
        CVadovuRurozeRec record;
        record.InitFromTickerID(ticker);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    });
}

// A spec of the kind with its default settings; null for an unknown code.
inline std::shared_ptr<CIndicatorSpec> MakeKind(int32_t code)
{
    CIndicatorIdentityRec identity;
    identity.typeCode = code;
    return CreateIndicatorSpec(identity, nullptr, nullptr);
}

// The counter "per_bar": the time of one iteration per bar.
inline void SetPerBar(benchmark::State& state, int64_t bars)
{
    state.counters["per_bar"] =
        benchmark::Counter(double(bars), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A new indicator each time, with storage of its own, as a chart opened or a kind
// added calculates: its lines come from what earlier indicators let go of. One run
// before the measured ones warms the process, as any earlier chart would have.
inline void RunFirstCalculations(benchmark::State& state, const CIndicatorSpec& prototype,
                                 const CIndicatorData& input)
{
    WriteRequiredTickers(prototype, input.GetCount());
    {
        const std::shared_ptr<CIndicatorSpec> warming = prototype.Clone();
        warming->resultStorage = std::make_shared<vexil::ResultStorage>();
        warming->Calculate(input, nullptr);
    }
    for (auto _ : state)
    {
        const std::shared_ptr<CIndicatorSpec> spec = prototype.Clone();
        spec->resultStorage = std::make_shared<vexil::ResultStorage>();
        const CIndicatorData output = spec->Calculate(input, nullptr);
        benchmark::DoNotOptimize(output.first);
    }
    SetPerBar(state, input.GetCount());
}

// One indicator calculating again with the storage it keeps, as a chart recalculates.
inline void RunRecalculations(benchmark::State& state, const CIndicatorSpec& prototype, const CIndicatorData& input)
{
    WriteRequiredTickers(prototype, input.GetCount());
    const std::shared_ptr<CIndicatorSpec> spec = prototype.Clone();
    spec->resultStorage = std::make_shared<vexil::ResultStorage>();
    spec->Calculate(input, nullptr);   // the storage every measured run reuses
    for (auto _ : state)
    {
        const CIndicatorData output = spec->Calculate(input, nullptr);
        benchmark::DoNotOptimize(output.first);
    }
    SetPerBar(state, input.GetCount());
}

// Whether a hand loop shows a kind's values: the bars of the kind's valid range (by a
// new indicator of prototype's settings with storage of its own) where any column
// differs from the field beside it at whole scaled units, BPrice's Nearest. 0 when the
// loop computes what the kind shows; lines outside the valid range hold no value to
// compare.
inline int64_t MismatchedBars(const CIndicatorSpec& prototype, const CIndicatorData& input,
                              const std::vector<int16_t>& fields, const std::vector<const std::vector<double>*>& columns)
{
    const std::shared_ptr<CIndicatorSpec> spec = prototype.Clone();
    spec->resultStorage = std::make_shared<vexil::ResultStorage>();
    const CIndicatorData result = spec->Calculate(input, nullptr);
    int64_t mismatched = 0;
    for (int32_t i = std::max(result.first, 0); i <= std::min(result.last, result.GetCount() - 1); ++i)
    {
        bool differs = false;
        for (size_t k = 0; k < fields.size() && k < columns.size(); ++k)
            differs |= BPrice::Nearest(result.series[i].GetField(fields[k]).GetScaled()) !=
                       BPrice::Nearest((*columns[k])[size_t(i)]);
        mismatched += differs ? 1 : 0;
    }
    return mismatched;
}

// Whether a reference row of the kinds benches is an exact one ("HandExact/..."): their
// plain "Hand/..." loops stand beside them and may miss the kinds' values.
inline bool IsExactReference(const std::string& name)
{
    return name.rfind("HandExact/", 0) == 0;
}

// A hand loop's benchmark (run) with the counter "mismatched" from count(bars), worked
// out once per size before the first timing: count runs the loop into the columns the
// timing then overwrites; a count above 0 fails the row untimed, unless the row is a
// plain loop standing beside an exact reference of the same kind (enforced false: its
// count is shown, its ratio is the plain loop's). Without count the row has no counter.
inline benchmark::internal::Benchmark* RegisterCheckedReference(const std::string& name,
                                                                std::function<void(benchmark::State&)> run,
                                                                std::function<int64_t(int32_t)> count,
                                                                bool enforced = true)
{
    auto counted = std::make_shared<std::map<int32_t, int64_t>>();
    return benchmark::RegisterBenchmark(name.c_str(), [run, count, counted, enforced](benchmark::State& state) {
        const int32_t bars = int32_t(state.range(0));
        if (count && !counted->count(bars))
            (*counted)[bars] = count(bars);
        // A reference computing something else would make its ratio compare different
        // calculations: it fails before anything is timed.
        if (count && enforced && (*counted)[bars] != 0)
        {
            state.SkipWithError(("the reference misses the kind's values on " + std::to_string((*counted)[bars]) +
                                 " bars")
                                    .c_str());
            return;
        }
        run(state);
        if (count)
            state.counters["mismatched"] = double((*counted)[bars]);
    });
}

} // namespace vexil::bench
