/*
 * Drives a document window over the real import queue, from a file on disk to the state the user
 * sees. Each test writes a small document, opens a window on it and then sends commands or lets
 * the queue work, checking the window's status text, document state and job number. The queue's
 * task runs in real time while the windows' timers move only with a tick, so queue states are
 * waited for before the window is read.
 */
#include "textimport/ui/CHQDQDocumentWindow.h"

#include "tests/textimport/HQDQFixtures.h"
#include "tests/textimport/ui/ImportWindowFixture.h"
#include "textimport/UTIJobStates.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "ui/BCarbonEvent.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class HQDQDocumentWindowTest : public ImportWindowTest
{
protected:
    // The file holds a document header and nothing after it; the name put there is what the window
    // later gives as its description.
    std::filesystem::path History()
    {
        std::vector<uint8_t> bytes;
        PutDocHeader(bytes, "vXLj", "Your history", 0, 0, 0);
        const auto path = Environment().Root() / "history";
        WriteBytes(path, bytes);
        return path;
    }
    // Hands the command straight to the window, without the event loop. The array type takes only
    // a literal of four characters plus its terminator, so a code of another length does not
    // compile.
    static void Command(CHQDQDocumentWindow* window, const char (&code)[5])
    {
        HICommand command{};
        command.commandID = FourCharCode(code);
        window->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
    }
    static std::string Status(CHQDQDocumentWindow* window) { return window->GetStatusText().ToUTF8(); }
};

TEST_F(HQDQDocumentWindowTest, ImportWhileIdleRunsEvenWhenPaused)
{
    Queue();
    auto* window = new CHQDQDocumentWindow(History(), false);
    EXPECT_EQ(window->GetKind(), kHQDocumentWindowKind);
    EXPECT_EQ(window->GetDescription().ToUTF8(), "Your history");
    EXPECT_EQ(window->GetJobID(), 0);
    EXPECT_TRUE(window->IsImportShown());
    Command(window, "StIm");
    const int32_t kind = Finish(window->GetJobID()).kind;
    EXPECT_EQ(kind, kUTIJobRunWhilePaused | kUTIJobHQDocument);
}

TEST_F(HQDQDocumentWindowTest, QueuedPlaceCountsDownThenReadyThenCancelled)
{
    Queue().SetPaused(true);
    // These two jobs stand ahead of the window's own, which makes it the third of three.
    const int32_t a = Enqueue("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    const int32_t b = Enqueue("AAA,03/05/2024,1,2,0.5,1.5,100\n", Settings());
    ASSERT_TRUE(WaitForState(kUTIStatePaused));
    auto* window = new CHQDQDocumentWindow(History(), false);
    Command(window, "StIm");
    Tick();
    EXPECT_EQ(Status(window), "Status:  Queued (3 of 3 pending in queue).");
    EXPECT_FALSE(window->IsImportShown());
    // Releasing one job lets it finish though the queue stays paused, so the window's place drops
    // from 3 of 3 to 2 of 2.
    Queue().ReleaseJob(a);
    Finish(a);
    ASSERT_TRUE(WaitForState(kUTIStatePaused));
    Tick();
    EXPECT_EQ(Status(window), "Status:  Queued (2 of 2 pending in queue).");
    Queue().ReleaseJob(b);
    Finish(b);
    ASSERT_TRUE(PollUntil([&] { return window->GetDocState() == kUTIDocReady; }));
    EXPECT_EQ(Status(window), "Status:  Ready to import.");
    EXPECT_TRUE(window->IsImportShown());
    Command(window, "CnIm");
    ASSERT_TRUE(PollUntil([&] { return window->GetDocState() == kUTIDocNotQueued; }));
    EXPECT_EQ(Status(window), "Status:  Not queued for import.");
    EXPECT_EQ(window->GetJobID(), 0);
}

TEST_F(HQDQDocumentWindowTest, CompletedDocumentBecomesItsResults)
{
    // The recording writer, as in the other tests: the window's hand-over is what is
    // tested here, and the real writer's saves made the wait depend on the load.
    Queue();
    const auto path = Environment().Root() / "daily.dq";
    WriteBytes(path, DQDocument("Daily", {{"AAA", 1, 2}}, {{1, kMarch14, 100, 110, 90, 105, 300, 0}}));
    auto* window = new CHQDQDocumentWindow(path, true);
    EXPECT_EQ(window->GetKind(), kDQDocumentWindowKind);
    const WindowRef platform = window->GetWindowRef();
    // Opened with true, the window has its job without any command. Number and platform window are
    // taken before the wait, since afterwards the job is found under the results window and no
    // longer under this one.
    const int32_t id = window->GetJobID();
    ASSERT_TRUE(PollUntil([&] { return CUTIResultsWindow::FindForJob(id) != nullptr; }));
    EXPECT_EQ(CUTIResultsWindow::FindForJob(id)->GetWindowRef(), platform);
    EXPECT_EQ(CHQDQDocumentWindow::FindForJob(id), nullptr);
}

} // namespace
} // namespace vexil::test
