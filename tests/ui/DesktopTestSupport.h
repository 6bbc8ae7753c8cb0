#pragma once
// Window tests that need a window manager: frames, title bars, activation order and
// the window manager's close. They run in the desktop pass (an X server with a window
// manager, the xcb platform, VEXIL_DESKTOP_RUN=1) and fail, never skip, anywhere else.
// Where the window manager acts, the input goes through the X server: XTest input by
// xdotool and the window manager's own client messages by wmctrl, so the window sees
// what a user's click or key would give it, not an event the test made up.
// WaitForWindowManager serves every window test, offscreen too, where it returns at
// once.

#include "tests/ui/AskedPlacesWatch.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/WindowFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// How long a wait for a state, or for the window manager's answer, goes on before it
// fails the test. Reached only when a test fails: a loaded machine's window manager
// can take many seconds to answer, and a passing test never waits this long.
namespace vexil::test {
inline constexpr int kWaitDeadlineMs = 30000;
} // namespace vexil::test

// Waits (up to kWaitDeadlineMs, handling events) until the condition holds, and fails
// the test when it does not. QTest's QTRY_ macros are no use under GoogleTest: they
// report to QTest's own log, which a GoogleTest run never reads, and return from the
// test, so a failing QTRY_ passes silently.
#define VEXIL_WAIT_FOR(condition)                                                                                  \
    QTest::qWaitFor([&] { return static_cast<bool>(condition); }, ::vexil::test::kWaitDeadlineMs)
#define EXPECT_WAIT(condition) EXPECT_TRUE(VEXIL_WAIT_FOR(condition)) << "waited 30 s for: " #condition
#define ASSERT_WAIT(condition) ASSERT_TRUE(VEXIL_WAIT_FOR(condition)) << "waited 30 s for: " #condition
// Waits until actual == expected, then compares them so that a failure shows both.
#define EXPECT_WAIT_EQ(actual, expected)                                                                            \
    do                                                                                                             \
    {                                                                                                              \
        static_cast<void>(VEXIL_WAIT_FOR((actual) == (expected)));                                                 \
        EXPECT_EQ(actual, expected);                                                                               \
    } while (false)

namespace vexil::test {

namespace desktop_detail {

struct ToolRun
{
    bool ok = false;
    QString output;
};

// Runs one of the X tools and answers whether it ended well, with what it wrote.
// Each tool closes its X connection before it ends, which waits until the server has
// handled its requests, so what it asked for has happened once it returns.
inline ToolRun RunTool(const QString& program, const QStringList& arguments)
{
    // What the application asked of the X server so far (a window hidden, shown or
    // moved) reaches it first, so the window manager acts on the tool's request after
    // those, as it would on a user's.
    QGuiApplication::sync();
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    const bool finished = tool.waitForFinished(10000);
    ToolRun run;
    run.output = QString::fromLocal8Bit(tool.readAll());
    run.ok = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!finished)
        run.output += QStringLiteral("\n(%1 did not end in time)").arg(program);
    return run;
}

// The X window id of the widget's top-level window, as the X tools take it.
inline QString WindowId(QWidget* window)
{
    return QStringLiteral("0x%1").arg(quint64(window->window()->winId()), 0, 16);
}

inline int Field(const QString& text, const QString& label)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The X server and its tools count in the screen's device pixels, the application in
// device-independent ones: at a scale of 2 (QT_SCALE_FACTOR=2) a length on the server
// is twice the application's. Each screen's top-left corner is the same point in both,
// and Qt rounds each coordinate as it converts: so do these.
struct ServerScale
{
    QPoint origin;
    qreal factor = 1;
};

inline ServerScale ScaleOf(const QScreen* screen)
{
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? ServerScale{screen->geometry().topLeft(), screen->devicePixelRatio()} : ServerScale{};
}

// The scale of the screen holding that point of the application's screen space.
inline ServerScale ScaleAt(QPoint global) { return ScaleOf(QGuiApplication::screenAt(global)); }

inline QPoint ToServer(QPoint global)
{
    const ServerScale scale = ScaleAt(global);
    return (global - scale.origin) * scale.factor + scale.origin;
}

inline QRect ToServer(const QRect& rect)
{
    return QRect(ToServer(rect.topLeft()), rect.size() * ScaleAt(rect.topLeft()).factor);
}

inline QRect FromServer(const QRect& server, const ServerScale& scale)
{
    return QRect((server.topLeft() - scale.origin) * (1 / scale.factor) + scale.origin, server.size() * (1 / scale.factor));
}

inline QMargins FromServer(const QMargins& server, const ServerScale& scale)
{
    const auto from = [&](int length) { return qRound(length / scale.factor); };
    return QMargins(from(server.left()), from(server.top()), from(server.right()), from(server.bottom()));
}

// The frame the window manager drew around the window (left, top, right, bottom) in
// the server's pixels, once it has framed it; nothing while it has not.
inline std::optional<QMargins> ServerFrameExtents(QWidget* window)
{
    const ToolRun run = RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), WindowId(window),
                                                          QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(run.output);
    if (!run.ok || !match.hasMatch())
        return std::nullopt;
    // The property's order is left, right, top, bottom.
    return QMargins(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
                    match.captured(4).toInt());
}

