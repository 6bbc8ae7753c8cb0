#include "inspector/ui/CChartInspectorMACDPlotController.h"

#include "indicators/CMACDIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "inspector/ui/InspectorPlotRows.h"

using namespace vexil::inspector;

namespace {

constexpr size_t kMACDDisplayType = 2;

// The display type, and the signal line's drop lines with it: the oscillator draws
// the signal line as drop lines, so switching to it turns them on and switching away
// turns them off. A commit that keeps the display type never touches them, so a user
// who turned them off by the style menu keeps them off.
PlotRow DisplayTypeRow()
{
    return PlotBindings::MappedPopup(
        2510, [](const CIndicatorSpec& spec) { return spec.calcParams.longs.items[kMACDDisplayType]; },
        [](CIndicatorSpec& spec, int32_t type) {
            int32_t& stored = spec.calcParams.longs.items[kMACDDisplayType];
            if (type != stored)
                spec.lines.items[1].dropLinesShown = type == vexil::kDisplayOscillator ? 1 : 0;
            stored = type;
        });
}

} // namespace

CChartInspectorMACDPlotController::CChartInspectorMACDPlotController(CChartInspectorWindow* window, void* data)
    : InspectorBoundController(window, std::make_shared<CMACDIndicatorSpec>())
{
    SetData(data);
    bindings.Bind(window, *spec,
                  {
                      PlotBindings::IntField(2010, CalcLong(0), FilterDigits, 5),
                      PlotBindings::IntField(2110, CalcLong(1), FilterDigits, 5),
                      PlotBindings::Color(2020, Line(0)),
                      PlotBindings::Style(2030, Line(0)),
                      PlotBindings::IntField(2210, CalcLong(3), FilterDigits, 5),
                      PlotBindings::Color(2220, Line(1)),
                      PlotBindings::Style(2230, Line(1)),
                      ShortPriceFieldPopup(2310, 5),
                      PlotBindings::Popup(2410, CalcLong(4)).Menu(BuildMATypeMenu),
                      // Last, so that the rule sees the type the copy held before.
                      DisplayTypeRow(),
                  });
}

CChartInspectorMACDPlotController::~CChartInspectorMACDPlotController() = default;
