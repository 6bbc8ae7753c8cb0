#pragma once
// The check every chart-reading fuzzer makes of a chart it read: the chart writes
// out as an image that reads back with the same panes.

#include "charts/CChartFile.h"
#include "foundation/BVectorStream.h"

#include <cstdlib>

namespace vexil::fuzz {

inline void CheckChartRoundTrip(const CChartFile& chart)
{
    BVectorStream out;
    chart.StreamOut(out, vexil::kChartFileType, false);
    out.Rewind();
    CChartFile again;
    again.StreamIn(out, vexil::kChartFileType, nullptr, true);
    if (again.panes.size() != chart.panes.size())
        std::abort();
}

} // namespace vexil::fuzz
