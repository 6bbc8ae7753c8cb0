#include "inspector/ui/CChartInspectorMACDPlotController.h"

#include "indicators/CMACDIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "inspector/ui/InspectorPlotRows.h"

namespace {

constexpr size_t kMACDDisplayType = 2;

// The display type, and the signal line's drop lines with it: the oscillator draws
// the signal line as drop lines, so switching to it turns them on and switching away
// turns them off. A commit that keeps the display type never touches them, so a user
// who turned them off by the style menu keeps them off.
vexil::inspector::PlotRow DisplayTypeRow()
{
    return vexil::inspector::PlotBindings::MappedPopup(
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
                      vexil::inspector::PlotBindings::IntField(2010, vexil::inspector::CalcLong(0), FilterDigits, 5),
                      vexil::inspector::PlotBindings::IntField(2110, vexil::inspector::CalcLong(1), FilterDigits, 5),
                      vexil::inspector::PlotBindings::Color(2020, vexil::inspector::Line(0)),
                      vexil::inspector::PlotBindings::Style(2030, vexil::inspector::Line(0)),
                      vexil::inspector::PlotBindings::IntField(2210, vexil::inspector::CalcLong(3), FilterDigits, 5),
                      vexil::inspector::PlotBindings::Color(2220, vexil::inspector::Line(1)),
                      vexil::inspector::PlotBindings::Style(2230, vexil::inspector::Line(1)),
                      vexil::inspector::ShortPriceFieldPopup(2310, 5),
                      vexil::inspector::PlotBindings::Popup(2410, vexil::inspector::CalcLong(4)).Menu(BuildMATypeMenu),
                      // Last, so that the rule sees the type the copy held before.
                      DisplayTypeRow(),
                  });
}

CChartInspectorMACDPlotController::~CChartInspectorMACDPlotController() = default;