// The same in the application's pixels.
inline std::optional<QMargins> FrameExtents(QWidget* window)
{
    const std::optional<QMargins> server = ServerFrameExtents(window);
    if (!server)
        return std::nullopt;
    return FromServer(*server, ScaleOf(window->window()->screen()));
}

// The window's content rectangle in root coordinates as the X server has it, when
// the window is mapped and viewable, in the application's pixels.
inline std::optional<QRect> ViewableClientRect(QWidget* window)
{
    const ToolRun run = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), WindowId(window)});
    if (!run.ok || !run.output.contains(QStringLiteral("Map State: IsViewable")))
        return std::nullopt;
    const QRect server(Field(run.output, QStringLiteral("Absolute upper-left X")),
                       Field(run.output, QStringLiteral("Absolute upper-left Y")),
                       Field(run.output, QStringLiteral("Width")), Field(run.output, QStringLiteral("Height")));
    return FromServer(server, ScaleOf(window->window()->screen()));
}

// Whether the window manager has let the window go: the X server has it unmapped, back
// on the root window out of the frame the window manager drew around it (or gone).
inline bool ReleasedByWindowManager(QWidget* window)
{
    const ToolRun run = RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-children"), QStringLiteral("-id"),
                                                             WindowId(window)});
    if (!run.ok)
        return true;
    return !run.output.contains(QStringLiteral("Map State: IsViewable")) &&
           QRegularExpression(QStringLiteral("Parent window id: 0x[0-9a-f]+ \\(the root window\\)"))
               .match(run.output)
               .hasMatch();
}

// The frame rectangle (title bar included) the X server has now, when the window
// is viewable and framed.
inline std::optional<QRect> CurrentFrame(QWidget* window)
{
    const std::optional<QMargins> extents = FrameExtents(window);
    if (!extents)
        return std::nullopt;
    const std::optional<QRect> client = ViewableClientRect(window);
    if (!client)
        return std::nullopt;
    return client->marginsAdded(*extents);
}

// The X server's number of the mouse button, as xdotool takes it.
inline QString ButtonNumber(Qt::MouseButton button)
{
    return QString::number(button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 2 : 1);
}

// Lets the application handle what the X server has sent it so far: Qt's own
// round trip to the server, then its events.
inline void SyncWithServer()
{
    QGuiApplication::sync();
    QCoreApplication::processEvents();
}

// Whether the window reads the window manager's late answer to a place the program
// asked before the last one it asked.
inline bool AnswersEarlierAskedPlace(const QWidget* window)
{
    const AskedPlacesWatch* watch = AskedPlacesWatch::Find();
    return watch != nullptr && watch->IsLate(window);
}

// What of the window manager's answer a window still lacks, for a failure's message.
inline std::string AnswerState(QWidget* window)
{
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    std::string state = window->isVisible() ? "shown" : "hidden";
    const QWindow* native = window->windowHandle();
    state += native != nullptr && native->isExposed() ? ", exposed" : ", not exposed";
    if (IsFramePending(window))
        state += ", a rectangle waits for the frame";
    if (!KnownFrameMargins(window).has_value())
        state += ", frame not known";
    if (AnswersEarlierAskedSize(window))
        state += ", it reads a late answer to an earlier size";
    if (AnswersEarlierAskedPlace(window))
        state += ", it reads a late answer to an earlier place";
    const std::optional<QRect> server = ViewableClientRect(window);
    state += ", the X server has " + (server ? text(*server) : std::string("it not viewable")) +
             ", the window reads " + text(window->geometry());
    return state;
}

} // namespace desktop_detail

