// Request planning over a generated VadovuRuroze: every record is copied once out
// of the database and handed to the planner, which maps index and futures tickers
// through the conversion tables by bisection. The baseline copies the same records
// and appends one plain item per ticker by hand. VEXIL_BENCH_FULL=1 plans 10,000
// tickers; the default is 2,000.

#include "download/CDialData.h"
#include "foundation/ProcessContext.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuotesDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kDay = 86400u;
constexpr uint32_t kLastDate = 3786912000u;   // 2024-01-01

int32_t TickerCount()
{
    const char* full = std::getenv("VEXIL_BENCH_FULL");
    return full && *full == '1' ? 10000 : 2000;
}

// prefix, then count letters spelling n.
std::string Letters(int32_t n, int32_t count, const char* prefix = "")
{
    std::string text = prefix;
    for (int32_t i = 0; i < count; ++i, n /= 26)
        text += char('A' + n % 26);
    return text;
}

// A data home with a generated database: four tickers in five are stocks, the rest
// indexes and futures named in conversion files of 500 lines each.
struct PlanningEnvironment
{
    fs::path home = fs::temp_directory_path() / ("vexil-planbench-" + std::to_string(::getpid()));
    std::unique_ptr<vexil::ProcessContext> context;

    PlanningEnvironment()
    {
        fs::create_directories(home / "config");
        fs::create_directories(home / "data");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        context = std::make_unique<vexil::ProcessContext>();
        std::ofstream index(GetDataFolders().dialData / "Corvane Index Conversion");
        std::ofstream futures(GetDataFolders().dialData / "Corvane Futures Conversion");
        for (int32_t i = 0; i < 500; ++i)
        {
            index << "X" << Letters(i, 3) << ",*X" << Letters(i, 3) << ",1\r";
            futures << Letters(i, 2) << "," << Letters(i, 2) << ",1\r";
        }
        CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
        for (int32_t t = 0; t < TickerCount(); ++t)
        {
            CVadovuRurozeRec record;
            const int32_t kind = t % 10;
            if (kind == 8)
                record.tickerID = MakeTickerIDFromText(BCFString(Letters(t / 10 % 500, 3, "X").c_str()), 3);
            else if (kind == 9)
                record.tickerID = MakeTickerIDFromText(BCFString((Letters(t / 10 % 500, 2) + "30Z").c_str()), 4);
            else
                record.tickerID = MakeTickerIDFromText(BCFString(Letters(t, 4, "S").c_str()), 1);
            record.count = 2520;
            record.firstLine.date = kLastDate - 3650 * kDay;
            record.lastLine.date = kLastDate - uint32_t(t % 20) * kDay;
            db.AddOrReplaceRecord(record);
        }
    }
    ~PlanningEnvironment()
    {
        CDialData::StopDialData();
        DisposeQuotesDatabase();
        context.reset();
        fs::remove_all(home);
    }
};

CDialDataSessionRec Request()
{
    CDialDataSessionRec request;
    request.startDate = BDate(kLastDate - 30 * kDay);
    request.endDate = BDate(kLastDate + 5 * kDay);
    request.recollectCount = 2;
    return request;
}

// Copies every record out of the database once per iteration and hands them to
// plan, with buffers reused across iterations.
template <class Plan>
void PlanEveryTicker(benchmark::State& state, Plan plan)
{
    PlanningEnvironment environment;
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    const CDialDataSessionRec request = Request();
    BVector<CVadovuRurozeRec> records(1, TickerCount());
    CDialDataRequestList list(1, TickerCount());
    for (auto _ : state)
    {
        list.items.clear();
        db.GetRecordsBySecType(records, 0);
        plan(records, request, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.SetItemsProcessed(state.iterations() * TickerCount());
}

void BM_PlanRequests(benchmark::State& state)
{
    PlanEveryTicker(state, [](const BVector<CVadovuRurozeRec>& records, const CDialDataSessionRec& request,
                              CDialDataRequestList& list) {
        CDialData& task = CDialData::GetDialData();
        task.ResetCounters();
        for (const CVadovuRurozeRec& record : records.items)
            task.AddTickerRequests(record, request, list);
    });
}
BENCHMARK(BM_PlanRequests)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopBaseline(benchmark::State& state)
{
    PlanEveryTicker(state, [](const BVector<CVadovuRurozeRec>& records, const CDialDataSessionRec& request,
                              CDialDataRequestList& list) {
        for (const CVadovuRurozeRec& record : records.items)
            list.items.push_back(CDialDataRequestItem{record.tickerID.GetTicker(),
                                                      BDate(record.lastLine.date + kDay), request.endDate});
    });
}
BENCHMARK(BM_PlainLoopBaseline)->Unit(benchmark::kMicrosecond);

} // namespace
