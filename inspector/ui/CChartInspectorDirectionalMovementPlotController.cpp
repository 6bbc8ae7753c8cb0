#include "inspector/ui/CChartInspectorDirectionalMovementPlotController.h"

#include "indicators/CDirectionalMovementIndicatorSpec.h"
#include "inspector/ui/InspectorPlotRows.h"

using namespace vexil::inspector;

namespace {

constexpr size_t kLineMask = 3;

// The check box of one line's bit. The mask is rebuilt from the boxes alone: the
// first box starts it afresh and the others add their bits, so bits without a box
// are dropped.
PlotRow LineShownCheck(int32_t id, int32_t bit, bool first)
{
    PlotRow row;
    row.id = id;
    row.kind = InspectorControlKind::kCheck;
    row.get = [bit](const CIndicatorSpec& spec) { return (spec.calcParams.longs.items[kLineMask] & bit) != 0 ? 1 : 0; };
    row.set = [bit, first](CIndicatorSpec& spec, int32_t value) {
        int32_t& mask = spec.calcParams.longs.items[kLineMask];
        if (first)
            mask = 0;
        if (value == 1)
            mask |= bit;
    };
    return row;
}

} // namespace

CChartInspectorDirectionalMovementPlotController::CChartInspectorDirectionalMovementPlotController(
    CChartInspectorWindow* window, void* data)
    : InspectorBoundController(window, std::make_shared<CDirectionalMovementIndicatorSpec>())
{
    SetData(data);
    bindings.Bind(window, *spec,
                  {
                      PlotBindings::IntField(2010, CalcLong(0), FilterDigits, 5),
                      PlotBindings::IntField(2410, CalcLong(1), FilterDigits, 5),
                      PlotBindings::IntField(2510, CalcLong(2), FilterDigits, 5),
                      PlotBindings::Color(2020, Line(0)),
                      PlotBindings::Style(2030, Line(0)),
                      PlotBindings::Color(2120, Line(1)),
                      PlotBindings::Style(2130, Line(1)),
                      PlotBindings::Color(2220, Line(2)),
                      PlotBindings::Style(2230, Line(2)),
                      PlotBindings::Color(2420, Line(3)),
                      PlotBindings::Style(2430, Line(3)),
                      PlotBindings::Color(2520, Line(4)),
                      PlotBindings::Style(2530, Line(4)),
                      LineShownCheck(2000, 1, true),
                      LineShownCheck(2100, 2, false),
                      LineShownCheck(2200, 4, false),
                      LineShownCheck(2400, 8, false),
                      LineShownCheck(2500, 16, false),
                  });
}

CChartInspectorDirectionalMovementPlotController::~CChartInspectorDirectionalMovementPlotController() = default;
