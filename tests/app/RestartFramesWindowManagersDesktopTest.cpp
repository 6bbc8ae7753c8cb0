// Saved frames on a desktop with a window manager, whichever one it is: the Database
// window, the inspector and a saved chart come back after each restart, and the
// chart each time it is reopened from the Database window, with the frame they had,
// title bar included, to the pixel. A frame applied as the content rectangle (before
// the window manager has told the program how wide its frame is) would grow by the
// title bar and move by it at every start.
#include "app/CWelcomeWindow.h"
#include "app/ui/CFileBrowserWindow.h"
#include "app/ui/FileBrowserList.h"
#include "app/ui/FileBrowserModes.h"
#include "charts/CChartSuiteDocRec.h"
#include "charts/ui/CChartWindow.h"
#include "containers/BVector.h"
#include "inspector/ui/CChartInspectorWindow.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesktopAppTestSupport.h"
#include "tests/ui/DesktopTestSupport.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "tests/ui/WindowStateTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BDocument.h"
#include "ui/BWindowController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

const char* const kChartName = "Frames.chartsuite";

QWidget* WindowOfKind(OSType kind)
{
    BWindowController* controller = BWindowController::FindWindowControllerOfKind(kind);
    return controller != nullptr ? controller->GetWindowRef() : nullptr;
}

class RestartFramesWindowManagersDesktopTest : public DesktopAppTest
{
protected:
    void TearDown() override
    {
        for (BWindowController* chart : BWindowController::GetWindowControllersOfKind(kChartWindowKind))
            if (auto* suite = dynamic_cast<CChartWindow*>(chart))
                suite->SetModified(false);
        DesktopAppTest::TearDown();
    }

    // The Database window on the charts, then the inspector, then a new chart saved in
    // the charts database, each opened once the one before is on the screen.
    void OpenTheThreeWindows()
    {
        const FileBrowserMode* charts = FindFileBrowserModeOfDocumentType(kChartSuiteFileType);
        ASSERT_NE(charts, nullptr);
        ASSERT_NE(CFileBrowserWindow::ShowFileBrowser(charts->mode), nullptr);
        ASSERT_NO_FATAL_FAILURE(Settle(kFileBrowserWindowKind));
        CChartInspectorWindow::GetChartInspectorWindow()->ShowWindow();
        ASSERT_NO_FATAL_FAILURE(Settle(kChartInspectorWindowKind));
        BCarbonEvent::ProcessCommand(FourCharCode("NwCS"));
        QCoreApplication::processEvents();
        auto* chart = dynamic_cast<CChartWindow*>(BWindowController::FindWindowControllerOfKind(kChartWindowKind));
        ASSERT_NE(chart, nullptr);
        ASSERT_NO_FATAL_FAILURE(Settle());
        // The inspector moved by the user clear of the Database window's rows, beside
        // the chart.
        QWidget* inspector = WindowOfKind(kChartInspectorWindowKind);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect beside = WaitForFrame(inspector);
        const QRect target(QPoint(WaitForFrame(chart->GetWindowRef()).right() + 12, area.bottom() - beside.height() - 20),
                           beside.size());
        WmMoveResize(inspector, target);
        ASSERT_WAIT(WaitForFrame(inspector).top() > beside.top());
        ASSERT_TRUE(WaitForWindowManager(inspector));
        ASSERT_TRUE(chart->SaveAs(BCFString(kChartName), GetDataFolders().charts, true, false));
        QCoreApplication::processEvents();
    }

    // Waits for the window of the kind to be shown, framed and answered for.
    static void Settle(OSType kind)
    {
        QWidget* window = nullptr;
        ASSERT_WAIT((window = WindowOfKind(kind)) != nullptr && window->isVisible());
        ASSERT_TRUE(WaitUntilFramed({window}, kWaitDeadlineMs)) << desktop_detail::AnswerState(window);
        ASSERT_TRUE(WaitForWindowManager(window));
    }

