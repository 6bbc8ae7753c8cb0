// Reading and replaying a chart's undo history of mixed actions (chart body, pane
// headings, value axes, pane sizes, line studies and text items, added and edited)
// on a chart of five panes: per iteration the history is read, every action undone,
// then every action redone. Time per action should not grow with the history (no
// action re-reads the whole chart): the 250- and 1,000-action runs show it. The
// baseline copies the history's bytes with memcpy.

#include "bench/ScratchDataHome.h"
#include "charts/CChartActionBase.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/ChartActionKinds.h"
#include "charts/ChartModelActionHost.h"
#include "charts/LineStudyFactory.h"
#include "charts/LineStudyKinds.h"
#include "foundation/BVectorStream.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/IndicatorFactory.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kPanes = 5;

// Registers the indicator and action kinds before a History is built. The benchmarks hold it as a
// static, so repeated calls of one function register once and share one data home.
struct BenchEnvironment : vexil::bench::ScratchDataHome
{
    BenchEnvironment() : ScratchDataHome("chartundobench")
    {
        vexil::RegisterAllIndicatorKinds();
        vexil::RegisterChartActions();
    }
};

std::shared_ptr<CIndicator> Plot(int32_t code)
{
    CIndicatorIdentityRec identity;
    identity.typeCode = code;
    return std::make_shared<CIndicator>(CreateIndicatorSpec(identity, nullptr, nullptr), false, nullptr, nullptr,
                                        false, false);
}

// A chart of five panes with a plot each, and its history of count actions.
struct History
{
    ChartModelActionHost host;
    BVectorStream saved;

    // The steps below index panes 0 to 4 and the first axis of each, so every inserted plot has to
    // end up in a pane of its own.
    explicit History(int32_t count)
    {
        for (int32_t p = 0; p < kPanes; ++p)
            host.chart.InsertIndicator(Plot(p == 0 ? FourCharCode("Bars") : FourCharCode("RSIn")), -1, -1, -1);
        CChartFile& chart = host.chart;
        // Id of the line added last. Case 4 always comes one step after case 3, so the id is set
        // before it is looked up.
        int32_t study = -1;
        for (int32_t i = 0; i < count; ++i) {
            // 5 and 7 share no factor, so 35 steps in a row pair every action kind with every
            // pane: step 9 edits an axis of pane 4, step 16 one of pane 1.
            const int32_t pane = i % kPanes;
            const BCFString text = BCFString::FromInteger(i);
            BAction* action = nullptr;
            switch (i % 7) {
            case 0: {
                // The edit is made on a copy; the chart itself changes only through the action.
                // The other edits work the same way.
                CChartSpecsRec body = chart.specs;
                body.text = text;
                action = new CChartBodyAction(&host, body);
                break;
            }
            case 1: {
                CChartPaneHeadRec heading = chart.panes.items[size_t(pane)]->heading;
                heading.customText = text;
                action = new CChartPaneHeadAction(&host, heading, pane);
                break;
            }
            case 2: {
                const auto& axis = chart.panes.items[size_t(pane)]->axes.items[0];
                CChartYAxisRecSpecs specs = axis->specs;
                // Decimals run from 0 to 4 and grid styles from 1 to 3: step 2 gives 2 and 3, step
                // 9 gives 4 and 1.
                specs.decimals = int16_t(i % 5);
                specs.gridStyle = int16_t(1 + i % 3);
                action = new CChartYAxisAction(&host, specs, axis->id);
                break;
            }
            case 3: {
                auto line = CreateLineStudy(vexil::kHorizontalLine, nullptr, nullptr, nullptr, false);
                line->prices.items.assign(1, BPrice::FromDouble(10 + i));
                study = line->id;
                action = new CChartAddLineStudyAction(&host, *line, pane, 0, CChartAddLineStudyAction::kAdd);
                break;
            }
            case 4: {
                // The line of the step before must already be in the chart under its id, so
                // actions have to take effect as they are added, not only on replay.
                CLineStudy moved = *chart.FindLineStudy(study);
                moved.prices.items[0] = BPrice::FromDouble(20 + i);
                action = new CChartLineStudyEditAction(&host, moved, study, CChartLineStudyEditAction::kMove, false);
                break;
            }
            case 5: {
                CChartTextItem item(nullptr);
                item.text = text;
                action = new CChartAddTextItemAction(&host, item, pane, 0, CChartAddTextItemAction::kAdd);
                break;
            }
            default: {
                BVector<CChartPaneSizeRec> before(1);
                chart.GetPaneSizes(before);
                BVector<CChartPaneSizeRec> after = before;
                // Only one pane grows; the other heights stay as just read from the chart.
                after.items[size_t(pane)].height += 0.01f;
                action = new CChartPaneResizeAction(&host, before, after);
                break;
            }
            }
            chart.AddAction(action, false, false);
        }
        // The qualified call writes just the undo part of the chart, the bytes that
        // StreamInUndoHistory reads back.
        chart.BActionUndoer::StreamOut(saved);
    }
};

void ChartUndoReplay(benchmark::State& state)
{
    static BenchEnvironment environment;
    History history(int32_t(state.range(0)));
    CChartFile& chart = history.host.chart;
    for (auto _ : state) {
        // Undoing everything and then redoing it brings the chart back to its final state, which
        // the history read by the next iteration has to match.
        history.saved.Rewind();
        history.host.StreamInUndoHistory(history.saved);
        while (chart.CanUndoNow())
            chart.Undo(false);
        while (chart.CanRedoNow())
            chart.Redo(false, false);
    }
    // Reading must replace the actions already held: if it appended them, the count would grow
    // with each iteration and fail here too.
    if (chart.GetActions().size() != state.range(0))
        state.SkipWithError("the history lost actions");
    // Each action counts twice, once undone and once redone: 250 actions make 500 items per
    // iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
    state.counters["bytes"] = double(history.saved.GetLength());
}
BENCHMARK(ChartUndoReplay)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

void ChartUndoHistoryMemcpy(benchmark::State& state)
{
    static BenchEnvironment environment;
    History history(int32_t(state.range(0)));
    const BVector<char>& bytes = history.saved.GetData();
    // Allocated before the loop, so only the copying is timed.
    std::vector<char> copy(bytes.items.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.items.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    // The same item count as the replay, so that the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(ChartUndoHistoryMemcpy)->Arg(1000);

} // namespace
