// The VadovuRuroze list's reload (fetch every record, then put them in display
// order) over 30,000 generated records, against one std::stable_sort of the same
// records by ticker alone: the reload is meant to stay within three times that.

#include "app/ui/VadovuRurozeList.h"
#include "bench/ScratchDataHome.h"
#include "quotes/CVadovuRurozeDB.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 30000;

// Records with random tickers, types, names and closes; one in ten has a single line
// and one in fifty a previous Close of 0.
std::vector<CVadovuRurozeRec> MakeRecords()
{
    std::mt19937 random(7);
    std::vector<CVadovuRurozeRec> records;
    records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
    {
        std::string ticker;
        for (int c = 0; c < 5; ++c)
            ticker += char('A' + random() % 26);
        ticker += std::to_string(i % 100);
        CVadovuRurozeRec record;
        record.InitFromTickerID(MakeTickerIDFromText(BCFString::FromUTF8(ticker), int16_t(1 + random() % 7)));
        record.lastLine.date = 3000000000u + random() % 1000000;
        record.lastLine.close = BPrice::FromDouble(double(random() % 100000) / 100);
        if (i % 10 != 0)
        {
            record.previousLine.date = record.lastLine.date - 86400;
            record.previousLine.close = BPrice::FromDouble(i % 50 == 1 ? 0 : double(random() % 100000) / 100);
        }
        record.count = int32_t(random() % 10000);
        records.push_back(record);
    }
    return records;
}

struct Fixture
{
    vexil::bench::ScratchDataHome home{"vadovururoze-list"};
    std::vector<CVadovuRurozeRec> shuffled = MakeRecords();

    Fixture()
    {
        for (const CVadovuRurozeRec& record : shuffled)
            CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_StableSortAlone(benchmark::State& state)
{
    const std::vector<CVadovuRurozeRec>& source = Shared().shuffled;
    std::vector<CVadovuRurozeRec> records(source.size());
    for (auto _ : state)
    {
        state.PauseTiming();
        std::copy(source.begin(), source.end(), records.begin());
        state.ResumeTiming();
        std::stable_sort(records.begin(), records.end());
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_StableSortAlone)->Unit(benchmark::kMillisecond);

// Fetch and sort by the column given: change descending (then ticker), or name.
void BM_ReloadAndSort(benchmark::State& state)
{
    Shared();
    BBrowserSortKeys keys(3);
    keys.SetPrimaryKey({1, kVadovuRurozeTickerColumn});
    keys.SetPrimaryKey(state.range(0) == 0 ? BBrowserSortKey{2, kVadovuRurozeChangeColumn}
                                           : BBrowserSortKey{1, kVadovuRurozeNameColumn});
    BVector<CVadovuRurozeRec> records(1);
    for (auto _ : state)
    {
        CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordsBySecType(records, 0);
        SortVadovuRurozeRecords(records, keys);
        benchmark::DoNotOptimize(records.items.data());
    }
}
BENCHMARK(BM_ReloadAndSort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