    // The same for the Database window, the inspector and the chart, in that order.
    static void Settle()
    {
        for (const OSType kind : {kFileBrowserWindowKind, kChartInspectorWindowKind, kChartWindowKind})
            ASSERT_NO_FATAL_FAILURE(Settle(kind));
    }

    static std::vector<QRect> Frames()
    {
        std::vector<QRect> frames;
        for (const OSType kind : {kFileBrowserWindowKind, kChartInspectorWindowKind, kChartWindowKind})
        {
            QWidget* window = WindowOfKind(kind);
            frames.push_back(window != nullptr ? SettledFrame(window) : QRect());
        }
        return frames;
    }

    // Where each of the three windows lays its controls out, read once its frame is.
    static std::vector<std::string> Places()
    {
        std::vector<std::string> places;
        for (const OSType kind : {kFileBrowserWindowKind, kChartInspectorWindowKind, kChartWindowKind})
        {
            QWidget* window = WindowOfKind(kind);
            places.push_back(window != nullptr ? ControlPlaces(window) : std::string());
        }
        return places;
    }

    // The saved chart opened as a user opens it: a double click on its row in the
    // Database window.
    static void OpenTheChartFromTheDatabase()
    {
        auto* browser = CFileBrowserWindow::GetFileBrowser();
        ASSERT_NE(browser, nullptr);
        QWidget* window = browser->GetWindowRef();
        // Where the window manager keeps the keys with a floating window the double
        // click still reaches the row; the check below sees the row uncovered.
        static_cast<void>(BringToFront(window));
        browser->GetList().SelectNames(BVector<BCFString>(std::vector<BCFString>{BCFString(kChartName)}, 1), 0);
        auto* list = qobject_cast<QAbstractItemView*>(browser->GetList().GetControlRef());
        ASSERT_NE(list, nullptr);
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1) << "the chart \"" << kChartName << "\" is not listed";
        const QPoint at = list->viewport()->mapToGlobal(list->visualRect(rows.front()).center());
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != window && other->isVisible() && FrameRect(other).contains(at))
                FAIL() << "\"" << other->windowTitle().toStdString() << "\" covers the chart's row";
        XDoubleClick(at);
        ASSERT_WAIT(WindowOfKind(kChartWindowKind) != nullptr);
    }

    // After a start: the welcome window an empty database shows is closed, and the
    // chart is opened again from the Database window.
    void ReopenAfterAStart()
    {
        ASSERT_WAIT(WindowOfKind(kFileBrowserWindowKind) != nullptr && WindowOfKind(kFileBrowserWindowKind)->isVisible());
        ASSERT_WAIT(CChartInspectorWindow::FindChartInspectorWindow() != nullptr &&
                    CChartInspectorWindow::FindChartInspectorWindow()->IsShown());
        if (BWindowController* welcome = BWindowController::FindWindowControllerOfKind(kWelcomeWindowKind))
        {
            const QPointer<QWidget> window(welcome->GetWindowRef());
            WaitForFrame(window);
            WmClose(window);
            ASSERT_WAIT(window.isNull() || !window->isVisible());
        }
        EXPECT_TRUE(WaitForWindowManager(WindowOfKind(kFileBrowserWindowKind)));
        ASSERT_NO_FATAL_FAILURE(OpenTheChartFromTheDatabase());
        ASSERT_NO_FATAL_FAILURE(Settle());
    }

    static void ExpectFrames(const std::vector<QRect>& first, const std::vector<QRect>& now, const std::string& when,
                             bool& same)
    {
        const char* const names[] = {"the Database window", "the inspector", "the chart"};
        for (size_t i = 0; i < first.size(); ++i)
        {
            EXPECT_EQ(RectText(now[i]), RectText(first[i])) << names[i] << " " << when;
            same = same && now[i] == first[i];
        }
    }

    // At the same frame, each window's controls lie where they lay: laid out for the
    // size the window has, not for one it read while it waited for its frame.
    static void ExpectPlaces(const std::vector<std::string>& first, const std::vector<std::string>& now,
                             const std::string& when)
    {
        const char* const names[] = {"the Database window", "the inspector", "the chart"};
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(now[i], first[i]) << names[i] << "'s controls " << when;
    }
};

