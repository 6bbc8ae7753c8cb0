#include "app/ApplicationParts.h"
#include "app/CVexilVoskApp.h"
#include "app/DataFolderLock.h"
#include "app/SecretServiceStore.h"
#include "app/InstanceServer.h"
#include "app/SessionFileChecks.h"
#include "foundation/ProcessContext.h"
#include "foundation/UserFolders.h"
#include "ui/InstallQtSeams.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace {

// How long a start waits for the program holding the data folder to listen, and then
// to take the files (it answers once its own start-up is through).
constexpr int kHolderListenWaitMs = 10000;
constexpr int kHolderAnswerWaitMs = 60000;

// Whether Qt can open a display: a platform that needs none, or a display server
// named by the environment.
bool DisplayAvailable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    if (!platform.startsWith("wayland") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        return true;
    return !platform.startsWith("xcb") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A start that cannot go on says why and what to do on the standard error, and, where
// there is a display, in an alert too: started from a desktop menu, nobody reads the
// standard error.
int Refuse(const QString& why)
{
    std::fprintf(stderr, "Vexil cannot start: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        QMessageBox alert(QMessageBox::Critical, QStringLiteral("Vexil"), QStringLiteral("Vexil cannot start."));
        alert.setInformativeText(why);
        alert.setObjectName(QStringLiteral("StartupRefusal"));
        alert.addButton(QStringLiteral("Quit"), QMessageBox::AcceptRole);
        alert.exec();
    }
    return 1;
}

// Where something other than a folder had the data folder's name, the lock was taken
// beside it and start-up has made the data folder anew: the new one is marked too, as
// later starts look there. Nothing when the lock already lies in the data folder.
std::unique_ptr<vexil::DataFolderLock> MarkMadeDataFolder(const vexil::DataFolderLock& lock, const QString& socket)
{
    auto made = std::make_unique<vexil::DataFolderLock>(vexil::UserDataHome());
    if (made->Folder().empty() || made->Folder() == lock.Folder())
        return nullptr;
    if (made->TryTake() != vexil::DataFolderLock::State::kHeld || !made->RecordSocket(socket.toStdString()))
        return nullptr;
    return made;
}

// The application as this program runs it. Files another start hands over before the
// deferred start-up has run (a start-up alert runs the event loop early, before the
// data folder is made) wait until it has.
class RunningApplication : public CVexilVoskApp
{
public:
    explicit RunningApplication(std::function<void()> started) : mStarted(std::move(started)) {}

    void OpenForwarded(const DocumentList& files)
    {
        if (StartupFailed())
            return;
        if (!mStartedUp)
            mWaiting.insert(mWaiting.end(), files.begin(), files.end());
        else
            HandleEventByNumber(kAEOpenDocuments, &files);
    }

    void DeferredStartup() override
    {
        CVexilVoskApp::DeferredStartup();
        mStartedUp = true;
        mStarted();
        if (mWaiting.empty())
            return;
        const DocumentList files = std::exchange(mWaiting, {});
        HandleEventByNumber(kAEOpenDocuments, &files);
    }

private:
    std::function<void()> mStarted;
    DocumentList mWaiting;
    bool mStartedUp = false;
};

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

    // Found (made when there is none) before anything of it is read; its lock is asked
    // for below and held until the process ends.
    vexil::DataFolderLock lock(vexil::UserDataHome());
    const vexil::InstanceSocketPlace place = vexil::DefaultInstanceSocketPlace(lock.Folder());
    if (!place.note.isEmpty())
        std::fprintf(stderr, "%s It uses %s instead.\n", place.note.toLocal8Bit().constData(),
                     place.folder.isEmpty() ? "a folder of its own" : place.folder.toLocal8Bit().constData());
    // Without a usable runtime folder, the socket's folder serves as one, so Qt neither
    // warns nor uses one that others can open or makes one in the temporary folder.
    if (!place.folder.isEmpty() && qEnvironmentVariable("XDG_RUNTIME_DIR") != place.folder)
        qputenv("XDG_RUNTIME_DIR", place.folder.toLocal8Bit());

    // Without a display the files can still be handed to a running program.
    const bool display = DisplayAvailable();
    std::unique_ptr<QCoreApplication> qt = display ? std::make_unique<QApplication>(argc, argv)
                                                   : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vexil"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXIL_VERSION));
    if (display)
        QApplication::setQuitOnLastWindowClosed(false);
    if (!place.problem.isEmpty())
        return Refuse(place.problem);

    DocumentList files;
    for (int index = 1; index < argc; ++index)
        files.push_back(vexil::DocumentPathFromArgument(argv[index]));
    // One program per data folder: the one holding its lock takes the files, and this
    // start ends before it reads or writes anything of the data folder but the lock.
    switch (vexil::ClaimDataFolder(lock, files, kHolderListenWaitMs, kHolderAnswerWaitMs))
    {
    case vexil::ClaimResult::kForwarded:
        return 0;
    case vexil::ClaimResult::kNoAnswer:
        return Refuse(QStringLiteral("Vexil is already running on the data folder \"%1\", but it does not answer. "
                                     "Quit that Vexil, or end its process if it no longer responds, then start Vexil "
                                     "again.")
                          .arg(QString::fromStdString(lock.Folder().native())));
    case vexil::ClaimResult::kUnusable:
        return Refuse(QString::fromStdString(lock.Problem()));
    case vexil::ClaimResult::kHolder:
        break;
    }
    if (!display)
        return Refuse(QStringLiteral("no display can be opened. Start Vexil from your desktop session, or set DISPLAY "
                                     "to the display to use."));

    // Listening before anything else, so that a start at the same instant reaches this
    // program; what it sends opens once start-up is through.
    RunningApplication* running = nullptr;
    vexil::InstanceServer instances([&running](const DocumentList& forwarded) {
        if (running)
            running->OpenForwarded(forwarded);
    });
    if (!instances.Listen(place.name) || !lock.RecordSocket(place.name.toStdString()))
        return Refuse(QStringLiteral("it cannot listen for files on %1. Quit any other Vexil that is running, then "
                                     "start Vexil again.")
                          .arg(place.name));

    vexil::ProcessContext context;
    // Chosen on a thread of its own: asking the bus may take until its time-out.
    const std::shared_ptr<void> secrets = vexil::InstallDesktopSecretStore();
    const std::unique_ptr<vexil::QtSeams> seams = vexil::InstallQtSeams();
    vexil::RegisterApplicationParts();

    bool failed = false;
    std::unique_ptr<vexil::DataFolderLock> madeLock;
    {
        RunningApplication application([&] { madeLock = MarkMadeDataFolder(lock, place.name); });
        running = &application;
        application.SetStartupDocuments(std::move(files));
        application.Run();
        failed = application.StartupFailed();
        running = nullptr;
    }
    return failed ? 1 : 0;
}
