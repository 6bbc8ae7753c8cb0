// The price columns of an export: open, high, low, close and volume of generated
// quote lines written with the export's settings (trimmed six places, thousands
// markers) by PriceByteWriter, against a memcpy of the same bytes from a text
// made beforehand. Both write into one buffer reused by every run.

#include "bench/QuoteTreeGenerator.h"
#include "foundation/BPricePrefs.h"
#include "foundation/ByteFormat.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPriceBenchYears = 8;

struct PriceColumns
{
    PriceColumns()
    {
        CTickerID ticker;
        const CQuoteFile file = vexil::bench::MakeQuoteFile(ticker, kPriceBenchYears, 7);
        for (const CQuoteLineRec& line : file.lines.GetLines().items)
            for (const BPrice& price : {line.open, line.high, line.low, line.close, line.volume})
                prices.push_back(price);
        room.resize(prices.size() * 24 + vexil::kMaxPriceBytes);
        const vexil::PriceByteWriter writer(BPrice::kFloat, true, false, prefs);
        char* out = room.data();
        for (const BPrice& price : prices)
        {
            out = writer.Write(out, price);
            *out++ = ',';
        }
        text.assign(room.data(), out);
    }

    BPricePrefs prefs;
    std::vector<BPrice> prices;
    std::vector<char> room;
    std::string text;   // every price's bytes, each followed by a delimiter
};

void BM_WritePriceColumns(benchmark::State& state)
{
    PriceColumns columns;
    const vexil::PriceByteWriter writer(BPrice::kFloat, true, false, columns.prefs);
    for (auto _ : state)
    {
        char* out = columns.room.data();
        for (const BPrice& price : columns.prices)
        {
            out = writer.Write(out, price);
            *out++ = ',';
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(columns.prices.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(columns.text.size()));
}

// The baseline: the same bytes copied.
void BM_CopyPriceColumns(benchmark::State& state)
{
    PriceColumns columns;
    for (auto _ : state)
    {
        std::memcpy(columns.room.data(), columns.text.data(), columns.text.size());
        benchmark::DoNotOptimize(columns.room.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(columns.prices.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(columns.text.size()));
}

BENCHMARK(BM_WritePriceColumns);
BENCHMARK(BM_CopyPriceColumns);

} // namespace
