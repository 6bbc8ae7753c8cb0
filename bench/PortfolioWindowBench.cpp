// The portfolio window's timer work on a 5,000-row sheet: one tick taking
// 1,000 engine results and sorting by two keys, and 5,000 quote events; each
// beside a plain loop doing the same copying, sorting or lookups by hand.
#include "foundation/Clock.h"
#include "foundation/ProcessContext.h"
#include "portfolio/CPortfolioCellEngine.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "portfolio/ui/CPortfolioWindowSheet.h"
#include "quotes/QuotesDBEvents.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace vexil;

constexpr int32_t kRows = 5000;
constexpr int32_t kResponses = 1000;

// The same number gives the same ticker on each call, which lets the quote event benchmark post
// events for the very rows the sheet was filled with.
CTickerID TickerOf(int32_t i)
{
    CTickerID id;
    id.Set(MakeTickerSymbol(BCFString::FromUTF8("T" + std::to_string(i))), 1);
    return id;
}

// A process context in a temporary home, for the quote events hub.
struct Context
{
    // The process id keeps two runs at the same time out of each other's folder.
    std::filesystem::path root = std::filesystem::temp_directory_path()
                                 / ("vexil-portfoliowindowbench-" + std::to_string(::getpid()));
    std::unique_ptr<ProcessContext> context;

    Context()
    {
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "config");
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // Created last, once both folders exist and the XDG variables point to them.
        context = std::make_unique<ProcessContext>();
    }
    ~Context()
    {
        // The context goes before its folders are removed. The error code overload below keeps a
        // failed removal from throwing out of the destructor.
        context.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// A filled, sorted sheet with its engine and clock. The member order matters: context comes first
// and so outlives the rest, and sheet comes last because it is built from doc and engine.
struct Sheet
{
    Context context;
    ManualClock clock{0, 1000};
    CPortfolioDocRec doc;
    // Cells are worked out from the row number alone, without reading a quote file. Row 100 gets
    // intValue 791900 % 1000 = 900 and value 100 % 97 = 3. Values repeat every 97 rows and
    // intValues every 1,000, so each alone has many ties, but no two of 5,000 consecutive rows
    // share both.
    CPortfolioCellEngine engine{[](const CTickerID&, bool) { return 0; },
                                [](const PortfolioCellRequest& request, CPortfolioCellDataRec& cell) {
                                    cell.computed = 1;
                                    cell.intValue = (request.row * 7919) % 1000;
                                    cell.value = BPrice::FromDouble(request.row % 97);
                                }};
    CPortfolioWindowSheet sheet{doc, engine};
    int32_t quote = 0, volume = 0;
    std::vector<int32_t> indexes;

    Sheet()
    {
        SetClock(&clock);
        // The returned slots are kept because showing the columns, the sort keys and the dirty
        // masks all refer to a column by its slot.
        quote = doc.AddColumn(CPortfolioColRec(kPortfolioKindQuote, BCFString()));
        volume = doc.AddColumn(CPortfolioColRec(kPortfolioKindVolume, BCFString()));
        std::vector<CTickerID> tickers;
        for (int32_t i = 0; i < kRows; ++i)
            tickers.push_back(TickerOf(i));
        doc.AddTickers(tickers, &indexes);
        engine.SetDocument(&doc);
        sheet.SetSubscriber(QuotesDBEvents::GetQuotesDBEvents().NewSubscriberID());
        sheet.RebuildSummaryRows();
        sheet.ShowColumn(quote);
        sheet.ShowColumn(volume);
        clock.AdvanceMicroseconds(10);
        sheet.AddRows(indexes);
        clock.AdvanceMicroseconds(10);
        // The first fill of all rows is computed and drained here, before the sort keys are set,
        // so the benchmarks start from a sheet that already has its results.
        engine.RunQueues();
        sheet.DrainCellEngineResponses();
        // A column's sort tag is the code of COLA plus its slot, so each slot has its own tag. The
        // order of the pushes makes the quote column the first key and the volume column the
        // second.
        sheet.sortKeys.push_back(BBrowserSortKey{kBrowserSortDescending, uint32_t(FourCharCode("COLA") + quote)});
        sheet.sortKeys.push_back(BBrowserSortKey{kBrowserSortAscending, uint32_t(FourCharCode("COLA") + volume)});
    }
    // The installed clock is a member of this struct, so it is taken out before it is destroyed.
    ~Sheet() { SetClock(nullptr); }
};

void BM_DrainTick(benchmark::State& state)
{
    Sheet s;
    for (auto _ : state) {
        // Marking the rows and computing their cells is preparation for the tick, so it is kept
        // out of the time; only the drain is measured.
        state.PauseTiming();
        std::vector<int32_t> dirty(s.indexes.begin(), s.indexes.begin() + kResponses);
        // Each round marks the same first 1,000 rows in two columns, as a drained result has to be
        // computed anew before it can be drained again.
        s.engine.MarkRowsDirty(dirty, PortfolioColumnBit(s.quote) | PortfolioColumnBit(s.volume), false);
        s.clock.AdvanceMicroseconds(10);
        s.engine.RunQueues();
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.sheet.DrainCellEngineResponses());
    }
}
BENCHMARK(BM_DrainTick)->Unit(benchmark::kMicrosecond);

