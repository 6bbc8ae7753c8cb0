#include "inspector/ui/CChartInspectorLRFPlotController.h"

#include "indicators/CLRFIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "inspector/ui/InspectorPlotRows.h"

using namespace vexil::inspector;

namespace {

constexpr size_t kDisplayType = 2;

bool WithAverage(const CIndicatorSpec& spec)
{
    return spec.calcParams.longs.items[kDisplayType] != vexil::kDisplayIndicator;
}

// Asked before the display type is read: hidden controls still hold what they showed
// last, which is not the user's choice, so the group is read only when it was shown.
bool AverageWasShown(const CIndicatorSpec& spec)
{
    return spec.calcParams.longs.items[kDisplayType] >= 2;
}

} // namespace

CChartInspectorLRFPlotController::CChartInspectorLRFPlotController(CChartInspectorWindow* window, void* data)
    : InspectorBoundController(window, std::make_shared<CLRFIndicatorSpec>())
{
    SetData(data);
    std::vector<PlotRow> rows = {
        PlotBindings::IntField(2010, CalcLong(0), FilterDigits, 5),
        PlotBindings::IntField(2210, CalcLong(1), FilterDigits, 5),
        PlotBindings::Color(2020, Line(0)),
        PlotBindings::Style(2030, Line(0)),
        ShortPriceFieldPopup(2110, 5),
    };
    for (PlotRow& row : ShiftRows())
        rows.push_back(std::move(row));
    rows.push_back(PlotBindings::Label(2760).ShownIf(WithAverage));
    rows.push_back(
        PlotBindings::IntField(2761, CalcLong(3), FilterDigits, 5).ReadIf(AverageWasShown).ShownIf(WithAverage));
    rows.push_back(PlotBindings::Color(2762, Line(1)).ReadIf(AverageWasShown).ShownIf(WithAverage));
    rows.push_back(PlotBindings::Style(2763, Line(1)).ShownIf(WithAverage));
    rows.push_back(
        PlotBindings::Popup(2770, CalcLong(4)).Menu(BuildMATypeMenu).ReadIf(AverageWasShown).ShownIf(WithAverage));
    rows.push_back(PlotBindings::Popup(2751, CalcLong(kDisplayType)).Menu(BuildDisplayTypeMenu));
    bindings.Bind(window, *spec, std::move(rows));
}

CChartInspectorLRFPlotController::~CChartInspectorLRFPlotController() = default;
