// Feeds arbitrary bytes to the chart's undo history reader over a fixed chart of
// three panes: it must read a history or leave it empty, never crash or allocate
// beyond what the bytes can hold; every action it read is then undone and redone
// (failures drop actions, nothing else), and the chart stays in one piece.

#include "charts/CChartActionBase.h"
#include "charts/ChartModelActionHost.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "fuzz/FuzzDataFolder.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/IndicatorFactory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::shared_ptr<CIndicator> Plot(const char (&code)[5])
{
    CIndicatorIdentityRec identity;
    identity.typeCode = FourCharCode(code);
    return std::make_shared<CIndicator>(CreateIndicatorSpec(identity, nullptr, nullptr), false, nullptr, nullptr,
                                        false, false);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexil::fuzz::UsePrivateDataFolder();
    vexil::RegisterAllIndicatorKinds();
    vexil::RegisterChartActions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ChartModelActionHost host;
    host.chart.InsertIndicator(Plot("Bars"), -1, -1, -1);
    host.chart.InsertIndicator(Plot("RSIn"), -1, -1, -1);
    host.chart.InsertIndicator(Plot("RSIn"), 1, -1, -1);
    host.chart.InsertIndicator(Plot("Volu"), -1, -1, -1);
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    host.StreamInUndoHistory(stream);
    CChartFile& chart = host.chart;
    if (chart.GetCurrentIndex() < -1 || chart.GetCurrentIndex() >= int32_t(chart.GetActions().items.size()))
        std::abort();
    try {
        while (chart.CanUndoNow())
            chart.Undo(false);
        while (chart.CanRedoNow())
            chart.Redo(false, false);
    } catch (const BException&) {
        // A chart model failure outside an action's own checks; the chart stays whole.
    }
    for (const auto& pane : chart.panes.items)
        if (pane == nullptr)
            std::abort();
    return 0;
}
