#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"
#include "foundation/ProcessContext.h"
#include "ui/BApplication.h"
#include "ui/BNibRegistry.h"
#include "ui/InstallQtSeams.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Stands in for the program's application object until that exists: the framework's
// start-up with a minimal menu bar, and the files named on the command line opened.
class StartupApplication : public BApplication
{
public:
    explicit StartupApplication(DocumentList files) : mFiles(std::move(files)) {}

    OSType GetCreatorCode() override { return FourCharCode("VXLa"); }
    BCFString GetNibName() override { return BCFString("Main"); }
    BCFString GetMenuBarName() override { return BCFString("MenuBar"); }

    void DeferredStartup() override
    {
        if (mFiles.empty())
            HandleEventByNumber(kAEOpenApplication);
        else
            HandleEventByNumber(kAEOpenDocuments, &mFiles);
    }

private:
    DocumentList mFiles;
};

void RegisterMainNib()
{
    vexil::RegisterNibFile(BCFString("Main"), [] {
        vexil::NibFile file;
        file.menus.emplace_back(BCFString("MenuBar"), [] {
            auto fileMenu = std::make_shared<vexil::MenuModel>();
            fileMenu->AppendItem(BCFString("Open..."), kHICommandOpen);
            fileMenu->AppendSeparator();
            fileMenu->AppendItem(BCFString("Quit"), kHICommandQuit);
            auto bar = std::make_shared<vexil::MenuModel>();
            bar->AppendSubmenu(BCFString("File"), fileMenu);
            return bar;
        });
        return file;
    });
}

} // namespace

int main(int argc, char** argv)
{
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

    vexil::ProcessContext context;
    const std::unique_ptr<vexil::QtSeams> seams = vexil::InstallQtSeams();
    vexil::RegisterFrameworkNibs();
    RegisterMainNib();

    DocumentList files;
    for (int index = 1; index < argc; ++index)
        files.emplace_back(argv[index]);
    StartupApplication application(std::move(files));
    application.Run();
    return 0;
}
