#include "app/FormulaDocumentHooks.h"

#include "app/ApplicationHooks.h"
#include "scans/ui/CCustomIndicatorWindow.h"
#include "scans/ui/CFunctionLibraryWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"

namespace vexil {

void RegisterFormulaDocumentHooks()
{
    CCustomIndicatorWindow::Register();
    SetApplicationHook(hook::kNewCustomIndicatorWindow, [] { CCustomIndicatorWindow::OpenWindow(nullptr); });
    SetDocumentHook(hook::kOpenCustomIndicator,
                    [](const std::filesystem::path& file) { CCustomIndicatorWindow::OpenWindow(&file); });
    SetApplicationHook(hook::kLoadCustomIndicatorPrefs, [] { CCustomIndicatorWindow::LoadPrefs(); });
    CFunctionLibraryWindow::Register();
    SetApplicationHook(hook::kShowFunctionLibrary, [] { CFunctionLibraryWindow::ShowFunctionLibraryWindow(); });
    CTradingSystemWindow::Register();
    SetApplicationHook(hook::kNewTradingSystemWindow, [] { CTradingSystemWindow::OpenWindow(nullptr); });
    SetDocumentHook(hook::kOpenTradingSystem,
                    [](const std::filesystem::path& file) { CTradingSystemWindow::OpenWindow(&file); });
    SetApplicationHook(hook::kReadTradingSystemPrefs, [] { CTradingSystemWindow::ReadDefaultPrefs(); });
}

} // namespace vexil
