// A window about to take a saved frame asks the window manager for the margins of its
// frame as it shows. Where the window manager answers before it has framed the window,
// that answer is an estimate from the hints the window had then: the frame the window
// ends with is the saved one, to the pixel, whatever the estimate said, for a
// resizable window, a window of a fixed size (no resize handle on the frame) and a
// tool window (a slimmer title bar under some window managers) alike. So is the frame
// of the window hidden and reopened at another saved frame, where the window manager
// took back its report of the margins as it let the window go.
#include "ui/FrameExtents.h"
#include "ui/WindowFrame.h"

#if defined(VEXIL_HAVE_XCB)

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace vexil::test {
namespace {

class FrameRequestWindowManagersDesktopTest : public TestEnvironment
{
};

// Sees, for one X window, whether the window manager wrote its frame margins before it
// put the window into a frame: the answer to a request for a window not framed yet.
class AnswerBeforeFramedWatch : public QAbstractNativeEventFilter
{
public:
    AnswerBeforeFramedWatch(xcb_window_t window, xcb_atom_t extents) : mWindow(window), mExtents(extents)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~AnswerBeforeFramedWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool answeredBeforeFramed = false;
    bool framed = false;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != QByteArrayLiteral("xcb_generic_event_t"))
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const int kind = event->response_type & 0x7f;
        if (kind == XCB_REPARENT_NOTIFY && reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window == mWindow)
            framed = true;
        if (kind == XCB_PROPERTY_NOTIFY) {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (changed->window == mWindow && changed->atom == mExtents && !framed)
                answeredBeforeFramed = true;
        }
        return false;
    }

private:
    xcb_window_t mWindow;
    xcb_atom_t mExtents;
};

xcb_atom_t ExtentsAtom()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return XCB_ATOM_NONE;
    const char* const name = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// The window's frame as the window manager drew it is the saved one, and the margins
// the window took are those of that frame.
void ExpectFrame(QWidget* window, const QRect& saved, const std::filesystem::path& picture)
{
    const QRect frame = WaitForFrame(window);
    SaveScreenPicture(picture, frame.adjusted(-10, -10, 10, 10));
    EXPECT_EQ(RectText(frame), RectText(saved)) << "the frame the window manager drew, " << picture.filename().string();
    EXPECT_EQ(KnownFrameMargins(window), desktop_detail::FrameExtents(window))
        << "the margins the window took are not those of its frame";
}

struct WindowKind
{
    const char* name;
    Qt::WindowType type;
    bool fixedSize;
};

TEST_F(FrameRequestWindowManagersDesktopTest, ASavedFrameAsksForTheMarginsAndComesBackToThePixel)
{
    ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    const std::string wm = TestWindowManagerName();
    // fluxbox lists the request among those it supports but answers it only by framing
    // the window.
    const bool answersBeforeFramed = WindowManagerAnswersFrameRequests() && wm != "fluxbox";
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect saved(area.topLeft() + QPoint(90, 70), QSize(430, 290));
    for (const WindowKind& kind : {WindowKind{"resizable", Qt::Window, false}, WindowKind{"fixed-size", Qt::Window, true},
                                   WindowKind{"tool", Qt::Tool, false}}) {
        SCOPED_TRACE(kind.name);
        QWidget window(nullptr, kind.type);
        window.setWindowTitle(QString::fromLatin1(kind.name));
        if (kind.fixedSize)
            window.setFixedSize(saved.size() - QSize(10, 40));
        const auto id = xcb_window_t(window.winId());
        const AnswerBeforeFramedWatch watch(id, ExtentsAtom());
        PlaceFrame(&window, saved);
        window.show();
        ASSERT_TRUE(WaitForWindowManager(&window));
        EXPECT_EQ(watch.answeredBeforeFramed, answersBeforeFramed)
            << wm << (answersBeforeFramed ? " did not answer" : " answered")
            << " the request for the margins before it framed the window";
        ExpectFrame(&window, saved, Environment().ArtefactFile("frame-request-" + wm + "-" + kind.name + ".png"));
        // Reopened at another saved frame: the window manager let the window go as it
        // was hidden (some then report no margins for it) and frames it anew.
        window.hide();
        ASSERT_TRUE(WaitForWindowManager(&window));
        const QRect reopened = saved.translated(40, 30);
        PlaceFrame(&window, reopened);
        window.show();
        ASSERT_TRUE(WaitForWindowManager(&window));
        ExpectFrame(&window, reopened,
                    Environment().ArtefactFile("frame-request-" + wm + "-" + kind.name + "-reopened.png"));
        window.hide();
        ASSERT_TRUE(WaitForWindowManager(&window));
    }
}

} // namespace
} // namespace vexil::test

#endif
