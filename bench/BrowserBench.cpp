// The list control under a window that shows a vector of 50,000 records and is
// refreshed every 0.2 seconds during imports: keep the selection, reload the
// vector, sort it by three keys, refresh the list and restore the selection.
// Also the first fill of an empty list. Runs on the offscreen platform.

#include "foundation/BBrowserSortKeys.h"
#include "foundation/MacTypes.h"
#include "ui/BrowserView.h"
#include "ui/TVectorBrowser.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int32_t kRecords = 50000;
constexpr uint32_t kColKey = FourCharCode("COLA");
constexpr uint32_t kColPrice = FourCharCode("COLB");
constexpr uint32_t kColVolume = FourCharCode("COLC");

struct BenchRow
{
    int32_t key = 0;
    int32_t group = 0;
    double price = 0;
    int32_t volume = 0;
    bool operator==(const BenchRow& other) const { return key == other.key; }
    bool operator<(const BenchRow& other) const { return key < other.key; }
};

bool ColumnLess(const BenchRow& a, const BenchRow& b, uint32_t column)
{
    switch (column)
    {
    case kColPrice:
        return a.price < b.price;
    case kColVolume:
        return a.volume < b.volume;
    default:
        return a.group < b.group;
    }
}

QApplication& Application()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "BrowserBench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// The records an import would reload: few groups and volumes, so the later keys
// break many ties.
BVector<BenchRow> MakeRecords()
{
    std::mt19937 random(20260101);
    BVector<BenchRow> rows(1, kRecords);
    for (int32_t k = 0; k < kRecords; ++k)
        rows.push_back({k, int32_t(random() % 40), double(random() % 100000) / 100.0, int32_t(random() % 1000)});
    return rows;
}

// A window with a three-column list over a vector.
struct BenchList
{
    BenchList()
    {
        view = new vexil::BrowserView(&window);
        view->setGeometry(0, 0, 600, 400);
        list.Attach(view);
        for (uint32_t id : {kColKey, kColPrice, kColVolume})
        {
            DataBrowserListViewColumnDesc desc;
            desc.propertyDesc.propertyID = id;
            list.AddColumn(desc, 99);
        }
        list.SetUpUnfiltered(kTextUnlimitedLength, true, kClickActivationHandle);
        list.SetShownVector(&shown);
    }

    // First, so the application exists before the widgets.
    QApplication& application = Application();
    QWidget window;
    vexil::BrowserView* view = nullptr;
    TVectorBrowser<BenchRow> list;
    BVector<BenchRow> shown{1};
};

void BM_BrowserFill(benchmark::State& state)
{
    BenchList bench;
    const BVector<BenchRow> records = MakeRecords();
    for (auto _ : state)
    {
        bench.shown = records;
        bench.list.Refresh();
        state.PauseTiming();
        bench.shown.clear();
        bench.list.Refresh();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BrowserFill)->Unit(benchmark::kMillisecond);

// Argument: the number of selected records kept across the reload.
void BM_BrowserReloadSortRestore(benchmark::State& state)
{
    BenchList bench;
    const BVector<BenchRow> records = MakeRecords();
    BBrowserSortKeys keys(3);
    keys.SetPrimaryKey({vexil::kBrowserSortAscending, kColVolume});
    keys.SetPrimaryKey({vexil::kBrowserSortDescending, kColPrice});
    keys.SetPrimaryKey({vexil::kBrowserSortAscending, kColKey});
    bench.shown = records;
    bench.list.Refresh();
    const int32_t selected = int32_t(state.range(0));
    std::vector<DataBrowserItemID> ids;
    for (int32_t i = 0; i < selected; ++i)
        ids.push_back(DataBrowserItemID(1 + int64_t(i) * kRecords / selected));
    bench.list.SetSelectedItems(int32_t(ids.size()), ids.data(), false);

    for (auto _ : state)
    {
        TBrowserState<BenchRow> saved = bench.list.GetSelectionState();
        bench.shown = records;
        vexil::SortByKeys(bench.shown, keys, ColumnLess);
        bench.list.SetStoredSortOrder(vexil::kBrowserSortAscending);
        bench.list.Refresh();
        bench.list.SetSelectionState(saved);
    }
    if (bench.list.GetSelectedCount() != selected)
        state.SkipWithError("the selection was not restored");
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BrowserReloadSortRestore)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
