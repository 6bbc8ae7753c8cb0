#include "ui/QtDesktopServices.h"

#include "foundation/BFileHeader.h"
#include "foundation/BException.h"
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
#include <QUrl>
#include <QWidget>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <utility>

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

bool OpenWithDesktop(const QUrl& url)
{
    const DesktopOpener& opener = ProcessContext::Current().Get<DesktopOpenerSlot>().opener;
    return opener ? opener(url) : QDesktopServices::openUrl(url);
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
