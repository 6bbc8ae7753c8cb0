#include "ui/BWindow.h"

#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "foundation/WindowPosition.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowController.h"
#include "ui/BWindowPlacement.h"
#include "ui/QtStrings.h"
#include "ui/WindowManagerRequests.h"
#include "ui/WindowFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

using vexil::kFnfErr;
// Height taken as the title bar when the window system draws no frame.
constexpr int16_t kFallbackTitleBarHeight = 22;
// Offset of a window cascaded on its area's top left.
constexpr int32_t kWindowCascadeOffset = 20;
const char* const kParentRecordName = "vexilParentWindow";
// A window class other than the ones Qt's window kinds tell apart.
const char* const kWindowClassProperty = "vexil.windowClass";
// When the window last came to the front (steady clock, nanoseconds).
const char* const kFrontStampProperty = "vexil.frontStamp";

// The parent a window was made for, kept as a child object so it lives and dies with
// the window and notices when the parent goes first.
class ParentRecord : public QObject
{
public:
    explicit ParentRecord(QWidget* owner) : QObject(owner) { setObjectName(kParentRecordName); }
    QPointer<QWidget> parent;
};

int16_t Clamp16(int32_t v)
{
    return int16_t(std::clamp<int32_t>(v, -32768, 32767));
}

Rect ToRect(const QRect& r)
{
    return Rect{Clamp16(r.top()), Clamp16(r.left()), Clamp16(r.top() + r.height()), Clamp16(r.left() + r.width())};
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

} // namespace

namespace vexil {

Rect ConstrainRectToArea(const Rect& rect, const Rect& reference, const Point& minimumSize, bool wholeWindow,
                         const Rect& area, int16_t frameExtraHeight)
{
    int32_t dv = 0;
    int32_t dh = 0;
    if (wholeWindow) {
        if (rect.bottom > area.bottom)
            dv = area.bottom - reference.bottom;
        if (rect.right > area.right)
            dh = area.right - reference.right;
        if (rect.top < area.top)
            dv = area.top - reference.top;
        if (rect.left < area.left)
            dh = area.left - reference.left;
    } else {
        if (rect.top > area.bottom)
            dv = area.bottom - reference.bottom;
        if (rect.left > area.right)
            dh = area.right - reference.right;
        if (rect.bottom < area.top)
            dv = area.top - reference.top;
        if (rect.right < area.left)
            dh = area.left - reference.left;
    }
    const Rect moved{Clamp16(rect.top + dv), Clamp16(rect.left + dh), Clamp16(rect.bottom + dv),
                     Clamp16(rect.right + dh)};
    Rect r = SectRect(moved, area);
    const int32_t minimumHeight = int32_t(minimumSize.v) + frameExtraHeight;
    if (r.bottom - r.top < minimumHeight)
        r.bottom = Clamp16(r.top + minimumHeight);
    if (r.right - r.left < minimumSize.h)
        r.right = Clamp16(r.left + minimumSize.h);
    return r;
}

Rect ConvertRectBetweenRegions(const Rect& rect, int16_t from, int16_t to, const Rect& fromBounds,
                               const Rect& toBounds)
{
    const bool fromKnown = from == kWindowStructureRgn || from == kWindowContentRgn;
    const bool toKnown = to == kWindowTitleBarRgn || to == kWindowStructureRgn || to == kWindowContentRgn;
    if (from == to || !fromKnown || !toKnown)
        return rect;
    return Rect{Clamp16(rect.top + toBounds.top - fromBounds.top), Clamp16(rect.left + toBounds.left - fromBounds.left),
                Clamp16(rect.bottom + toBounds.bottom - fromBounds.bottom),
                Clamp16(rect.right + toBounds.right - fromBounds.right)};
}

} // namespace vexil

BWindow::BWindow(const BCFString& nibName, const BCFString& windowName, WindowRef parent)
    : mWindow(BNib::CreateWindow(nibName, windowName))
{
    if (mWindow == nullptr)
        BException::Throw(kFnfErr);
    SetParentWindow(parent);
}

