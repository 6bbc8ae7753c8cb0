#include "ui/FrameExtents.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLatin1String>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#if defined(VEXIL_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#endif

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace vexil {

#if defined(VEXIL_HAVE_XCB)

namespace {

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_connection_t* Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Atoms keep their number for as long as the X server runs; the few used here are
// asked once.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    static std::map<std::string, xcb_atom_t> known;
    if (const auto found = known.find(name); found != known.end())
        return found->second;
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    known.emplace(name, reply->atom);
    return reply->atom;
}

// The property holds left, right, top and bottom, in the server's pixels.
std::optional<QMargins> ReadExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (reply == nullptr || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// The extents the program has read for each native window, kept until the X events Qt
// has handled tell of a change to the property or of the window leaving its frame. The
// margins read within one turn of the event loop so agree with each other: a frame
// worked out from them and set back through them a moment later keeps its size while
// the window manager frames the window anew (as it does a window made resizable).
class ExtentsSeen : public QAbstractNativeEventFilter
{
public:
    static ExtentsSeen& For(xcb_connection_t* connection)
    {
        static ExtentsSeen seen;
        // A new application (or display) knows nothing of the old one's windows.
        if (seen.mApplication != QCoreApplication::instance() || seen.mConnection != connection) {
            seen.mExtents.clear();
            seen.mApplication = QCoreApplication::instance();
            seen.mConnection = connection;
            seen.mEstimated.clear();
            seen.mAtom = Atom(connection, "_NET_FRAME_EXTENTS");
            const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
            seen.mRoot = screen != nullptr ? screen->root : XCB_WINDOW_NONE;
            if (seen.mApplication != nullptr)
                seen.mApplication->installNativeEventFilter(&seen);
        }
        return seen;
    }

    std::optional<QMargins> Read(xcb_window_t window)
    {
        if (mEstimated.count(window) != 0)
            return std::nullopt;
        if (const auto found = mExtents.find(window); found != mExtents.end())
            return found->second;
        const std::optional<QMargins> read = ReadExtents(mConnection, window, mAtom);
        mExtents.emplace(window, read);
        return read;
    }

    // The window was asked for while not in a frame: what the window manager writes
    // until it has framed it is an estimate.
    void Estimating(xcb_window_t window)
    {
        mExtents.erase(window);
        mEstimated[window] = false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != QByteArrayLiteral("xcb_generic_event_t") || (mExtents.empty() && mEstimated.empty()))
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (changed->atom == mAtom) {
                mExtents.erase(changed->window);
                if (const auto estimated = mEstimated.find(changed->window);
                    estimated != mEstimated.end() && estimated->second)
                    mEstimated.erase(estimated);
            }
            break;
        }
        case XCB_UNMAP_NOTIFY:
            mExtents.erase(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window);
            break;
        case XCB_REPARENT_NOTIFY: {
            const auto* reparented = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            mExtents.erase(reparented->window);
            // The report that follows the window into a frame is of that frame.
            if (const auto estimated = mEstimated.find(reparented->window); estimated != mEstimated.end())
                estimated->second = reparented->parent != mRoot;
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
            mExtents.erase(destroyed);
            mEstimated.erase(destroyed);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QCoreApplication> mApplication;
    xcb_connection_t* mConnection = nullptr;
    xcb_atom_t mAtom = XCB_ATOM_NONE;
    xcb_window_t mRoot = XCB_WINDOW_NONE;
    std::map<xcb_window_t, std::optional<QMargins>> mExtents;
    // The windows asked for before they were framed, and whether the window manager
    // has framed each since.
    std::map<xcb_window_t, bool> mEstimated;
};

// Whether the window manager lists the atom named among those it handles
// (_NET_SUPPORTED on the root window).
bool Supports(xcb_connection_t* connection, const char* name)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t atom = Atom(connection, name);
    if (screen == nullptr || supported == XCB_ATOM_NONE || atom == XCB_ATOM_NONE)
        return false;
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (reply == nullptr || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        if (atoms[i] == atom)
            return true;
    return false;
}

QMargins FromServer(const QMargins& server, const QWidget* window)
{
    const QWindow* native = window->windowHandle();
    const qreal ratio = native != nullptr ? native->devicePixelRatio() : 1.0;
    const auto from = [ratio](int length) { return int(std::lround(length / ratio)); };
    return QMargins(from(server.left()), from(server.top()), from(server.right()), from(server.bottom()));
}

} // namespace

std::optional<QMargins> ReportedFrameExtents(const QWidget* window)
{
    xcb_connection_t* connection = Connection();
    const QWindow* native = window->windowHandle();
    if (connection == nullptr || native == nullptr || native->handle() == nullptr)
        return std::nullopt;
    const std::optional<QMargins> server = ExtentsSeen::For(connection).Read(xcb_window_t(native->winId()));
    return server ? std::optional<QMargins>(FromServer(*server, window)) : std::nullopt;
}

bool WindowManagerHoldsSize(const QWidget* window)
{
    xcb_connection_t* connection = Connection();
    const QWindow* native = window->windowHandle();
    if (connection == nullptr || native == nullptr || native->handle() == nullptr)
        return false;
    const xcb_atom_t held[] = {Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"),
                               Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                               Atom(connection, "_NET_WM_STATE_FULLSCREEN")};
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, xcb_window_t(native->winId()),
                                                Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                               nullptr));
    if (reply == nullptr || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i)
        for (const xcb_atom_t atom : held)
            if (atoms[i] == atom && atom != XCB_ATOM_NONE)
                return true;
    return false;
}

bool WindowManagerReportsFrames()
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr)
        return false;
    // Asked once: the window manager a program starts under stays for its run.
    static const bool reports = Supports(connection, "_NET_FRAME_EXTENTS");
    return reports;
}

bool WindowManagerAnswersFrameRequests()
{
    xcb_connection_t* connection = Connection();
    if (connection == nullptr)
        return false;
    static const bool answers = Supports(connection, "_NET_REQUEST_FRAME_EXTENTS");
    return answers;
}

void RequestFrameExtents(const QWidget* window)
{
    xcb_connection_t* connection = Connection();
    const QWindow* native = window->windowHandle();
    if (connection == nullptr || native == nullptr || native->handle() == nullptr ||
        !WindowManagerAnswersFrameRequests())
        return;
    const auto id = xcb_window_t(native->winId());
    ExtentsSeen& seen = ExtentsSeen::For(connection);
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr));
    const ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    if (attributes == nullptr || tree == nullptr)
        return;
    // A window iconified within its frame is answered for that frame.
    if (attributes->map_state == XCB_MAP_STATE_UNMAPPED && tree->parent == tree->root)
        seen.Estimating(id);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(connection, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}

#else

// Without the X client library no frame is asked for: a saved frame waits for the
// window manager's frame as Qt reports it.
std::optional<QMargins> ReportedFrameExtents(const QWidget*) { return std::nullopt; }
bool WindowManagerHoldsSize(const QWidget*) { return false; }
bool WindowManagerReportsFrames() { return false; }
bool WindowManagerAnswersFrameRequests() { return false; }
void RequestFrameExtents(const QWidget*) {}

#endif

} // namespace vexil
