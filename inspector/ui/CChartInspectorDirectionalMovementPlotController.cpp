/*
 * Ties the controls for three periods, five line colours and styles and five check boxes to one
 * indicator specification. The check boxes share a single integer, calculation long 3, in which
 * each line owns one bit. Reading a box back touches only that integer, and the five setters work
 * as a sequence: the first clears it and the later ones add to it, so the order of the rows
 * matters.
 */
#include "inspector/ui/CChartInspectorDirectionalMovementPlotController.h"

#include "indicators/CDirectionalMovementIndicatorSpec.h"
#include "inspector/ui/InspectorPlotRows.h"

namespace {

constexpr size_t kLineMask = 3;

// The check box of one line's bit. The mask is rebuilt from the boxes alone: the
// first box starts it afresh and the others add their bits, so bits without a box
// are dropped.
vexil::inspector::PlotRow LineShownCheck(int32_t id, int32_t bit, bool first)
{
    vexil::inspector::PlotRow row;
    row.id = id;
    row.kind = InspectorControlKind::kCheck;
    // Any set bit is brought down to 1, the value a ticked box has; bit 8 of mask 12 gives 8, and
    // so 1.
    row.get = [bit](const CIndicatorSpec& spec) { return (spec.calcParams.longs.items[kLineMask] & bit) != 0 ? 1 : 0; };
    row.set = [bit, first](CIndicatorSpec& spec, int32_t value) {
        int32_t& mask = spec.calcParams.longs.items[kLineMask];
        // A box with first set that was read after the others would wipe the bits they had added,
        // so its row must stay ahead of theirs.
        if (first)
            mask = 0;
        // With only the boxes for 1 and 4 ticked, the mask runs 1, 1, 5, 5, 5 over the five reads.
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
                      vexil::inspector::PlotBindings::IntField(2010, vexil::inspector::CalcLong(0), FilterDigits, 5),
                      vexil::inspector::PlotBindings::IntField(2410, vexil::inspector::CalcLong(1), FilterDigits, 5),
                      vexil::inspector::PlotBindings::IntField(2510, vexil::inspector::CalcLong(2), FilterDigits, 5),
                      vexil::inspector::PlotBindings::Color(2020, vexil::inspector::Line(0)),
                      vexil::inspector::PlotBindings::Style(2030, vexil::inspector::Line(0)),
                      vexil::inspector::PlotBindings::Color(2120, vexil::inspector::Line(1)),
                      vexil::inspector::PlotBindings::Style(2130, vexil::inspector::Line(1)),
                      vexil::inspector::PlotBindings::Color(2220, vexil::inspector::Line(2)),
                      vexil::inspector::PlotBindings::Style(2230, vexil::inspector::Line(2)),
                      vexil::inspector::PlotBindings::Color(2420, vexil::inspector::Line(3)),
                      vexil::inspector::PlotBindings::Style(2430, vexil::inspector::Line(3)),
                      vexil::inspector::PlotBindings::Color(2520, vexil::inspector::Line(4)),
                      vexil::inspector::PlotBindings::Style(2530, vexil::inspector::Line(4)),
                      LineShownCheck(2000, 1, true),
                      LineShownCheck(2100, 2, false),
                      LineShownCheck(2200, 4, false),
                      LineShownCheck(2400, 8, false),
                      LineShownCheck(2500, 16, false),
                  });
}

CChartInspectorDirectionalMovementPlotController::~CChartInspectorDirectionalMovementPlotController() = default;