WindowClass BWindow::GetWindowClass() const
{
    if (mWindow != nullptr && mWindow->property(kWindowClassProperty).isValid())
        return mWindow->property(kWindowClassProperty).value<WindowClass>();
    return vexil::GetWindowClass(mWindow);
}

int BWindow::GetIndexInClass(WindowClass windowClass, bool visibleOnly) const
{
    if (mWindow == nullptr)
        return -1;
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (BWindow(w).GetWindowClass() == windowClass && (!visibleOnly || w->isVisible()))
            windows.push_back(w);
    const QWidget* active = GetFrontWindow();
    // Windows never brought to the front follow in the order they were made.
    auto frontness = [active](const QWidget* w) {
        return w == active ? INT64_MAX : w->property(kFrontStampProperty).toLongLong();
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const QWidget* a, const QWidget* b) { return frontness(a) > frontness(b); });
    const auto found = std::find(windows.begin(), windows.end(), mWindow);
    return found != windows.end() ? int(found - windows.begin()) : -1;
}

bool BWindow::IsLatentVisible(bool countLatent) const
{
    if (mWindow == nullptr || !mWindow->isVisible())
        return false;
    return countLatent || !mWindow->isMinimized();
}

WindowRef BWindow::CreateOverlayWindow(WindowAttributes attributes, const Rect& bounds, WindowClass groupClass,
                                       bool show)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                            Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
    if (groupClass != kDocumentWindowClass)
        flags |= Qt::WindowStaysOnTopHint;
    auto* window = new QWidget(nullptr, flags);
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setProperty(kWindowClassProperty, QVariant::fromValue<WindowClass>(kOverlayWindowClass));
    window->setGeometry(ToQRect(bounds));
    BWindow overlay(window);
    overlay.SetAttributes(attributes);
    if (show)
        overlay.Show();
    return window;
}

void BWindow::NoteBroughtToFront(WindowRef window)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    window->setProperty(kFrontStampProperty,
                        qlonglong(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

namespace {

// Windows that a click or a showing brings to the front: not pop-ups, tool tips or
// overlays, nor windows that never take the keyboard.
bool CanComeToFront(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && !window->testAttribute(Qt::WA_ShowWithoutActivating) &&
           !(window->windowFlags() & Qt::WindowDoesNotAcceptFocus) &&
           BWindow(const_cast<QWidget*>(window)).GetWindowClass() != kOverlayWindowClass;
}

// A floating window (the chart inspector, a tool window) floats over the document
// windows and never takes their place as the window commands go to.
bool IsFloating(const QWidget* window)
{
    return window->windowType() == Qt::Tool;
}

// Whether the window manager already stacks every shown floating window above the
// front window and every other shown window of the application below it.
bool StackedOverFront(QWidget* front)
{
    std::vector<const QWidget*> windows{front};
    std::vector<bool> floating{false};
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != front && window->isVisible() && !window->isMinimized() && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip)
        {
            windows.push_back(window);
            floating.push_back(IsFloating(window) && CanComeToFront(window));
        }
    const std::vector<int> places = vexil::StackingPlaces(windows);
    if (places.front() < 0)
        return false;
    for (std::size_t i = 1; i < windows.size(); ++i)
        if ((places[i] >= 0 || floating[i]) && floating[i] != (places[i] > places.front()))
            return false;
    return true;
}

// Where a window manager stacks the windows (on X), it keeps a window above the one it
// belongs to; elsewhere the program raises its floating windows itself.
bool WindowManagerStacksOwnedWindows() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Without a window manager the activation a click asks for arrives after the press
// has already opened a menu, whose status is asked of the front window. A click in
// the active window brings it to the front too: a document window shown after it
// was activated may have taken the front meanwhile.
class ClickFollower : public QObject
{
public:
    ClickFollower()
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (window != nullptr && window->isVisible() && CanComeToFront(window))
        {
            BWindow::NoteBroughtToFront(window);
            if (window != QApplication::activeWindow())
                window->activateWindow();
            BWindow::KeepFloatingWindowsAbove(window);
        }
        return false;
    }
};

} // namespace

