/*
 * Drives the queue window through its own entry points (commands, control hits, file drops and
 * drags) and reads the outcome from its texts, its rows and the queue behind it. Tests that need
 * jobs to stay waiting pause the queue before adding them; those that need a job held in its
 * import close the gate first. Jobs and drops move on outside the calls that start them, so
 * expectations about them follow a tick or a bounded wait. Order matters in many checks: the list
 * shows the newest job first, while the queue hands its pending jobs over oldest first.
 */
#include "textimport/ui/CUTIQueueWindow.h"

#include "foundation/BUPrefs.h"
#include "tests/foundation/BuiltResources.h"
#include "tests/textimport/HQDQFixtures.h"
#include "tests/textimport/ui/ImportWindowFixture.h"
#include "textimport/ui/CHQDQDocumentWindow.h"
#include "textimport/ui/CUTIDocumentWindow.h"
#include "textimport/ui/CUTIProgressWindow.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "ui/BCarbonEvent.h"
#include "ui/BIconRegistry.h"
#include "ui/BToolbarItemView.h"
#include "ui/DragFlavors.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMimeData>
#include <QWidget>

#include <filesystem>
#include <fstream>

namespace vexil::test {
namespace {

class QueueWindowTest : public ImportWindowTest
{
protected:
    CUTIQueueWindow* OpenQueue()
    {
        // Callers read texts and rows as soon as this returns, so the tick belongs here and not in
        // each test.
        CUTIQueueWindow* window = CUTIQueueWindow::ShowUTIQueueWindow();
        Tick();
        return window;
    }
    // The array reference takes four characters and the closing null, so "Resu" fits and a literal
    // of another length does not compile.
    static void Command(CUTIQueueWindow* window, const char (&code)[5])
    {
        // Zeroed, so the command names no menu and no menu item, as if it came from a button.
        HICommand command{};
        command.commandID = FourCharCode(code);
        window->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
    }
    // Texts of the rows, newest job first.
    static std::vector<std::string> StatusColumn(CUTIQueueWindow* window)
    {
        std::vector<std::string> texts;
        for (const CUTIJobBrowserItem& row : window->GetList().GetItemsVector(kDataBrowserItemAnyState))
            texts.push_back(window->StatusCellText(row).ToUTF8());
        return texts;
    }
    // Asks the queue and not the window, so the result does not depend on when the list was last
    // refreshed. The order is that of enqueueing.
    static std::vector<std::string> PendingNames()
    {
        std::vector<CUTIJob> jobs;
        CUTIQueue::GetQueue().CopyPendingJobs(jobs);
        std::vector<std::string> names;
        for (const CUTIJob& job : jobs)
            names.push_back(job.fileName.ToUTF8());
        return names;
    }
    // Takes the name first, the reverse of WriteSource, and returns the path to drop on the
    // window.
    std::filesystem::path File(const char* name, const std::string& text)
    {
        return WriteSource(text, name);
    }
};

TEST_F(QueueWindowTest, IdleQueueShowsGreyStatus)
{
    CUTIQueueWindow* window = OpenQueue();
    EXPECT_EQ(window->GetStatusText().ToUTF8(), "Idle");
    EXPECT_EQ(window->GetHintText().ToUTF8(), "Drag text files into the list to import them.");
    EXPECT_FALSE(window->GetToolbar().GetItem(0).IsActive());
    EXPECT_FALSE(window->GetToolbar().GetItem(1).IsActive());
}

TEST_F(QueueWindowTest, PausedQueueWaitsForStartImport)
{
    // Paused before the first job goes in; otherwise a one-line import could be over before its
    // waiting state is seen.
    Queue().SetPaused(true);
    CUTIQueueWindow* window = OpenQueue();
    Enqueue("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    // Only this id is kept. Ids go up by one per job, so the job enqueued just before it is second
    // - 1 below.
    const int32_t second = Enqueue("BBB,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    ASSERT_TRUE(WaitForState(kUTIStatePaused));
    Tick();
    EXPECT_EQ(window->GetStatusText().ToUTF8(), "Paused: quotes.txt is ready to import.");
    EXPECT_TRUE(window->GetToolbar().GetItem(1).IsActive());
    // Newest first: "Pending" is the BBB job, and "Paused and ready" is the AAA job that the
    // status text speaks of.
    EXPECT_EQ(StatusColumn(window), (std::vector<std::string>{"Pending", "Paused and ready"}));
    Command(window, "Resu");
    Finish(second - 1);
    Tick();
    // The queue stays paused: the next job waits in its turn.
    ASSERT_TRUE(WaitForState(kUTIStatePaused));
}

TEST_F(QueueWindowTest, CompletedRowsAndHideCompletedKeptAtClose)
{
    // Three lines with an unreadable date still complete the job, and each counts as one error.
    // Imported first, it ends up as the lower of the two rows.
    const int32_t errors = Import("AAA,bad,1\nAAA,bad,2\nAAA,bad,3\n", Settings()).id;
    Import("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    CUTIQueueWindow* window = OpenQueue();
    EXPECT_EQ(StatusColumn(window), (std::vector<std::string>{"Completed", "Completed (3 errors)"}));
    Control<QCheckBox>(window, 3001)->setChecked(true);
    // QCheckBox::setChecked does not emit clicked, so the hit is handed to the window by hand.
    window->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                  Control<QCheckBox>(window, 3001));
    EXPECT_TRUE(StatusColumn(window).empty());
    BWindowController::DisposeWindow(window->GetWindowRef());
    // The first window must be gone before the preference is read and the window opened anew; the
    // empty list below then comes from the stored choice and not from the old window.
    FlushDeferredDeletes();
    bool hidden = false;
    // The load reports whether the key exists and fills hidden on the way. The right side of && is
    // evaluated after it and so reads the loaded value.
    EXPECT_TRUE(BUPrefs::LoadBoolean(BCFString("UTIQueueWindowHideCompletedItems"), hidden) && hidden);
    EXPECT_TRUE(StatusColumn(OpenQueue()).empty());
    (void)errors;
}

TEST_F(QueueWindowTest, RemovingTheRunningJobAfterConfirmingLeavesNoReport)
{
    // Closed before enqueueing, so that the job is still importing when the window opens and the
    // command arrives.
    CloseGate();
    const int32_t id = Enqueue("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    ASSERT_TRUE(WaitForState(kUTIStateImporting));
    CUTIQueueWindow* window = OpenQueue();
    EXPECT_EQ(window->GetStatusText().ToUTF8(), "Importing:  quotes.txt.");
    window->GetList().SelectAll(false);
    Command(window, "clea");
    // A running job is not removed straight away: the command puts up a sheet, and AlertSheetOK
    // stands for the user's consent.
    ASSERT_NE(window->GetAlertSheet(), nullptr);
    window->AlertSheetOK();
    mGateOpen = true;
    // The held import needs the open gate to come to its end. Both conditions count: the queue is
    // idle again and the id is no longer found among the pending jobs.
    ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStateIdle && Queue().FindPendingJob(id) < 0; }));
    EXPECT_FALSE(Queue().CompletedJobExists(id));
}

TEST_F(QueueWindowTest, DropsEnqueueTextFilesAndDocumentsInOrder)
{
    Queue().SetPaused(true);
    CUTIQueueWindow* window = OpenQueue();
    const auto doc = Environment().Root() / "daily.dq";
    WriteBytes(doc, DQDocument("Daily", {{"AAA", 1, 2}}, {}));
    const auto folder = Environment().Root() / "folder.txt";
    // A folder with a text file's name: the extension alone would let it through.
    std::filesystem::create_directories(folder);
    // Five paths go in and three jobs come out. The folder and notes.bin fall away without
    // stopping the files after them, and the rest keep the order of the drop.
    const std::vector<std::filesystem::path> files{File("a.txt", "AAA,03/04/2024,1\n"), folder,
                                                   File("notes.bin", "x"), doc, File("b.csv", "BBB,1\n")};
    EXPECT_GT(window->ReceiveFiles(files), 0);
    ASSERT_TRUE(PollUntil([&] { return !window->IsDetectingDrops(); }));
    EXPECT_EQ(PendingNames(), (std::vector<std::string>{"a.txt", "daily.dq", "b.csv"}));

    // Rows added to a shown list take their places: the newest job first.
    EXPECT_GT(window->ReceiveFiles({File("c.txt", "CCC,03/04/2024,1\n"), File("d.txt", "DDD,03/04/2024,1\n")}), 0);
    // Three jobs from the first drop and two from this one make five rows. The end of detection
    // alone is not enough, because the list catches up separately.
    ASSERT_TRUE(PollUntil([&] { return !window->IsDetectingDrops() && window->GetList().GetItemCount() == 5; }));
    std::vector<std::string> rows;
    // Goes by row position, so it checks the order on display and not just which jobs are listed.
    for (int32_t row = 0; row < window->GetList().GetItemCount(); ++row)
        rows.push_back(window->GetList().GetRecord(window->GetList().GetItemID(row))->fileName.ToUTF8());
    EXPECT_EQ(rows, (std::vector<std::string>{"d.txt", "c.txt", "b.csv", "daily.dq", "a.txt"}));
}

TEST_F(QueueWindowTest, ALargeDropLeavesAllButTheFirstFileToThePolls)
{
    Queue().SetPaused(true);
    CUTIQueueWindow* window = OpenQueue();
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 200; ++i)
        files.push_back(File(("f" + std::to_string(i) + ".txt").c_str(), "AAA,03/04/2024,1\n"));
    // The drop itself looks at the first file only; the rest are told apart off the
    // main thread and enqueued by the polls, a slice at a time.
    EXPECT_EQ(window->ReceiveFiles(files), 200);
    EXPECT_EQ(Queue().CountPendingJobs(), 1);
    EXPECT_TRUE(window->IsDetectingDrops());
    ASSERT_TRUE(PollUntil([&] { return !window->IsDetectingDrops(); }));
    std::vector<CUTIJob> jobs;
    Queue().CopyPendingJobs(jobs);
    // Must stop the test on a mismatch, since the loop below uses one index for both vectors.
    ASSERT_EQ(jobs.size(), files.size());
    for (size_t i = 0; i < jobs.size(); ++i)
        EXPECT_EQ(jobs[i].source, files[i]) << i;
    // The list, brought up to date only now and then during the drop, lists every job
    // once the drop is in.
    Tick();
    EXPECT_EQ(window->GetList().GetItemCount(), 200);
}

TEST_F(QueueWindowTest, DropOfNothingToImportIsRefusedAfterTheEleventh)
{
    CUTIQueueWindow* window = OpenQueue();
    std::vector<std::filesystem::path> files;
    // Eleven files that cannot be imported use up the look at the drop, so the good twelfth one no
    // longer saves it and the result is 0.
    for (int i = 0; i < 11; ++i)
        files.push_back(File(("n" + std::to_string(i) + ".bin").c_str(), "x"));
    files.push_back(File("late.txt", "AAA,03/04/2024,1\n"));   // never looked at
    EXPECT_EQ(window->ReceiveFiles(files), 0);
    EXPECT_EQ(window->ReceiveFiles({Environment().Root()}), 0);
    Tick();
    EXPECT_FALSE(window->IsDetectingDrops());
    EXPECT_EQ(Queue().CountPendingJobs(), 0);
    // Stronger than an empty queue: a stamp still at 0 shows that the refused drops changed
    // nothing in it.
    EXPECT_EQ(Queue().GetChangeStamp(), 0u);
}

TEST_F(QueueWindowTest, ARowDraggedToTheTrashLeavesTheQueueAndTheDropAreaWidensTheList)
{
    Queue().SetPaused(true);
    CUTIQueueWindow* window = OpenQueue();
    const std::filesystem::path first = File("a.txt", "AAA,03/04/2024,1\n");
    EXPECT_GT(window->ReceiveFiles({first, File("b.txt", "BBB,03/04/2024,1\n")}), 0);
    ASSERT_TRUE(PollUntil([&] { return !window->IsDetectingDrops() && window->GetList().GetItemCount() == 2; }));
    TBrowser<CUTIJobBrowserItem>& list = window->GetList();
    DataBrowserItemID row = 0;
    // Found by file name, because the newest job stands first and a.txt is therefore not the top
    // row. An id of 0 means no item.
    for (const CUTIJobBrowserItem& item : list.GetItemsVector(kDataBrowserItemAnyState))
        if (item.fileName.ToUTF8() == "a.txt")
            row = list.FindItem(item);
    ASSERT_NE(row, 0u);
    list.SelectItem(row, false);

    QMimeData data;
    bool added = false;
    window->DoBrowserAddDragItem(list.GetControlRef(), &data, nullptr, row, &added);
    EXPECT_TRUE(added);
    // Drag items count from 1. The row's item carries the path of the job's source file.
    ASSERT_EQ(BDragRef(&data).GetItemFiles(1), std::vector<std::filesystem::path>{first});
    window->DoBrowserPostProcessDrag(list.GetControlRef(), &data, Qt::CopyAction);
    EXPECT_EQ(PendingNames().size(), 2u);

    // The desktop moves the file into its trash, as its file manager does.
    const std::filesystem::path trash = Environment().DataHome() / "Trash";
    std::filesystem::create_directories(trash / "info");
    std::filesystem::create_directories(trash / "files");
    // The trash keeps a note in info beside each file in files; its Path line tells where the file
    // came from and so ties it to the dragged job.
    std::ofstream(trash / "info/a.txt.trashinfo")
        << "[Trash Info]\nPath=" << first.string() << "\nDeletionDate=2100-01-01T00:00:00\n";
    std::filesystem::rename(first, trash / "files/a.txt");
    // The same drag data as before, now reported as a move with the file in the trash: this time
    // the job goes.
    window->DoBrowserPostProcessDrag(list.GetControlRef(), &data, Qt::MoveAction);
    EXPECT_EQ(PendingNames(), std::vector<std::string>{"b.txt"});
    // The user's file stays in the trash.
    EXPECT_TRUE(std::filesystem::exists(trash / "files/a.txt"));

    Rect area;
    window->GetDragHiliteRect(area);
    const QRect frame = list.GetControlRef()->geometry();
    EXPECT_EQ(area.left, frame.left() - 10);
    // QRect::right() is the last pixel inside, so 1 is added to reach the edge. A list at left 20
    // and 300 wide has right() 319, which gives an area from 10 to 330.
    EXPECT_EQ(area.right, frame.right() + 1 + 10);
    EXPECT_EQ(area.top, frame.top() - 2);
    EXPECT_EQ(area.bottom, frame.bottom() + 1 + 2);
}

TEST_F(QueueWindowTest, EveryPictureOfTheImportWindowsIsDrawn)
{
    // Stays in scope for the whole test, because the icons are looked up while it lives.
    const ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder holds no icons";
    for (const char* name :
         {"uti_status_gray", "uti_status_green", "uti_status_yellow", "uti_status_red", "uti_arrow_green",
          "uti_arrow_yellow", "uti_arrow_red", "uti_showdetails_gray", "uti_showdetails_green", "uti_showdetails_yellow",
          "uti_showdetails_red", "uti_import", "uti_queue", "uti_logfile", "logfile", "checkmark_gray", "DQDocument",
          "HQDocument", "dq_banner", "hq_banner"})
        EXPECT_NE(FindRegisteredIcon(BCFString(name)), nullptr) << name;
}

TEST_F(QueueWindowTest, ShowJobDetailsOpensOneWindowPerJob)
{
    const int32_t done = Import("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings()).id;
    CUTIQueueWindow* window = OpenQueue();
    window->ShowJobDetails(done);
    window->ShowJobDetails(done);
    EXPECT_EQ(BWindowController::GetWindowControllersOfKind(kUTIResultsWindowKind).size(), 1u);

    // Closed only now: the import above has to complete before its results can be shown.
    CloseGate();
    const int32_t running = Enqueue("BBB,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    ASSERT_TRUE(WaitForState(kUTIStateImporting));
    Tick();
    // The test selects no row here; the command still opens the progress window of the running
    // job, and the second one finds it open.
    Command(window, "View");
    Command(window, "View");
    EXPECT_EQ(BWindowController::GetWindowControllersOfKind(kUTIProgressWindowKind).size(), 1u);
    EXPECT_NE(CUTIProgressWindow::FindForJob(running), nullptr);
}

TEST_F(QueueWindowTest, WaitingJobsOpenTheirDocumentWindows)
{
    Queue().SetPaused(true);
    CUTIQueueWindow* window = OpenQueue();
    const int32_t first = Enqueue("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    const auto doc = Environment().Root() / "daily.dq";
    WriteBytes(doc, DQDocument("Daily", {{"AAA", 1, 2}}, {}));
    EXPECT_GT(window->ReceiveFiles({doc}), 0);
    ASSERT_TRUE(WaitForState(kUTIStatePaused));
    Tick();
    window->ShowJobDetails(first);
    window->ShowJobDetails(first);
    EXPECT_EQ(BWindowController::GetWindowControllersOfKind(kUTIDocumentWindowKind).size(), 1u);
    EXPECT_NE(CUTIDocumentWindow::FindForJob(first), nullptr);
    // The document was the next job enqueued after first, hence first + 1. It opens the other kind
    // of document window.
    window->ShowJobDetails(first + 1);
    EXPECT_NE(CHQDQDocumentWindow::FindForJob(first + 1), nullptr);
}

} // namespace
} // namespace vexil::test
