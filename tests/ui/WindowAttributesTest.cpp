/*
 * Checks window and view wrappers on plain QWidgets, reading results partly through the wrapper
 * and partly from Qt itself. Many wrappers are temporaries built for a single call, so what they
 * set must be found again by the next wrapper on the same widget. Where a result depends on the
 * window manager, which answers in its own time, the tests wait with WaitForWindowManager before
 * reading geometry. ReleaseLog goes below Qt and watches X events to check the order in which a
 * window is let go and shown again.
 */
#include "ui/BWindow.h"

#include "foundation/AliasRecord.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BHIView.h"
#include "ui/BWindowPlacement.h"
#include "ui/WindowFrame.h"

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <xcb/xproto.h>

#include <fstream>

namespace vexil::test {
namespace {

// Mouse events carry their location under this name in global coordinates, so the tests add the
// window's origin to it.
constexpr OSType kMouseLocation = FourCharCode("mloc");

class WindowAttributesTest : public test::WithApplication, public test::TestEnvironment
{
};

TEST_F(WindowAttributesTest, IndexInClassCountsFromTheFrontmostWindow)
{
    QWidget back;
    QWidget front;
    QWidget hidden;
    BWindow(&back).Show();
    BWindow(&front).Show();
    BWindow(&front).Select();
    EXPECT_EQ(BWindow(&front).GetIndexInClass(kDocumentWindowClass, true), 0);
    EXPECT_EQ(BWindow(&back).GetIndexInClass(kDocumentWindowClass, true), 1);
    // With true only visible windows count, and hidden gets -1; with false it follows the two
    // visible ones, at 2. A class that the window does not belong to gives -1 as well.
    EXPECT_EQ(BWindow(&hidden).GetIndexInClass(kDocumentWindowClass, true), -1);
    EXPECT_EQ(BWindow(&hidden).GetIndexInClass(kDocumentWindowClass, false), 2);
    EXPECT_EQ(BWindow(&front).GetIndexInClass(kOverlayWindowClass, false), -1);
}

TEST_F(WindowAttributesTest, AttributesFollowTheTitleBarAndResizing)
{
    QWidget window;
    window.resize(200, 100);
    BWindow wrapper(&window);
    const WindowAttributes standard =
        kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute | kWindowResizableAttribute;
    EXPECT_EQ(wrapper.GetAttributes(), standard);
    wrapper.Show();
    wrapper.ClearAttributes(kWindowCloseBoxAttribute | kWindowResizableAttribute);
    EXPECT_EQ(wrapper.GetAttributes(), kWindowFullZoomAttribute | kWindowCollapseBoxAttribute);
    // The two attributes show up in different places in Qt: the close box as a window flag, a
    // fixed size as a minimum equal to the maximum.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    // Qt hides a window when its flags are changed, so the wrapper has to show it again.
    EXPECT_TRUE(window.isVisible());
    wrapper.SetAttributes(kWindowCloseBoxAttribute | kWindowResizableAttribute | kWindowLiveResizeAttribute);
    EXPECT_EQ(wrapper.GetAttributes(), standard | kWindowLiveResizeAttribute);
    EXPECT_NE(window.minimumSize(), window.maximumSize());
}

// Counts, as the application handles them, the X server's reports that the window
// manager took the window out of its frame, and at each show of the window how many
// had come by then.
class ReleaseLog : public QAbstractNativeEventFilter, public QObject
{
public:
    // The id is read once, so the log follows the native window that exists now and would miss one
    // made later.
    explicit ReleaseLog(QWidget& window) : mWindow(window.winId())
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        window.installEventFilter(this);
    }
    // The widget's event filter needs no removal, as Qt drops a destroyed object from it.
    ~ReleaseLog() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The type is compared first because message is an XCB event only under that name. The
        // mask drops the top bit, which X sets on events sent with SendEvent, so those match too.
        if (eventType == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_REPARENT_NOTIFY &&
            static_cast<const xcb_reparent_notify_event_t*>(message)->window == mWindow)
            ++released;
        return false;
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // The widget hears of its show before the window system is asked to map it.
        if (event->type() == QEvent::Show)
            releasedAtShow = released;
        return false;
    }

    int released = 0;
    // -1 means that no show was seen, 0 that the window was shown with no release before it. A
    // further show overwrites the value.
    int releasedAtShow = -1;

private:
    WId mWindow;
};

