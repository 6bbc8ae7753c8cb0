#pragma once
// The panes of the MACD, linear regression forecast, Bollinger bands, data line,
// parabolic SAR, directional movement and market facilitation index plots: their
// forms in the inspector's interface file and their controllers by table row.

#include <memory>

class CChartInspectorBaseWidgetsController;
class CChartInspectorWindow;
namespace vexil {
struct InspectorControllerRow;
struct NibFile;
} // namespace vexil

void AddLinePlotPaneForms(vexil::NibFile& file);
// The controller the row names, over the plot's data; null for a row of another pane.
std::unique_ptr<CChartInspectorBaseWidgetsController> MakeLinePlotController(CChartInspectorWindow* window,
                                                                             const vexil::InspectorControllerRow& row,
                                                                             void* data);
