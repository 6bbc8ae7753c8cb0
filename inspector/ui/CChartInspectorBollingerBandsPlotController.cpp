/*
 * Describes the Bollinger pane as a list of rows, each tying a control id to a place in the
 * specification, and leaves showing and editing to the bound controller. The constructor loads the
 * data, gathers the pane's own rows and the shift rows, and binds them all in one call.
 */
#include "inspector/ui/CChartInspectorBollingerBandsPlotController.h"

#include "foundation/CommonStrings.h"
#include "indicators/CBollingerBandsIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "inspector/ui/InspectorPlotRows.h"

CChartInspectorBollingerBandsPlotController::CChartInspectorBollingerBandsPlotController(
    CChartInspectorWindow* window, void* data)
    : InspectorBoundController(window, std::make_shared<CBollingerBandsIndicatorSpec>())
{
    SetData(data);
    std::vector<vexil::inspector::PlotRow> rows = {
        vexil::inspector::PlotBindings::IntField(2010, vexil::inspector::CalcLong(1), FilterDigits, 5),
        vexil::inspector::PlotBindings::Color(2020, vexil::inspector::Line(0)),
        vexil::inspector::PlotBindings::Style(2030, vexil::inspector::Line(0)),
        vexil::inspector::PlotBindings::PriceField(2110, vexil::inspector::CalcPrice(0), BPrice::kFloat, true,
                                                   FilterNumberChars, 9),
        vexil::inspector::PlotBindings::Color(2120, vexil::inspector::Line(1)),
        vexil::inspector::PlotBindings::Style(2130, vexil::inspector::Line(1)),
        // The pane's own items: 1 the bands, 2 with the middle line, 3 %B.
        vexil::inspector::PlotBindings::Popup(2210, vexil::inspector::CalcLong(0)),
        vexil::inspector::ShortPriceFieldPopup(2310, 3),
        vexil::inspector::PlotBindings::Popup(2410, vexil::inspector::CalcLong(2)).Menu(BuildMATypeMenu),
    };
    for (vexil::inspector::PlotRow& row : vexil::inspector::ShiftRows())
        rows.push_back(std::move(row));
    // Binding comes last because it takes the complete list; rows is moved from and must not be
    // used afterwards.
    bindings.Bind(window, *spec, std::move(rows));
}

CChartInspectorBollingerBandsPlotController::~CChartInspectorBollingerBandsPlotController() = default;

BCFString CChartInspectorBollingerBandsPlotController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Bollinger Bands Plot");
}
