/*
 * Drives the import document window through its commands and controls and checks its status text,
 * its settings and the job it places in the import queue. The fixture saves the settings Daily and
 * makes them the default, which a window takes up when it opens. A start command enqueues the
 * file, and the window then follows its job by ID. The queue moves on independently of the test,
 * so tests hold it with a pause or a gate, and wait or tick before they check the window.
 */
#include "textimport/ui/CUTIDocumentWindow.h"

#include "tests/foundation/BuiltResources.h"
#include "tests/textimport/ui/ImportWindowFixture.h"
#include "tests/ui/MenuRouteTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "textimport/CUTISpecsDB.h"
#include "textimport/UTIJobStates.h"
#include "textimport/UTISourceHeader.h"
#include "textimport/ui/CAdjustFieldsDialog.h"
#include "textimport/ui/CUTIProgressWindow.h"
#include "textimport/ui/CUTIResultsWindow.h"
#include "ui/BCarbonEvent.h"
#include "ui/BPopupMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace vexil::test {
namespace {

// One complete record with its line end, so that tests can append further lines.
constexpr const char* kLine = "AAA,03/04/2024,1,2,0.5,1.5,100\n";

class DocumentWindowTest : public ImportWindowTest
{
protected:
    void SetUp() override
    {
        ImportWindowTest::SetUp();
        // Files opened here import under these settings unless a test saves others.
        CUTISpecsDBRec entry;
        entry.name = BCFString("Daily");
        entry.settings = Settings();
        CUTISpecsDB::GetDB().AddSettings(entry, false);
        CUTISpecsDB::GetDB().SetDefaultName(BCFString("Daily"));
        Queue();
    }
    CUTIDocumentWindow* Open(const char* name = "doc.txt", const std::string& text = kLine)
    {
        return new CUTIDocumentWindow(WriteSource(text, name));
    }
    // Reports a hit to the window directly. It doesn't change the control, so a test sets the
    // control's value first.
    static void Hit(CUTIDocumentWindow* window, int id)
    {
        window->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                      BControl(id, window->GetWindowRef()).GetControlRef());
    }
    // The array type takes exactly four characters and the terminator; a literal of another length
    // doesn't compile.
    static void Command(CUTIDocumentWindow* window, const char (&code)[5])
    {
        HICommand command{};
        command.commandID = FourCharCode(code);
        window->ProcessCommand(BCarbonEvent(kEventClassCommand, kEventCommandProcess), command);
    }
    // Items count from 1, with Custom as item 1. The pop-up is set first, and the hit then tells
    // the window to read it.
    static void ChooseSettings(CUTIDocumentWindow* window, uint16_t item)
    {
        BPopupMenu popup;
        popup.AttachByID(3500, window->GetWindowRef());
        popup.SetSelectedItem(item);
        Hit(window, 3500);
    }
    static std::string Status(CUTIDocumentWindow* window) { return window->GetStatusText().ToUTF8(); }
    int32_t CompletedKind(int32_t id) { return Finish(id).kind; }
};

TEST_F(DocumentWindowTest, OpensWithTheDefaultSettingsAndTheFileLines)
{
    // Two line ends and a last line without one make three lines. The preview shows each CR LF
    // pair as a single CR.
    CUTIDocumentWindow* window = Open("doc.txt", "a\r\nb\r\nc");
    EXPECT_EQ(window->GetSettingsName().ToUTF8(), "Daily");
    EXPECT_EQ(window->GetLineCountText().ToUTF8(), "3 Lines");
    EXPECT_EQ(window->GetPreviewText().ToUTF8(), "a\rb\rc");
    EXPECT_EQ(Status(window), "Status:  Not queued for import.  Click Start Import to begin the importing process "
                              "for this file.");
}

TEST_F(DocumentWindowTest, StartImportWhileIdleRunsEvenWhenPaused)
{
    CUTIDocumentWindow* window = Open();
    Command(window, "StIm");
    const int32_t id = window->GetJobID();
    ASSERT_GT(id, 0);
    // The mask leaves out the job's other bits. The bit is there because the queue was idle at the
    // start command; a job enqueued behind others lacks it.
    EXPECT_EQ(CompletedKind(id) & kUTIJobRunWhilePaused, kUTIJobRunWhilePaused);
}

