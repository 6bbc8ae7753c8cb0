// Maximised charts on a desktop with a window manager: the maximised state belongs to
// the saved suite. A chart saved maximised reopens maximised and, given back its
// normal size through the window manager, returns to the frame it had before; a new
// chart opens at the place for new windows, never maximised, whatever another chart
// closed as. A chart widened across the shown inspector keeps a width it fits in.
#include "app/ApplicationParts.h"
#include "charts/ui/CChartWindow.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowStateTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"
#include "ui/BWindowController.h"
#include "ui/FrameExtents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

QRect AvailableForCharts() { return QGuiApplication::primaryScreen()->availableGeometry(); }

std::string ChartScreenSize()
{
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    return std::to_string(area.width()) + "x" + std::to_string(area.height());
}

std::vector<BWindowController*> Charts() { return BWindowController::GetWindowControllersOfKind(kChartWindowKind); }

class ChartZoomPlacementDesktopTest : public DesktopAppTest
{
protected:
    void TearDown() override
    {
        for (BWindowController* chart : Charts())
            if (auto* suite = dynamic_cast<CChartWindow*>(chart))
                suite->SetModified(false);
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
        DesktopAppTest::TearDown();
    }

    // A new chart from the application's command, framed.
    static BWindowController* NewChart()
    {
        const size_t before = Charts().size();
        BCarbonEvent::ProcessCommand(FourCharCode("NwCS"));
        QCoreApplication::processEvents();
        const std::vector<BWindowController*> after = Charts();
        if (after.size() != before + 1)
            return nullptr;
        EXPECT_TRUE(WaitUntilFramed({after.back()->GetWindowRef()}));
        return after.back();
    }

    static void CloseThroughTheWindowManager(BWindowController* controller)
    {
        const QPointer<QWidget> window(controller->GetWindowRef());
        WmClose(window);
        EXPECT_WAIT(window.isNull() || !window->isVisible());
        FlushDeferredDeletes();
        QCoreApplication::processEvents();
    }
};

TEST_F(ChartZoomPlacementDesktopTest, ASuiteSavedMaximisedReopensSoAndNewChartsOpenNormal)
{
    const QRect area = AvailableForCharts();
    BWindowController* chart = NewChart();
    ASSERT_NE(chart, nullptr);
    QWidget* window = chart->GetWindowRef();
    // A normal frame of its own, clear of the screen's edges, then maximised by the
    // window manager; saved and closed so.
    const QRect frame = WaitForFrame(window);
    const QRect normal(area.left() + 30, area.top() + 24, std::min(frame.width(), area.width() - 90),
                       std::min(frame.height(), area.height() - 70));
    WmMoveResize(window, normal);
    ASSERT_WAIT(WaitForFrame(window) == normal);
    WmSetMaximised(window, true);
    ASSERT_WAIT(window->isMaximized() && WaitForFrame(window).width() > normal.width());
    auto* document = dynamic_cast<BDocument*>(chart);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->SaveAs(BCFString("Wide.chartsuite"), GetDataFolders().charts, true, false));
    CloseThroughTheWindowManager(chart);
    ASSERT_TRUE(Charts().empty());

    DocumentList files{GetDataFolders().charts / "Wide.chartsuite"};
    mApp->HandleEventByNumber(kAEOpenDocuments, &files);
    QCoreApplication::processEvents();
    ASSERT_EQ(Charts().size(), 1u);
    chart = Charts().front();
    window = chart->GetWindowRef();
    ASSERT_WAIT(window->isMaximized());
    EXPECT_WAIT(WaitForFrame(window).width() >= area.width() - 2);
    SaveScreenPicture(Environment().ArtefactFile("chart-reopened-maximised-" + ChartScreenSize() + ".png"));

    // Ctrl+N on the maximised chart: a new chart of normal size, whole on the screen
    // and clear of the maximised one's corner.
    ASSERT_TRUE(BringToFront(window));
    XKey(QStringLiteral("ctrl+n"));
    ASSERT_WAIT(Charts().size() == 2u);
    QWidget* added = Charts().back()->GetWindowRef();
    ASSERT_TRUE(WaitUntilFramed({added}));
    EXPECT_TRUE(WaitForWindowManager(added));
    const QRect addedFrame = WaitForFrame(added);
    EXPECT_FALSE(added->isMaximized());
    EXPECT_LT(addedFrame.width(), area.width());
    static_cast<void>(QTest::qWaitFor([&] { return area.contains(WaitForFrame(added)); }, 2000));
    EXPECT_TRUE(area.contains(WaitForFrame(added)))
        << addedFrame.x() << "," << addedFrame.y() << " " << addedFrame.width() << "x" << addedFrame.height();
    const QRect maximised = WaitForFrame(window);
    const int clear = std::max(20, window->geometry().top() - maximised.top());
    EXPECT_FALSE(std::abs(addedFrame.left() - maximised.left()) < clear &&
                 std::abs(addedFrame.top() - maximised.top()) < clear)
        << "the new chart at " << addedFrame.x() << "," << addedFrame.y();
    SaveScreenPicture(Environment().ArtefactFile("chart-new-beside-maximised-" + ChartScreenSize() + ".png"));

    // A double click on its title bar gives the reopened chart back its normal frame;
    // under fluxbox, whose double click shades a window, its maximise button does.
    // xfwm4 tells a double click from two clicks by its own clock: busy, it may take
    // them for two, which leave the window maximised, and the user clicks again.
    ASSERT_TRUE(BringToFront(window));
    if (const char* manager = std::getenv("VEXIL_TEST_WM"); manager != nullptr && std::string(manager) == "fluxbox")
        WmSetMaximised(window, false);
    else
        for (int tries = 0; tries < 3 && WindowManagerHoldsSize(window); ++tries) {
            XDoubleClickTitleBar(window);
            static_cast<void>(QTest::qWaitFor([window] { return !WindowManagerHoldsSize(window); }, 5000));
        }
    EXPECT_WAIT(!window->isMaximized());
    EXPECT_WAIT_EQ(WaitForFrame(window), normal);
    SaveScreenPicture(Environment().ArtefactFile("chart-unmaximised-" + ChartScreenSize() + ".png"));
}

