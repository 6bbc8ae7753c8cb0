#include "app/CVexilVoskApp.h"
#include "app/MainNib.h"
#include "foundation/ProcessContext.h"
#include "ui/BNibRegistry.h"
#include "ui/InstallQtSeams.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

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
    vexil::RegisterMainNib();

    DocumentList files;
    for (int index = 1; index < argc; ++index)
        files.emplace_back(argv[index]);
    bool failed = false;
    {
        CVexilVoskApp application;
        application.SetStartupDocuments(std::move(files));
        application.Run();
        failed = application.StartupFailed();
    }
    return failed ? 1 : 0;
}
