/*
 * Registers the inspector's forms, then puts its create, show and toggle commands under hook
 * names; all three reach the window through GetChartInspectorWindow, so none keeps a pointer of
 * its own.
 */
#include "app/InspectorHooks.h"

#include "app/ApplicationHooks.h"
#include "inspector/ui/CChartInspectorWindow.h"

namespace vexil {

void RegisterInspectorHooks()
{
    CChartInspectorWindow::RegisterForms();
    SetApplicationHook(hook::kCreateInspector, [] { CChartInspectorWindow::GetChartInspectorWindow(); });
    SetApplicationHook(hook::kShowInspector, [] { CChartInspectorWindow::GetChartInspectorWindow()->ShowWindow(); });
    SetApplicationHook(hook::kToggleInspector,
                       [] { CChartInspectorWindow::GetChartInspectorWindow()->ToggleShown(); });
}

} // namespace vexil
