/*
 * Registers the system-test window classes and fills the hooks that open or prepare them, so other
 * code reaches system tests by hook name alone; each class is registered before its hooks are set.
 */
#include "app/SystemTestHooks.h"

#include "app/ApplicationHooks.h"
#include "systemtest/ui/CSystemTestResultsWindow.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"

namespace vexil {

void RegisterSystemTestHooks()
{
    CSystemTestSpecWindow::Register();
    SetApplicationHook(hook::kNewSystemTestSpecWindow, [] { new CSystemTestSpecWindow(nullptr); });
    SetApplicationHook(hook::kReadSystemTestPrefs, [] { CSystemTestSpecWindow::ReadDefaultPrefs(); });
    CSystemTestResultsWindow::Register();
    SetDocumentHook(hook::kOpenSystemTestResults,
                    [](const std::filesystem::path& file) { CSystemTestResultsWindow::OpenWindow(file); });
}

} // namespace vexil
