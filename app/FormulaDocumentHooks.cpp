#include "app/FormulaDocumentHooks.h"

#include "app/ApplicationHooks.h"
#include "scans/ui/CCustomIndicatorWindow.h"

namespace vexil {

void RegisterFormulaDocumentHooks()
{
    CCustomIndicatorWindow::Register();
    SetApplicationHook(hook::kNewCustomIndicatorWindow, [] { CCustomIndicatorWindow::OpenWindow(nullptr); });
    SetDocumentHook(hook::kOpenCustomIndicator,
                    [](const std::filesystem::path& file) { CCustomIndicatorWindow::OpenWindow(&file); });
    SetApplicationHook(hook::kLoadCustomIndicatorPrefs, [] { CCustomIndicatorWindow::LoadPrefs(); });
}

} // namespace vexil
