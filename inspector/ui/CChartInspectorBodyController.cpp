/*
 * Edits a private copy of the chart's record and sends the whole record after a change.
 * UpdateWidgets shows the copy, PullState rebuilds it from all the controls, and Send does the
 * latter before handing it to the window. The three colour pairs depend on the background, which
 * therefore has to be settled before they are read or stored.
 */
#include "inspector/ui/CChartInspectorBodyController.h"

#include "foundation/CommonStrings.h"
#include "inspector/ui/CChartInspectorWindow.h"

namespace {

constexpr int32_t kBackground = 2000;
constexpr int32_t kText = 2165;
constexpr int32_t kMaxText = 50;

// The pairs behind 2010, 2020 and 2030, in that order.
std::array<CChartDualRGBARec*, 3> Pairs(CChartSpecsRec& specs)
{
    // Entry i belongs to colorButtons[i + 1], since button 0 is the background; both orders must
    // change together.
    return {&specs.gridColor, &specs.frameColor, &specs.textColor};
}

} // namespace

CChartInspectorBodyController::CChartInspectorBodyController(CChartInspectorWindow* window, void* data)
    : CChartInspectorBaseWidgetsController(window)
{
    SetData(data);
}

BCFString CChartInspectorBodyController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Chart Body");
}

void CChartInspectorBodyController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    // Ids step by ten: the buttons take 2000 to 2030 and the checkboxes 2100 to 2160.
    for (size_t i = 0; i < colorButtons.size(); ++i)
        colorButtons[i].AttachByID(kBackground + int32_t(i) * 10, w);
    for (size_t i = 0; i < checkboxes.size(); ++i)
        checkboxes[i].AttachByID(2100 + int32_t(i) * 10, w);
    text.AttachByID(kText, w);
}

void CChartInspectorBodyController::SetWidgets()
{
    text.SetUpWithMaxLength(kMaxText, false);
}

void CChartInspectorBodyController::UpdateWidgets()
{
    ShowColor(colorButtons[0], specs.background);
    const auto pairs = Pairs(specs);
    for (size_t i = 0; i < pairs.size(); ++i)
        ShowColor(colorButtons[i + 1], pairs[i]->GetColorForBackground(specs.background, false));
    text.SetText(specs.text, true);
    // A value of 5, binary 101, checks boxes 0 and 2 only.
    for (size_t i = 0; i < checkboxes.size(); ++i)
        checkboxes[i].SetValue((specs.headingSwitches >> i) & 1, true);
}

void CChartInspectorBodyController::SetData(void* data)
{
    if (data == nullptr)
        return;
    specs = *static_cast<const CChartSpecsRec*>(data);
}

void CChartInspectorBodyController::PullState()
{
    // Read first, because the new background decides which variant of each pair the swatches are
    // stored in.
    specs.background = ReadColor(colorButtons[0]);
    // The pane background has no control here and follows the chart's.
    specs.paneBackground = specs.background;
    const auto pairs = Pairs(specs);
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i]->SetColorForBackground(ReadColor(colorButtons[i + 1]), specs.background);
    // Built up from zero, so bits above the seven boxes end up clear.
    uint8_t switches = 0;
    for (size_t i = 0; i < checkboxes.size(); ++i)
        if (checkboxes[i].IsChecked())
            switches = uint8_t(switches | (1u << i));
    specs.headingSwitches = switches;
    specs.text = text.GetText();
}

void CChartInspectorBodyController::Send()
{
    PullState();
    window->SendItemChangeEvent(&specs, false, false);
}

OSStatus CChartInspectorBodyController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    const int32_t id = ControlID(control);
    // specs still holds the old background at this point. Without the new swatches, PullState
    // would store colours of the old variant into the new one.
    if (id == kBackground) {
        // The swatches switch to the variants for the new background, so storing them
        // back keeps every pair's colours; only which variant shows changes.
        const BRGBAColorRec background = ReadColor(colorButtons[0]);
        const auto pairs = Pairs(specs);
        for (size_t i = 0; i < pairs.size(); ++i)
            ShowColor(colorButtons[i + 1], pairs[i]->GetColorForBackground(background, false));
    }
    // Typing alone sends nothing; the focus handler commits the text.
    if (id == kText)
        return 0;
    Send();
    return 0;
}

OSStatus CChartInspectorBodyController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    // Once sent, the copy equals the field, so a further focus change sends nothing.
    if (ControlID(control) == kText && text.GetText() != specs.text)
        Send();
    return vexil::kEventNotHandledErr;
}
