// Where a system test's results open on a desktop with a window manager: the run's
// window becomes the larger results window at its corner, which lies whole on the
// screen when the set-up window stood at the screen's bottom right, and after a
// restart with the set-up window saved near the screen's right edge; a run's progress
// window keeps clear of a docked panel above it.
#include "foundation/AlertSeam.h"
#include "foundation/MainLoop.h"
#include "systemtest/ui/CSystemTestProgressWindow.h"
#include "systemtest/ui/CSystemTestResultsWindow.h"
#include "systemtest/ui/CSystemTestSpecWindow.h"
#include "tests/systemtest/SystemTestFixture.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BNibRegistry.h"
#include "ui/BWindowPlacement.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <chrono>
#include <string>
#include <thread>

namespace vexil::test {
namespace {

using namespace std::chrono_literals;

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

std::string ScreenSize()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return std::to_string(screen.width()) + "x" + std::to_string(screen.height());
}

class SystemTestResultsPlacementDesktopTest : public test::SystemTestTest
{
protected:
    void SetUp() override
    {
        SystemTestTest::SetUp();
        test::EnsureApplication();
        ASSERT_NO_FATAL_FAILURE(RequireDesktop());
        SetMainLoop(&mLoop);
        SetAlertSeam(&mAlerts);
        RegisterFrameworkNibs();
        CSystemTestSpecWindow::Register();
        CSystemTestResultsWindow::Register();
        AddTicker("AAA", test::Sawtooth(test::kJan3, 40));
        mDip = SaveSystem("Dip", "C <= 10", "C >= 12");
    }
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
        SetSystemTestResultsOpener(nullptr);
        SetAlertSeam(nullptr);
        SetMainLoop(nullptr);
        SystemTestTest::TearDown();
    }

    // A new set-up window testing Dip on AAA, once the window manager has framed it.
    CSystemTestSpecWindow* NewSetUp() const
    {
        CSystemTestSpecRec spec;
        spec.TestType = kTestSingle;
        spec.TradingSystemFileRef = mDip;
        spec.Scope.Ticker = test::Ticker("AAA", 1);
        auto* window = new CSystemTestSpecWindow(spec, BVector<BCFString>(uint8_t(1)));
        WaitForFrame(window->GetWindowRef());
        return window;
    }

