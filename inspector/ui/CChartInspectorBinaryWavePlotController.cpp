/*
 * Binds the first line's label, colour and style for the binary wave pane and brings incoming
 * specifications to that kind's layout before they are used.
 */
#include "inspector/ui/CChartInspectorBinaryWavePlotController.h"

#include "indicators/CBinaryWaveIndicatorSpec.h"

namespace {

using B = InspectorBindings<CIndicatorSpec>;

CIndicatorLineRec& Line0(CIndicatorSpec& spec)
{
    return spec.lines.items[0];
}

} // namespace

CChartInspectorBinaryWavePlotController::CChartInspectorBinaryWavePlotController(CChartInspectorWindow* window,
                                                                                 void* data)
    : CChartInspectorFormulaPlotController(window, std::make_shared<CBinaryWaveIndicatorSpec>(), IsNamed,
                                           {B::Label(2510), B::Color(2610, Line0), B::Style(2710, Line0)})
{
    // Called here, in the derived constructor, because a virtual call from the base constructor
    // would not reach this override.
    SetData(data);
}

CChartInspectorBinaryWavePlotController::~CChartInspectorBinaryWavePlotController() = default;

// The converted copy is assigned into the object spec already points to, so the pointer itself
// stays the same. Null changes nothing.
void CChartInspectorBinaryWavePlotController::SetData(void* data)
{
    // A specification read from an older chart may hold fewer entries than the pane shows.
    if (data != nullptr)
        *spec = static_cast<const CIndicatorSpec&>(CBinaryWaveIndicatorSpec(*static_cast<const CIndicatorSpec*>(data)));
}
