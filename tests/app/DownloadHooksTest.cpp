/*
 * Drives the download task and its windows through named application hooks and checks the effect
 * on the task, the running query and the open windows. Each test registers the hooks first, starts
 * the task before using it, and ends by stopping it and then disposing of the quotes database.
 * Where windows were opened, they are closed and their deferred deletion is carried out before
 * that last stop. The task is found through a static lookup, so one left running would still be
 * there for a later test.
 */
#include "app/DownloadHooks.h"

#include "download/CDialData.h"
#include "download/ui/CDialDataLogWindow.h"
#include "download/ui/CDialDataWindow.h"
#include "quotes/DownloadRunningQuery.h"
#include "quotes/QuotesDatabase.h"
#include "tests/app/AppTestSupport.h"

#include "quotes/CDataFoldersRec.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QWidget>

#include <atomic>
#include <fstream>
#include <chrono>
#include <string>
#include <thread>

namespace vexil::test {
namespace {

using DownloadHooksTest = AppTest;

TEST_F(DownloadHooksTest, TheTaskRunsFromStartUpToQuit)
{
    RegisterDownloadHooks();
    EXPECT_EQ(CDialData::FindDialData(), nullptr);
    RunApplicationHook(hook::kStartDownloadTask);
    CDialData* task = CDialData::FindDialData();
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->IsRunning());

    // Atomic because the session body can run on another thread while the test polls. The body
    // holds them by reference, so the task has to be stopped before the test returns.
    std::atomic<int> sessions{0};
    std::atomic<bool> runningSeen{false};
    task->SetSessionBody([&](CDialData& t) {
        // The state is set before the count goes up, and the query's answer is stored before it
        // too. Once the loop below sees a count of 1, the answer is there, and a state of 0 means
        // the session is over, not that it has yet to begin.
        t.SetSessionState(CDialData::kStatePreparing);
        runningSeen = IsDownloadRunning();
        ++sessions;
        return 200;
    });
    // A started task with no session under way doesn't count as a running download.
    EXPECT_FALSE(IsDownloadRunning());
    task->StartSession(task->GetSettings());
    // Waits up to 1000 x 10 ms, about 10 seconds, for the session to have run and its state to be
    // back at 0. On a timeout the loop just ends and the checks after it report the failure.
    for (int i = 0; i < 1000 && (sessions == 0 || task->GetSessionState() != 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sessions, 1);
    EXPECT_TRUE(runningSeen);
    EXPECT_FALSE(IsDownloadRunning());
    // The rescheduling handed to the main thread runs there.
    QCoreApplication::processEvents();

    RunApplicationHook(hook::kStopDownloadTask);
    EXPECT_EQ(CDialData::FindDialData(), nullptr);
    DisposeQuotesDatabase();
}

TEST_F(DownloadHooksTest, AnAutomatedStartStoresAndStampsTheOpenWindowAndOneLogWindowOpens)
{
    RegisterDownloadHooks();
    RunApplicationHook(hook::kStartDownloadTask);
    CDialData& task = CDialData::GetDialData();
    RunApplicationHook(hook::kShowDialDataWindow);
    CDialDataWindow* window = CDialDataWindow::FindDialDataWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetStamp(), 0u);
    // Entry 4 of the box comes back as a count of 3 in the task's settings, which shows that the
    // hook stores the window's choice and doesn't just stamp the window.
    window->GetWindowRef()->findChild<QComboBox*>("recollect")->setCurrentIndex(4);
    RunApplicationHook(hook::kStoreDownloadWindowSettings);
    EXPECT_NE(window->GetStamp(), 0u);
    EXPECT_EQ(task.GetSettings().recollectCount, 3);

    const std::string logWindow = std::string(hook::kShowToolWindowPrefix) + "DDLg";
    RunApplicationHook(logWindow);
    // The second run must find the open log window instead of adding another, hence the size of 1.
    RunApplicationHook(logWindow);
    EXPECT_EQ(BWindowController::GetWindowControllersOfKind(kDialDataLogKind).size(), 1u);
    BWindowController::CloseAllWindows();
    QCoreApplication::processEvents();
    // processEvents() alone can leave deleteLater() requests pending, so they are sent explicitly
    // to destroy the windows before the task stops.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RunApplicationHook(hook::kStopDownloadTask);
    DisposeQuotesDatabase();
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

TEST_F(DownloadHooksTest, TheMakersWindowsOpenOnlyWithTheIndexConversionFile)
{
    RegisterDownloadHooks();
    RunApplicationHook(hook::kStartDownloadTask);
    RunApplicationHook(hook::kShowDQAdminWindow);
    RunApplicationHook(hook::kNewHQAdminWindow);
    EXPECT_TRUE(BWindowController::GetWindowControllersOfKind(FourCharCode("BDQA")).empty());
    EXPECT_TRUE(BWindowController::GetWindowControllersOfKind(FourCharCode("BHQA")).empty());
    RunApplicationHook(hook::kStopDownloadTask);

    // Written while the task is stopped, so the next start finds it in place. The temporary stream
    // closes at the end of the statement, which puts the text on disk before the hook runs.
    std::ofstream(GetDataFolders().dialData / "Corvane Index Conversion") << "SPX,*SPX,1\r";
    RunApplicationHook(hook::kStartDownloadTask);
    RunApplicationHook(hook::kShowDQAdminWindow);
    RunApplicationHook(hook::kShowDQAdminWindow);
    RunApplicationHook(hook::kNewHQAdminWindow);
    RunApplicationHook(hook::kNewHQAdminWindow);
    // Both hooks ran twice: the first reuses its window, giving 1, while the second opens a new
    // one each time, giving 2.
    EXPECT_EQ(BWindowController::GetWindowControllersOfKind(FourCharCode("BDQA")).size(), 1u);
    EXPECT_EQ(BWindowController::GetWindowControllersOfKind(FourCharCode("BHQA")).size(), 2u);
    BWindowController::CloseAllWindows();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RunApplicationHook(hook::kStopDownloadTask);
    DisposeQuotesDatabase();
}

} // namespace
} // namespace vexil::test
