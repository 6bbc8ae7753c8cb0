/*
 * Lets a window accept the rectangle a window manager gives it in place of the one it asked for.
 * TakeWindowManagerAnswers attaches an AnswersWatch to the window and registers it with one
 * application-wide native event filter. The filter passes configure notifications sent by a client
 * to the watch owning that X window, and the watch examines them after Qt has handled the event.
 * The watch also feeds the window's own move, resize and show events into AwaitedRequests, so an
 * answer to an older request can be told from a refusal of the last. An accepted answer is applied
 * with setGeometry while a property marks the window as taking it.
 */
#include "ui/WindowManagerAnswers.h"

#include "ui/WindowFrame.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLatin1String>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#if defined(VEXIL_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vexil {

namespace {

const char* const kTakingAnswerProperty = "vexil.takingWindowManagerAnswer";

// A window asks a few rectangles in a row at most before the answers come; a longer
// list would only keep those whose answers were lost.
constexpr std::size_t kMostAwaited = 16;

} // namespace

// An unset property reads as an invalid QVariant, which toBool turns into false, so windows that
// never took an answer need no setup.
bool IsTakingWindowManagerAnswer(const QWidget* window) { return window->property(kTakingAnswerProperty).toBool(); }

std::optional<QRect> AnswerToTake(const QRect& answer, const QRect& server, const QRect& native,
                                  const QRect& window, const QSize& least, const QSize& greatest)
{
    if (answer == window || answer != server || answer != native)
        return std::nullopt;
    // Clamping must leave the size unchanged: with a least size of 300x200, an answer of 250x400
    // clamps to 300x400 and is turned down.
    if (answer.size().expandedTo(least).boundedTo(greatest) != answer.size())
        return std::nullopt;
    return answer;
}

void AwaitedRequests::Ask(const QRect& asked)
{
    // One setGeometry can send both a move and a resize event, each seen with the same final
    // rectangle; they count as one request.
    if (!mAsked.empty() && mAsked.back() == asked)
        return;
    if (mAsked.size() == kMostAwaited)
        mAsked.erase(mAsked.begin());
    mAsked.push_back(asked);
}

void AwaitedRequests::Report(const QRect& reported)
{
    const auto answered = std::find(mAsked.rbegin(), mAsked.rend(), reported);
    // The search runs from the newest, and base() points just past the match, so the match goes
    // too. With A, B, A, C asked and A reported, only C stays.
    mAsked.erase(mAsked.begin(), answered == mAsked.rend() ? mAsked.end() : answered.base());
}

void AwaitedRequests::Settle() { mAsked.clear(); }

bool AwaitedRequests::AnswersAnEarlierRequest(const QRect& answer) const
{
    if (mAsked.size() < 2)
        return false;
    const QRect& last = mAsked.back();
    const auto earlier = [this](auto&& same) {
        return std::any_of(mAsked.begin(), mAsked.end() - 1, same);
    };
    // Place and size are judged apart, since a request may change only one. After 400x300 at (0,0)
    // and then at (50,50), an answer at (0,0) belongs to the earlier request, while one at (50,50)
    // with that size does not.
    return (answer.topLeft() != last.topLeft() &&
            earlier([&answer](const QRect& asked) { return asked.topLeft() == answer.topLeft(); })) ||
           (answer.size() != last.size() &&
            earlier([&answer](const QRect& asked) { return asked.size() == answer.size(); }));
}

#if defined(VEXIL_HAVE_XCB)

namespace {

xcb_connection_t* AnswersConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

struct FreeAnswerReply
{
    // xcb allocates replies with malloc and leaves them to the caller, so they need free rather
    // than delete.
    void operator()(void* reply) const { std::free(reply); }
};

// A rectangle of the server's pixels in the application's.
QRect ServerToApplication(const QRect& server, const QWindow* native)
{
    const qreal ratio = native->devicePixelRatio();
    // Each length is rounded by itself: at a ratio of 1.5, 101 server pixels become 67.
    const auto from = [ratio](int length) { return int(std::lround(length / ratio)); };
    return QRect(from(server.x()), from(server.y()), from(server.width()), from(server.height()));
}

// Where the server has the window now, on the screen.
std::optional<QRect> ServerRect(xcb_connection_t* connection, xcb_window_t window)
{
    // Both requests go out before either reply is waited for, which costs one round trip instead
    // of two. The geometry reply places the window relative to its parent, possibly a window
    // manager's frame, so the corner is translated to the root instead.
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(connection, window);
    const xcb_translate_coordinates_cookie_t corner =
        xcb_translate_coordinates(connection, window, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root,
                                  0, 0);
    const std::unique_ptr<xcb_get_geometry_reply_t, FreeAnswerReply> size(
        xcb_get_geometry_reply(connection, geometry, nullptr));
    const std::unique_ptr<xcb_translate_coordinates_reply_t, FreeAnswerReply> place(
        xcb_translate_coordinates_reply(connection, corner, nullptr));
    if (size == nullptr || place == nullptr)
        return std::nullopt;
    return QRect(place->dst_x, place->dst_y, size->width, size->height);
}

// Belongs to the window as its child, so it lives no longer than the window and mWindow stays
// valid; Find relies on the same parentage.
class AnswersWatch : public QObject
{
public:
    explicit AnswersWatch(QWidget* window) : QObject(window), mWindow(window) { window->installEventFilter(this); }