std::unique_ptr<QObject> BWindow::MakeClickFollower()
{
    return std::make_unique<ClickFollower>();
}

void BWindow::KeepFloatingWindowsAbove(WindowRef frontDocument)
{
    if (frontDocument == nullptr || BWindow(frontDocument).GetWindowClass() != kDocumentWindowClass)
        return;
    // A press reaches every widget under the mouse and an activation every widget of
    // the window: one answer serves them all, for the window that came to the front last.
    static bool pending = false;
    static QPointer<QWidget> front;
    front = frontDocument;
    if (pending)
        return;
    pending = true;
    // Queued, so the window manager has answered the activation first.
    QTimer::singleShot(0, qApp, [] {
        pending = false;
        if (WindowManagerStacksOwnedWindows())
        {
            // The floating windows belong to the front document window: the window
            // manager keeps them above it and shows them while it is active. A raise
            // of their own is no use there, and some window managers answer one by
            // giving the floating window the keys.
            if (front == nullptr || !front->isVisible())
                return;
            bool restored = false;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (IsFloating(window) && CanComeToFront(window))
                {
                    // A window manager minimises a window's own windows with it: one
                    // that went down with the window it belonged to comes back over
                    // the front window while the program is active.
                    const bool wentDown = window->isVisible() && window->isMinimized() && !front->isMinimized() &&
                                          QGuiApplication::applicationState() == Qt::ApplicationActive;
                    vexil::SetTransientOwner(window, front);
                    if (wentDown)
                    {
                        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                        restored = true;
                    }
                }
            // Some window managers activate a window they map again: the front window
            // keeps the keys.
            if (restored && front == QApplication::activeWindow())
                QTimer::singleShot(0, front, [] {
                    if (front != nullptr && front->isVisible())
                        vexil::ActivateForUser(front);
                });
            // Some window managers stack a window's own windows above it only as
            // they raise it: the front window, raised once more, brings them. Others
            // take the new owner in but leave the floating windows under the front
            // window until the user raises it: each is asked right above it, by a
            // request naming it, which leaves the keys where they are. Not while a
            // sheet is up, which stays above them, nor where the windows lie so
            // already. A window manager may answer a raise of the window it counts as
            // focused by focusing it, also after it has handed the keys to a window
            // the user chose since (fluxbox): the front window is raised only while
            // it has the keys.
            if (front == QApplication::activeWindow() && QApplication::activeModalWidget() == nullptr &&
                !StackedOverFront(front))
            {
                if (vexil::HoldsKeys(front))
                    front->raise();
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (window->isVisible() && !window->isMinimized() && IsFloating(window) && CanComeToFront(window))
                        vexil::StackAbove(window, front);
            }
            return;
        }
        if (QApplication::activeModalWidget() != nullptr)
            return;
        for (QWidget* window : QApplication::topLevelWidgets())
        {
            if (window->isVisible() && !window->isMinimized() && IsFloating(window) && CanComeToFront(window))
                window->raise();
        }
    });
}

void BWindow::FloatOverFrontDocument(WindowRef floating)
{
    if (floating == nullptr || !IsFloating(floating) || !CanComeToFront(floating) || !WindowManagerStacksOwnedWindows())
        return;
    QWidget* front = GetFrontWindow();
    if (front != nullptr && front != floating && front->isVisible() &&
        BWindow(front).GetWindowClass() == kDocumentWindowClass)
        vexil::SetTransientOwner(floating, front);
}

void BWindow::BringFloatingWindowForward(WindowRef floating)
{
    if (floating == nullptr)
        return;
    if (!WindowManagerStacksOwnedWindows() || !IsFloating(floating))
    {
        floating->raise();
        return;
    }
    FloatOverFrontDocument(floating);
    KeepFloatingWindowsAbove(GetFrontWindow());
}

