/*
 * Sets up the bars pane purely through two tables given to the price pane's constructor: colour
 * controls with their colour pairs, and rows for the pattern menu and the two switches.
 */
#include "inspector/ui/CChartInspectorBarsPlotController.h"

#include "foundation/CommonStrings.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/InspectorBindings.h"

namespace {

using B = InspectorBindings<CIndicatorSpec>;

constexpr int32_t kNoneWord = 110012;   // "None"

// The patterns the bars may mark, item = pattern code + 1 (the separators stand
// for codes that mark nothing).
vexil::MenuModel BuildBarPatternMenu()
{
    // The order of items fixes the codes, separators included. "None" is item 1, code 0; "Lower
    // Close" is item 3, code 2; "Outside Day" is item 7, code 6. Inserting or moving an item would
    // change what a stored code means.
    vexil::MenuModel menu;
    menu.AppendItem(GetCommonString(kNoneWord));
    menu.AppendSeparator();
    for (const char* name : {"Lower Close", "Higher Close", "Same Close"})
        menu.AppendItem(LocalizedString("Charts", name));
    menu.AppendSeparator();
    for (const char* name : {"Outside Day", "Inside Day", "Gap", "Key Reversal Day"})
        menu.AppendItem(LocalizedString("Charts", name));
    return menu;
}

} // namespace

// The popup's final 1 is the distance between item and code. Flag 1 belongs to 2200 and flag 0 to
// 2300, so flags do not follow the order of the ids.
CChartInspectorBarsPlotController::CChartInspectorBarsPlotController(CChartInspectorWindow* window, void* data)
    : CChartInspectorPricePlotController(window, data, "Bars Plot",
                                         {
                                         {2010, ColorPair(0)},
                                         {2110, ColorPair(1)},
                                         {2310, ColorPair(2)},
                                         },
                                         {
                                         B::Popup(2120, CalcLong(2), 1).Menu(BuildBarPatternMenu),
                                         B::Check(2200, DisplayFlag(1)),
                                         B::Check(2300, DisplayFlag(0)),
                                         })
{
}
