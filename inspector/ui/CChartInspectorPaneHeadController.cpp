/*
 * Edits a private copy of a pane heading, head, through two pop-ups and a text field. SetData
 * fills the copy, UpdateWidgets shows it, and PullState reads the controls back before the copy's
 * address goes to the window as a change. DefineWidgets has to attach the controls before the
 * other widget methods use them.
 */
#include "inspector/ui/CChartInspectorPaneHeadController.h"

#include "foundation/CommonStrings.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "ui/BMenu.h"

namespace {

constexpr int32_t kCustomText = 2020;

// Item n is the heading's value n.
const char* const kAlignments[] = {"Left", "Right", "Centre"};
// The position in this table is the number kept in head.displayType, so moving or inserting a text
// changes what existing headings mean.
const char* const kDisplayTypes[] = {"Legends",   "Legends (Compact)", "Text, then Legends", "Legends, then Text",
                                     "Text Only", "Legends (Plain)",   "Nothing"};

// N comes from the array itself, so a text added to a table reaches the menu without a count to
// update.
template <size_t N>
void FillPopup(BPopupMenu& popup, const char* const (&texts)[N])
{
    BMenu menu(BMenu::NewMenuRef(0, 0));
    for (const char* text : texts)
        menu.AppendItem(LocalizedString("Charts", text), 0, kMenuItemAttrIgnoreMeta);
    popup.SetOwnedMenuRefData(menu.GetMenuRef());
}

} // namespace

CChartInspectorPaneHeadController::CChartInspectorPaneHeadController(CChartInspectorWindow* window, void* data)
    : CChartInspectorBaseWidgetsController(window)
{
    SetData(data);
}

BCFString CChartInspectorPaneHeadController::GetObjectTypeString()
{
    return LocalizedString("Charts", "Chart Pane");
}

void CChartInspectorPaneHeadController::DefineWidgets()
{
    WindowRef w = window->GetWindowRef();
    alignmentPopup.AttachByID(2000, w);
    displayTypePopup.AttachByID(2010, w);
    customText.AttachByID(kCustomText, w);
}

// The menus have to be filled before UpdateWidgets can select an item in them.
void CChartInspectorPaneHeadController::SetWidgets()
{
    FillPopup(alignmentPopup, kAlignments);
    FillPopup(displayTypePopup, kDisplayTypes);
    customText.SetUpWithMaxLength(50, false);
}

void CChartInspectorPaneHeadController::UpdateWidgets()
{
    alignmentPopup.SetSelectedItem(uint16_t(head.alignment));
    displayTypePopup.SetSelectedItem(uint16_t(head.displayType));
    customText.SetText(head.customText, true);
}

void CChartInspectorPaneHeadController::SetData(void* data)
{
    if (data == nullptr)
        return;
    head = *static_cast<const CChartPaneHeadRec*>(data);
}

// Reads all three controls, so a pop-up hit also takes text still being typed. When the field is
// left afterwards its text equals head.customText and nothing is sent twice.
void CChartInspectorPaneHeadController::PullState()
{
    head.alignment = int16_t(alignmentPopup.GetValue());
    head.displayType = int16_t(displayTypePopup.GetValue());
    head.customText = customText.GetText();
}

OSStatus CChartInspectorPaneHeadController::DoControlHitAndEdited(BCarbonEvent, ControlRef control)
{
    // Hits in the text field are answered as handled but not sent; DoControlFocusChange commits
    // the text.
    if (ControlID(control) == kCustomText)
        return 0;
    PullState();
    window->SendItemChangeEvent(&head, false, false);
    return 0;
}

OSStatus CChartInspectorPaneHeadController::DoControlFocusChange(BCarbonEvent, ControlRef control, bool)
{
    if (ControlID(control) == kCustomText && customText.GetText() != head.customText) {
        PullState();
        window->SendItemChangeEvent(&head, false, false);
    }
    // Not handled even after a commit, so the focus change still gets its ordinary handling.
    return vexil::kEventNotHandledErr;
}
