#include "ui/WindowFrame.h"

#include "ui/AskedSizes.h"
#include "ui/FrameExtents.h"
#include "ui/WindowManagerAnswers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vexil {

namespace {

// The window's content rectangle; a window the user cannot resize still takes the
// size the program gives it (Qt would keep its fixed size).
void SetContentGeometry(QWidget* window, const QRect& content)
{
    if (window->isWindow() && window->minimumSize() == window->maximumSize() && content.size() != window->size())
        window->setFixedSize(content.size());
    // Qt sends the move of a shown window with its native window's size, which the
    // window system's report of a size changes before the window takes that report: a
    // window moved while a late answer to a size asked before it is coming in (as a
    // window placed before it was framed is once the frame is known) would ask that
    // older size again, last, and keep it. The size the window reads goes with the move.
    QWindow* native = window->isWindow() ? window->windowHandle() : nullptr;
    const bool moveOnly = content.size() == window->size() && content.topLeft() != window->geometry().topLeft();
    const bool sizeUnanswered = native != nullptr && native->handle() != nullptr && window->isVisible() &&
                                !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
                                native->size() != window->size();
    window->setGeometry(content);
    if (moveOnly && sizeUnanswered && window->geometry() == content)
        native->setGeometry(content);
}

QRect AvailableAreaHolding(const QWidget* window, const QRect& rect);

// The content rectangle last asked for before the frame was known, until the window
// system reports the window elsewhere.
const char* const kAskedBeforeFramedProperty = "vexil.askedBeforeFramed";
// The content rectangle the frame put the window at, once it was known, watched with it.
const char* const kFramedContentProperty = "vexil.framedContent";

// A rectangle set before the window was framed, applied once the frame is known.
class PendingFrame : public QObject
{
public:
    explicit PendingFrame(QWidget* owner) : QObject(owner), mOwner(owner), mSeen(owner->geometry())
    {
        owner->installEventFilter(this);
        WatchNativeWindow();
    }

    static PendingFrame* Find(const QWidget* window)
    {
        for (QObject* child : window->children())
            if (auto* pending = dynamic_cast<PendingFrame*>(child); pending != nullptr && !pending->mDone)
                return pending;
        return nullptr;
    }

    QPoint topLeft;
    QSize size;
    bool sizeIsFrame = false;
    // The available area the rectangle was set wholly within; empty when it was not.
    QRect keepWithin;
    bool maximise = false;
    // Applied only once the window shows framed anew: a window shown again after the
    // window manager let it go still reads the margins of its old frame until then.
    bool onceExposedAgain = false;

    QRect Rect() const { return QRect(topLeft, size); }

    // Work to do on the window once it has its place in its frame.
    std::vector<std::function<void()>> whenFramed;

    // Sets the window's content rectangle (the rectangle waiting, as the window reads
    // it back until the frame is known, unless another is given).
    void SetContent(const std::optional<QRect>& content = std::nullopt)
    {
        mSetting = true;
        mAsked = content.value_or(Rect());
        SetContentGeometry(mOwner, mAsked);
        mSetting = false;
        mSeen = mOwner->geometry();
    }

    void Abandon()
    {
        mDone = true;
        if (mReportWait != nullptr)
            mReportWait->stop();
        Unwatch();
        deleteLater();
    }