// By hand: 1,000 cells copied into a 5,000-row table found by index, then a
// stable sort on two keys.
void BM_DrainTickPlainLoop(benchmark::State& state)
{
    struct Row
    {
        int32_t id;
        double value;
        int32_t count;
    };
    std::vector<Row> rows(kRows);
    for (int32_t i = 0; i < kRows; ++i)
        rows[size_t(i)] = {i + 1, double(i % 97), (i * 7919) % 1000};
    std::vector<Row> incoming(kResponses);
    // New values for ids 1 to 1,000: i = 10 gives id 11 the value 310 % 97 = 19 and the count 10.
    for (int32_t i = 0; i < kResponses; ++i)
        incoming[size_t(i)] = {i + 1, double((i * 31) % 97), i};
    // Indexed by id. Ids start at 1, hence the extra entry; entry 0 stays unused.
    std::vector<int32_t> position(kRows + 1);
    for (auto _ : state) {
        // Rebuilt every round, because the sorts at the end of the round before moved the rows.
        for (int32_t i = 0; i < kRows; ++i)
            position[size_t(rows[size_t(i)].id)] = i;
        for (const Row& r : incoming)
            rows[size_t(position[size_t(r.id)])] = r;
        // The second key is sorted first. The stable sort by value then keeps the count order
        // among equal values: of two rows with value 5 and counts 9 and 2, the one with 2 comes
        // first. Swapping the two sorts would make count the main key.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.count < b.count; });
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.value > b.value; });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_DrainTickPlainLoop)->Unit(benchmark::kMicrosecond);

void BM_QuoteEvents(benchmark::State& state)
{
    // Built before the hub is fetched and any event is posted: its constructor creates the process
    // context and gives the sheet its subscriber id.
    Sheet s;
    QuotesDBEvents& hub = QuotesDBEvents::GetQuotesDBEvents();
    std::vector<CTickerID> tickers;
    for (int32_t i = 0; i < kRows; ++i)
        tickers.push_back(TickerOf(i));
    for (auto _ : state) {
        state.PauseTiming();
        for (const CTickerID& ticker : tickers)
            hub.PostEvent(ticker, kQuotesDBEventLastLineChanged);
        state.ResumeTiming();
        benchmark::DoNotOptimize(s.sheet.ApplyQuoteChanges());
        // The engine's work and the drain that follow an event batch are not timed, but they must
        // run so that the next round does not begin with this round's results still queued.
        state.PauseTiming();
        s.engine.RunQueues();
        s.clock.AdvanceMicroseconds(10);
        s.sheet.DrainCellEngineResponses();
        state.ResumeTiming();
    }
    // Each round posts one event a row, so the reported rate is in events.
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}
BENCHMARK(BM_QuoteEvents)->Unit(benchmark::kMicrosecond);

// By hand: each event's ticker looked up in a hash table of the rows and the
// row's cells cleared.
void BM_QuoteEventsPlainLoop(benchmark::State& state)
{
    std::unordered_map<std::string, int32_t> rowOf;
    std::vector<std::string> events;
    for (int32_t i = 0; i < kRows; ++i) {
        rowOf["T" + std::to_string(i)] = i;
        events.push_back("T" + std::to_string(i));
    }
    std::vector<std::array<double, 3>> cells(kRows, {1, 2, 3});
    for (auto _ : state) {
        // The lookup needs no check for a missing key, since every event's text was also put into
        // the table above.
        for (const std::string& e : events)
            cells[size_t(rowOf.find(e)->second)] = {0, 0, 0};
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}
BENCHMARK(BM_QuoteEventsPlainLoop)->Unit(benchmark::kMicrosecond);

} // namespace
