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

#include <QIcon>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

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
    if (wanted != flags) {
        // Changing the flags hides a window, and Qt puts it back by a move, which for
        // a window to be made anew places its frame's corner: the frame would come
        // back by its own margins below and to the right. The content goes back where
        // it was.
        const bool shown = window.isVisible();
        const QRect content = window.geometry();
        window.setWindowFlags(wanted);
        window.setGeometry(content);
        if (shown)
            window.show();
    }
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