// Fails the test unless it runs on the xcb platform with a window manager on the
// display; use as ASSERT_NO_FATAL_FAILURE(RequireDesktop()).
inline void RequireDesktop()
{
    EnsureApplication();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "this test needs an X display with a window manager: the desktop pass (VEXIL_DESKTOP_RUN=1) runs it";
    const desktop_detail::ToolRun check =
        desktop_detail::RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    ASSERT_TRUE(check.ok && check.output.contains(QStringLiteral("window id")))
        << "no window manager on the display: " << check.output.toStdString();
}

// The window's frame, title bar included, as the window manager reports it, once it
// has framed the window and the window is viewable; an empty rectangle (and a
// failure) when that does not happen in time.
inline QRect WaitForFrame(QWidget* window, int timeoutMs = kWaitDeadlineMs)
{
    std::optional<QRect> frame;
    const bool framed = QTest::qWaitFor([&] { return (frame = desktop_detail::CurrentFrame(window)).has_value(); },
                                        timeoutMs);
    if (!framed)
    {
        ADD_FAILURE() << "the window manager did not frame \"" << window->windowTitle().toStdString() << "\" within "
                      << timeoutMs << " ms";
        return {};
    }
    desktop_detail::SyncWithServer();
    return *frame;
}

// Whether the window's place and size as the X server has them are those the
// application reads back (always so without a window manager), and that place is
// not a late answer to one asked before the last. A window manager answers each
// request a little later, so until its answers are in, a window can read back a
// place or size it has already left, or not yet taken; and while the answer to its
// last move is still to come, the X server too holds the place it had before.
inline bool AgreesWithServer(QWidget* window)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return true;
    const std::optional<QRect> server = desktop_detail::ViewableClientRect(window);
    desktop_detail::SyncWithServer();
    return server.has_value() && *server == window->geometry() && !desktop_detail::AnswersEarlierAskedPlace(window);
}

// Waits until the window manager has answered the last show, hide, resize or move of
// the widget's window, then lets the window lay itself out. Shown, the window is
// mapped, its frame known (no rectangle waits for it) and the X server holds the place
// and size the window reads back, which are not a late answer to a size asked before
// the last (the answers to the later asks are still to come); hidden, the window
// manager has let it go. Reads of a
// size, a frame or a layout come after it, since until the answer is in, the window
// can still be set back to a size it has left. Offscreen, and for a window never
// shown, nothing is to come: it handles the events posted so far and returns at once.
// Fails the test (and answers false) when the answer does not come within timeoutMs.
inline bool WaitForWindowManager(QWidget* widget, int timeoutMs = kWaitDeadlineMs)
{
    QWidget* window = widget->window();
    QCoreApplication::processEvents();
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || window->windowHandle() == nullptr ||
        window->windowHandle()->handle() == nullptr)
        return true;
    const auto answeredNow = [&] {
        if (!window->isVisible())
            return desktop_detail::ReleasedByWindowManager(window);
        const QWindow* native = window->windowHandle();
        return native != nullptr && native->isExposed() && !IsFramePending(window) &&
               KnownFrameMargins(window).has_value() && !AnswersEarlierAskedSize(window) && AgreesWithServer(window);
    };
    // A window may ask for a new place or size on the events that tell of the answer (a
    // size it takes once framed): the wait ends once that one is answered too.
    const bool answered = QTest::qWaitFor(
        [&] {
            if (!answeredNow())
                return false;
            QCoreApplication::processEvents();
            return answeredNow();
        },
        timeoutMs);
    if (!answered)
        ADD_FAILURE() << "the window manager did not answer for \"" << window->windowTitle().toStdString()
                      << "\" within " << timeoutMs << " ms: " << desktop_detail::AnswerState(window);
    QCoreApplication::processEvents();
    return answered;
}

// The window's frame as the window manager has it once it has answered the last place
// and size the application asked for (waiting up to timeoutMs for that; the frame it
// has then otherwise).
inline QRect SettledFrame(QWidget* window, int timeoutMs = 3000)
{
    QRect frame;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            frame = WaitForFrame(window);
            return !IsFramePending(window) && frame == FrameRect(window) && AgreesWithServer(window);
        },
        timeoutMs));
    return frame;
}