// Taking the close box away and giving it back hides the window and shows it again
// (the batch processes do it at each run's start and end, a save dialog opening on it
// at once). Shown again while the window manager is still letting the hidden window
// go, it may be left off the screen though the program takes it for shown: on X the
// window is shown again only once the window manager has let it go, and comes back
// framed where it was.
TEST_F(WindowAttributesTest, ABoxTakenAwayOrGivenBackShowsTheWindowAgainWhereItWas)
{
    QWidget window;
    window.setGeometry(120, 140, 300, 200);
    BWindow wrapper(&window);
    wrapper.Show();
    // The first framing is a reparenting too, so it must be over before a log starts to count, and
    // before the frame is read.
    ASSERT_TRUE(WaitForWindowManager(&window));
    const QRect frame = FrameRect(&window);
    const bool framedByWindowManager = QGuiApplication::platformName() == QStringLiteral("xcb");
    // A new window has its close box, so it is taken away first and then given back.
    for (const bool closeBox : {false, true})
    {
        SCOPED_TRACE(closeBox ? "given back" : "taken away");
        ReleaseLog log(window);
        if (closeBox)
            wrapper.SetAttributes(kWindowCloseBoxAttribute);
        else
            wrapper.ClearAttributes(kWindowCloseBoxAttribute);
        EXPECT_EQ((wrapper.GetAttributes() & kWindowCloseBoxAttribute) != 0, closeBox);
        EXPECT_TRUE(window.isVisible());
        ASSERT_TRUE(WaitForWindowManager(&window));
        EXPECT_EQ(FrameRect(&window), frame);
        // The log counts X events, so on another platform its count stays at 0 and this check
        // would fail.
        if (framedByWindowManager)
        {
            EXPECT_GT(log.releasedAtShow, 0) << "shown again before the window manager let it go";
        }
    }
}

TEST_F(WindowAttributesTest, LatentVisibilityCountsAMinimisedWindowOnlyWhenAsked)
{
    QWidget window;
    BWindow wrapper(&window);
    // A window that was never shown does not count, even when minimised ones do.
    EXPECT_FALSE(wrapper.IsLatentVisible(true));
    wrapper.Show();
    EXPECT_TRUE(wrapper.IsLatentVisible(false));
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(wrapper.IsLatentVisible(false));
    EXPECT_TRUE(wrapper.IsLatentVisible(true));
}

