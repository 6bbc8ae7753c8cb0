#include "ui/WindowManagerRequests.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <QtGui/qtguiglobal.h>

#include <vector>

#if QT_CONFIG(xcb) && defined(VEXIL_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

namespace vexil {

namespace {

#if QT_CONFIG(xcb) && defined(VEXIL_HAVE_XCB)
// Qt's connection to the X server; null off X.
xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The atom of that name, asked of the server once per run.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name, xcb_atom_t& kept)
{
    if (kept != XCB_ATOM_NONE)
        return kept;
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (reply != nullptr)
        kept = reply->atom;
    std::free(reply);
    return kept;
}

// Sends the window manager a request about the window, as the user's (source 2: as a
// pager asks for it, not the program itself).
bool SendToWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type, uint32_t second,
                         uint32_t third)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (type == XCB_ATOM_NONE || screen == nullptr)
        return false;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = 2;
    message.data.data32[1] = second;
    message.data.data32[2] = third;
    xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
}

// Whether the X server's input focus is in the window (on it or on a window within it).
bool HoldsInputFocus(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    xcb_window_t at = focus != nullptr ? focus->focus : XCB_WINDOW_NONE;
    std::free(focus);
    // PointerRoot: the keys go to the window under the pointer, which Qt follows itself.
    if (at == XCB_INPUT_FOCUS_POINTER_ROOT)
        return true;
    // Up from the focus to the root, through the window's own child windows.
    for (int depth = 0; at != XCB_WINDOW_NONE && depth < 16; ++depth)
    {
        if (at == window)
            return true;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, at), nullptr);
        const xcb_window_t parent = tree != nullptr && tree->parent != tree->root ? tree->parent : XCB_WINDOW_NONE;
        std::free(tree);
        at = parent;
    }
    return false;
}

// Drops a _NET_ACTIVE_WINDOW message sent to a window of ours while the keys are
// elsewhere, which Qt would take for the window's focus-in.
class FocusKeeper : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit FocusKeeper(xcb_connection_t* connection) : mConnection(connection)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~FocusKeeper() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != QByteArrayLiteral("xcb_generic_event_t") || message == nullptr)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
        return request->format == 32 && request->type == Atom(mConnection, "_NET_ACTIVE_WINDOW", mActiveWindow) &&
               !HoldsInputFocus(mConnection, request->window);
    }

private:
    xcb_connection_t* mConnection;
    xcb_atom_t mActiveWindow = XCB_ATOM_NONE;
};

// The X window of a shown top-level window; 0 for one not mapped yet.
xcb_window_t ShownXWindow(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle != nullptr && handle->handle() != nullptr && window->isVisible() ? xcb_window_t(handle->winId()) : 0;
}
#endif

} // namespace

void SetTransientOwner(QWidget* window, QWidget* owner)
{
    if (window == nullptr || owner == nullptr || window == owner || !window->isWindow() || !owner->isWindow())
        return;
    QWindow* handle = window->windowHandle();
    QWindow* ownerHandle = owner->windowHandle();
    if (handle == nullptr || ownerHandle == nullptr || handle->transientParent() == ownerHandle)
        return;
    // Qt writes the hint from this at the window's next show.
    handle->setTransientParent(ownerHandle);
#if QT_CONFIG(xcb) && defined(VEXIL_HAVE_XCB)
    xcb_connection_t* connection = XConnection();
    const xcb_window_t id = ShownXWindow(window);
    const xcb_window_t ownerId = ShownXWindow(owner);
    if (connection != nullptr && id != 0 && ownerId != 0)
    {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &ownerId);
        xcb_flush(connection);
    }
#endif
}

void StackAbove(QWidget* window, QWidget* other)
{
    if (window == nullptr || other == nullptr || window == other)
        return;
#if QT_CONFIG(xcb) && defined(VEXIL_HAVE_XCB)
    xcb_connection_t* connection = XConnection();
    const xcb_window_t id = ShownXWindow(window);
    const xcb_window_t otherId = ShownXWindow(other);
    const xcb_screen_t* screen =
        connection != nullptr ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
    if (screen == nullptr || id == 0 || otherId == 0)
        return;
    // The window manager has put both windows in frames of its own, so they are no
    // siblings on the server: the request goes to it as a configure request sent to
    // the root, naming the window the window manager knows.
    xcb_configure_request_event_t request;
    std::memset(&request, 0, sizeof request);
    request.response_type = XCB_CONFIGURE_REQUEST;
    request.stack_mode = XCB_STACK_MODE_ABOVE;
    request.parent = screen->root;
    request.window = id;
    request.sibling = otherId;
    request.value_mask = XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE;
    xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
#endif
}

bool HoldsKeys(const QWidget* window)
{
#if QT_CONFIG(xcb) && defined(VEXIL_HAVE_XCB)
    xcb_connection_t* connection = XConnection();
    const xcb_window_t id = ShownXWindow(window);
    if (connection != nullptr && id != 0)
        return HoldsInputFocus(connection, id);
#endif
    return window != nullptr && window->isActiveWindow();
}

std::vector<int> StackingPlaces(const std::vector<const QWidget*>& windows)
{
    std::vector<int> places(windows.size(), -1);
#if QT_CONFIG(xcb) && defined(VEXIL_HAVE_XCB)
    static xcb_atom_t stacking = XCB_ATOM_NONE;
    xcb_connection_t* connection = XConnection();
    const xcb_screen_t* screen =
        connection != nullptr ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
    if (screen == nullptr)
        return places;
    // A few thousand windows at most: the list is read whole.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, screen->root, Atom(connection, "_NET_CLIENT_LIST_STACKING", stacking),
                         XCB_ATOM_WINDOW, 0, 4096),
        nullptr);
    if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && reply->format == 32)
    {
        const auto* listed = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (const xcb_window_t id = ShownXWindow(windows[i]); id != 0)
                for (int place = 0; place < count; ++place)
                    if (listed[place] == id)
                        places[i] = place;
    }
    std::free(reply);
#endif
    return places;
}

void ActivateForUser(QWidget* window)
{
    if (window == nullptr)
        return;
#if QT_CONFIG(xcb) && defined(VEXIL_HAVE_XCB)
    static xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_connection_t* connection = XConnection();
    const xcb_window_t id = ShownXWindow(window);
    // No time: the window manager's own.
    if (connection != nullptr && id != 0 &&
        SendToWindowManager(connection, id, Atom(connection, "_NET_ACTIVE_WINDOW", activeWindow), XCB_CURRENT_TIME, 0))
        return;
#endif
    window->activateWindow();
}

std::unique_ptr<QObject> KeepFocusWithServer()
{
#if QT_CONFIG(xcb) && defined(VEXIL_HAVE_XCB)
    if (xcb_connection_t* connection = XConnection())
        return std::make_unique<FocusKeeper>(connection);
#endif
    return std::make_unique<QObject>();
}

} // namespace vexil
