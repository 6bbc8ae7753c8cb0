/*
 * Sets up the candlestick pane by handing the price pane's constructor its colour controls and its
 * rows for the single-colour switch and the pattern menu.
 */
#include "inspector/ui/CChartInspectorCandlesticksPlotController.h"

#include "indicators/CandlestickPatterns.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/InspectorBindings.h"

namespace {

using B = InspectorBindings<CIndicatorSpec>;

} // namespace

// Colour pairs 3 to 6, display flag 3 and calculation long 3 are used here, while the bars pane's
// rows use pairs 0 to 2, flags 0 and 1 and long 2, so neither set of rows overlaps the other.
CChartInspectorCandlesticksPlotController::CChartInspectorCandlesticksPlotController(CChartInspectorWindow* window,
                                                                                     void* data)
    : CChartInspectorPricePlotController(window, data, "Candles Plot",
                                         {
                                         {2010, ColorPair(3)},
                                         {2110, ColorPair(4)},
                                         {2210, ColorPair(5)},
                                         {2310, ColorPair(6)},
                                         },
                                         {
                                         B::Check(2200, DisplayFlag(3)),
                                         B::Popup(2320, CalcLong(3), 1).Menu(BuildCandlePatternMenu),
                                         })
{
}