    // Runs the work waiting for the frame: the rectangle is applied, or the frame came
    // and the program placed the window anew.
    void RunWhenFramed()
    {
        std::vector<std::function<void()>> work;
        work.swap(whenFramed);
        for (const std::function<void()>& action : work)
            action();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (mDone)
            return false;
        const QEvent::Type type = event->type();
        if (watched == mOwner && type == QEvent::Show)
            WatchNativeWindow();
        if (watched == mOwner && (type == QEvent::Move || type == QEvent::Resize))
            FollowProgram(event->spontaneous());
        // The window manager frames a window before mapping it: by its first exposure
        // the frame is known (or the window has none).
        const bool exposed = watched == mNative && type == QEvent::Expose && mNative->isExposed();
        const bool mayKnow = onceExposedAgain ? exposed
                                              : (watched == mOwner && (type == QEvent::Show || type == QEvent::Move ||
                                                                       type == QEvent::Resize)) ||
                                                    (watched == mNative && type == QEvent::Expose);
        if (mayKnow && mOwner->isVisible()) {
            if (const std::optional<QMargins> margins = KnownFrameMargins(mOwner)) {
                Apply(*margins);
            } else {
                AskForMargins();
                if (exposed)
                    AwaitReport();
            }
        }
        return false;
    }

public:
    // A first frame may be known before the events that tell of it arrive; a window
    // shown again waits for its new frame's exposure (it still knows its old frame).
    void ApplyIfFramed()
    {
        if (mDone || onceExposedAgain || !mOwner->isVisible())
            return;
        if (const std::optional<QMargins> margins = KnownFrameMargins(mOwner))
            Apply(*margins);
    }

private:
    // The program moving or resizing the window itself (Qt's own calls, not through
    // PlaceWindow) before the frame is known asks for the newer place: the waiting
    // rectangle follows, so that the frame does not put back the older one. The
    // window reads back the waiting rectangle until then, so the change keeps its
    // meaning: a move places the frame's corner, and a resize sizes the frame where a
    // frame rectangle waits, else the content. What the window system reports
    // (spontaneous) is the window manager placing the window by its own rules, which
    // the waiting rectangle overrides.
    void FollowProgram(bool spontaneous)
    {
        const QRect now = mOwner->geometry();
        if (!spontaneous && !mSetting && now != mSeen) {
            if (now.topLeft() != mSeen.topLeft())
                topLeft = now.topLeft();
            if (now.size() != mSeen.size())
                size = now.size();
            const QRect area = AvailableAreaHolding(mOwner, Rect());
            keepWithin = area.contains(Rect()) ? area : QRect();
        }
        mSeen = now;
    }

    void WatchNativeWindow() { vexil::WatchNativeWindow(this, mOwner, mNative); }

    // A frame taken from before (a saved frame) cannot be sized until the margins are
    // known: the window manager is asked for them as the window shows, once a wait,
    // so that the wait ends with its answer rather than when it frames the window in
    // its own time.
    void AskForMargins()
    {
        if (mAskedForMargins || !sizeIsFrame)
            return;
        mAskedForMargins = true;
        RequestFrameExtents(mOwner);
    }

    // Shown in its frame before the window manager has reported the frame's margins:
    // the window looks again until they come (no event of the window tells of them),
    // and after a while takes the frame Qt measured.
    void AwaitReport()
    {
        if (mReportWait != nullptr)
            return;
        AskForMargins();
        mReportWait = new QTimer(this);
        mReportWait->setInterval(kReportPollMs);
        mReportClock.start();
        connect(mReportWait, &QTimer::timeout, this, [this] {
            if (mDone || !mOwner->isVisible())
                return;
            if (const std::optional<QMargins> margins = KnownFrameMargins(mOwner))
                Apply(*margins);
            else if (mReportClock.elapsed() > kReportTimeoutMs && mOwner->windowHandle() != nullptr)
                Apply(mOwner->windowHandle()->frameMargins());
        });
        mReportWait->start();
    }

    void Unwatch()
    {
        mOwner->removeEventFilter(this);
        if (mNative != nullptr)
            mNative->removeEventFilter(this);
    }

    void Apply(const QMargins& margins)
    {
        Abandon();
        if (mAsked.isValid())
            mOwner->setProperty(kAskedBeforeFramedProperty, mAsked);
        QRect frame = sizeIsFrame ? Rect() : QRect(topLeft, size.grownBy(margins));
        if (!keepWithin.isEmpty() && !keepWithin.contains(frame)) {
            frame.moveRight(std::min(frame.right(), keepWithin.right()));
            frame.moveBottom(std::min(frame.bottom(), keepWithin.bottom()));
            frame.moveLeft(std::max(frame.left(), keepWithin.left()));
            frame.moveTop(std::max(frame.top(), keepWithin.top()));
        }
        SetContentGeometry(mOwner, frame.marginsRemoved(margins));
        if (mAsked.isValid())
            mOwner->setProperty(kFramedContentProperty, frame.marginsRemoved(margins));
        if (maximise)
            mOwner->setWindowState(mOwner->windowState() | Qt::WindowMaximized);
        RunWhenFramed();
    }

    static constexpr int kReportPollMs = 10;
    static constexpr int kReportTimeoutMs = 2000;

