/*
 * Sets up the moving-average pane as a table of rows, each joining a control number to an accessor
 * into the specification. The constructor creates a default specification, lets the selected
 * plot's data overwrite it and then binds the table, after which the shared binding code moves the
 * values. The rows cover the average itself, its line, and a shift in bars and in value.
 */
#include "inspector/ui/CChartInspectorMovingAveragePlotController.h"

#include "foundation/CommonStrings.h"
#include "indicators/CMovingAverageIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "inspector/ui/InspectorPlotRows.h"

namespace {

using B = InspectorBindings<CIndicatorSpec>;

// Trailing zeros and a bare decimal point dropped.
constexpr int16_t kPlainDecimals = BPrice::kFloat;

using vexil::inspector::CalcLong;

// Used by both the colour and the style row, so the two edit one record; the specification needs
// at least one line.
CIndicatorLineRec& MALine0(CIndicatorSpec& spec)
{
    return spec.lines.items[0];
}

// The bar shift, value shift and unit rows all go through this record, so the specification needs
// at least one shift.
CIndicatorShiftRec& Shift0(CIndicatorSpec& spec)
{
    return spec.shifts.items[0];
}

vexil::MenuModel BuildShiftUnitMenu()
{
    vexil::MenuModel menu;
    menu.AppendItem(GetChangeUnitText(1));
    menu.AppendItem(GetChangeUnitText(vexil::kChangeUnitPoints));
    return menu;
}

} // namespace

CChartInspectorMovingAveragePlotController::CChartInspectorMovingAveragePlotController(CChartInspectorWindow* window,
                                                                                       void* data)
    : InspectorBoundController(window, std::make_shared<CMovingAverageIndicatorSpec>())
{
    SetData(data);
    // The calculation longs do not follow the pane's order: the digits field edits long 1, the
    // price field menu long 0 and the average type menu long 2. The bar shift uses the signed
    // filter so that a negative shift can be typed.
    bindings.Bind(window, *spec,
                  {
                      B::IntField(2010, CalcLong(1), FilterDigits, 5),
                      B::Color(2020, MALine0),
                      B::Style(2030, MALine0),
                      B::Popup(2110, CalcLong(0)).Menu([] { return BuildPriceFieldMenu(false, true); }),
                      B::Popup(2210, CalcLong(2)).Menu(BuildMATypeMenu),
                      B::IntField(2810, [](CIndicatorSpec& s) -> auto& { return Shift0(s).barShift; },
                                  FilterSignedDigits, 5),
                      B::PriceField(2860, [](CIndicatorSpec& s) -> auto& { return Shift0(s).valueShift; },
                                    kPlainDecimals, true, FilterNumberChars, 30),
                      B::Popup(2870, [](CIndicatorSpec& s) -> auto& { return Shift0(s).valueUnit; })
                          .Menu(BuildShiftUnitMenu),
                  });
}

CChartInspectorMovingAveragePlotController::~CChartInspectorMovingAveragePlotController() = default;

BCFString CChartInspectorMovingAveragePlotController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Moving Average Plot");
}
