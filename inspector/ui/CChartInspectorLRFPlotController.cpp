/*
 * Binds the pane of an indicator with an optional average. One stored display type steers the
 * average's controls in two ways: it decides whether they show and, for those with a ReadIf
 * condition, whether they are read back. Both conditions look at the specification, so it matters
 * at which point in the reads the stored type changes.
 */
#include "inspector/ui/CChartInspectorLRFPlotController.h"

#include "indicators/CLRFIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "inspector/ui/InspectorPlotRows.h"

namespace {

constexpr size_t kDisplayType = 2;

// The average's controls show for every display type but the plain indicator.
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
    std::vector<vexil::inspector::PlotRow> rows = {
        vexil::inspector::PlotBindings::IntField(2010, vexil::inspector::CalcLong(0), FilterDigits, 5),
        vexil::inspector::PlotBindings::IntField(2210, vexil::inspector::CalcLong(1), FilterDigits, 5),
        vexil::inspector::PlotBindings::Color(2020, vexil::inspector::Line(0)),
        vexil::inspector::PlotBindings::Style(2030, vexil::inspector::Line(0)),
        vexil::inspector::ShortPriceFieldPopup(2110, 5),
    };
    for (vexil::inspector::PlotRow& row : vexil::inspector::ShiftRows())
        rows.push_back(std::move(row));
    rows.push_back(vexil::inspector::PlotBindings::Label(2760).ShownIf(WithAverage));
    rows.push_back(vexil::inspector::PlotBindings::IntField(2761, vexil::inspector::CalcLong(3), FilterDigits, 5)
                       .ReadIf(AverageWasShown)
                       .ShownIf(WithAverage));
    rows.push_back(vexil::inspector::PlotBindings::Color(2762, vexil::inspector::Line(1))
                       .ReadIf(AverageWasShown)
                       .ShownIf(WithAverage));
    rows.push_back(vexil::inspector::PlotBindings::Style(2763, vexil::inspector::Line(1)).ShownIf(WithAverage));
    rows.push_back(vexil::inspector::PlotBindings::Popup(2770, vexil::inspector::CalcLong(4))
                       .Menu(BuildMATypeMenu)
                       .ReadIf(AverageWasShown)
                       .ShownIf(WithAverage));
    // Bound last so that the average's ReadIf conditions still see the old type while the controls
    // are read. With 1 stored and 2 chosen, those rows are skipped on this pass, and only then
    // does the stored type become 2; placed earlier, this row would let hidden values through.
    rows.push_back(vexil::inspector::PlotBindings::Popup(2751, vexil::inspector::CalcLong(kDisplayType))
                       .Menu(BuildDisplayTypeMenu));
    bindings.Bind(window, *spec, std::move(rows));
}

CChartInspectorLRFPlotController::~CChartInspectorLRFPlotController() = default;