    QWidget* mOwner;
    QPointer<QWindow> mNative;
    bool mDone = false;
    QTimer* mReportWait = nullptr;
    QElapsedTimer mReportClock;
    bool mAskedForMargins = false;
    // The content rectangle last set or seen, and whether it is being set here.
    QRect mSeen;
    bool mSetting = false;
    // The content rectangle last asked of the window system while waiting.
    QRect mAsked;
};

const char* const kNormalMarginsProperty = "vexil.normalFrameMargins";
const char* const kNormalGeometryProperty = "vexil.normalGeometry";
// Where a framed window was when hidden, to show it there again.
const char* const kHiddenFrameProperty = "vexil.hiddenFrame";
const char* const kHiddenContentProperty = "vexil.hiddenContent";

// The native window (by its id) the window system has shown framed.
const char* const kFramedIdProperty = "vexil.framedWindowId";

// On X the window manager frames a window as it maps it, a while after the program
// shows it. Until then Qt measures the window against itself, so a size asked of the
// X server and not answered yet reads as a frame (even one of a negative width), and
// right after the window manager has taken the window the same difference is added
// to its frame. Once the window has shown, Qt reads the frame the window manager
// reports. Offscreen there is no window manager: the frame is what it is as soon as
// the window exists.
bool FramedAsynchronously() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void NoteFramed(QWindow* native)
{
    native->setProperty(kFramedIdProperty, QVariant::fromValue(static_cast<qulonglong>(native->winId())));
}

bool HasBeenFramed(const QWindow* native)
{
    const QVariant framed = native->property(kFramedIdProperty);
    return framed.isValid() && framed.toULongLong() == static_cast<qulonglong>(native->winId());
}

// Notes the first time the native window shows, whether or not anyone asks for its
// frame then.
class FramingWatch : public QObject
{
public:
    static void Ensure(QWindow* native)
    {
        for (QObject* child : native->children())
            if (dynamic_cast<FramingWatch*>(child) != nullptr)
                return;
        new FramingWatch(native);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mNative && event->type() == QEvent::Expose && mNative->isExposed() &&
            mNative->handle() != nullptr)
            NoteFramed(mNative);
        return false;
    }

private:
    explicit FramingWatch(QWindow* native) : QObject(native), mNative(native) { native->installEventFilter(this); }

    QWindow* mNative;
};

// Whether the window system may draw a frame around the window.
bool MayBeFramed(const QWidget* window)
{
    return window->isWindow() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip &&
           !(window->windowFlags() & Qt::FramelessWindowHint);
}

// The last normal frame the window manager gave each kind of window, for a window of
// that kind still to be framed.
std::map<Qt::WindowType, QMargins>& FramesSeen()
{
    static std::map<Qt::WindowType, QMargins> seen;
    return seen;
}

QRect MarginsAsRect(const QMargins& m) { return QRect(QPoint(m.left(), m.top()), QPoint(m.right(), m.bottom())); }