// With the inspector shown at its place on the screen's right edge, a chart widened
// by the user through the window manager across it is held at the inspector's edge
// where the room beside it holds the chart at its smallest, and keeps the width given
// where that room is narrower (a small screen).
TEST_F(ChartZoomPlacementDesktopTest, AChartWidenedAcrossTheShownInspectorKeepsAWidthItFitsIn)
{
    const QRect area = AvailableForCharts();
    BWindowController* chart = NewChart();
    ASSERT_NE(chart, nullptr);
    QWidget* window = chart->GetWindowRef();
    CChartInspectorWindow* inspector = CChartInspectorWindow::GetChartInspectorWindow();
    if (!inspector->IsShown())
    {
        ASSERT_TRUE(BringToFront(window));
        QWidget* button = FindCommandSender(window, FourCharCode("CIns"));
        ASSERT_NE(button, nullptr);
        XClick(button->mapToGlobal(button->rect().center()));
    }
    ASSERT_WAIT(inspector->IsShown());
    // Docked at the screen's right edge by the user.
    QRect panel = SettledFrame(inspector->GetWindowRef());
    panel.moveTopRight(QPoint(area.right(), area.top() + 40));
    WmMoveResize(inspector->GetWindowRef(), panel);
    panel = SettledFrame(inspector->GetWindowRef());
    ASSERT_GE(panel.right(), area.right() - 2) << panel.x() << "," << panel.y();

    const QRect frame = SettledFrame(window);
    const int margins = frame.width() - window->width();
    const QRect wide(area.left(), frame.top(), area.width() - 10, frame.height());
    WmMoveResize(window, wide);
    const QRect widened = SettledFrame(window);
    SaveScreenPicture(Environment().ArtefactFile("chart-widened-beside-inspector-" + ChartScreenSize() + ".png"));
    const int room = panel.left() - area.left();
    if (room < window->minimumWidth() + margins)
        EXPECT_EQ(widened.width(), wide.width());
    else
        EXPECT_TRUE(widened.width() <= room && widened.width() > room - 20) << widened.width() << " beside " << room;
}

} // namespace
} // namespace vexil::test