TEST_F(DocumentWindowTest, TheStartImportButtonQueuesTheFileAndItsLinesReachTheQuoteFiles)
{
    CUTIDocumentWindow* window = Open("two.txt", std::string(kLine) + "AAA,03/05/2024,2,3,1.5,2.5,200\n");
    // Goes through the button that carries the command, where Command calls the handler directly.
    ASSERT_TRUE(ClickCommandSender(window->GetWindowRef(), FourCharCode("StIm")));
    const int32_t id = window->GetJobID();
    ASSERT_GT(id, 0);
    Finish(id);
    EXPECT_EQ(Lines("AAA").size(), 2u);
}

TEST_F(DocumentWindowTest, QueuedBehindOthersShowsItsPlaceAndStartDoesNothing)
{
    Queue().SetPaused(true);
    const int32_t first = Enqueue(kLine, Settings());
    // Waits until the first job is held, so the window's job surely queues behind it as number 2.
    ASSERT_TRUE(WaitForState(kUTIStatePaused));
    CUTIDocumentWindow* window = Open();
    Command(window, "StIm");
    const int32_t id = window->GetJobID();
    // A third job behind the window's makes the status read 2 of 3.
    Enqueue(kLine, Settings());
    Tick();
    EXPECT_EQ(window->GetDocState(), kUTIDocQueued);
    EXPECT_EQ(Status(window), "Status:  Queued (2 of 3 pending in queue).  Click Cancel Import to remove this file "
                              "from the queue.");
    Command(window, "StIm");   // state 1: nothing
    // A second job for the same file would make this 4.
    EXPECT_EQ(Queue().CountPendingJobs(), 3);
    // A release reaches only the job that waits for it: let the task take this one up.
    // The task clears the line count as it takes a job up, before it waits for the
    // release, so a count set here tells the next job's wait from the first's.
    Queue().SetLinesTotal(-1);
    Queue().RemoveJobs({first});
    ASSERT_TRUE(WaitFor([&] { return Queue().GetLinesTotal() == 0 && Queue().GetState() == kUTIStatePaused; }));
    Tick();
    EXPECT_EQ(window->GetDocState(), kUTIDocReady);
    EXPECT_EQ(Status(window), "Status:  Ready to import.  Click Start Import to begin importing this file now.");
    // Ready: Start Import releases it although the queue is paused; it was enqueued
    // while the queue was busy, so it carries no run-while-paused bit.
    Command(window, "StIm");
    // The released job may still be pending or may already be done by the time this runs, so
    // either passes.
    EXPECT_EQ(Queue().GetFirstPendingJobID() == id || Queue().CompletedJobExists(id), true);
    EXPECT_EQ(CompletedKind(id) & kUTIJobRunWhilePaused, 0);
}

TEST_F(DocumentWindowTest, CancelReturnsToNotQueued)
{
    // A paused queue with a job in front keeps the window's own job pending, so there is something
    // to cancel.
    Queue().SetPaused(true);
    Enqueue(kLine, Settings());
    ASSERT_TRUE(WaitForState(kUTIStatePaused));
    CUTIDocumentWindow* window = Open();
    Command(window, "StIm");
    Tick();
    ASSERT_EQ(window->GetDocState(), kUTIDocQueued);
    Command(window, "CnIm");
    Tick();
    EXPECT_EQ(window->GetDocState(), kUTIDocNotQueued);
    // 0 means that the window has no job.
    EXPECT_EQ(window->GetJobID(), 0);
}

TEST_F(DocumentWindowTest, ControlsMakeTheSettingsCustomAndUndoBringsTheNameBack)
{
    CUTIDocumentWindow* window = Open();
    ASSERT_EQ(window->GetSettingsName().ToUTF8(), "Daily");
    Control<QCheckBox>(window, 3122)->setChecked(true);
    Hit(window, 3122);
    // An empty name stands for custom settings, which are no longer those of a saved entry. A
    // single Undo restores name and value together.
    EXPECT_EQ(window->GetSettingsName().ToUTF8(), "");
    EXPECT_TRUE(window->GetSettings().filterWeekends);
    EXPECT_FALSE(window->GetSettings().autoDetect);
    BPopupMenu popup;
    popup.AttachByID(3500, window->GetWindowRef());
    EXPECT_EQ(popup.GetSelectedItem(), 1);   // "Custom"
    window->Undo(true);
    EXPECT_EQ(window->GetSettingsName().ToUTF8(), "Daily");
    EXPECT_FALSE(window->GetSettings().filterWeekends);
}