void BWindow::GiveKeysToSheet(WindowRef window)
{
    if (window == nullptr)
        return;
    for (QObject* child : window->children())
    {
        auto* sheet = qobject_cast<QWidget*>(child);
        if (sheet == nullptr || !sheet->isWindow() || !sheet->isVisible() || sheet->windowModality() == Qt::NonModal)
            continue;
        // Queued: the activation being answered is the window's, and the sheet's own
        // must reach the window manager after it. Asked whatever the application takes
        // for active (it hands a blocked window's activation to the sheet on its own,
        // though the window manager keeps the keys with the blocked window), and as
        // for the user, whose click it answers: some window managers refuse a
        // program's own request or keep the window clicked active.
        QTimer::singleShot(0, sheet, [sheet] {
            if (sheet->isVisible())
                vexil::ActivateForUser(sheet);
        });
        return;
    }
}

WindowRef BWindow::GetFrontWindow()
{
    QWidget* active = QApplication::activeWindow();
    // An open menu can be handed the activation (the keyboard it grabs, told late on a
    // busy desktop, even once it has closed): the window it was opened over keeps the
    // front, so its commands and their status are not asked of the menu.
    if (active != nullptr && active->windowType() == Qt::Popup)
        active = nullptr;
    // A dialog of Qt's own or a window outside the framework keeps the front while active.
    if (active != nullptr && !active->property(kFrontStampProperty).isValid() && !IsFloating(active))
        return active;
    QWidget* front = active != nullptr && !IsFloating(active) ? active : nullptr;
    qlonglong frontStamp = front != nullptr ? front->property(kFrontStampProperty).toLongLong() : 0;
    for (QWidget* window : QApplication::topLevelWidgets())
    {
        const QVariant stamp = window->property(kFrontStampProperty);
        if (window == active || !stamp.isValid() || !window->isVisible() || window->isMinimized() ||
            !CanComeToFront(window) || IsFloating(window))
            continue;
        if (front == nullptr || stamp.toLongLong() > frontStamp)
        {
            front = window;
            frontStamp = stamp.toLongLong();
        }
    }
    // With no document window open, the floating window the user works in has the
    // commands.
    return front != nullptr ? front : active;
}

WindowRef BWindow::GetFocusedTextWindow()
{
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->windowType() == Qt::Popup)
        active = nullptr;
    QWidget* front = GetFrontWindow();
    if (active == nullptr || front == nullptr || front == active)
        return active != nullptr ? active : front;
    // A press brings its window to the front at once; the desktop tells of the
    // activation it asks for only later, on a busy desktop after the user has opened
    // a menu: until then the window pressed in holds the text the user works in.
    const QVariant activeStamp = active->property(kFrontStampProperty);
    const QVariant frontStamp = front->property(kFrontStampProperty);
    if (activeStamp.isValid() && frontStamp.isValid() && frontStamp.toLongLong() > activeStamp.toLongLong())
        return front;
    return active;
}

bool BWindow::IsSheet() const
{
    const WindowClass windowClass = GetWindowClass();
    return windowClass == kSheetWindowClass || windowClass == kSheetAlertWindowClass;
}

void BWindow::Show()
{
    if (mWindow == nullptr)
        return;
    WindowRef parent = GetParentWindow();
    if (IsSheet() && parent != nullptr && vexil::GetSheetWindowParent(mWindow) != parent)
        vexil::SetSheetParent(mWindow, parent);
    mWindow->show();
    NoteBroughtToFront(mWindow);
}

void BWindow::Hide()
{
    if (mWindow != nullptr)
        mWindow->hide();
}

