// Case-insensitive sorting and copying of BCFStrings.

#include "containers/BVector.h"
#include "foundation/BCFString.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// 100,000 names of 4 to 12 letters in mixed case; with accents, every name
// also holds letters outside ASCII so the general folding path is taken.
std::vector<BCFString> MakeNames(bool accents)
{
    // The draw below takes an index modulo 52, the letters here without the terminating zero.
    static const char16_t ascii[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const char16_t latin[] = u"\u00E0\u00C0\u00E9\u00C9\u00F6\u00D6\u00E7\u00C7";
    // A fixed seed gives the same names on every run, so timings compare like with like.
    std::mt19937 generator(12345);
    std::vector<BCFString> names;
    names.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        // The remainder is 0 to 8, so the length runs from 4 to 12.
        std::u16string s(size_t(4 + generator() % 9), u'a');
        for (char16_t& c : s)
            c = ascii[generator() % 52];
        // Overwrites one letter, so the length stays; its two extra draws make later names differ
        // from the plain set's.
        if (accents)
            s[generator() % s.size()] = latin[generator() % 8];
        names.push_back(BCFString(std::move(s)));
    }
    return names;
}

void BM_SortCaseInsensitive(benchmark::State& state)
{
    const std::vector<BCFString> names = MakeNames(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh unsorted copy each time, made off the clock; otherwise later iterations would
        // sort sorted names.
        BVector<BCFString> v(names, 1);
        state.ResumeTiming();
        v.Sort();
        benchmark::DoNotOptimize(v.items.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(names.size()));
}
// Arg 0 sorts plain ASCII names, 1 the accented ones.
BENCHMARK(BM_SortCaseInsensitive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Copy(benchmark::State& state)
{
    const BCFString source("A name of moderate length");
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) {
            // Destroyed on each pass, so the time covers both making and releasing a copy.
            BCFString copy(source);
            benchmark::DoNotOptimize(copy);
        }
    }
    // Must match the inner loop's count for the rate to be per copy.
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);

} // namespace
