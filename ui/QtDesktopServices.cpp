#include "ui/QtDesktopServices.h"

#include "foundation/AlertSeam.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BException.h"
#include "foundation/BFileHeader.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"
#include "ui/BCarbonEvent.h"
#include "ui/BEventHandler.h"
#include "ui/QtEventTarget.h"
#include "ui/QtStrings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMimeDatabase>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vexil {

namespace {

// Per process: whether an attention request waits for activation.
struct AttentionState
{
    bool pending = false;
};

// Ends a pending attention request when the program is activated, and lets the
// activation go on to the other handlers.
class AttentionActivateHandler : public BEventHandler
{
public:
    OSStatus HandleEvent(Event&) override
    {
        try
        {
            CancelUserAttention();
        }
        catch (...)
        {
            ReportCaughtException();
        }
        return kEventNotHandledErr;
    }
};

// Per process: the activation handler, installed on first use.
struct ActivateHandlerSlot
{
    std::unique_ptr<AttentionActivateHandler> handler;
};

// Per process: the opener installed in place of the desktop's, if any.
struct DesktopOpenerSlot
{
    DesktopOpener opener;
};

// Tells the user that no program could open file.
void AlertNoProgramOpened(const std::filesystem::path& file)
{
    AlertRequest alert;
    alert.alertType = 2;
    BCFStringMut message(LocalizedString(kCommonStringsTable, "The document \"xx\" could not be opened."));
    message.Replace(BCFString("xx"), BCFString::FromUTF8(file.filename().string()));
    alert.message = message;
    BCFStringMut detail(LocalizedString(kCommonStringsTable, "No program could open the file xx."));
    detail.Replace(BCFString("xx"), BCFString::FromUTF8(file.string()));
    alert.informative = detail;
    RunAlert(alert);
}

// Watches an opener started for file until it ends, without holding up the program
// (an opener may wait for the program it starts); one that ends with a failure
// brings the alert. The watch does not outlive the application, and never ends the
// opener: a document viewer it started stays open when the program quits.
class OpenerWatch : public QObject
{
public:
    static constexpr const char* kName = "vexil-opener-watch";

    OpenerWatch(pid_t pid, std::filesystem::path file) : QObject(qApp), mPid(pid), mFile(std::move(file))
    {
        setObjectName(QLatin1String(kName));
        mPoll.setInterval(100);
        connect(&mPoll, &QTimer::timeout, this, [this] { Poll(); });
        mPoll.start();
    }

private:
    void Poll()
    {
        int status = 0;
        const pid_t ended = ::waitpid(mPid, &status, WNOHANG);
        if (ended == 0)
            return;
        mPoll.stop();
        setObjectName(QString());
        deleteLater();
        if (ended == mPid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return;
        try
        {
            AlertNoProgramOpened(mFile);
        }
        catch (...)
        {
            ReportCaughtException();
        }
    }

    pid_t mPid;
    std::filesystem::path mFile;
    QTimer mPoll;
};

// Hands file to the desktop's opener, xdg-open, found on the search path; a missing
// opener, or one that ends with a failure, brings the alert.
bool OpenFileWithOpener(const std::filesystem::path& file)
{
    std::string program = "xdg-open";
    std::string argument = file.string();
    char* const arguments[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, arguments, environ) != 0)
    {
        AlertNoProgramOpened(file);
        return false;
    }
    new OpenerWatch(pid, file);
    return true;
}

bool OpenWithDesktop(const QUrl& url)
{
    const DesktopOpener& opener = ProcessContext::Current().Get<DesktopOpenerSlot>().opener;
    if (opener)
        return opener(url);
    if (url.isLocalFile())
        return OpenFileWithOpener(url.toLocalFile().toStdString());
    return QDesktopServices::openUrl(url);
}

bool& AttentionPending()
{
    return ProcessContext::Current().Get<AttentionState>().pending;
}

QString PathText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

bool StartsWithOurCreator(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::array<char, 4> bytes{};
    if (!in.read(bytes.data(), bytes.size()))
        return false;
    const OSType creator = (OSType(uint8_t(bytes[0])) << 24) | (OSType(uint8_t(bytes[1])) << 16) |
                           (OSType(uint8_t(bytes[2])) << 8) | OSType(uint8_t(bytes[3]));
    return creator == kApplicationCreator;
}

bool IsPlainText(const std::filesystem::path& file)
{
    // Scripts are text too; only the plain kinds count.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(PathText(file));
    return type.name() == QLatin1String("text/plain") || type.name() == QLatin1String("text/csv") ||
           type.name() == QLatin1String("text/tab-separated-values");
}

bool IsBundledHelpDocument(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = char(std::tolower(uint8_t(c)));
    if (extension != ".html" && extension != ".htm" && extension != ".pdf")
        return false;
    try
    {
        const std::filesystem::path shipped = GetBundleResourceRef(
            BCFString::FromUTF8(file.stem().string()), BCFString::FromUTF8(file.extension().string().substr(1)));
        std::error_code error;
        return std::filesystem::equivalent(shipped, file, error) && !error;
    }
    catch (const BException&)
    {
        return false;
    }
}

} // namespace