    static AnswersWatch* Find(const QWidget* window)
    {
        for (QObject* child : window->children())
            if (auto* watch = dynamic_cast<AnswersWatch*>(child))
                return watch;
        return nullptr;
    }

    bool Owns(xcb_window_t id) const
    {
        // The handle is tested first because winId() would otherwise create the native window. The
        // id is read afresh each time, as a recreated native window gets another.
        const QWindow* native = mWindow->windowHandle();
        return native != nullptr && native->handle() != nullptr && xcb_window_t(native->winId()) == id;
    }

    // The window manager's answer, in the server's pixels. Qt handles the event after
    // this (and may pass it on): the window looks once Qt has.
    void Answered(const QRect& server)
    {
        QTimer::singleShot(0, this, [this, server] { Take(server); });
    }

protected:
    // Qt tells the program's own moves and resizes as events it sends, and the window
    // system's reports as spontaneous ones; by then the window holds the new rectangle.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != mWindow ||
            (event->type() != QEvent::Move && event->type() != QEvent::Resize && event->type() != QEvent::Show))
            return false;
        // This test comes first: the setGeometry in Take sends events that are not spontaneous,
        // and they would otherwise be recorded as new requests.
        if (IsTakingWindowManagerAnswer(mWindow))
            mRequests.Settle();
        else if (event->spontaneous())
            mRequests.Report(mWindow->geometry());
        else
            mRequests.Ask(mWindow->geometry());
        return false;
    }

private:
    void Take(const QRect& answered)
    {
        QWindow* native = mWindow->windowHandle();
        xcb_connection_t* connection = AnswersConnection();
        // The timer ran later than the notification, so the window may have been hidden, maximized
        // or stripped of its native window meanwhile.
        if (connection == nullptr || native == nullptr || native->handle() == nullptr || !mWindow->isVisible() ||
            (mWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) || IsFramePending(mWindow))
            return;
        // Cheap tests first: the server is asked only where the window is out of step.
        const QRect answer = ServerToApplication(answered, native);
        if (answer == mWindow->geometry() || answer != native->geometry() ||
            mRequests.AnswersAnEarlierRequest(answer))
            return;
        const std::optional<QRect> server = ServerRect(connection, xcb_window_t(native->winId()));
        if (!server)
            return;
        if (const std::optional<QRect> take = AnswerToTake(answer, ServerToApplication(*server, native), native->geometry(),
                                                           mWindow->geometry(), mWindow->minimumSize(),
                                                           mWindow->maximumSize())) {
            // setGeometry delivers its events to a visible window before it returns, so the mark
            // covers them; setting an invalid QVariant afterwards removes the property.
            mWindow->setProperty(kTakingAnswerProperty, true);
            mWindow->setGeometry(*take);
            mWindow->setProperty(kTakingAnswerProperty, QVariant());
            mRequests.Settle();
        }
    }

    QWidget* mWindow;
    AwaitedRequests mRequests;
};

// The configure notifications a client (the window manager) sends: its answers to the
// requests, whether it gave what was asked or not.
class AnswersFilter : public QAbstractNativeEventFilter
{
public:
    static AnswersFilter& Installed()
    {
        static AnswersFilter filter;
        // The static filter can outlive an application object. The QPointer turns null with the
        // old one, so a successor is noticed even at the same address, and the filter is installed
        // again with an empty list.
        if (filter.mApplication != QCoreApplication::instance()) {
            filter.mWatches.clear();
            filter.mApplication = QCoreApplication::instance();
            if (filter.mApplication != nullptr)
                filter.mApplication->installNativeEventFilter(&filter);
        }
        return filter;
    }

    void Add(AnswersWatch* watch) { mWatches.emplace_back(watch); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != QByteArrayLiteral("xcb_generic_event_t"))
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The X server sets the 0x80 bit on events a client sent; its own notifications lack it
        // and are passed over.
        if (event->response_type != (XCB_CONFIGURE_NOTIFY | 0x80))
            return false;
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        // Watches vanish with their windows, so null pointers are swept out before the loop
        // dereferences them. Answered only starts a timer, which leaves the list unchanged during
        // the loop.
        std::erase_if(mWatches, [](const QPointer<AnswersWatch>& watch) { return watch == nullptr; });
        for (const QPointer<AnswersWatch>& watch : mWatches)
            if (watch->Owns(configure->window))
                watch->Answered(QRect(configure->x, configure->y, configure->width, configure->height));
        return false;
    }

private:
    QPointer<QCoreApplication> mApplication;
    std::vector<QPointer<AnswersWatch>> mWatches;
};

} // namespace

void TakeWindowManagerAnswers(QWidget* window)
{
    if (AnswersConnection() == nullptr || AnswersWatch::Find(window) != nullptr)
        return;
    AnswersFilter::Installed().Add(new AnswersWatch(window));
}

#else

void TakeWindowManagerAnswers(QWidget*) {}

#endif

} // namespace vexil
