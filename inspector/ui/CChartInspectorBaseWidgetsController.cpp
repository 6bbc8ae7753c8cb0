/*
 * Supplies the default behaviour of the inspector's panes and the helpers they share for colours,
 * menus and control ids. RefreshData drives a pane through its virtual methods, while the default
 * event handlers change nothing and only report a result. Clicks and focus changes come back as
 * not handled, edits and live updates as handled.
 */
#include "inspector/ui/CChartInspectorBaseWidgetsController.h"

#include "foundation/BCFStringMut.h"
#include "foundation/CommonStrings.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "ui/BColorButton.h"
#include "ui/BMenu.h"
#include "ui/BPopupMenu.h"
#include "ui/BWindow.h"

#include <QWidget>

void CChartInspectorBaseWidgetsController::DisposeWidgets()
{
    BWindow(window->GetWindowRef()).DisposeControlsInRange(GetFirstControlID(), GetLastControlID(), false);
}

void CChartInspectorBaseWidgetsController::RefreshData(void* data, bool rebuild)
{
    // The copy is replaced first because the later steps read it; menus and limits come before the
    // values that are shown in them.
    SetData(data);
    if (rebuild)
        SetWidgets();
    UpdateWidgets();
}

OSStatus CChartInspectorBaseWidgetsController::DoControlClick(BCarbonEvent, ControlRef)
{
    return vexil::kEventNotHandledErr;
}

OSStatus CChartInspectorBaseWidgetsController::DoControlHitAndEdited(BCarbonEvent, ControlRef)
{
    return 0;
}

OSStatus CChartInspectorBaseWidgetsController::DoControlLiveUpdate(BCarbonEvent, ControlRef)
{
    return 0;
}

OSStatus CChartInspectorBaseWidgetsController::DoControlFocusChange(BCarbonEvent, ControlRef, bool)
{
    return vexil::kEventNotHandledErr;
}

bool CChartInspectorBaseWidgetsController::IsCommitKey(char c, uint32_t)
{
    return c == 3 || c == 13;
}

BCFString CChartInspectorBaseWidgetsController::MakePlotTypeString(const BCFString& name)
{
    BCFStringMut text(LocalizedString("Charts", "xx Plot"));
    // The name goes wherever the translated pattern has its xx, so word order is left to the
    // translation: "xx Plot" with "RSI" gives "RSI Plot".
    return text.Replace(BCFString("xx"), name);
}

void CChartInspectorBaseWidgetsController::ShowColor(BColorButton& button, const BRGBAColorRec& color)
{
    button.SetColorRGBA(color, true);
}

BRGBAColorRec CChartInspectorBaseWidgetsController::ReadColor(const BColorButton& button)
{
    const RGBColor c = button.GetColor();
    return BRGBAColorRec{float(c.red / 65535.0), float(c.green / 65535.0), float(c.blue / 65535.0), 1.0f};
}

int32_t CChartInspectorBaseWidgetsController::ControlID(ControlRef control)
{
    // A control without the property also gives 0, as an invalid QVariant converts to 0.
    return control != nullptr ? control->property("controlId").toInt() : 0;
}

void CChartInspectorBaseWidgetsController::InstallMenu(BPopupMenu& popup, vexil::MenuModel model)
{
    // The menu is filled before the popup receives it.
    BMenu menu(BMenu::NewMenuRef(0, 0));
    *menu.GetMenuRef() = std::move(model);
    popup.SetOwnedMenuRefData(menu.GetMenuRef());
}