QRect AvailableAreaHolding(const QWidget* window, const QRect& rect)
{
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (screen == nullptr)
        screen = window->screen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The frame a window had when the program hid it, while it stays hidden where it
// was (or where the window manager left it on letting it go, its content at the
// frame's corner); nothing for a window shown or moved since.
std::optional<QRect> HiddenFrame(const QWidget* window)
{
    if (!window->isWindow() || window->isVisible())
        return std::nullopt;
    const QVariant frame = window->property(kHiddenFrameProperty);
    const QVariant content = window->property(kHiddenContentProperty);
    if (!frame.isValid() || !content.isValid())
        return std::nullopt;
    const QRect now = window->geometry();
    if (now != content.toRect() && now.topLeft() != frame.toRect().topLeft())
        return std::nullopt;
    return frame.toRect();
}

// Follows the sizes the program asks for its window and the window system's reports
// of them. Qt tells the program's own resizes as events it sends, and the window
// system's reports as spontaneous ones.
class AskedSizesWatch : public QObject
{
public:
    static AskedSizesWatch* Find(const QWidget* window)
    {
        for (QObject* child : window->children())
            if (auto* watch = dynamic_cast<AskedSizesWatch*>(child))
                return watch;
        return nullptr;
    }

    explicit AskedSizesWatch(QWidget* window) : QObject(window), mWindow(window), mSizes(window->size())
    {
        window->installEventFilter(this);
        WatchNativeWindow(this, mWindow, mNative);
    }

    // Qt holds a window within its limits: a late answer smaller than the least size
    // (the run's window's, as it changes hands) reads as the least size.
    bool IsLate() const
    {
        const QSize size = mWindow->size();
        return mLateSize.isValid() &&
               (mLateSize == size ||
                mLateSize.expandedTo(mWindow->minimumSize()).boundedTo(mWindow->maximumSize()) == size);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mWindow && event->type() == QEvent::Show)
            WatchNativeWindow(this, mWindow, mNative);
        if (event->type() != QEvent::Resize || (watched != mWindow && watched != mNative))
            return false;
        // The window system's reports reach the native window first. One of the size
        // the window already reads (the answer to the last size asked, where the
        // window manager answered an earlier one before that was asked) resizes only
        // the native window, yet it answers every ask before it. A report that
        // reaches both reads the same the second time.
        if (watched == mNative && !event->spontaneous())
            return false;
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        mLateSize = QSize();
        if (IsTakingWindowManagerAnswer(mWindow))
            mSizes = AskedSizes(size);
        else if (!event->spontaneous())
            mSizes.Ask(size);
        else if (mSizes.Report(size))
            mLateSize = size;
        return false;
    }

private:
    QWidget* mWindow;
    QPointer<QWindow> mNative;
    AskedSizes mSizes;
    // The size of the window system's last report, when it was a late answer.
    QSize mLateSize;
};

} // namespace

std::optional<QMargins> KnownFrameMargins(const QWidget* window)
{
    if (!window->isWindow())
        return QMargins();
    QWindow* native = window->windowHandle();
    if (native == nullptr || native->handle() == nullptr)
        return std::nullopt;
    if (FramedAsynchronously() && MayBeFramed(window)) {
        if (native->isExposed())
            NoteFramed(native);
        if (!HasBeenFramed(native)) {
            FramingWatch::Ensure(native);
            return std::nullopt;
        }
    }
    QMargins margins = native->frameMargins();
    // Qt may have measured the window before the window manager framed it and keep
    // that measure (no frame at all, or one of a size asked and not yet answered):
    // where the window manager reports its frames, a window's frame is the one it
    // reported, and is not known until it has. That holds for a hidden window too,
    // whose report the window manager may take back as it lets the window go, while
    // Qt still holds a measure of it.
    if (FramedAsynchronously() && MayBeFramed(window) && WindowManagerReportsFrames()) {
        if (const std::optional<QMargins> reported = ReportedFrameExtents(window))
            margins = *reported;
        else
            return std::nullopt;
    }
    if (!margins.isNull()) {
        // A window manager may draw a maximised window's frame thinner: the normal
        // frame is kept for the bounds un-maximising returns to (also where the window
        // manager gives the thinner frame before it says the window is maximised).
        if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
            window->property(kNormalMarginsProperty).value<QRect>() != MarginsAsRect(margins) &&
            !WindowManagerHoldsSize(window)) {
            const_cast<QWidget*>(window)->setProperty(kNormalMarginsProperty, MarginsAsRect(margins));
            FramesSeen()[window->windowType()] = margins;
        }
        return margins;
    }
    if (native->isExposed() || !MayBeFramed(window))
        return QMargins();
    return std::nullopt;
}

