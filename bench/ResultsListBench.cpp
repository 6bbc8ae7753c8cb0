// The results list of a system test at 100,000 rows: a sort by three keys
// (net P&L, number of trades, ticker) with the totals row kept last, against a
// plain std::stable_sort of the same rows by net P&L alone; the copy of the list
// as text (five columns), against a memcpy of a buffer of the copied text's
// size; and the progress poll of an unchanged run, against a plain atomic load.

#include "foundation/BBrowserSortKeys.h"
#include "foundation/BCFString.h"
#include "indicators/CSystemTestItemSummaryRec.h"
#include "quotes/CTickerID.h"
#include "systemtest/CSystemTestEngine.h"
#include "systemtest/SystemTestResultsList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRows = 100000;

// Rows with repeating P&L and trade counts, so the later keys decide ties.
const CSystemTestSummaryList& Rows()
{
    static const CSystemTestSummaryList rows = [] {
        CSystemTestSummaryList list(uint8_t(1));
        std::mt19937 random(7);
        for (int32_t i = 0; i < kRows; ++i)
        {
            CTickerID ticker;
            ticker.Set(MakeTickerSymbol(BCFString::FromUTF8("T" + std::to_string(random() % 1000000))), 1);
            auto row = std::make_shared<CSystemTestItemSummaryRec>(i, ticker);
            row->Stats.NetPL = BPrice::FromDouble(double(int32_t(random() % 2000) - 1000));
            row->Stats.TradesAll = int32_t(random() % 50);
            list.items.push_back(row);
        }
        return list;
    }();
    return rows;
}

std::shared_ptr<CSystemTestItemSummaryRec> Totals()
{
    auto totals = std::make_shared<CSystemTestItemSummaryRec>();
    totals->ItemIndex = -1;
    return totals;
}

BBrowserSortKeys ThreeKeys()
{
    BBrowserSortKeys keys(10);
    keys.SetPrimaryKey(BBrowserSortKey{1, vexil::kResultsFirstColumn + 0});
    keys.SetPrimaryKey(BBrowserSortKey{1, vexil::kResultsFirstColumn + 4});
    keys.SetPrimaryKey(BBrowserSortKey{2, vexil::kResultsFirstColumn + 1});
    return keys;
}

void BM_SortThreeKeys(benchmark::State& state)
{
    const BBrowserSortKeys keys = ThreeKeys();
    const auto totals = Totals();
    CSystemTestSummaryList rows = Rows();
    for (auto _ : state)
    {
        state.PauseTiming();
        rows.items = Rows().items;
        state.ResumeTiming();
        SortItems(rows, keys, 3, totals);
        benchmark::DoNotOptimize(rows.items.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortThreeKeys)->Unit(benchmark::kMillisecond);

void BM_PlainSortOneKey(benchmark::State& state)
{
    CSystemTestSummaryList rows = Rows();
    for (auto _ : state)
    {
        state.PauseTiming();
        rows.items = Rows().items;
        state.ResumeTiming();
        std::stable_sort(rows.items.begin(), rows.items.end(), [](const auto& a, const auto& b) {
            return a->Stats.NetPL.GetDouble() > b->Stats.NetPL.GetDouble();
        });
        benchmark::DoNotOptimize(rows.items.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainSortOneKey)->Unit(benchmark::kMillisecond);

void BM_CopyList(benchmark::State& state)
{
    CSystemTestSummaryList rows = Rows();
    rows.items.push_back(Totals());
    const std::vector<int32_t> columns = {-1, 0, 1, 2, 4};
    const CSystemTestResultsFormatRec format;
    int64_t bytes = 0;
    for (auto _ : state)
    {
        const BCFString text = BCFString::JoinRows(BuildTableRows(rows, columns, 3, format, true), '\t');
        bytes = text.GetLength() * 2;
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CopyList)->Unit(benchmark::kMillisecond);

// A memcpy of as many bytes as the copied text holds (about 3.3 MB of UTF-16).
void BM_MemcpyOfTheCopiedSize(benchmark::State& state)
{
    const size_t size = 3300000;
    std::vector<char> from(size, 'x');
    std::vector<char> to(size);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(size));
}
BENCHMARK(BM_MemcpyOfTheCopiedSize)->Unit(benchmark::kMillisecond);

// What the progress window's timer does while the run has not moved: the
// stamp compare (no copy) and the state read.
void BM_PollUnchangedProgress(benchmark::State& state)
{
    CSystemTestEngine engine(1);
    CSystemTestProgressRec progress;
    uint64_t seen = 0;
    engine.CopyProgressIfChanged(seen, progress);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(engine.CopyProgressIfChanged(seen, progress));
        benchmark::DoNotOptimize(engine.GetState());
    }
}
BENCHMARK(BM_PollUnchangedProgress);

void BM_PlainAtomicLoad(benchmark::State& state)
{
    std::atomic<uint64_t> stamp{1};
    for (auto _ : state)
        benchmark::DoNotOptimize(stamp.load());
}
BENCHMARK(BM_PlainAtomicLoad);

} // namespace
