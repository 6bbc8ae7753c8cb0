#include "foundation/LineEnds.h"
#include "textimport/ui/CUTILogWindow.h"
#include "textimport/ui/CUTIResultsWindow.h"

#include "tests/textimport/ui/ImportWindowFixture.h"
#include "textimport/UTIJobStates.h"
#include "textimport/UTIReport.h"
#include "textimport/ui/UTIReportView.h"

#include <gtest/gtest.h>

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
