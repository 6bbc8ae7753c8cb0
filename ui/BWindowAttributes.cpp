// BWindow's attributes, the file a window stands for, and the view under a mouse event.

#include "ui/BWindow.h"

#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "ui/BApplication.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"
#include "ui/BIconRegistry.h"
#include "ui/EventCodes.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <xcb/xproto.h>

#include <cstdint>

namespace {

using vexil::kParamErr;
using vexil::kFnfErr;
using vexil::kEventParamMouseLocation;
// The attribute bits as last set; bits without a window-system meaning live only here.
const char* const kAttributesProperty = "vexil.windowAttributes";

// The bits the window system shows, read from the window's flags and size limits.
WindowAttributes ShownAttributes(const QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    // A frameless window offers the user no boxes and no resizing.
    if ((flags & Qt::FramelessWindowHint) != 0)
        return 0;
    // Without customisation the window system gives a window every title-bar box.
    const bool customised = (flags & Qt::CustomizeWindowHint) != 0;
    WindowAttributes attributes = 0;
    if (!customised || (flags & Qt::WindowCloseButtonHint) != 0)
        attributes |= kWindowCloseBoxAttribute;
    if (!customised || (flags & Qt::WindowMaximizeButtonHint) != 0)
        attributes |= kWindowFullZoomAttribute;
    if (!customised || (flags & Qt::WindowMinimizeButtonHint) != 0)
        attributes |= kWindowCollapseBoxAttribute;
    if (window.minimumSize() != window.maximumSize())
        attributes |= kWindowResizableAttribute;
    return attributes;
}

// How long a window hidden to change its boxes waits for the window manager to let it
// go before it is shown again anyway (a window manager that keeps windows in place
// never tells).
constexpr int kReleaseTimeoutMs = 2000;

// Hears the X server report the window mapped (the window manager has taken it and
// shown it in its frame) or taken out of its frame (the last thing the window manager
// does on letting a hidden window go), whichever is awaited, and ends the loop then.
class WindowManagerListener : public QAbstractNativeEventFilter
{
public:
    WindowManagerListener(WId window, QEventLoop& loop) : mWindow(window), mLoop(loop) {}

    // Runs the loop until the report of that kind comes, or the time is up.
    void Await(uint8_t kind)
    {
        mAwaited = kind;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &mLoop, &QEventLoop::quit);
        deadline.start(kReleaseTimeoutMs);
        mLoop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || message == nullptr)
            return false;
        const uint8_t kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind != mAwaited)
            return false;
        const xcb_window_t window = kind == XCB_MAP_NOTIFY ? static_cast<const xcb_map_notify_event_t*>(message)->window
                                                           : static_cast<const xcb_reparent_notify_event_t*>(message)->window;
        if (window == mWindow)
            mLoop.quit();
        return false;
    }

private:
    WId mWindow;
    QEventLoop& mLoop;
    uint8_t mAwaited = 0;
};

// Whether the window is shown on X, where the window manager takes it into a frame of
// its own (or is about to) and must let it go once the window is hidden.
bool HeldByWindowManager(const QWidget& window)
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && window.isVisible() &&
           window.windowHandle() != nullptr && window.windowHandle()->handle() != nullptr;
}

// Changes the flags of a window and shows it again where it was. A window the window
// manager holds is hidden, given its new flags and shown again only once the window
// manager has let it go: it reads a window's boxes only as it takes the window, and a
// window shown again while it is still letting the hidden one go may be left off the
// screen, though the program takes it for shown (a sheet opened on it then has no
// window to stand on). Clicks and keys wait meanwhile. False when the window was
// closed and deleted while it waited.
bool ChangeFlags(QWidget& window, Qt::WindowFlags wanted)
{
    const bool shown = window.isVisible();
    const QRect content = window.geometry();
    if (!HeldByWindowManager(window)) {
        // Changing the flags hides a window, and Qt puts it back by a move, which for
        // a window to be made anew places its frame's corner: the frame would come
        // back by its own margins below and to the right. The content goes back where
        // it was.
        window.setWindowFlags(wanted);
        window.setGeometry(content);
        if (shown)
            window.show();
        return true;
    }
    QEventLoop loop;
    WindowManagerListener listener(window.winId(), loop);
    QCoreApplication::instance()->installNativeEventFilter(&listener);
    QPointer<QWidget> alive(&window);
    // A window shown a moment ago may not be in the window manager's hands yet: it is
    // let be taken first, so that the report awaited below is of its release, not of
    // its taking.
    if (!window.windowHandle()->isExposed())
        listener.Await(XCB_MAP_NOTIFY);
    // Hidden, not made anew as Qt's own change of the flags makes it: the window
    // manager's report of letting this native window go is what is waited for.
    if (alive != nullptr) {
        window.hide();
        window.overrideWindowFlags(wanted);
        window.windowHandle()->setFlags(wanted);
        listener.Await(XCB_REPARENT_NOTIFY);
    }
    QCoreApplication::instance()->removeNativeEventFilter(&listener);
    if (alive == nullptr)
        return false;
    window.setGeometry(content);
    window.show();
    return true;
}

