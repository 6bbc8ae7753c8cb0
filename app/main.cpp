#include "app/ApplicationHooks.h"
#include "app/BatchProcessesHooks.h"
#include "app/ChartHooks.h"
#include "app/InspectorHooks.h"
#include "app/CVexilVoskApp.h"
#include "app/DownloadHooks.h"
#include "app/FormulaDocumentHooks.h"
#include "app/PortfolioHooks.h"
#include "app/ScanHooks.h"
#include "app/SecretServiceStore.h"
#include "app/ui/CFileBrowserWindow.h"
#include "quotes/ui/CHolidaysWindow.h"
#include "quotes/ui/CMappingsWindow.h"
#include "textimport/ui/CUTISettingsWindow.h"
#include "upgrade/ui/CUpgradeWindow.h"
#include "app/InstanceServer.h"
#include "app/MainNib.h"
#include "app/SystemTestHooks.h"
#include "app/TextImportHooks.h"
#include "app/QuoteToolHooks.h"
#include "app/SessionFileChecks.h"
#include "foundation/ProcessContext.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CustomIndicatorDocument.h"
#include "ui/BNibRegistry.h"
#include "ui/InstallQtSeams.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// The file browser is a window of the shell's lower tier: the application reaches
// it only through its named hooks.
void RegisterFileBrowserHooks()
{
    using namespace vexil;
    CFileBrowserWindow::Register();
    SetApplicationHook(hook::kShowFileBrowser, [] { CFileBrowserWindow::ShowFileBrowser(0); });
    SetApplicationHook(hook::kToggleFileBrowser, [] { CFileBrowserWindow::ToggleFileBrowser(); });
    for (const char* code : {"FBCM", "FBIM", "FBPM", "FBSM", "FBSY", "FBTM", "FBtM", "FBvM"}) {
        const OSType mode = (OSType(uint8_t(code[0])) << 24) | (OSType(uint8_t(code[1])) << 16) |
                            (OSType(uint8_t(code[2])) << 8) | OSType(uint8_t(code[3]));
        SetApplicationHook(std::string(hook::kShowFileBrowserInModePrefix) + code,
                           [mode] { CFileBrowserWindow::ShowFileBrowser(mode); });
    }
}

// The holidays, mappings and import settings editors open through the tool-window commands.
void RegisterQuoteToolWindows()
{
    using namespace vexil;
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

int main(int argc, char** argv)
{
    vexil::IgnoreFileSizeSignal();
    // A quick check for scripts: answers without opening a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        std::printf("Vexil %s\n", VEXIL_VERSION);
        return 0;
    }

    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexil"));
    QApplication::setApplicationVersion(QStringLiteral(VEXIL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    DocumentList files;
    for (int index = 1; index < argc; ++index)
        files.emplace_back(argv[index]);
    // One instance per user: a running one takes the files, and this start ends before
    // it touches the data folder or the preferences.
    const QString instanceName = vexil::DefaultInstanceSocketName();
    switch (vexil::ForwardToRunningInstance(instanceName, files))
    {
    case vexil::ForwardResult::kForwarded:
        return 0;
    case vexil::ForwardResult::kFailed:
        // A second instance beside a live one would write the same data folder.
        std::fprintf(stderr, "Vexil is already running but did not take the files.\n");
        return 1;
    case vexil::ForwardResult::kNoInstance:
        break;
    }

    vexil::ProcessContext context;
    // Chosen on a thread of its own: asking the bus may take until its time-out.
    const std::shared_ptr<void> secrets = vexil::InstallDesktopSecretStore();
    const std::unique_ptr<vexil::QtSeams> seams = vexil::InstallQtSeams();
    vexil::RegisterFrameworkNibs();
    vexil::RegisterMainNib();
    RegisterFileBrowserHooks();
    RegisterQuoteToolWindows();
    vexil::RegisterQuoteToolHooks();
    vexil::RegisterTextImportHooks();
    vexil::RegisterDownloadHooks();
    vexil::RegisterFormulaDocumentHooks();
    vexil::RegisterSystemTestHooks();
    vexil::RegisterChartHooks();
    vexil::RegisterInspectorHooks();
    // Charts, portfolios and scans create indicators by type code, and formulas
    // read the documents they name.
    vexil::RegisterAllIndicatorKinds();
    vexil::RegisterFormulaDocuments();
    vexil::RegisterBatchProcessesHooks();
    vexil::RegisterScanHooks();
    vexil::RegisterPortfolioHooks();

    bool failed = false;
    {
        CVexilVoskApp application;
        vexil::InstanceServer instances([&application](const DocumentList& forwarded) {
            if (!application.StartupFailed())
                application.HandleEventByNumber(kAEOpenDocuments, &forwarded);
        });
        instances.Listen(instanceName);
        application.SetStartupDocuments(std::move(files));
        application.Run();
        failed = application.StartupFailed();
    }
    return failed ? 1 : 0;
}