bool OpenURLWithDesktop(const BCFString& text)
{
    const QUrl url(ToQString(text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto")))
        return false;
    if (scheme != QLatin1String("mailto") && url.host().isEmpty())
        return false;
    return OpenWithDesktop(url);
}

bool IsSafeToOpenWithDesktop(const std::filesystem::path& file)
{
    std::error_code error;
    // Judge what a link points to, not the link.
    const std::filesystem::path target = std::filesystem::canonical(file, error);
    if (error)
        return false;
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    if (error)
        return false;
    if (std::filesystem::is_directory(status))
        return true;
    if (!std::filesystem::is_regular_file(status))
        return false;
    using std::filesystem::perms;
    if ((status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none)
        return false;
    // A desktop file launches a program whatever its permissions.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(PathText(target));
    if (type.inherits(QStringLiteral("application/x-desktop")) ||
        type.inherits(QStringLiteral("application/x-executable")) ||
        type.inherits(QStringLiteral("application/x-shellscript")))
        return false;
    return StartsWithOurCreator(target) || IsPlainText(target) || IsBundledHelpDocument(target);
}

bool OpenFileWithDesktop(const std::filesystem::path& file)
{
    if (!IsSafeToOpenWithDesktop(file))
        return false;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(file, error);
    return !error && OpenWithDesktop(QUrl::fromLocalFile(PathText(target)));
}

bool IsWatchingAnOpener()
{
    return qApp != nullptr &&
           !qApp->findChildren<QObject*>(QLatin1String(OpenerWatch::kName), Qt::FindDirectChildrenOnly).isEmpty();
}

void SetDesktopOpener(DesktopOpener opener)
{
    ProcessContext::Current().Get<DesktopOpenerSlot>().opener = std::move(opener);
}

bool IsFrontProcess()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void InstallActivateHandler()
{
    std::unique_ptr<AttentionActivateHandler>& handler = ProcessContext::Current().Get<ActivateHandlerSlot>().handler;
    if (handler)
        return;
    handler = std::make_unique<AttentionActivateHandler>();
    handler->InstallOne(GetApplicationEventTarget(), kEventClassApplication, kEventAppActivated);
}

void RequestUserAttention(bool once)
{
    if (IsFrontProcess() || AttentionPending())
        return;
    InstallActivateHandler();
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr)
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* candidate : windows)
        {
            if (candidate->isVisible())
            {
                window = candidate;
                break;
            }
        }
    }
    if (window == nullptr)
        return;
    // A duration alerts once; 0 alerts until the window is activated.
    QApplication::alert(window, once ? 1000 : 0);
    AttentionPending() = !once;
}

void CancelUserAttention()
{
    AttentionPending() = false;
}

bool IsUserAttentionPending()
{
    return AttentionPending();
}

} // namespace vexil
