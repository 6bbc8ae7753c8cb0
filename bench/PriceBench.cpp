// Price parsing and formatting, 10^7 values per run.

#include <benchmark/benchmark.h>

#include <string_view>

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/BPricePrefs.h"

namespace {

// The texts mix signs, thousands markers and fractions of different lengths. Taken in turn over
// 10,000,000 iterations, each of the eight is parsed 1,250,000 times.
constexpr std::string_view kTexts[] = {
    "654.3", "1,234.50", "-3.5", "0.000125", "98765.4321", "12", "1,000,000.25", "7.05",
};
constexpr size_t kTextCount = sizeof kTexts / sizeof kTexts[0];

void BM_PriceParse(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(BPrice::ParseBytes(kTexts[i], '.', ','));
        // Steps to the next text and returns to 0 after index 7, without a division in the timed
        // loop.
        i = i + 1 == kTextCount ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PriceParse)->Iterations(10'000'000);

// Parses the same texts as BM_PriceParse, so the difference between the two shows what formatting
// costs.
void BM_PriceParseAndFormat(benchmark::State& state)
{
    const BPricePrefs prefs;
    size_t i = 0;
    for (auto _ : state)
    {
        const BPrice price = BPrice::ParseBytes(kTexts[i], '.', ',');
        benchmark::DoNotOptimize(price.Format(2, true, false, &prefs));
        i = i + 1 == kTextCount ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PriceParseAndFormat)->Iterations(10'000'000);

} // namespace
