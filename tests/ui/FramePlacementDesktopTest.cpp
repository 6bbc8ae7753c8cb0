// A window placed before the window manager frames it, read while the events that
// tell of its frame are still on their way (as under load, when a placement runs in
// the same pass as the window manager's answer): its frame reads where it was asked
// for, never one title bar higher, so a placement built on that reading keeps the
// title bar on the screen.
#include "ui/BWindow.h"
#include "ui/BWindowPlacement.h"
#include "ui/WindowFrame.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace vexil::test {
namespace {

// Holds back the events that tell the window of its new place and of its exposure,
// as a busy event loop has not yet delivered them.
class HoldBack : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        return type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show;
    }
};

class FramePlacementDesktopTest : public TestEnvironment
{
protected:
    void TearDown() override
    {
        FlushDeferredDeletes();
        TestEnvironment::TearDown();
    }
};

TEST_F(FramePlacementDesktopTest, AFrameReadBeforeTheWindowIsToldOfItIsTheFrameAskedFor)
{
    ASSERT_NO_FATAL_FAILURE(RequireDesktop());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const Rect asked{int16_t(area.top() + 60), int16_t(area.left() + 80), int16_t(area.top() + 360),
                     int16_t(area.left() + 480)};
    auto window = std::make_unique<QWidget>();
    window->resize(300, 200);
    BWindow wrapper(window.get());
    wrapper.SetBounds(asked, kWindowStructureRgn, false);
    window->winId();
    HoldBack holdBack;
    window->installEventFilter(&holdBack);
    window->windowHandle()->installEventFilter(&holdBack);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return KnownFrameMargins(window.get()).has_value(); }, 5000))
        << "the window manager did not frame the window";
    const Rect read = wrapper.GetBounds(kWindowStructureRgn);
    EXPECT_EQ(read.top, asked.top);
    EXPECT_EQ(read.left, asked.left);
    EXPECT_EQ(RectWidth(read), RectWidth(asked));
    EXPECT_EQ(RectHeight(read), RectHeight(asked));

    window->removeEventFilter(&holdBack);
    window->windowHandle()->removeEventFilter(&holdBack);
    EXPECT_TRUE(WaitForWindowManager(window.get()));
    const QRect frame = WaitForFrame(window.get());
    EXPECT_EQ(frame.topLeft(), QPoint(asked.left, asked.top));
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
}

} // namespace
} // namespace vexil::test
