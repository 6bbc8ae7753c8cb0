/*
 * Holds the specification that an indicator pane edits and passes it to the window when an edit is
 * committed. Derived panes write into spec from their controls and then call Send, which hands
 * over the whole specification, not just the changed value.
 */
#include "inspector/ui/CChartInspectorPlotController.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "ui/BControl.h"

CChartInspectorPlotController::CChartInspectorPlotController(CChartInspectorWindow* window,
                                                             std::shared_ptr<CIndicatorSpec> spec)
    : CChartInspectorBaseWidgetsController(window), spec(std::move(spec))
{
}

CChartInspectorPlotController::~CChartInspectorPlotController() = default;

BCFString CChartInspectorPlotController::GetObjectTypeString()
{
    return MakePlotTypeString(spec->GetName(false));
}

// data has to point to a CIndicatorSpec, as the cast checks nothing. The object behind spec stays
// the same; only its contents change.
void CChartInspectorPlotController::SetData(void* data)
{
    if (data != nullptr)
        *spec = *static_cast<const CIndicatorSpec*>(data);
}

// For an indicator named "Momentum", the text "xx Source:" becomes "Momentum Source:".
BCFString CChartInspectorPlotController::WithIndicatorName(const char* key) const
{
    BCFStringMut text(LocalizedString("Indicators", key));
    return text.Replace(BCFString("xx"), spec->GetName(false));
}

void CChartInspectorPlotController::Send()
{
    window->SendItemChangeEvent(spec.get(), false, false);
}

// line has to be a record inside spec, since Send passes on spec and not the line.
OSStatus CChartInspectorPlotController::PopupStyleAndSend(CIndicatorLineRec& line, ControlRef button,
                                                         bool withAdornment)
{
    if (window->PopupStyleMenu(line, BControl(button), withAdornment, false))
        Send();
    return 0;
}
