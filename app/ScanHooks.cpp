/*
 * Routes the scan hooks to CDatabaseScanWindow, where new scans and opened documents share
 * OpenWindow.
 */
#include "app/ScanHooks.h"

#include "app/ApplicationHooks.h"
#include "scans/ui/CDatabaseScanWindow.h"

namespace vexil {

void RegisterScanHooks()
{
    CDatabaseScanWindow::Register();
    SetApplicationHook(hook::kLoadScanPrefs, [] { CDatabaseScanWindow::LoadPrefs(); });
    // A null path asks for a new scan instead of a file.
    SetApplicationHook(hook::kNewScanWindow, [] { CDatabaseScanWindow::OpenWindow(nullptr); });
    SetDocumentHook(hook::kOpenDatabaseScan,
                    [](const std::filesystem::path& file) { CDatabaseScanWindow::OpenWindow(&file); });
}

} // namespace vexil
