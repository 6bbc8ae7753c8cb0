#pragma once
// One old chart record as a chart document: ticker, chart-wide colours and text,
// date axis, and pane by pane the value axes with their indicators, line studies
// and text items. No window system; ids come from the chart model's counters.

#include "upgrade/FBClassicChartFile.h"

class CChartFile;

namespace vexil {

// Fills chart, freshly constructed (default settings, no panes). At most the
// record's eleven panes are built whatever its pane count says; a plot, trend
// line or text whose pane number names no built pane is left out. A pane keeps
// only the axis with indicators when one alone has them. Exceptions of the
// conversions pass to the caller, who discards the partly filled chart.
void ConvertClassicChart(const FB::ChartFile& old, CChartFile& chart);

} // namespace vexil
