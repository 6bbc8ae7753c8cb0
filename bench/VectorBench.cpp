// Sorted-vector insertion: in-order loading (one comparison per item) and
// random inserts with duplicates allowed.

#include "containers/BVectorSorted.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Counts comparisons so the in-order case can show one per item.
struct CountingLess : BCompareFunctorOperatorLess<int32_t>
{
    int64_t* count = nullptr;
    bool Compare(const int32_t& a, const int32_t& b) const override
    {
        ++*count;
        return a < b;
    }
};

void BM_SortedInsertAscending(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    int64_t comparisons = 0;
    for (auto _ : state) {
        BVectorSorted<int32_t, CountingLess> v(0, 0);
        v.comparator.count = &comparisons;
        for (int32_t i = 0; i < n; ++i)
            v.Insert(i);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["comparisons/item"] =
        benchmark::Counter(double(comparisons) / double(state.iterations() * n));
}
BENCHMARK(BM_SortedInsertAscending)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SortedInsertRandomWithDuplicates(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    std::mt19937 gen(12345);
    // A narrow range so that many values repeat.
    std::uniform_int_distribution<int32_t> dist(0, n / 4);
    std::vector<int32_t> values(static_cast<size_t>(n));
    for (int32_t& x : values)
        x = dist(gen);
    for (auto _ : state) {
        BVectorSorted<int32_t> v(1, 0);
        for (int32_t x : values)
            v.Insert(x);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortedInsertRandomWithDuplicates)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