void BWindow::Select()
{
    if (mWindow == nullptr)
        return;
    // A minimised window comes back first, in the state it had (maximised or not).
    if (mWindow->isMinimized())
        mWindow->setWindowState((mWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    mWindow->raise();
    mWindow->activateWindow();
    NoteBroughtToFront(mWindow);
    KeepFloatingWindowsAbove(mWindow);
}

void BWindow::SelectAndActivateProcess()
{
    // Raising and activating the window is all the window system lets a program do to
    // come to the front.
    Select();
}

void BWindow::Dispose()
{
    BWindowController::DisposeWindow(mWindow);
}

BCFString BWindow::GetTitle() const
{
    return mWindow != nullptr ? vexil::ToBCFString(mWindow->windowTitle()) : BCFString();
}

void BWindow::SetTitle(const BCFString& title)
{
    if (mWindow != nullptr)
        mWindow->setWindowTitle(vexil::ToQString(title));
}

bool BWindow::IsModified() const
{
    return mWindow != nullptr && mWindow->isWindowModified();
}

void BWindow::SetModified(bool modified)
{
    if (mWindow != nullptr)
        mWindow->setWindowModified(modified);
}

WindowRef BWindow::GetParentWindow() const
{
    if (mWindow == nullptr)
        return nullptr;
    for (QObject* child : mWindow->children())
        if (auto* record = dynamic_cast<ParentRecord*>(child))
            return record->parent.data();
    return nullptr;
}

void BWindow::SetParentWindow(WindowRef parent)
{
    if (mWindow == nullptr)
        return;
    ParentRecord* record = nullptr;
    for (QObject* child : mWindow->children())
        if ((record = dynamic_cast<ParentRecord*>(child)) != nullptr)
            break;
    if (record == nullptr)
        record = new ParentRecord(mWindow);
    record->parent = parent;
}

Rect BWindow::GetBounds(int16_t region) const
{
    if (mWindow == nullptr)
        return Rect{};
    // Framed but not yet told so, the window would read its content where its frame
    // is to go, and a frame one title bar above that.
    vexil::SettlePendingFrame(mWindow);
    const Rect content = ToRect(mWindow->geometry());
    const Rect structure = ToRect(vexil::FrameRect(mWindow));
    if (region == vexil::kWindowContentRgn)
        return content;
    if (region == vexil::kWindowTitleBarRgn) {
        Rect bar = structure;
        bar.bottom = content.top > structure.top ? content.top : Clamp16(structure.top + kFallbackTitleBarHeight);
        return bar;
    }
    return structure;
}

HIRect BWindow::GetBoundsHIRect(int16_t region) const
{
    const Rect r = GetBounds(region);
    return HIRect{HIPoint{0, 0}, HISize{float(r.right - r.left), float(r.bottom - r.top)}};
}

int16_t BWindow::GetWidth(int16_t region) const
{
    return vexil::RectWidth(GetBounds(region));
}

int16_t BWindow::GetHeight(int16_t region) const
{
    return vexil::RectHeight(GetBounds(region));
}

int16_t BWindow::GetFrameExtraHeight() const
{
    return int16_t(GetHeight(vexil::kWindowStructureRgn) - GetHeight(vexil::kWindowContentRgn));
}

int16_t BWindow::GetFrameExtraWidth() const
{
    return int16_t(GetWidth(vexil::kWindowStructureRgn) - GetWidth(vexil::kWindowContentRgn));
}

void BWindow::SetBounds(const Rect& rect, int16_t region, bool constrain)
{
    if (mWindow == nullptr)
        return;
    if (region == vexil::kWindowStructureRgn)
        vexil::PlaceWindow(mWindow, ToQRect(rect), true);
    else
        vexil::PlaceWindow(mWindow, ToQRect(ConvertRectBetweenRegions(rect, region, vexil::kWindowContentRgn)), false);
    if (constrain)
        ConstrainToScreen();
}

void BWindow::SetSize(int16_t width, int16_t height, int16_t region, bool constrain)
{
    Rect r = GetBounds(region);
    r.right = Clamp16(r.left + width);
    r.bottom = Clamp16(r.top + height);
    SetBounds(r, region, constrain);
}

void BWindow::MoveTo(int16_t h, int16_t v, bool constrain)
{
    if (mWindow == nullptr)
        return;
    const Rect content = GetBounds(vexil::kWindowContentRgn);
    SetBounds(vexil::OffsetRect(content, int16_t(h - content.left), int16_t(v - content.top)), vexil::kWindowContentRgn,
              constrain);
}

void BWindow::Reposition(WindowRef parent, uint32_t method)
{
    if (mWindow == nullptr || method < kWindowCenterOnMainScreen || method > kWindowAlertPositionOnParentWindowScreen)
        return;
    // The methods come in threes: main screen, parent window, parent's screen; for
    // centring, cascading and the alert position in turn.
    const uint32_t where = (method - 1) % 3;
    const uint32_t how = (method - 1) / 3;
    Rect area = BWindow(where != 0 ? parent : nullptr).GetAvailableScreenBounds();
    if (parent != nullptr && where == 1)
        area = BWindow(parent).GetBounds(vexil::kWindowStructureRgn);
    const Rect s = GetBounds(vexil::kWindowStructureRgn);
    const int32_t width = vexil::RectWidth(s);
    const int32_t height = vexil::RectHeight(s);
    int32_t left = area.left + (vexil::RectWidth(area) - width) / 2;
    int32_t top = area.top + (vexil::RectHeight(area) - height) / 2;
    if (how == 1) {
        left = area.left + kWindowCascadeOffset;
        top = area.top + kWindowCascadeOffset;
    } else if (how == 2) {
        top = area.top + (vexil::RectHeight(area) - height) / 3;
    }
    SetBounds(Rect{Clamp16(top), Clamp16(left), Clamp16(top + height), Clamp16(left + width)},
              vexil::kWindowStructureRgn, false);
}

Rect BWindow::GetAvailableScreenBounds() const
{
    QScreen* screen = mWindow != nullptr ? mWindow->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? ToRect(screen->availableGeometry()) : Rect{0, 0, 768, 1024};
}

Rect BWindow::IntersectWithScreen(const Rect& rect) const
{
    return vexil::SectRect(rect, GetAvailableScreenBounds());
}

bool BWindow::IsOnAnyScreen(int16_t region) const
{
    const Rect r = GetBounds(region);
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](QScreen* s) { return vexil::RectsIntersect(r, ToRect(s->availableGeometry())); });
}

