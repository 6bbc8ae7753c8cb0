#pragma once
// Builds the pane controller of a line study by the study's type code.

#include <cstdint>
#include <memory>

class CChartInspectorBaseWidgetsController;
class CChartInspectorWindow;

// The controller of the six study kinds over data (a CLineStudy); null for another code.
std::unique_ptr<CChartInspectorBaseWidgetsController> MakeLineStudyControllerFor(CChartInspectorWindow* window,
                                                                                 int32_t typeCode, void* data);
