#include "ui/ScreenFit.h"

#include "foundation/MacTypes.h"
#include "ui/BWindowPlacement.h"
#include "ui/WindowFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace vexil {

namespace {

int16_t Clamp16(int value) { return int16_t(std::clamp(value, -32768, 32767)); }

Rect ToRect(const QRect& r)
{
    return Rect{Clamp16(r.top()), Clamp16(r.left()), Clamp16(r.top() + r.height()), Clamp16(r.left() + r.width())};
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The smallest frame the window takes.
QSize MinimumFrame(const QWidget* window, const QMargins& margins)
{
    return window->minimumSize().grownBy(margins);
}

bool IsMaximisedOrFullScreen(const QWidget* window)
{
    return (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

// Places its window each time it shows (see PlaceWhenShown). A window that sizes
// itself as it shows (a message box fitting its text) is placed again for its new
// size, up to the moment the window system is asked to show it.
class ShownPlacer : public QObject
{
public:
    explicit ShownPlacer(QWidget* window) : QObject(window), mWindow(window) { window->installEventFilter(this); }

    static bool IsOn(const QWidget* window)
    {
        const QObjectList& children = window->children();
        return std::any_of(children.begin(), children.end(),
                           [](const QObject* child) { return dynamic_cast<const ShownPlacer*>(child) != nullptr; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->spontaneous())
            return false;
        if (watched == mWindow && event->type() == QEvent::Show) {
            Place();
            // The widget's own handling of its showing comes next; then its native
            // window is shown.
            mSettling = true;
            WatchNativeWindow(this, mWindow, mNative);
        } else if (watched == mNative && event->type() == QEvent::Show) {
            mSettling = false;
        } else if (watched == mWindow && event->type() == QEvent::Resize && mSettling && !mPlacing) {
            Place();
        }
        return false;
    }

private:
    void Place()
    {
        if (IsMaximisedOrFullScreen(mWindow))
            return;
        QWidget* parent = mWindow->parentWidget() != nullptr ? mWindow->parentWidget()->window() : nullptr;
        const Qt::WindowModality modality = mWindow->windowModality();
        const QMargins margins = ExpectedFrameMargins(mWindow);
        // A frame restored before the window was framed waits as the window's size:
        // its size is the frame's, not the content's.
        const QSize frame = ExpectedFrame(mWindow).size();
        QRect placed;
        if (parent != nullptr && modality != Qt::NonModal) {
            const QRect parentFrame = ExpectedFrame(parent);
            const int titleBarBottom = parentFrame.top() + ExpectedFrameMargins(parent).top();
            placed = SheetFrameOnParent(parentFrame, titleBarBottom, frame, MinimumFrame(mWindow, margins),
                                        AvailableAreaFor(parent, parentFrame));
        } else if (parent == nullptr && modality == Qt::ApplicationModal) {
            const QScreen* screen = mWindow->screen();
            if (screen == nullptr)
                return;
            const QRect area = screen->availableGeometry();
            const QRect centred(QPoint(area.left() + (area.width() - frame.width()) / 2,
                                       area.top() + (area.height() - frame.height()) / 2),
                                frame);
            placed = FitFrameToArea(centred, MinimumFrame(mWindow, margins), area);
        } else {
            return;
        }
        mPlacing = true;
        SetExpectedFrame(mWindow, placed);
        mPlacing = false;
    }

    QWidget* mWindow;
    QPointer<QWindow> mNative;
    bool mSettling = false;
    bool mPlacing = false;
};

// Keeps a window the program placed whole on the screen whole when the window system
// changes its frame afterwards: a window made resizable as it changes hands gains a
// grip at its bottom, a frame it did not have when it was fitted. The window system
// tells of the new frame just before it answers the place and size asked for.
class RefitOnFrameChange : public QObject
{
public:
    // Watches the window (once) and notes the margins it was just fitted with.
    static void Note(QWidget* window, const QMargins& fittedWith)
    {
        for (QObject* child : window->children())
            if (auto* watch = dynamic_cast<RefitOnFrameChange*>(child)) {
                watch->mFittedWith = fittedWith;
                return;
            }
        new RefitOnFrameChange(window, fittedWith);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == mWindow && type == QEvent::Show)
            WatchNativeWindow(this, mWindow, mNative);
        else if (watched == mNative && event->spontaneous() &&
                 (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Expose))
            Check();
        return false;
    }

private:
    RefitOnFrameChange(QWidget* window, const QMargins& fittedWith)
        : QObject(window), mWindow(window), mFittedWith(fittedWith)
    {
        window->installEventFilter(this);
        WatchNativeWindow(this, mWindow, mNative);
    }

    void Check()
    {
        const std::optional<QMargins> known = KnownFrameMargins(mWindow);
        if (!known || *known == mFittedWith || IsMaximisedOrFullScreen(mWindow))
            return;
        // A rectangle placed before the window was framed is the one to keep whole,
        // not the size the window reads as the window manager takes it (a late answer
        // to a size asked before): it is applied first. One that waits for the window
        // to show framed anew is fitted once it has.
        SettlePendingFrame(mWindow);
        if (IsFramePending(mWindow))
            return;
        mFittedWith = *known;
        KeepWholeOnScreen(mWindow);
    }

    QWidget* mWindow;
    QPointer<QWindow> mNative;
    QMargins mFittedWith;
};

} // namespace

QRect ExpectedFrame(const QWidget* window)
{
    // The frame still to come grows from the frame's corner.
    const QRect frame = FrameRect(window);
    return QRect(frame.topLeft(), frame.size().grownBy(FrameStillToCome(window)));
}

QRect AvailableAreaFor(const QWidget* window, const QRect& frame)
{
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr)
        screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : frame;
}

QRect FitFrameToArea(const QRect& frame, const QSize& minimum, const QRect& area)
{
    return ToQRect(FitRectToArea(ToRect(frame), ToRect(area),
                                 Point{Clamp16(minimum.height()), Clamp16(minimum.width())}, true));
}

void SetExpectedFrame(QWidget* window, const QRect& frame)
{
    if (KnownFrameMargins(window).has_value()) {
        PlaceWindow(window, frame, true);
        return;
    }
    // A frame that waits as a frame (a saved one coming back) stays one: the margins
    // expected for a window not yet framed are another kind's until one of its own
    // kind is framed, and the content they leave would come back in the window
    // manager's real frame a little larger or smaller at the first opening after a
    // start.
    if (IsFramePending(window) && FrameStillToCome(window).isNull()) {
        PlaceFrame(window, frame);
        return;
    }
    PlaceContent(window, QRect(frame.topLeft(), frame.size().shrunkBy(ExpectedFrameMargins(window))));
}

namespace {

// The frame moved and, where larger than the area, shrunk onto the window's screen.
QRect FittedFrame(const QWidget* window, const QRect& frame)
{
    return FitFrameToArea(frame, MinimumFrame(window, ExpectedFrameMargins(window)), AvailableAreaFor(window, frame));
}

} // namespace

void PlaceWholeOnScreen(QWidget* window, const QRect& frame)
{
    if (window == nullptr || IsMaximisedOrFullScreen(window))
        return;
    SetExpectedFrame(window, FittedFrame(window, frame));
    RefitOnFrameChange::Note(window, ExpectedFrameMargins(window));
}

void KeepWholeOnScreen(QWidget* window)
{
    if (window == nullptr || IsMaximisedOrFullScreen(window))
        return;
    const QRect frame = ExpectedFrame(window);
    const QRect fitted = FittedFrame(window, frame);
    if (fitted != frame)
        SetExpectedFrame(window, fitted);
    RefitOnFrameChange::Note(window, ExpectedFrameMargins(window));
}

QRect SheetFrameOnParent(const QRect& parentFrame, int titleBarBottom, const QSize& frame, const QSize& minimum,
                         const QRect& area)
{
    const QRect attached(QPoint(parentFrame.left() + (parentFrame.width() - frame.width()) / 2, titleBarBottom), frame);
    return FitFrameToArea(attached, minimum, area);
}

void PlaceWhenShown(QWidget* window)
{
    if (window != nullptr && !ShownPlacer::IsOn(window))
        new ShownPlacer(window);
}

} // namespace vexil
