/*
 * Registers the three window classes of the formula documents and the function library, and puts
 * their commands under hook names. New and opened documents share one OpenWindow per class: a null
 * pointer asks for a new document, a path for that file.
 */
#include "app/FormulaDocumentHooks.h"

#include "app/ApplicationHooks.h"
#include "app/ui/CFormulaDocumentWindow.h"
#include "scans/ui/CCustomIndicatorWindow.h"
#include "scans/ui/CFunctionLibraryWindow.h"
#include "systemtest/ui/CTradingSystemWindow.h"
#include "ui/BWindow.h"
#include "ui/BWindowController.h"

namespace vexil {

void RegisterFormulaDocumentHooks()
{
    CCustomIndicatorWindow::Register();
    SetApplicationHook(hook::kNewCustomIndicatorWindow, [] { CCustomIndicatorWindow::OpenWindow(nullptr); });
    // The pointer refers to the caller's path and is good only as long as that path lives.
    SetDocumentHook(hook::kOpenCustomIndicator,
                    [](const std::filesystem::path& file) { CCustomIndicatorWindow::OpenWindow(&file); });
    SetApplicationHook(hook::kLoadCustomIndicatorPrefs, [] { CCustomIndicatorWindow::LoadPrefs(); });
    CFunctionLibraryWindow::Register();
    // Opened from a formula editor, the library keeps clear of the formula it serves.
    SetApplicationHook(hook::kShowFunctionLibrary, [] {
        // The cast gives nullptr when the front window has no controller or is no formula
        // document, so the library then opens with no formula window to keep clear of.
        CFunctionLibraryWindow::ShowFunctionLibraryWindow(dynamic_cast<CFormulaDocumentWindow*>(
            BWindowController::FindWindowController(BWindow::GetFrontWindow())));
    });
    CTradingSystemWindow::Register();
    SetApplicationHook(hook::kNewTradingSystemWindow, [] { CTradingSystemWindow::OpenWindow(nullptr); });
    SetDocumentHook(hook::kOpenTradingSystem,
                    [](const std::filesystem::path& file) { CTradingSystemWindow::OpenWindow(&file); });
    SetApplicationHook(hook::kReadTradingSystemPrefs, [] { CTradingSystemWindow::ReadDefaultPrefs(); });
}

} // namespace vexil