TEST_F(DocumentWindowTest, ShowWindowItemsNeverBecomeAChoice)
{
    CUTIDocumentWindow* window = Open();
    BPopupMenu popup;
    popup.AttachByID(3500, window->GetWindowRef());
    // Read first, because the choice below must leave the pop-up on this same item.
    const uint16_t before = popup.GetSelectedItem();
    // The last item opens the saved settings' window.
    ChooseSettings(window, uint16_t(popup.GetMenuRefData()->GetCount()));
    EXPECT_EQ(window->GetSettingsName().ToUTF8(), "Daily");
    EXPECT_EQ(popup.GetSelectedItem(), before);
    EXPECT_FALSE(window->CanUndoNow());
}

TEST_F(DocumentWindowTest, ChoosingSavedSettingsThatDetectRunsTheDetection)
{
    CUTISpecsDBRec entry;
    entry.name = BCFString("Auto");
    entry.settings.autoDetect = true;
    CUTISpecsDB::GetDB().AddSettings(entry, false);
    CUTIDocumentWindow* window = Open("semi.txt", "Ticker;Date;Close\nAAA;03/04/2024;1.5\n");
    Tick();
    // "Custom", a separator, then the names in the database's order.
    ChooseSettings(window, 3);
    // Auto sorts before Daily, which makes it item 3 of the menu.
    ASSERT_EQ(window->GetSettingsName().ToUTF8(), "Auto");
    // The window shows what the detection finds in this file.
    CUTISettingsRec detected;
    detected.autoDetect = true;
    AutoDetectSettings(Environment().Root() / "semi.txt", detected);
    // If detection found the delimiter the window opened with, the comparison below would pass
    // without any detection.
    EXPECT_NE(detected.delimiter, Settings().delimiter);
    EXPECT_EQ(window->GetSettings().delimiter, detected.delimiter);
    EXPECT_EQ(window->GetSettings().fields, detected.fields);
}

TEST_F(DocumentWindowTest, NewAdjustmentAmountsMakeTheSettingsCustom)
{
    CUTISpecsDBRec entry;
    entry.name = BCFString("Scaled");
    entry.settings = Settings();
    entry.settings.adjustFields = true;
    entry.settings.adjustments.operations[3] = kUTIAdjustMultiply;
    entry.settings.adjustments.amounts[3] = BPrice::FromDouble(2);
    CUTISpecsDB::GetDB().AddSettings(entry, false);
    // Set before the window opens, as it takes up the default then.
    CUTISpecsDB::GetDB().SetDefaultName(BCFString("Scaled"));
    CUTIDocumentWindow* window = Open();
    ASSERT_EQ(window->GetSettingsName().ToUTF8(), "Scaled");
    Command(window, "AdjF");
    auto* sheet = dynamic_cast<CAdjustFieldsDialog*>(window->GetChildSheet());
    ASSERT_NE(sheet, nullptr);
    // ID 1204 is the amount of row 3. Only this amount changes, from 2 to 3, and that alone is
    // enough to drop the saved name.
    Control<QLineEdit>(sheet, 1204)->setText("3");
    Press(sheet, "okButton");
    EXPECT_EQ(window->GetSettingsName().ToUTF8(), "");
    EXPECT_TRUE(window->GetSettings().adjustFields);
    EXPECT_EQ(window->GetSettings().adjustments.amounts[3], BPrice::FromDouble(3));
}

