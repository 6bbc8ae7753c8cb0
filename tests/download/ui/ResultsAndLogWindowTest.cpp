#include "download/DialDataWindowRules.h"
#include "download/ui/CDialDataLogWindow.h"
#include "download/ui/CDialDataResultsWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "tests/download/ui/DialDataWindowFixture.h"
#include "tests/ui/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>
#include <fstream>

namespace vexil::test {
namespace {

class ResultsAndLogWindowTest : public DialDataWindowTest
{
protected:
    // A stamped download window that meets a finished session with report; answers
    // the top-level window, by then the results window's.
    QWidget* ShowResults(const std::u16string& report)
    {
        auto* window = new CDialDataWindow();
        // A session ends long after its window has shown framed: the window manager
        // has answered its first place and size before the results resize it.
        if (IsDesktopRun())
            WaitForFrame(window->GetWindowRef());
        window->StampTime();
        mClock.AdvanceSeconds(1);
        CDialData::GetDialData().SetLastReport(BCFString(report), int64_t(GetMicroseconds()));
        QWidget* top = window->GetWindowRef();
        Tick();
        EXPECT_NE(dynamic_cast<CDialDataResultsWindow*>(ControllerOf(top)), nullptr);
        // The results resize the window: its size and frame are read once the window
        // manager has answered (a window the user can resize may get a frame of its own).
        EXPECT_TRUE(WaitForWindowManager(top));
        return top;
    }
};

TEST_F(ResultsAndLogWindowTest, ResultsHeightFollowsTheReportsLines)
{
    std::u16string ten;
    for (int i = 0; i < 10; ++i)
        ten += u"Symbols reviewed:  2\r";
    const int32_t lineHeight = CDialDataResultsWindow::GetReportLineHeight();
    ASSERT_GT(lineHeight, 1);
    QWidget* top = ShowResults(ten);
    EXPECT_EQ(top->height(), std::clamp(11 * lineHeight + 85, 150, 5000));
    EXPECT_EQ(top->width(), 393);
    QPlainTextEdit* report = Child<QPlainTextEdit>(top, "report");
    EXPECT_EQ(report->geometry().top(), 56);
    EXPECT_EQ(report->geometry().bottom() + 1, top->height() - 29);
    EXPECT_EQ(Child<QLabel>(top, "reportNote")->geometry().top(), top->height() - 21);
}

TEST_F(ResultsAndLogWindowTest, AVeryLongReportStopsAt5000AndItsWindowAtTheScreensEdge)
{
    std::u16string many;
    for (int i = 0; i < 5000; ++i)
        many += u"line\r";
    EXPECT_EQ(GetResultsContentHeight(BCFString(many), CDialDataResultsWindow::GetReportLineHeight()), 5000);
    // Taller than the screen, the window is cut to its available area; the report scrolls.
    QWidget* top = ShowResults(many);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(FrameRect(top).top(), area.top());
    EXPECT_EQ(FrameRect(top).height(), area.height());
}

TEST_F(ResultsAndLogWindowTest, AnEmptyReportSaysSoAndKeepsTheHeight)
{
    QWidget* top = ShowResults(u"");
    EXPECT_EQ(Child<QPlainTextEdit>(top, "report")->toPlainText().toStdString(), "No results.");
    EXPECT_EQ(top->height(), 368);
}

TEST_F(ResultsAndLogWindowTest, LogWindowShowsTheFileOnceAndOnlyOneOpens)
{
    CDialDataLogWindow* first = CDialDataLogWindow::ShowLogWindow();
    EXPECT_EQ(first->GetText().ToUTF8(), "Empty log file.");
    BWindowController::DisposeWindow(first->GetWindowRef());
    FlushDeferredDeletes();

    std::filesystem::create_directories(GetDataFolders().logs);
    std::ofstream(GetDataFolders().logs / "Dial Data Results Log", std::ios::binary) << "Session one\rSession two\r";
    CDialDataLogWindow* log = CDialDataLogWindow::ShowLogWindow();
    EXPECT_EQ(log->GetText().ToUTF8(), "Session one\rSession two\r");
    EXPECT_EQ(CDialDataLogWindow::ShowLogWindow(), log);
    EXPECT_EQ(BWindowController::GetWindowControllersOfKind(kDialDataLogKind).size(), 1u);
    EXPECT_EQ(log->GetWindowRef()->minimumSize(), QSize(450, 150));
}

} // namespace
} // namespace vexil::test