QMargins ExpectedFrameMargins(const QWidget* window)
{
    if (const std::optional<QMargins> known = KnownFrameMargins(window))
        return *known;
    if (!MayBeFramed(window))
        return QMargins();
    // A window manager may give each kind of window (a tool window, a dialog) a
    // frame of its own, and a maximised window a thinner one.
    std::optional<QMargins> anyKind;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && MayBeFramed(other) &&
            !(other->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            if (const std::optional<QMargins> known = KnownFrameMargins(other)) {
                if (other->windowType() == window->windowType())
                    return *known;
                anyKind = anyKind.value_or(*known);
            }
    if (const auto seen = FramesSeen().find(window->windowType()); seen != FramesSeen().end())
        return seen->second;
    return anyKind.value_or(QMargins(1, 29, 1, 1));
}

QRect FrameRect(const QWidget* window)
{
    // Hidden, a window the window manager has let go of no longer knows its frame
    // (nor, once it is unmapped, its margins): its frame lies where it was hidden
    // until the program moves it.
    if (const std::optional<QRect> hidden = HiddenFrame(window))
        return *hidden;
    if (const std::optional<QMargins> margins = KnownFrameMargins(window))
        return window->geometry().marginsAdded(*margins);
    if (const PendingFrame* pending = PendingFrame::Find(window))
        return pending->Rect();
    return window->geometry();
}

QMargins FrameStillToCome(const QWidget* window)
{
    if (KnownFrameMargins(window).has_value())
        return QMargins();
    if (const PendingFrame* pending = PendingFrame::Find(window); pending != nullptr && pending->sizeIsFrame)
        return QMargins();
    return ExpectedFrameMargins(window);
}

QMargins NormalFrameMargins(const QWidget* window)
{
    const QVariant kept = window->property(kNormalMarginsProperty);
    if (!kept.isValid())
        return KnownFrameMargins(window).value_or(QMargins());
    const QRect r = kept.value<QRect>();
    return QMargins(r.left(), r.top(), r.right(), r.bottom());
}

QRect NormalGeometry(const QWidget* window)
{
    if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return window->geometry();
    const QVariant kept = window->property(kNormalGeometryProperty);
    return kept.isValid() ? kept.toRect() : window->normalGeometry();
}

void NoteNormalGeometry(QWidget* window)
{
    if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        window->setProperty(kNormalGeometryProperty, window->geometry());
}

void NoteHidden(QWidget* window)
{
    const QMargins margins = NormalFrameMargins(window);
    if (margins.isNull() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ||
        IsFramePending(window))
        return;
    window->setProperty(kHiddenFrameProperty, window->geometry().marginsAdded(margins));
    window->setProperty(kHiddenContentProperty, window->geometry());
}

void NoteShowing(QWidget* window)
{
    const QVariant frame = window->property(kHiddenFrameProperty);
    const QVariant content = window->property(kHiddenContentProperty);
    window->setProperty(kHiddenFrameProperty, QVariant());
    window->setProperty(kHiddenContentProperty, QVariant());
    if (!frame.isValid() || IsFramePending(window))
        return;
    // Moved while hidden (other than by the window manager letting go of it, which
    // may leave the content where the frame was): placed there instead.
    const QRect now = window->geometry();
    if (now != content.toRect() && now.topLeft() != frame.toRect().topLeft())
        return;
    // The window manager frames the window anew as it maps it, and may place it by
    // its own rules meanwhile: the frame goes back where it was once the window shows
    // framed again. Until then the window asks for its old content rectangle, which a
    // window manager that keeps the program's place leaves as it is.
    auto* pending = new PendingFrame(window);
    pending->onceExposedAgain = true;
    pending->topLeft = frame.toRect().topLeft();
    pending->size = content.toRect().size();
    const QRect area = AvailableAreaHolding(window, frame.toRect());
    pending->keepWithin = area.contains(frame.toRect()) ? area : QRect();
    pending->SetContent(content.toRect());
}

bool IsFramePending(const QWidget* window) { return PendingFrame::Find(window) != nullptr; }

void WhenFramed(QWidget* window, std::function<void()> action)
{
    if (PendingFrame* pending = PendingFrame::Find(window))
        pending->whenFramed.push_back(std::move(action));
    else
        action();
}

bool EchoesRequestBeforeFramed(QWidget* window, const QRect& geometry)
{
    const QVariant asked = window->property(kAskedBeforeFramedProperty);
    if (!asked.isValid())
        return false;
    if (asked.toRect() == geometry)
        return true;
    // A frame that leaves the content at the place asked before moves nothing: the
    // window manager answers it in one step, and a report of that place with another
    // size is the user resizing the window (by its right or bottom edge).
    const QVariant framed = window->property(kFramedContentProperty);
    if (framed.isValid() && framed.toRect().topLeft() == asked.toRect().topLeft()) {
        if (framed.toRect() == geometry)
            return true;
        window->setProperty(kAskedBeforeFramedProperty, QVariant());
        return false;
    }
    // A window manager may answer the frame's rectangle in two steps, the new size
    // first at the place asked before, then the move. With a frame around it the
    // content lies at that place only on such an answer: the frame's corner is there.
    const QMargins margins = KnownFrameMargins(window).value_or(QMargins());
    if (geometry.topLeft() == asked.toRect().topLeft() && (margins.left() != 0 || margins.top() != 0))
        return true;
    window->setProperty(kAskedBeforeFramedProperty, QVariant());
    return false;
}

void WatchAskedSizes(QWidget* window)
{
    if (AskedSizesWatch* watch = AskedSizesWatch::Find(window)) {
        // Filters installed last see the events first.
        window->removeEventFilter(watch);
        window->installEventFilter(watch);
        return;
    }
    new AskedSizesWatch(window);
}

bool AnswersEarlierAskedSize(const QWidget* window)
{
    const AskedSizesWatch* watch = AskedSizesWatch::Find(window);
    return watch != nullptr && watch->IsLate();
}

void WatchNativeWindow(QObject* filter, const QWidget* window, QPointer<QWindow>& watched)
{
    QWindow* native = window->windowHandle();
    if (native == nullptr || native == watched)
        return;
    if (watched != nullptr)
        watched->removeEventFilter(filter);
    watched = native;
    native->installEventFilter(filter);
}

void SettlePendingFrame(QWidget* window)
{
    if (PendingFrame* pending = PendingFrame::Find(window))
        pending->ApplyIfFramed();
}

void PlaceWindow(QWidget* window, const QRect& rect, bool isFrame)
{
    if (const std::optional<QMargins> margins = KnownFrameMargins(window)) {
        PendingFrame* pending = PendingFrame::Find(window);
        if (pending != nullptr)
            pending->Abandon();
        SetContentGeometry(window, isFrame ? rect.marginsRemoved(*margins) : rect);
        if (pending != nullptr)
            pending->RunWhenFramed();
        return;
    }
    PendingFrame* pending = PendingFrame::Find(window);
    const bool waiting = pending != nullptr;
    if (!waiting) {
        pending = new PendingFrame(window);
        pending->size = window->size();
    }
    pending->topLeft = rect.topLeft();
    // Until the frame is known the window reads back the same rectangle as its frame
    // and as its content: a frame of the size read back only moves the window, and
    // a content rectangle set on a waiting frame is that frame changed.
    if (rect.size() != pending->size || (!waiting && !isFrame)) {
        pending->sizeIsFrame = (waiting && pending->sizeIsFrame) || (isFrame && rect.size() != pending->size);
        pending->size = rect.size();
    }
    const QRect area = AvailableAreaHolding(window, rect);
    pending->keepWithin = area.contains(rect) ? area : QRect();
    pending->SetContent();
}

namespace {

// The rectangle waits for the window system to frame the window, its size the frame's
// or the content's.
void WaitForFrameWith(QWidget* window, const QRect& rect, bool sizeIsFrame)
{
    PendingFrame* pending = PendingFrame::Find(window);
    if (pending == nullptr)
        pending = new PendingFrame(window);
    pending->topLeft = rect.topLeft();
    pending->size = rect.size();
    pending->sizeIsFrame = sizeIsFrame;
    const QRect area = AvailableAreaHolding(window, rect);
    pending->keepWithin = area.contains(rect) ? area : QRect();
    pending->SetContent();
}

} // namespace

void PlaceFrame(QWidget* window, const QRect& frame)
{
    // Where windows are framed at once (offscreen), a frame is placed as any other.
    if (KnownFrameMargins(window).has_value() || !FramedAsynchronously())
        PlaceWindow(window, frame, true);
    else
        WaitForFrameWith(window, frame, true);
}

void PlaceContent(QWidget* window, const QRect& content)
{
    if (KnownFrameMargins(window).has_value())
        PlaceWindow(window, content, false);
    else
        WaitForFrameWith(window, content, false);
}

void SetMaximised(QWidget* window, bool maximised)
{
    if (PendingFrame* pending = PendingFrame::Find(window)) {
        pending->maximise = maximised;
        if (maximised)
            return;
    }
    const Qt::WindowStates state = window->windowState();
    window->setWindowState(maximised ? state | Qt::WindowMaximized : state & ~Qt::WindowMaximized);
}

bool IsMaximised(const QWidget* window)
{
    const PendingFrame* pending = PendingFrame::Find(window);
    return window->isMaximized() || (pending != nullptr && pending->maximise);
}

} // namespace vexil