TEST_F(DocumentWindowTest, OneWindowGoesFromDocumentToProgressToResults)
{
    // With the gate closed the job can't finish, so the progress window stays long enough to be
    // found.
    CloseGate();
    CUTIDocumentWindow* window = Open();
    const WindowRef platform = window->GetWindowRef();
    Command(window, "StIm");
    const int32_t id = window->GetJobID();
    ASSERT_TRUE(WaitForState(kUTIStateImporting));
    // From here the controllers are looked up by job ID: the document's controller no longer
    // answers for the job, while the platform window passes from one to the next.
    ASSERT_TRUE(PollUntil([&] { return CUTIProgressWindow::FindForJob(id) != nullptr; }));
    EXPECT_EQ(CUTIProgressWindow::FindForJob(id)->GetWindowRef(), platform);
    EXPECT_EQ(CUTIDocumentWindow::FindForJob(id), nullptr);
    mGateOpen = true;
    ASSERT_TRUE(PollUntil([&] { return CUTIResultsWindow::FindForJob(id) != nullptr; }));
    EXPECT_EQ(CUTIResultsWindow::FindForJob(id)->GetWindowRef(), platform);
    EXPECT_NE(CUTIResultsWindow::FindForJob(id)->GetReportText().ToUTF8().find("No errors."), std::string::npos);
}

TEST_F(DocumentWindowTest, ScreenshotsOfTheDocumentAndResultsWindows)
{
    // Lasts for the whole test, so the built resources are in use for both pictures.
    const ScopedBuiltResources resources;
    ASSERT_TRUE(resources.Found()) << "the build's app/resources folder holds no icons";
    CUTIDocumentWindow* window = Open("doc.txt", "AAA,03/04/2024,1,2,0.5,1.5,100\nAAA,03/05/2024,1,2,0.5,1.5,100\n");
    // Kept because the results controller takes over this same window, so both pictures show one
    // widget.
    const WindowRef platform = window->GetWindowRef();
    const auto save = [this, platform](const char* name) {
        return SaveWidgetPicture(platform, Environment().ArtefactFile(name));
    };
    EXPECT_EQ(save("import-document-window.png").width(), 673);
    Command(window, "StIm");
    const int32_t id = window->GetJobID();
    ASSERT_TRUE(PollUntil([&] { return CUTIResultsWindow::FindForJob(id) != nullptr; }));
    EXPECT_EQ(save("import-results-window.png").width(), kUTIResultsWidth);
}

// At a desktop font larger than the one the form is drawn for, the status line holds
// each status whole, the queued one (the longest) too, and stays inside the window.
TEST_F(DocumentWindowTest, AtALargerFontTheStatusLineHoldsEachStatusWhole)
{
    // Holds the application font from before the change and puts it back when the test ends, also
    // when an ASSERT returns early; the font is global and would carry over to later tests.
    struct ApplicationFont
    {
        QFont standard = QApplication::font();
        ~ApplicationFont() { QApplication::setFont(standard); }
    } font;
    QFont larger = font.standard;
    larger.setPointSize(12);
    // Changed before the window is built, so its layout is worked out with the larger font.
    QApplication::setFont(larger);
    Queue().SetPaused(true);
    Enqueue(kLine, Settings());
    ASSERT_TRUE(WaitForState(kUTIStatePaused));
    CUTIDocumentWindow* window = Open();
    QWidget* form = window->GetWindowRef();
    const auto* line = form->findChild<QLabel*>("status");
    ASSERT_NE(line, nullptr);
    const auto expectWhole = [&](const char* status) {
        SCOPED_TRACE(status);
        EXPECT_EQ(line->text().toStdString(), Status(window));
        // A label narrower than its size hint would cut off the text.
        EXPECT_GE(line->width(), line->sizeHint().width());
        // The label's corner is mapped into the form's coordinates first, since the label may sit
        // inside another widget.
        EXPECT_TRUE(form->rect().contains(QRect(line->mapTo(form, QPoint(0, 0)), line->size())))
            << line->x() << "+" << line->width() << " in " << form->width();
    };
    expectWhole("not queued");
    ASSERT_TRUE(ClickCommandSender(form, FourCharCode("StIm")));
    // Puts a job behind the window's own, so the status has to count 2 of 3.
    Enqueue(kLine, Settings());
    Tick();
    ASSERT_EQ(window->GetDocState(), kUTIDocQueued);
    expectWhole("queued");
    SaveWidgetPicture(form, Environment().ArtefactFile("import-document-queued-12pt.png"));
}

} // namespace
} // namespace vexil::test