void ApplyAttributes(QWidget& window, WindowAttributes attributes)
{
    window.setProperty(kAttributesProperty, QVariant::fromValue<WindowAttributes>(attributes));
    const Qt::WindowFlags flags = window.windowFlags();
    if ((flags & Qt::FramelessWindowHint) != 0)
        return;
    Qt::WindowFlags wanted = flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    wanted.setFlag(Qt::WindowCloseButtonHint, (attributes & kWindowCloseBoxAttribute) != 0);
    wanted.setFlag(Qt::WindowMaximizeButtonHint, (attributes & kWindowFullZoomAttribute) != 0);
    wanted.setFlag(Qt::WindowMinimizeButtonHint, (attributes & kWindowCollapseBoxAttribute) != 0);
    if (wanted != flags && !ChangeFlags(window, wanted))
        return;
    const bool resizable = (attributes & kWindowResizableAttribute) != 0;
    if (!resizable && window.minimumSize() != window.maximumSize()) {
        window.setFixedSize(window.size());
    } else if (resizable && window.minimumSize() == window.maximumSize()) {
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

} // namespace

WindowAttributes BWindow::GetAttributes() const
{
    if (mWindow == nullptr)
        return 0;
    const QVariant stored = mWindow->property(kAttributesProperty);
    const WindowAttributes shownBits =
        kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute | kWindowResizableAttribute;
    const WindowAttributes kept = stored.isValid() ? stored.value<WindowAttributes>() & ~shownBits : 0;
    // A frameless window shows nothing of them: what was set is what it has.
    if ((mWindow->windowFlags() & Qt::FramelessWindowHint) != 0)
        return stored.isValid() ? stored.value<WindowAttributes>() : 0;
    return kept | ShownAttributes(*mWindow);
}

void BWindow::SetAttributes(WindowAttributes attributes)
{
    if (mWindow != nullptr)
        ApplyAttributes(*mWindow, GetAttributes() | attributes);
}

void BWindow::ClearAttributes(WindowAttributes attributes)
{
    if (mWindow != nullptr)
        ApplyAttributes(*mWindow, GetAttributes() & ~attributes);
}

OSStatus BWindow::SetProxyAlias(Handle alias)
{
    if (mWindow == nullptr)
        return kParamErr;
    const std::filesystem::path file = ResolveAliasToFSRef(alias);
    mWindow->setWindowFilePath(QString::fromStdString(file.string()));
    return file.empty() ? kFnfErr : 0;
}

OSStatus BWindow::SetProxyFileType(OSType fileType)
{
    return SetProxyCreatorAndType(g_FrameworkSignature, fileType);
}

OSStatus BWindow::SetProxyCreatorAndType(OSType creator, OSType fileType)
{
    // A document not on disk has no path to show; its type's icon stands for it in the
    // title bar and the task switcher.
    if (mWindow == nullptr)
        return kParamErr;
    mWindow->setWindowFilePath(QString());
    if (creator == g_FrameworkSignature && fileType != 0) {
        try {
            if (IconRef icon = GetRegisteredIconRef(vexil::GetDocumentIconName(fileType)).Get()) {
                mWindow->setWindowIcon(*icon);
                return 0;
            }
        } catch (const BException& e) {
            mWindow->setWindowIcon(QIcon());
            return e.GetCode();
        }
    }
    mWindow->setWindowIcon(QIcon());
    return kFnfErr;
}

HIViewRef BWindow::GetViewForMouseEvent(vexil::Event* event) const
{
    if (mWindow == nullptr || event == nullptr)
        return nullptr;
    HIPoint global;
    try {
        global = BCarbonEvent(event).GetHIPointParam(kEventParamMouseLocation);
    } catch (const BException&) {
        return nullptr;
    }
    const QPoint local = mWindow->mapFromGlobal(QPointF(global.x, global.y)).toPoint();
    if (!mWindow->rect().contains(local))
        return nullptr;
    QWidget* child = mWindow->childAt(local);
    return child != nullptr ? child : mWindow;
}

OSStatus BWindow::Click(vexil::Event* event)
{
    HIViewRef view = GetViewForMouseEvent(event);
    return view != nullptr ? BHIView(view).Click(event) : kParamErr;
}
