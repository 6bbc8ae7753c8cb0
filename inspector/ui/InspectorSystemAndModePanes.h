#pragma once
// The panes of the trading-system and equity-line plots (a tab bar over one form per
// tab) and of the plots whose controls change with a mode (performance, price
// overlay, standard deviation, stochastics, zig zag): their forms in the interface
// file "Chart Inspector" and their controllers for the inspector's factory.

#include "ui/BNibRegistry.h"

#include <memory>

class CChartInspectorBaseWidgetsController;
class CChartInspectorWindow;
class CIndicatorSpec;

namespace vexil {

struct InspectorControllerRow;

// Adds the forms of these panes and of their tabs to the interface file.
void AddSystemAndModePanes(NibFile& file);
// The controller of the row's class for the selected plot; null for another class.
std::unique_ptr<CChartInspectorBaseWidgetsController> MakeSystemOrModePlotController(
    CChartInspectorWindow* window, const InspectorControllerRow& row, const CIndicatorSpec& spec, void* data);

} // namespace vexil
