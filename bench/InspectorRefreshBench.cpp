// Time of one refresh of the chart inspector by a selection announcement that may not
// change the item ('CVSC' with mayChange false, what a chart sends after each quote
// import) while an RSI plot is selected and the inspector shown: the event goes
// through the application target, the pane's controls are set again and any pending
// painting is done. Counted alongside: menus or controls made anew and controls
// repainted, both expected to be 0 as no value changed. Baseline: a plain loop that
// formats the pane's values and compares them with the shown texts.
#include "bench/OffscreenBench.h"
#include "charts/CChartSpecsRec.h"
#include "foundation/BCFString.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "ui/BCarbonEvent.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

using namespace vexil;

namespace {

constexpr int kRefreshes = 1000;
constexpr uint32_t kIndicatorKind = 10000;

// Counts what happens inside one window: paint events of its controls, and objects
// or combo-box items added to it.
class WindowWatch : public QObject
{
public:
    explicit WindowWatch(QWidget* window) : mWindow(window) { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    int64_t paints = 0;
    int64_t made = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget == nullptr || widget == mWindow || widget->window() != mWindow)
            return false;
        if (event->type() == QEvent::Paint)
            ++paints;
        else if (event->type() == QEvent::ChildAdded)
            ++made;
        return false;
    }

private:
    QWidget* mWindow;
};

struct RefreshBench
{
    bench::OffscreenDataHome home{"inspectorrefresh"};
    QWidget chartWindow;
    QWidget* view = new QWidget(&chartWindow);
    std::shared_ptr<CIndicator> rsi;
    CChartInspectorWindow* inspector = nullptr;
    CChartSpecsRec chart;   // the chart's settings, for its background colour

    RefreshBench()
    {
        RegisterAllIndicatorKinds();
        CChartInspectorWindow::RegisterForms();
        CIndicatorIdentityRec identity;
        identity.typeCode = FourCharCode("RSIn");
        rsi = CreateDefaultIndicator(identity, nullptr, false);
        inspector = CChartInspectorWindow::GetChartInspectorWindow();
        chartWindow.resize(600, 400);
        chartWindow.show();
        Announce(true);
        inspector->ShowWindow();
        // The window's first paints, before anything is counted.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // What the chart view sends for its selected plot.
    void Announce(bool mayChange)
    {
        BCarbonEvent event(kEventClassCRVN, FourCharCode("CVSC"));
        event.SetControlRefParam(kEventParamDirectObject, view);
        event.SetUInt32Param(FourCharCode("SlTy"), kIndicatorKind);
        event.SetUInt32Param(FourCharCode("SlID"), uint32_t(rsi->GetSpec()->id));
        event.SetBoolParam(FourCharCode("SlSI"), false);
        event.SetPtrParam(FourCharCode("SlCb"), &chart);
        event.SetPtrParam(FourCharCode("SlDa"), rsi->GetSpec().get());
        event.SetBoolParam(FourCharCode("SlVC"), mayChange);
        event.SendToApplication();
    }

    static RefreshBench& Get()
    {
        static RefreshBench bench;
        return bench;
    }
};

void BM_InspectorRefresh(benchmark::State& state)
{
    RefreshBench& bench = RefreshBench::Get();
    WindowWatch watch(bench.inspector->GetWindowRef());
    const auto* controller = bench.inspector->GetController();
    for (auto _ : state) {
        for (int i = 0; i < kRefreshes; ++i) {
            bench.Announce(false);
            QApplication::processEvents();
        }
    }
    if (bench.inspector->GetController() != controller || bench.inspector->GetItemKind() != kIndicatorKind)
        state.SkipWithError("the plot is not the inspector's selection");
    state.counters["refreshes"] = benchmark::Counter(double(kRefreshes), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["repaints"] = double(watch.paints);
    state.counters["made"] = double(watch.made);
}
BENCHMARK(BM_InspectorRefresh)->Unit(benchmark::kMillisecond);

// The least a refresh must do: format the plot's numbers and compare each with the
// text shown.
void BM_HandCompare(benchmark::State& state)
{
    RefreshBench& bench = RefreshBench::Get();
    const CIndicatorSpec& spec = *bench.rsi->GetSpec();
    std::vector<QString> shown;
    for (int32_t i = 0; i < spec.calcParams.longs.GetCount(); ++i)
        shown.push_back(QString::number(spec.calcParams.longs.items[i]));
    for (auto _ : state) {
        int64_t differing = 0;
        for (int i = 0; i < kRefreshes; ++i)
            for (int32_t j = 0; j < spec.calcParams.longs.GetCount(); ++j)
                differing += QString::number(spec.calcParams.longs.items[j]) != shown[size_t(j)] ? 1 : 0;
        benchmark::DoNotOptimize(differing);
    }
    state.counters["refreshes"] = benchmark::Counter(double(kRefreshes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HandCompare)->Unit(benchmark::kMillisecond);

} // namespace