// The part of the middle of the window (in the window's pixels) where the screen does
// not show what the window drew: the picture the X server holds there against the
// window's own; nothing where the screen shows it to the pixel. The middle half of the
// window, in each direction, is what another window's shadow leaves clear while the
// window lies on the screen with nothing over it.
inline std::optional<QRect> UnlikeOnScreen(QWidget* widget)
{
    QWidget* window = widget->window();
    const QRect middle(window->width() / 4, window->height() / 4, window->width() / 2, window->height() / 2);
    QScreen* screen = window->screen();
    if (screen == nullptr || !window->isVisible())
        return middle;
    const QPoint at = window->geometry().topLeft() + middle.topLeft();
    const QImage shown = screen->grabWindow(0, at.x(), at.y(), middle.width(), middle.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage own = window->grab(middle).toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != own.size())
        return middle;
    QRect unlike;
    for (int y = 0; y < own.height(); ++y)
    {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(own.constScanLine(y));
        for (int x = 0; x < own.width(); ++x)
            if (a[x] != b[x])
                unlike |= QRect(x, y, 1, 1);
    }
    if (unlike.isEmpty())
        return std::nullopt;
    return unlike.translated(middle.topLeft());
}

// Waits until the screen shows the window where the X server has it, as the user sees
// it before taking its title bar or frame. A compositing window manager draws a new
// window in with an effect (mutter scales it up from the middle as it fades it in);
// until the effect ends the frame is not under the pointer where the window lies, and
// a press there is not taken as a drag. The window's middle shows its own picture once
// the fade, and with it the effect, has ended; without a compositor, once the window is
// mapped and drawn. Fails the test (and answers false) when the screen does not show it
// within timeoutMs.
inline bool WaitUntilShownOnScreen(QWidget* window, int timeoutMs = kWaitDeadlineMs)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return true;
    std::optional<QRect> unlike;
    const bool shown = QTest::qWaitFor([&] { return !(unlike = UnlikeOnScreen(window)).has_value(); }, timeoutMs);
    if (!shown)
        ADD_FAILURE() << "the screen did not show \"" << window->windowTitle().toStdString() << "\" as drawn within "
                      << timeoutMs << " ms (unlike at " << unlike->x() << "," << unlike->y() << " "
                      << unlike->width() << "x" << unlike->height() << " of its " << window->width() << "x"
                      << window->height() << "): " << desktop_detail::AnswerState(window);
    return shown;
}

// Asks the window manager to close the window, as its close button or Alt+F4 does
// (_NET_CLOSE_WINDOW).
inline void WmClose(QWidget* window)
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), desktop_detail::WindowId(window)});
    EXPECT_TRUE(run.ok) << "wmctrl -c: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
}

// Asks the window manager to activate the window (_NET_ACTIVE_WINDOW), as a click
// on its title bar or a pick from the desktop's window list does.
inline void WmActivate(QWidget* window)
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), desktop_detail::WindowId(window)});
    EXPECT_TRUE(run.ok) << "wmctrl -a: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
}

// Brings the window to the front as a user does and answers whether it became the
// active window: on X through the window manager (a program's own request may be
// refused there as taking the focus from the user), offscreen by asking Qt, as
// nothing else would.
inline bool BringToFront(QWidget* window)
{
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
    {
        // The window manager hears of the activation from another connection: the
        // maps and unmaps this process asked for reach the server first, or a dialog
        // just closed hands the focus back to its parent after the activation.
        desktop_detail::SyncWithServer();
        // A window shown but not yet mapped takes the focus once the window manager
        // maps it: the windows shown so far are on screen before this one is asked for.
        // So is the activation a new window asks for as it maps (Qt sends it once it
        // reads the map): sent after this one, it could take the keys from the window
        // asked for. A busy machine may take seconds to map a window.
        for (const QPointer<QWidget>& shown : WatchedTopLevelWidgets())
            if (shown != nullptr && shown != window && shown->isVisible() && !shown->isMinimized() &&
                shown->windowHandle() != nullptr && shown->windowType() != Qt::Popup &&
                shown->windowType() != Qt::ToolTip)
            {
                // Through the guard: the window may be closed and deleted meanwhile.
                static_cast<void>(QTest::qWaitFor(
                    [&shown] {
                        return shown == nullptr || !shown->isVisible() ||
                               (shown->windowHandle() != nullptr && shown->windowHandle()->isExposed());
                    },
                    kWaitDeadlineMs));
            }
        // A window of the application the window manager has just given the keys (a
        // new one, as it maps it) has its answer made first: what it asks of the window
        // manager then (its floating windows stacked above it) reaches it before this
        // activation, which some answer a stacking request after by handing the keys
        // back to the window they still count as focused (fluxbox).
        const auto answered = [] {
            const desktop_detail::ToolRun focus =
                desktop_detail::RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
            const quint64 id = focus.output.trimmed().toULongLong();
            const QWindow* focusWindow = QGuiApplication::focusWindow();
            if (!focus.ok || (focusWindow != nullptr && quint64(focusWindow->winId()) == id))
                return true;
            for (const QPointer<QWidget>& shown : WatchedTopLevelWidgets())
                if (shown != nullptr && shown->isVisible() && shown->windowHandle() != nullptr &&
                    quint64(shown->windowHandle()->winId()) == id)
                    return false;
            return true;
        };
        static_cast<void>(QTest::qWaitFor(answered, kWaitDeadlineMs));
        QCoreApplication::processEvents();
        QGuiApplication::sync();
        WmActivate(window);
    }
    else
    {
        window->raise();
        window->activateWindow();
    }
    return QTest::qWaitForWindowActive(window);
}