    // Clicks the set-up window's Run Test button through the X server and waits for the
    // results; answers their window.
    QWidget* RunFrom(CSystemTestSpecWindow* setUp)
    {
        QWidget* top = setUp->GetWindowRef();
        EXPECT_TRUE(BringToFront(top));
        // Clicked where the window manager has put the window: framed, a window placed
        // before its margins were known still moves to its frame's place, and some
        // window managers show it framed before that move.
        EXPECT_TRUE(WaitForWindowManager(top));
        QWidget* run = nullptr;
        for (QWidget* child : top->findChildren<QWidget*>())
            if (child->property("connectedCommand").value<uint32_t>() == kRunSystemTestCommand && child->isVisible())
                run = child;
        EXPECT_NE(run, nullptr);
        if (run == nullptr)
            return nullptr;
        XClick(run->mapToGlobal(run->rect().center()));
        // The run's timer fires on this test's main loop, advanced while the results are
        // awaited (up to the shared deadline: a loaded machine runs the test slowly).
        QElapsedTimer waited;
        waited.start();
        while (BWindowController::FindWindowControllerOfKind(kSystemTestResultsKind) == nullptr &&
               waited.elapsed() < kWaitDeadlineMs) {
            std::this_thread::sleep_for(5ms);
            mLoop.Advance(0.1);
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
        BWindowController* results = BWindowController::FindWindowControllerOfKind(kSystemTestResultsKind);
        EXPECT_NE(results, nullptr);
        return results != nullptr ? results->GetWindowRef() : nullptr;
    }

    // The window's frame once the window manager has answered the last place and size
    // asked for, which lies whole in the available area.
    static void ExpectWholeOnScreen(QWidget* window, const std::string& what)
    {
        ASSERT_NE(window, nullptr) << what;
        const QRect frame = SettledFrame(window);
        EXPECT_TRUE(Available().contains(frame)) << what << ": " << frame.x() << "," << frame.y() << " "
                                                 << frame.width() << "x" << frame.height();
    }

    ManualMainLoop mLoop;
    RecordingAlertSeam mAlerts;
    StHandle mDip;
};

TEST_F(SystemTestResultsPlacementDesktopTest, ResultsOfASetUpAtTheScreensBottomRightLieWholeOnTheScreen)
{
    CSystemTestSpecWindow* setUp = NewSetUp();
    QWidget* top = setUp->GetWindowRef();
    QRect corner = WaitForFrame(top);
    corner.moveBottomRight(Available().bottomRight());
    WmMoveResize(top, corner);
    QWidget* results = RunFrom(setUp);
    ExpectWholeOnScreen(results, "results");
    SaveScreenPicture(Environment().ArtefactFile("system-test-results-" + ScreenSize() + "-bottom-right.png"));
}

TEST_F(SystemTestResultsPlacementDesktopTest, AfterARestartResultsOfASetUpSavedNearTheRightEdgeLieWholeOnTheScreen)
{
    CSystemTestSpecWindow* setUp = NewSetUp();
    QWidget* top = setUp->GetWindowRef();
    // Further from the edge than the distance at which a moved window snaps to it.
    QRect nearTheEdge = WaitForFrame(top);
    nearTheEdge.moveTopRight(QPoint(Available().right() - 20, Available().top() + 60));
    WmMoveResize(top, nearTheEdge);
    nearTheEdge = WaitForFrame(top);
    const MenuRouteResult saved = SendThroughMenuRoute(top, kSaveWindowAsDefaultCommand);
    ASSERT_TRUE(saved.enabled);
    BWindowController::CloseAllWindows();
    QCoreApplication::processEvents();
    test::FlushDeferredDeletes();

    // The next run of the program reads the saved window back as it starts.
    CSystemTestSpecWindow::ReadDefaultPrefs();
    auto* again = new CSystemTestSpecWindow(nullptr);
    const QRect opened = WaitForFrame(again->GetWindowRef());
    EXPECT_NEAR(opened.right(), nearTheEdge.right(), 2) << "the set-up window came back elsewhere";
    QWidget* results = RunFrom(again);
    ExpectWholeOnScreen(results, "results after a restart");
    SaveScreenPicture(Environment().ArtefactFile("system-test-results-" + ScreenSize() + "-after-restart.png"));
}

// A panel docked at the screen's right edge that stays above the other windows, as
// the chart inspector does.
class SidePanel : public BWindowController
{
public:
    BCFString GetNibName() override { return BCFString("System Test"); }
    BCFString GetNibWindowName() override { return BCFString("Test Results Format"); }
};

TEST_F(SystemTestResultsPlacementDesktopTest, TheProgressWindowOfARunStartedUnderADockedPanelHasItsCancelButtonClickable)
{
    auto* panel = new SidePanel;
    panel->CreateWindow(nullptr);
    QWidget* panelWindow = panel->GetWindowRef();
    panelWindow->setWindowFlag(Qt::WindowStaysOnTopHint);
    panelWindow->show();
    panel->SetSnapGroup(kSnapGroupSidePanel);
    QRect docked = WaitForFrame(panelWindow);
    docked.setRect(Available().right() + 1 - 200, Available().top(), 200, Available().height());
    WmMoveResize(panelWindow, docked);
    docked = SettledFrame(panelWindow);

    // The set-up window reaches under the panel.
    CSystemTestSpecWindow* setUp = NewSetUp();
    QRect under = WaitForFrame(setUp->GetWindowRef());
    under.moveTopRight(QPoint(Available().right() - 60, Available().top() + 80));
    WmMoveResize(setUp->GetWindowRef(), under);
    ASSERT_TRUE(SettledFrame(setUp->GetWindowRef()).intersects(docked));
    // The run's progress shows until its timer first fires, which this test's main loop
    // never lets it do. (The set-up window's Run Test button lies under the panel.)
    ASSERT_TRUE(SendThroughMenuRoute(setUp->GetWindowRef(), kRunSystemTestCommand).enabled);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind) != nullptr; }, kWaitDeadlineMs));
    QWidget* progress = BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind)->GetWindowRef();
    const QRect placed = SettledFrame(progress);
    EXPECT_FALSE(placed.intersects(docked)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                            << placed.height();
    EXPECT_TRUE(Available().contains(placed));
    SaveScreenPicture(Environment().ArtefactFile("system-test-progress-beside-panel-" + ScreenSize() + ".png"));

    auto* cancel = progress->findChild<QWidget*>("cancelButton");
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(WaitForWindowManager(progress));
    XClick(cancel->mapToGlobal(cancel->rect().center()));
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return BWindowController::FindWindowControllerOfKind(kSystemTestProgressKind) == nullptr; }, kWaitDeadlineMs));
    EXPECT_EQ(BWindowController::FindWindowControllerOfKind(kSystemTestResultsKind), nullptr);
}

} // namespace
} // namespace vexil::test