TEST_F(WindowAttributesTest, OverlayIsAClickThroughWindowOfItsOwnClass)
{
    // The caller owns the returned widget. The sheet class passed in does not decide the result:
    // the window reports the overlay class.
    std::unique_ptr<QWidget> overlay(
        BWindow::CreateOverlayWindow(kWindowCloseBoxAttribute, Rect{10, 20, 110, 220}, kSheetWindowClass, false));
    BWindow wrapper(overlay.get());
    EXPECT_EQ(wrapper.GetWindowClass(), kOverlayWindowClass);
    EXPECT_EQ(wrapper.GetAttributes(), kWindowCloseBoxAttribute);
    EXPECT_TRUE(overlay->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(overlay->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(overlay->isVisible());
    // Rect holds top, left, bottom and right, so this is 100 high and 200 wide. Structure bounds
    // equal to those asked for mean that no title bar was added around them, despite the close box
    // attribute.
    const Rect r = wrapper.GetBounds(kWindowStructureRgn);
    EXPECT_TRUE(EqualRect(r, Rect{10, 20, 110, 220})) << r.top << " " << r.left << " " << r.bottom << " " << r.right;
}

TEST_F(WindowAttributesTest, MouseEventsFindTheDeepestViewUnderThem)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto* group = new QWidget(&window);
    group->setGeometry(10, 10, 100, 100);
    auto* box = new QCheckBox(group);
    box->setGeometry(5, 5, 40, 20);
    BWindow(&window).Show();
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    // Positions are relative to the window. The box starts at 10 + 5 = 15 both ways and is 40 by
    // 20, so (20, 20) lies in it; (60, 60) lies only in the group, (200, 150) only in the window,
    // and (-5, 10) outside, where nothing is found.
    struct Case
    {
        int x, y;
        QWidget* view;
    } cases[] = {{20, 20, box}, {60, 60, group}, {200, 150, &window}, {-5, 10, nullptr}};
    for (const Case& c : cases) {
        BCarbonEvent event(kEventClassMouse, 1);
        event.SetHIPointParam(kMouseLocation, HIPoint{float(origin.x() + c.x), float(origin.y() + c.y)});
        EXPECT_EQ(BWindow(&window).GetViewForMouseEvent(event.GetEventRef()), c.view) << c.x << "," << c.y;
    }
    BCarbonEvent click(kEventClassMouse, 1);
    click.SetHIPointParam(kMouseLocation, HIPoint{float(origin.x() + 20), float(origin.y() + 20)});
    EXPECT_EQ(BWindow(&window).Click(click.GetEventRef()), 0);
    EXPECT_TRUE(box->isChecked());
    BCarbonEvent noLocation(kEventClassMouse, 1);
    EXPECT_EQ(BWindow(&window).Click(noLocation.GetEventRef()), -50);
}

TEST_F(WindowAttributesTest, PartHitAnswersByKindInsideTheView)
{
    QWidget window;
    // Points are relative to the view itself. The last row repeats the first with x at -1: outside
    // the view the part is 0, not the button's 10.
    struct Case
    {
        QWidget* view;
        HIPoint point;
        ControlPartCode part;
    } cases[] = {
        {new QPushButton(&window), {3, 3}, 10},
        {new QCheckBox(&window), {3, 3}, 11},
        {new QLineEdit(&window), {3, 3}, 5},
        {new QWidget(&window), {3, 3}, 1},
        {new QPushButton(&window), {-1, 3}, 0},
    };
    for (const Case& c : cases) {
        // Set before the question, since the size decides whether a point is inside. The views lie
        // on top of each other, but each is asked by itself.
        c.view->setGeometry(0, 0, 50, 20);
        EXPECT_EQ(BHIView(c.view).GetPartHit(c.point), c.part) << c.view->metaObject()->className();
    }
}

TEST_F(WindowAttributesTest, LayoutInfoBindsSidesAtTheirOffsets)
{
    QWidget window;
    window.resize(300, 200);
    auto* view = new QWidget(&window);
    view->setGeometry(10, 10, 50, 20);
    HILayoutInfo info;
    // The right side stays 20 short of the window's: 300 - 20 - 50 = 230. The vertical rule
    // centres the view and moves it down by 5: (200 - 20) / 2 + 5 = 95. At 400 by 300 the same
    // sums give 330 and 145.
    info.right = {nullptr, kLayoutBindMax, -20};
    info.vertical = {nullptr, kLayoutPositionCentre, 5};
    BHIView(view).SetLayoutInfo(info, true);
    BWindow(&window).Show();
    ASSERT_TRUE(WaitForWindowManager(&window));
    EXPECT_EQ(view->geometry(), QRect(230, 95, 50, 20));
    window.resize(400, 300);
    ASSERT_TRUE(WaitForWindowManager(&window));
    EXPECT_EQ(view->geometry(), QRect(330, 145, 50, 20));
    const HILayoutInfo read = BHIView(view).GetLayoutInfo();
    EXPECT_EQ(read.left.kind, kLayoutBindNone);
    EXPECT_EQ(read.right.kind, kLayoutBindMax);
    EXPECT_EQ(read.right.offset, -20);
    EXPECT_EQ(read.right.toView, nullptr);
    EXPECT_EQ(read.vertical.kind, kLayoutPositionCentre);
    EXPECT_EQ(read.vertical.offset, 5);
    EXPECT_EQ(read.horizontal.kind, kLayoutPositionNone);
}

TEST_F(WindowAttributesTest, ProxyShowsTheAliasFileOrNone)
{
    const std::filesystem::path file = Environment().Root() / "chart.vxc";
    // The stream is a temporary that closes at the end of this statement, so the file is written
    // before the alias is made.
    std::ofstream(file) << "x";
    QWidget window;
    BWindow wrapper(&window);
    Handle alias = NewAliasRecordHandle(file);
    EXPECT_EQ(wrapper.SetProxyAlias(alias), 0);
    EXPECT_EQ(window.windowFilePath(), QString::fromStdString(file.string()));
    // Setting the proxy does not take over the handle; the caller still disposes of it.
    DisposeHandle(alias);
    // No artwork ships for this type: no file and no icon.
    EXPECT_EQ(wrapper.SetProxyFileType(FourCharCode("VXch")), -43);
    // The failed call does not leave the old file standing: the path set through the alias is
    // gone.
    EXPECT_TRUE(window.windowFilePath().isEmpty());
    EXPECT_TRUE(window.windowIcon().isNull());
    EXPECT_EQ(wrapper.SetProxyAlias(nullptr), -43);
}

} // namespace
} // namespace vexil::test
