/*
 * Ties step names to the static calls of the windows that serve them, then calls the registration
 * function of each subsystem in turn. Nothing is shown here: the lambdas run later, when a step or
 * command is run by name. The hooks set in this code land in the process context that is current
 * during the call, so that context must be in place first.
 */
#include "app/ApplicationParts.h"

#include "app/ApplicationHooks.h"
#include "app/BatchProcessesHooks.h"
#include "app/ChartHooks.h"
#include "app/DownloadHooks.h"
#include "app/FormulaDocumentHooks.h"
#include "app/InspectorHooks.h"
#include "app/MainNib.h"
#include "app/PortfolioHooks.h"
#include "app/QuoteToolHooks.h"
#include "app/ScanHooks.h"
#include "app/SystemTestHooks.h"
#include "app/TextImportHooks.h"
#include "app/ui/CFileBrowserWindow.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CustomIndicatorDocument.h"
#include "quotes/ui/CHolidaysWindow.h"
#include "quotes/ui/CMappingsWindow.h"
#include "textimport/ui/CUTISettingsWindow.h"
#include "ui/BNibRegistry.h"
#include "upgrade/ui/CUpgradeWindow.h"

#include <string>

namespace vexil {

namespace {
// The file browser is a window of the shell's lower tier: the application reaches
// it only through its named hooks.
void RegisterFileBrowserHooks()
{
    CFileBrowserWindow::Register();
    // The plain step passes 0 where the hooks in the loop below pass a four-character mode.
    SetApplicationHook(hook::kShowFileBrowser, [] { CFileBrowserWindow::ShowFileBrowser(0); });
    SetApplicationHook(hook::kToggleFileBrowser, [] { CFileBrowserWindow::ToggleFileBrowser(); });
    // Letter case counts: "FBTM" and "FBtM" are two modes with two hook names.
    for (const char* code : {"FBCM", "FBIM", "FBPM", "FBSM", "FBSY", "FBTM", "FBtM", "FBvM"}) {
        // Packs the four characters with the first one highest: "FBCM" gives 0x4642434D. The
        // uint8_t casts keep a negative char from spreading its sign over the higher bytes.
        const OSType mode = (OSType(uint8_t(code[0])) << 24) | (OSType(uint8_t(code[1])) << 16) |
                            (OSType(uint8_t(code[2])) << 8) | OSType(uint8_t(code[3]));
        // The mode is captured by value because the hook runs long after the loop variable is
        // gone.
        SetApplicationHook(std::string(hook::kShowFileBrowserInModePrefix) + code,
                           [mode] { CFileBrowserWindow::ShowFileBrowser(mode); });
    }
}

// The holidays, mappings and import settings editors open through the tool-window commands.
void RegisterQuoteToolWindows()
{
    CHolidaysWindow::Register();
    CMappingsWindow::Register();
    SetApplicationHook(std::string(hook::kShowToolWindowPrefix) + "HOLI",
                       [] { CHolidaysWindow::ShowHolidaysWindow(); });
    SetApplicationHook(std::string(hook::kShowToolWindowPrefix) + "MAPS",
                       [] { CMappingsWindow::ShowMappingsWindow(); });
    CUTISettingsWindow::Register();
    SetApplicationHook(std::string(hook::kShowToolWindowPrefix) + "UTIS",
                       [] { CUTISettingsWindow::ShowUTISettingsWindow(); });
    SetApplicationHook(std::string(hook::kShowToolWindowPrefix) + "Upgr",
                       [] { CUpgradeWindow::ShowUpgradeWindow(); });
}
} // namespace

// Hooks are replaced by name, so a caller that wants its own hook under one of the names set here
// must install it after this call.
void RegisterApplicationParts()
{
    RegisterFrameworkNibs();
    RegisterMainNib();
    RegisterFileBrowserHooks();
    RegisterQuoteToolWindows();
    RegisterQuoteToolHooks();
    RegisterTextImportHooks();
    RegisterDownloadHooks();
    RegisterFormulaDocumentHooks();
    RegisterSystemTestHooks();
    RegisterChartHooks();
    RegisterInspectorHooks();
    // Charts, portfolios and scans create indicators by type code, and formulas
    // read the documents they name.
    RegisterAllIndicatorKinds();
    RegisterFormulaDocuments();
    RegisterBatchProcessesHooks();
    RegisterScanHooks();
    RegisterPortfolioHooks();
}

} // namespace vexil
