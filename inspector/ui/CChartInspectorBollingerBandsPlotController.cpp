#include "inspector/ui/CChartInspectorBollingerBandsPlotController.h"

#include "foundation/CommonStrings.h"
#include "indicators/CBollingerBandsIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "inspector/ui/InspectorPlotRows.h"

using namespace vexil::inspector;

CChartInspectorBollingerBandsPlotController::CChartInspectorBollingerBandsPlotController(
    CChartInspectorWindow* window, void* data)
    : InspectorBoundController(window, std::make_shared<CBollingerBandsIndicatorSpec>())
{
    SetData(data);
    std::vector<PlotRow> rows = {
        PlotBindings::IntField(2010, CalcLong(1), FilterDigits, 5),
        PlotBindings::Color(2020, Line(0)),
        PlotBindings::Style(2030, Line(0)),
        PlotBindings::PriceField(2110, CalcPrice(0), BPrice::kFloat, true, FilterNumberChars, 9),
        PlotBindings::Color(2120, Line(1)),
        PlotBindings::Style(2130, Line(1)),
        // The pane's own items: 1 the bands, 2 with the middle line, 3 %B.
        PlotBindings::Popup(2210, CalcLong(0)),
        ShortPriceFieldPopup(2310, 3),
        PlotBindings::Popup(2410, CalcLong(2)).Menu(BuildMATypeMenu),
    };
    for (PlotRow& row : ShiftRows())
        rows.push_back(std::move(row));
    bindings.Bind(window, *spec, std::move(rows));
}

CChartInspectorBollingerBandsPlotController::~CChartInspectorBollingerBandsPlotController() = default;

BCFString CChartInspectorBollingerBandsPlotController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Bollinger Bands Plot");
}