// Which window has the focus, for the message of a window that did not come to the
// front: the window manager's active window and the application's, and the
// application's shown windows, with what each still lacks of the window manager's
// answer.
inline std::string FrontState(QWidget* wanted)
{
    const auto name = [](const QWidget* window) {
        return window == nullptr ? std::string("none") : "\"" + window->windowTitle().toStdString() + "\"";
    };
    std::string state = "wanted " + name(wanted) + " (" + desktop_detail::WindowId(wanted).toStdString() + ")";
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
    {
        const desktop_detail::ToolRun run = desktop_detail::RunTool(
            QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
        state += "; the window manager's active window: " + run.output.trimmed().toStdString();
        const desktop_detail::ToolRun focus =
            desktop_detail::RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        state += "; the X server's input focus: 0x" +
                 QString::number(focus.output.trimmed().toULongLong(), 16).toStdString();
    }
    // Qt's own focus window follows the X server; the application's active window
    // does not change while a pop-up is open, and may be left behind by it.
    const QWindow* focusWindow = QGuiApplication::focusWindow();
    state += "; the application's: " + name(QApplication::activeWindow()) + " (its focus window: " +
             (focusWindow == nullptr ? std::string("none") : "\"" + focusWindow->title().toStdString() + "\"") + ")";
    if (const QWidget* popup = QApplication::activePopupWidget())
        state += "; an open pop-up: " + std::string(popup->metaObject()->className()) + " " + name(popup);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            state += "; " + name(window) + " " + desktop_detail::WindowId(window).toStdString() + ": " +
                     desktop_detail::AnswerState(window);
    return state;
}

// Asks the window manager to move and resize the window so that its frame, title
// bar included, is that rectangle (_NET_MOVERESIZE_WINDOW, as a user's drag of the
// title bar or the frame's corner ends), and waits until the window has taken the
// frame (or the one it got, where it refused that one).
inline void WmMoveResize(QWidget* window, const QRect& frame)
{
    const QRect before = WaitForFrame(window);
    const std::optional<QMargins> extents = desktop_detail::ServerFrameExtents(window);
    if (before.isEmpty() || !extents)
        return;
    AskedPlacesWatch::Forget(window);
    const QRect server = desktop_detail::ToServer(frame);
    const QRect client = server.marginsRemoved(*extents);
    // Gravity 1 (north-west): x and y place the frame's outer corner.
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("wmctrl"),
        {QStringLiteral("-i"), QStringLiteral("-r"), desktop_detail::WindowId(window), QStringLiteral("-e"),
         QStringLiteral("1,%1,%2,%3,%4").arg(server.x()).arg(server.y()).arg(client.width()).arg(client.height())});
    EXPECT_TRUE(run.ok) << "wmctrl -e: " << run.output.toStdString();
    // Done once the window manager has moved the frame (to the one asked for, or to
    // one the window refused or changed by its own rules: its smallest size, its
    // columns, another window's edge) and the window has taken where it lies: the
    // application reads back the content rectangle the X server has, with no frame of
    // its own still waiting. The window manager tells the application of the move a
    // while after the server has it; a sheet opened in between would be placed on the
    // window where it was.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            const std::optional<QMargins> margins = desktop_detail::FrameExtents(window);
            const std::optional<QRect> client = desktop_detail::ViewableClientRect(window);
            if (!margins || !client)
                return false;
            const QRect now = client->marginsAdded(*margins);
            if (now == before && now != frame)
                return false;
            desktop_detail::SyncWithServer();
            return *client == window->geometry() && !IsFramePending(window);
        },
        kWaitDeadlineMs));
    desktop_detail::SyncWithServer();
}

