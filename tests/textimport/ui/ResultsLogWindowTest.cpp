#include "foundation/LineEnds.h"
#include "textimport/ui/CUTILogWindow.h"
#include "textimport/ui/CUTIResultsWindow.h"

#include "tests/textimport/ui/ImportWindowFixture.h"
#include "textimport/UTIJobStates.h"
#include "textimport/UTIReport.h"
#include "textimport/ui/UTIReportView.h"
#include "tests/foundation/FileSizeLimit.h"
#include "tests/ui/WindowControllerTestSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace vexil::test {
namespace {

class ResultsLogWindowTest : public ImportWindowTest
{
};

TEST_F(ResultsLogWindowTest, ResultsCloseWhenTheirJobIsRemoved)
{
    const int32_t id = Import("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings()).id;
    auto* results = new CUTIResultsWindow(id);
    EXPECT_NE(results->GetReportText().ToUTF8().find("1 line was successfully imported."), std::string::npos);
    const BCFString report = Queue().GetCompletedJob(id).report;
    EXPECT_EQ(results->GetWindowRef()->height(), UTIReportContentHeight(report, GetUTIReportLineHeight()));
    Tick(0.2);
    ASSERT_NE(CUTIResultsWindow::FindForJob(id), nullptr);
    Queue().RemoveJobs({id});
    Tick(0.2);
    EXPECT_EQ(CUTIResultsWindow::FindForJob(id), nullptr);
}

TEST_F(ResultsLogWindowTest, UnknownJobShowsNoResults)
{
    Queue();
    auto* results = new CUTIResultsWindow(42);
    EXPECT_EQ(results->GetReportText().ToUTF8(), "No results.");
}

// The queue writes the log once no job waits, so a results window may already show
// a report when its log fails: the window then tells it and stops promising the log.
TEST_F(ResultsLogWindowTest, AReportThatMissedTheLogSaysSoInItsWindow)
{
    std::filesystem::create_directories(GetUTILogPath().parent_path());
    std::ofstream(GetUTILogPath(), std::ios::binary) << std::string(6000, 'o');
    StFileSizeLimit full(3000);   // room for the quote files, not for the log
    ASSERT_TRUE(full.IsSet());
    // The second job waits at its merge, so the first completes before any log write.
    mGateOpen = false;
    mWrites.beforeMerge = [this](const std::string& ticker) {
        while (ticker == "BBB" && !mGateOpen)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const auto enqueue = [this](const char* name, const std::string& text) {
        return Queue().EnqueueJob(WriteSource(text, name), BCFString(name), BCFString(""), Settings(), 0);
    };
    const int32_t first = enqueue("a.txt", "AAA,03/04/2024,1,2,0.5,1.5,100\n");
    const int32_t second = enqueue("b.txt", "BBB,03/04/2024,1,2,0.5,1.5,100\n");
    ASSERT_TRUE(WaitFor([&] { return Queue().CompletedJobExists(first); }));
    auto* results = new CUTIResultsWindow(first);
    QWidget* note = Control<QWidget>(results, 1100);
    ASSERT_NE(note, nullptr);
    const std::string told = "* This report could not be kept in the import log: ";
    EXPECT_EQ(results->GetReportText().ToUTF8().find(told), std::string::npos);
    EXPECT_TRUE(note->isVisibleTo(results->GetWindowRef()));

    mGateOpen = true;
    Finish(second);
    EXPECT_TRUE(PollUntil([&] { return results->GetReportText().ToUTF8().find(told) != std::string::npos; }));
    EXPECT_FALSE(note->isVisibleTo(results->GetWindowRef()));
    full.Restore();   // the picture must fit
    SaveWidgetPicture(results->GetWindowRef(), Environment().ArtefactFile("import-report-log-not-kept.png"));
    // Both reports missed the same write of the log.
    auto* other = new CUTIResultsWindow(second);
    EXPECT_NE(other->GetReportText().ToUTF8().find(told), std::string::npos);
    EXPECT_FALSE(Control<QWidget>(other, 1100)->isVisibleTo(other->GetWindowRef()));
}

TEST_F(ResultsLogWindowTest, LogIsASnapshotWhenOpened)
{
    EXPECT_EQ(CUTILogWindow::ShowUTILogWindow()->GetText().ToUTF8(), "Empty log file.");
    BWindowController::CloseAllWindows();
    FlushDeferredDeletes();
    const CUTICompletedJob done = Import("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    // The log is written once no job waits.
    ASSERT_TRUE(WaitFor([] { return std::filesystem::exists(GetUTILogPath()); }));
    CUTILogWindow* log = CUTILogWindow::ShowUTILogWindow();
    // The view hands its text over with the framework's own line ends.
    EXPECT_EQ(WithLineFeeds(log->GetText()).ToUTF8().rfind(done.report.ToUTF8(), 0), 0u);
    EXPECT_EQ(CUTILogWindow::ShowUTILogWindow(), log);
}

} // namespace
} // namespace vexil::test
