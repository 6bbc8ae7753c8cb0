// Feeds arbitrary bytes to the chart image reader: it must read the image or throw
// BException, never crash or allocate beyond what the bytes can hold, and a failed
// read leaves the chart as it was. A chart it reads writes out and reads back again.

#include "charts/CChartFile.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "fuzz/ChartRoundTrip.h"
#include "fuzz/FuzzDataFolder.h"
#include "indicators/AllIndicatorKinds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vexil::fuzz::UsePrivateDataFolder();
    vexil::RegisterAllIndicatorKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(data, int32_t(size));
    CChartFile chart;
    try {
        chart.StreamIn(stream, vexil::kChartFileType, nullptr, true);
    } catch (const BException&) {
        if (chart.panes.size() != 0)
            std::abort();
        return 0;
    }
    vexil::fuzz::CheckChartRoundTrip(chart);
    return 0;
}
