#pragma once
// The panes of the line studies, the price plots and the two formula plots, added to
// the inspector's interface file by CChartInspectorWindow::RegisterForms.

namespace vexil {
struct NibFile;

void AddPlotAndStudyPanes(NibFile& file);
} // namespace vexil
