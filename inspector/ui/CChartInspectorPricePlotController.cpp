/*
 * Runs the price-plot panes from two tables given by the derived class: colour buttons, handled
 * here, and other controls, handled by the bindings. Both work on the same specification. A hit on
 * a control from either table reads everything back and sends the specification once.
 */
#include "inspector/ui/CChartInspectorPricePlotController.h"

#include "indicators/CPricePlotIndicatorSpec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/CChartInspectorWindow.h"

CChartInspectorPricePlotController::CChartInspectorPricePlotController(CChartInspectorWindow* window, void* data,
                                                                       const char* pane, std::vector<PairButton> pairs,
                                                                       std::vector<Row> table)
    : InspectorBoundController(window, std::make_shared<CPricePlotIndicatorSpec>()), pane(pane),
      pairs(std::move(pairs))
{
    // During construction this calls the SetData of this class, so the lists are padded before the
    // rows are bound.
    SetData(data);
    bindings.Bind(window, *spec, std::move(table));
}

CChartInspectorPricePlotController::~CChartInspectorPricePlotController() = default;

// Builds a temporary price-plot specification from the data and assigns its CIndicatorSpec part to
// the copy. The accessors below index the lists without a check, so data must not be assigned
// directly.
void CChartInspectorPricePlotController::SetData(void* data)
{
    // A specification read from an older chart may hold fewer colours or flags.
    if (data != nullptr)
        *spec = static_cast<const CIndicatorSpec&>(CPricePlotIndicatorSpec(*static_cast<const CIndicatorSpec*>(data)));
}

void CChartInspectorPricePlotController::DefineWidgets()
{
    InspectorBoundController::DefineWidgets();
    // Starting from an empty list keeps buttons[i] matched to pairs[i] if the widgets are defined
    // again.
    buttons.clear();
    for (const PairButton& pair : pairs) {
        // Each button has its own allocation, so its address stays the same while the vector
        // grows.
        buttons.push_back(std::make_unique<BColorButton>());
        buttons.back()->AttachByID(pair.id, window->GetWindowRef());
    }
}

void CChartInspectorPricePlotController::UpdateWidgets()
{
    const BRGBAColorRec& background = window->GetBackgroundColor();
    for (size_t i = 0; i < buttons.size(); ++i)
        ShowColor(*buttons[i], pairs[i].pair(*spec).GetColorForBackground(background, false));
    InspectorBoundController::UpdateWidgets();
}

// Colour buttons are read before the bound rows, and the background is the one UpdateWidgets asks
// for too, so a colour returns to the side of the pair it was shown from.
void CChartInspectorPricePlotController::PullState()
{
    const BRGBAColorRec& background = window->GetBackgroundColor();
    for (size_t i = 0; i < buttons.size(); ++i)
        pairs[i].pair(*spec).SetColorForBackground(ReadColor(*buttons[i]), background);
    InspectorBoundController::PullState();
}

OSStatus CChartInspectorPricePlotController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    const bool pair = std::any_of(pairs.begin(), pairs.end(), [id](const PairButton& p) { return p.id == id; });
    const int32_t row = bindings.IndexOf(id);
    // A control found in neither table changes nothing, yet the hit is still answered as handled.
    if (pair || row >= 0) {
        PullState();
        Send();
    }
    return 0;
}

// The function keeps only the index and looks the pair up in the specification on each call, so it
// holds no reference that a later SetData could leave stale.
CChartInspectorPricePlotController::PairRef CChartInspectorPricePlotController::ColorPair(size_t n)
{
    return [n](CIndicatorSpec& spec) -> CChartDualRGBARec& { return spec.colors.items[n]; };
}

// Reaches into the line records, whereas ColorPair reaches into the separate colour list; the same
// n names different colours.
CChartInspectorPricePlotController::PairRef CChartInspectorPricePlotController::LineColor(size_t n)
{
    return [n](CIndicatorSpec& spec) -> CChartDualRGBARec& { return spec.lines.items[n].line.colors; };
}

std::function<int32_t&(CIndicatorSpec&)> CChartInspectorPricePlotController::CalcLong(size_t n)
{
    return [n](CIndicatorSpec& spec) -> int32_t& { return spec.calcParams.longs.items[n]; };
}

std::function<uint8_t&(CIndicatorSpec&)> CChartInspectorPricePlotController::DisplayFlag(size_t n)
{
    return [n](CIndicatorSpec& spec) -> uint8_t& { return spec.displayParams.flags.items[n]; };
}
