// Windows that come back at a saved place under a larger desktop font: a window that
// its texts grow past the screen's edge is moved back until its title bar and close
// box are on the screen's available area, where the user can reach them.
#include "app/ApplicationParts.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <string>

namespace vexil::test {
namespace {

class FontGrowthPlacementDesktopTest : public DesktopAppTest
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        mFont = QApplication::font();
        SetPoints(9);
        DesktopAppTest::SetUp();
    }

    void TearDown() override
    {
        DesktopAppTest::TearDown();
        QApplication::setFont(mFont);
    }

    static void SetPoints(int points)
    {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }

    // The inspector saved with its frame against the screen's right edge at the
    // standard font comes back at 12 pt with its title bar and close box on the
    // screen's available area.
    void ExpectTheInspectorBackOnScreenAfterAFontChange()
    {
        CChartInspectorWindow* inspector = CChartInspectorWindow::GetChartInspectorWindow();
        inspector->ShowWindow();
        QWidget* window = inspector->GetWindowRef();
        ASSERT_TRUE(WaitUntilFramed({window}));
        ASSERT_TRUE(WaitForWindowManager(window));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = WaitForFrame(window);
        const QRect atEdge(QPoint(area.right() + 1 - frame.width(), area.top() + 120), frame.size());
        WmMoveResize(window, atEdge);
        ASSERT_WAIT(WaitForFrame(window) == atEdge);

        SetPoints(12);
        ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());
        ASSERT_WAIT(CChartInspectorWindow::FindChartInspectorWindow() != nullptr);
        inspector = CChartInspectorWindow::FindChartInspectorWindow();
        ASSERT_WAIT(inspector->IsShown());
        window = inspector->GetWindowRef();
        ASSERT_TRUE(WaitUntilFramed({window}));
        const QRect again = SettledFrame(window);
        SaveScreenPicture(Environment().ArtefactFile("inspector-after-a-font-change-" + ScreenSizeText() + ".png"));
        // Its texts grew it: else this shows nothing.
        EXPECT_GT(again.width(), frame.width()) << "the inspector at " << RectText(again);
        // The title bar, its close box at the right-hand end, on the screen.
        const QRect titleBar(again.topLeft(), QSize(again.width(), window->geometry().top() - again.top()));
        EXPECT_TRUE(area.contains(titleBar)) << "the inspector at " << RectText(again) << ", the screen's area "
                                             << RectText(area);
        // Moved back across, not down.
        EXPECT_EQ(again.top(), atEdge.top());
    }

private:
    QFont mFont;
};

TEST_F(FontGrowthPlacementDesktopTest, TheInspectorSavedAtTheScreensEdgeComesBackOnItAtALargerFont)
{
    ExpectTheInspectorBackOnScreenAfterAFontChange();
}

// On a screen of twice the density (Qt scaling every window by 2), 1920 by 1080 device
// pixels.
class FontGrowthScaledDesktopTest : public FontGrowthPlacementDesktopTest
{
protected:
    void SetUp() override
    {
        FontGrowthPlacementDesktopTest::SetUp();
        if (HasFatalFailure())
            return;
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_EQ(screen->devicePixelRatio(), 2.0) << "the desktop pass runs this suite with QT_SCALE_FACTOR=2";
        ASSERT_EQ(screen->geometry().size(), QSize(960, 540)) << "the desktop pass runs this suite on 1920x1080";
    }
};

TEST_F(FontGrowthScaledDesktopTest, TheInspectorSavedAtTheScreensEdgeComesBackOnItAtALargerFont)
{
    ExpectTheInspectorBackOnScreenAfterAFontChange();
}

} // namespace
} // namespace vexil::test
