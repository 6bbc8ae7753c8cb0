#pragma once
// The chart model's steps of start-up and quit: the named chart item settings are read
// from "Chart Settings" and written back, and become the source of the indicator
// engine's default settings; the default chart templates are read from the preferences.

namespace vexil {

// Fills the named hooks of the chart model (main thread, once per process context).
void RegisterChartHooks();

} // namespace vexil
