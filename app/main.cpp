#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "app/SecretServiceStore.h"
#include "app/InstanceServer.h"
#include "app/SessionFileChecks.h"
#include "foundation/ProcessContext.h"
#include "ui/InstallQtSeams.h"

#include <QApplication>
#include <QFileInfo>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <memory>


int main(int argc, char** argv)
{
    vexil::IgnoreFileSizeSignal();
    // A quick check for scripts: answers without opening a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        std::printf("Vexil %s\n", VEXIL_VERSION);
        return 0;
    }

    const vexil::InstanceSocketPlace place = vexil::DefaultInstanceSocketPlace();
    if (!place.problem.isEmpty())
    {
        std::fprintf(stderr, "Vexil cannot start: %s Remove it, or start Vexil in a session with XDG_RUNTIME_DIR set.\n",
                     place.problem.toLocal8Bit().constData());
        return 1;
    }
    // Without a session's runtime folder, the socket's folder serves as one, so Qt
    // neither warns nor makes a runtime folder of its own in the temporary folder.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFileInfo(place.name).absolutePath().toLocal8Bit());

    QApplication qtApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vexil"));
    QApplication::setApplicationVersion(QStringLiteral(VEXIL_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    DocumentList files;
    for (int index = 1; index < argc; ++index)
        files.push_back(vexil::DocumentPathFromArgument(argv[index]));
    // One instance per user: a running one takes the files, and this start ends before
    // it touches the data folder or the preferences.
    const QString& instanceName = place.name;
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
    vexil::RegisterApplicationParts();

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