TEST_F(RestartFramesWindowManagersDesktopTest, TheDatabaseTheInspectorAndASavedChartKeepTheirFramesOverTenStarts)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheThreeWindows());
    const std::vector<QRect> first = Frames();
    const std::vector<std::string> firstPlaces = Places();
    SaveScreenPicture(Environment().ArtefactFile("restart-frames-first-" + TestWindowManagerName() + ".png"));
    bool same = true;
    for (int start = 2; start <= 11 && same; ++start)
    {
        ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());
        ASSERT_NO_FATAL_FAILURE(ReopenAfterAStart());
        const std::string when = "at start " + std::to_string(start);
        ExpectFrames(first, Frames(), when, same);
        if (same)
            ExpectPlaces(firstPlaces, Places(), when);
    }
    SaveScreenPicture(Environment().ArtefactFile("restart-frames-last-" + TestWindowManagerName() + ".png"));
}

TEST_F(RestartFramesWindowManagersDesktopTest, ASavedChartReopenedTenTimesFromTheDatabaseKeepsItsFrame)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheThreeWindows());
    const std::vector<QRect> first = Frames();
    bool same = true;
    for (int opening = 2; opening <= 11 && same; ++opening)
    {
        const QPointer<QWidget> chart(WindowOfKind(kChartWindowKind));
        ASSERT_NE(chart, nullptr);
        WmClose(chart);
        ASSERT_WAIT(chart.isNull() || !chart->isVisible());
        FlushDeferredDeletes();
        ASSERT_NO_FATAL_FAILURE(OpenTheChartFromTheDatabase());
        ASSERT_NO_FATAL_FAILURE(Settle());
        ExpectFrames(first, Frames(), "at opening " + std::to_string(opening), same);
    }
    SaveScreenPicture(Environment().ArtefactFile("reopened-chart-frame-" + TestWindowManagerName() + ".png"));
}

// The Database window made taller by the user comes back at that frame after a
// restart with its list and buttons laid out for it, as they were before the quit:
// the list reaching down to the buttons at the bottom edge.
TEST_F(RestartFramesWindowManagersDesktopTest, TheDatabaseWindowMadeTallerComesBackLaidOutForItsSize)
{
    const FileBrowserMode* charts = FindFileBrowserModeOfDocumentType(kChartSuiteFileType);
    ASSERT_NE(charts, nullptr);
    ASSERT_NE(CFileBrowserWindow::ShowFileBrowser(charts->mode), nullptr);
    ASSERT_NO_FATAL_FAILURE(Settle(kFileBrowserWindowKind));
    QWidget* browser = WindowOfKind(kFileBrowserWindowKind);
    const QRect before = WaitForFrame(browser);
    const QRect taller(before.topLeft(), before.size() + QSize(0, 150));
    WmMoveResize(browser, taller);
    ASSERT_WAIT(WaitForFrame(browser).height() == taller.height());
    ASSERT_TRUE(WaitForWindowManager(browser));
    const QRect frame = SettledFrame(browser);
    const std::string places = ControlPlaces(browser);
    auto* list = browser->findChild<QAbstractItemView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->height(), browser->height() / 2) << places;

    ASSERT_NO_FATAL_FAILURE(QuitAndStartAgain());
    ASSERT_NO_FATAL_FAILURE(Settle(kFileBrowserWindowKind));
    browser = WindowOfKind(kFileBrowserWindowKind);
    EXPECT_EQ(RectText(SettledFrame(browser)), RectText(frame));
    EXPECT_EQ(ControlPlaces(browser), places);
    SaveWidgetPicture(browser, Environment().ArtefactFile("database-taller-restarted-" + TestWindowManagerName() + ".png"));
}

} // namespace
} // namespace vexil::test