Rect BWindow::ConstrainRect(const Rect& rect, const Rect& reference, const Point& minimumSize, bool wholeWindow) const
{
    return vexil::ConstrainRectToArea(rect, reference, minimumSize, wholeWindow, GetAvailableScreenBounds(),
                               GetFrameExtraHeight());
}

Rect BWindow::ConstrainToScreen()
{
    const Rect structure = GetBounds(vexil::kWindowStructureRgn);
    const Rect constrained = ConstrainRect(structure, structure, Point{0, 0}, true);
    if (!vexil::EqualRect(constrained, structure))
        SetBounds(constrained, vexil::kWindowStructureRgn, false);
    return GetBounds(vexil::kWindowStructureRgn);
}

Rect BWindow::ConvertRectBetweenRegions(const Rect& rect, int16_t from, int16_t to) const
{
    return vexil::ConvertRectBetweenRegions(rect, from, to, GetBounds(from), GetBounds(to));
}

bool BWindow::IsZoomed() const
{
    return mWindow != nullptr && vexil::IsMaximised(mWindow);
}

void BWindow::ZoomIdeal(bool zoomOut, const Point&)
{
    if (mWindow == nullptr)
        return;
    vexil::SetMaximised(mWindow, zoomOut);
}

void BWindow::GetUserStateBounds(Rect& rect, bool& zoomed) const
{
    zoomed = IsZoomed();
    // A window maximised only once framed still has its user state as its bounds.
    if (!zoomed || !mWindow->isMaximized()) {
        rect = GetBounds(vexil::kWindowStructureRgn);
        return;
    }
    // The user state is the normal geometry of the content inside the normal frame.
    rect = ToRect(vexil::NormalGeometry(mWindow).marginsAdded(vexil::NormalFrameMargins(mWindow)));
}

void BWindow::RestorePosition(const Rect& rect, bool zoomed, const Point& idealSize)
{
    if (vexil::IsWindowPositionSet(rect))
        SetBounds(rect, vexil::kWindowStructureRgn, false);
    if (zoomed)
        ZoomIdeal(true, idealSize);
}

void BWindow::SavePosition(BStream& stream) const
{
    Rect rect;
    bool zoomed = false;
    GetUserStateBounds(rect, zoomed);
    StreamOutWindowPosition(stream, rect, zoomed);
}