// A click of that mouse button at that point of the screen, through the X server
// (XTest): the window manager sees it as it sees a user's, on a title bar, a frame
// or a window's content alike.
inline void XClick(QPoint global, Qt::MouseButton button = Qt::LeftButton)
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(desktop_detail::ToServer(global).x()),
                                    QString::number(desktop_detail::ToServer(global).y()),
                                    QStringLiteral("click"), desktop_detail::ButtonNumber(button)});
    EXPECT_TRUE(run.ok) << "xdotool click: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
}

// A drag as a user gives it, through the X server (XTest): the button pressed at that
// point of the screen and held (XMouseDown), the pointer moved with it held
// (XMouseMove), the button let go where the pointer is (XMouseUp). A press that starts
// a tracking returns once that tracking ends, so the moves and the release are given
// from within it (a timer's).
inline void XMouseDown(QPoint global, Qt::MouseButton button = Qt::LeftButton)
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(desktop_detail::ToServer(global).x()),
                                    QString::number(desktop_detail::ToServer(global).y()),
                                    QStringLiteral("mousedown"), desktop_detail::ButtonNumber(button)});
    EXPECT_TRUE(run.ok) << "xdotool mousedown: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
}

inline void XMouseMove(QPoint global)
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(desktop_detail::ToServer(global).x()),
                                    QString::number(desktop_detail::ToServer(global).y())});
    EXPECT_TRUE(run.ok) << "xdotool mousemove: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
}

inline void XMouseUp(Qt::MouseButton button = Qt::LeftButton)
{
    const desktop_detail::ToolRun run = desktop_detail::RunTool(
        QStringLiteral("xdotool"), {QStringLiteral("mouseup"), desktop_detail::ButtonNumber(button)});
    EXPECT_TRUE(run.ok) << "xdotool mouseup: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
}

// A whole drag given in one go, as a quick hand gives it: the button pressed at the
// first point, the pointer moved through the others with it held and the button let
// go at the last, all reaching the X server before the application reads any of it.
// Returns once the application has handled it (the gestures it starts included).
inline void XQuickDrag(const std::vector<QPoint>& path, Qt::MouseButton button = Qt::LeftButton)
{
    if (path.empty())
        return;
    const QPoint first = desktop_detail::ToServer(path.front());
    QStringList arguments{QStringLiteral("mousemove"), QString::number(first.x()), QString::number(first.y()),
                          QStringLiteral("mousedown"), desktop_detail::ButtonNumber(button)};
    for (size_t i = 1; i < path.size(); ++i)
    {
        const QPoint next = desktop_detail::ToServer(path[i]);
        arguments += {QStringLiteral("mousemove"), QString::number(next.x()), QString::number(next.y())};
    }
    arguments += {QStringLiteral("mouseup"), desktop_detail::ButtonNumber(button)};
    const desktop_detail::ToolRun run = desktop_detail::RunTool(QStringLiteral("xdotool"), arguments);
    EXPECT_TRUE(run.ok) << "xdotool drag: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
}

// Keys pressed and released through the X server (XTest) on the window that has the
// keyboard focus, in xdotool's key syntax: "Escape", "ctrl+z", "alt+F4"; several keys
// separated by spaces are pressed one after the other.
inline void XKey(const QString& keys)
{
    QStringList arguments{QStringLiteral("key")};
    arguments += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const desktop_detail::ToolRun run = desktop_detail::RunTool(QStringLiteral("xdotool"), arguments);
    EXPECT_TRUE(run.ok) << "xdotool key: " << run.output.toStdString();
    desktop_detail::SyncWithServer();
}

// A rectangle as the failure messages show it: "x,y wxh".
inline std::string RectText(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The primary screen's size, "wxh", naming pictures taken at each screen size.
inline std::string ScreenSizeText()
{
    const QSize size = QGuiApplication::primaryScreen()->size();
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The window manager the desktop run started (VEXIL_TEST_WM; openbox when unset).
inline std::string TestWindowManagerName()
{
    const char* name = std::getenv("VEXIL_TEST_WM");
    return name != nullptr && *name != '\0' ? name : "openbox";
}

} // namespace vexil::test
