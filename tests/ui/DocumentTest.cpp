/*
 * Exercises a document window's life with files: numbering of untitled ones, saving, closing with
 * unsaved changes, reviewing at quit, icons and placement on screen. File dialogs are answered by
 * a script: a test queues answers, triggers the action, then delivers the answers, which run the
 * document's code. What follows through the event loop needs settling before the outcome is read.
 * Results are checked on disk, in the global list of window controllers, in recorded alerts and in
 * the saved events sent to the application.
 */
#include "ui/BDocument.h"

#include "foundation/AlertSeam.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/FileDamage.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/FrameTestSupport.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BApplication.h"
#include "ui/BIconRegistry.h"
#include "ui/BNavSvc.h"
#include "ui/BNibRegistry.h"
#include "ui/NavDialogScript.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vexil::test {

namespace fs = std::filesystem;

namespace {

constexpr OSType kTestDocumentKind = FourCharCode("TDok");

class TestDocument : public BDocument
{
public:
    OSType GetKind() override { return kTestDocumentKind; }
    OSType GetFileType() override { return FourCharCode("TDoc"); }
    // The bytes are taken over before they are judged, so after a failed read content holds the
    // rejected text. The exact text "damaged" is what makes the read throw.
    void ReadFromFile(BFile& file) override
    {
        BVector<char> bytes;
        file.ReadAll(bytes);
        content.assign(bytes.begin(), bytes.end());
        if (content == "damaged")
        {
            // As the chart suite's reader reports damage: stamped with the file.
            BException e(kFileDamaged);
            vexil::StampReadError(e, file);
            throw e;
        }
    }
    // Closing the data fork after the bytes are written lets a test make the save fail at a late
    // stage, when the new content has already gone out.
    void WriteToFile(BFile& file) override
    {
        file.WriteBytes(content.data(), int32_t(content.size()));
        if (closeWhileWriting)
            file.CloseDataFork();
    }

    std::string content = "new content";
    bool closeWhileWriting = false;
};

class OtherKindDocument : public TestDocument
{
public:
    OSType GetKind() override { return FourCharCode("TDo2"); }
};

// Records every 'DocS' the application receives.
class SavedEventRecorder : public EventHandler
{
public:
    // Returns not handled even for the events it records, so that it only listens and the event
    // stays open to other handlers. The path is copied out, since the event carries just a pointer
    // to it.
    OSStatus HandleEvent(Event& event) override
    {
        if (event.GetClass() == kEventClassCRVN && event.GetKind() == kEventDocumentSaved)
        {
            files.push_back(*static_cast<fs::path*>(event.GetPointer(kEventParamDirectObject)));
            documents.push_back(event.GetPointer(kEventParamDocument));
        }
        return kEventNotHandledErr;
    }
    std::vector<fs::path> files;
    std::vector<void*> documents;
};

// The window's title as shown (without the mark of unsaved changes).
std::string Title(BDocument* document)
{
    return document->GetWindowRef()->windowTitle().remove(QStringLiteral("[*]")).toStdString();
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

class DocumentTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        RegisterFrameworkNibs();
        mApplication = std::make_unique<BApplication>();
        mApplication->InstallEventHandlers();
        GetApplicationEventTarget().InstallHandler(&mSaved);
        SetAlertSeam(&mAlerts);
        mFolder = fs::path(std::getenv("XDG_DATA_HOME")) / "docs";
        fs::create_directories(mFolder);
    }
    // Windows go first, while the dialog script, the saved-event recorder, the alert seam and the
    // application are still in place for whatever closing sets off. The recorder and the seam are
    // fixture members and must be unhooked before the fixture is destroyed. The review flag is
    // global, so it is reset here in case a test leaves it set.
    void TearDown() override
    {
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
        mScript.reset();
        GetApplicationEventTarget().RemoveHandler(&mSaved);
        SetAlertSeam(nullptr);
        g_ReviewingOnQuit = false;
        mApplication.reset();
        test::TestEnvironment::TearDown();
    }

    // The file is read before the window opens. A failed read is reported as a test failure, but
    // the document is still opened and returned.
    TestDocument* OpenDocument(const fs::path* file = nullptr)
    {
        auto* document = new TestDocument;
        if (file != nullptr)
        {
            EXPECT_TRUE(document->ReadFile(*file, false));
        }
        document->Open();
        return document;
    }
    // A pointer comparison against the global list, so it is valid to ask after the document has
    // been deleted.
    static bool IsOpen(BDocument* document)
    {
        const auto& list = g_WindowControllers;
        return std::find(list.begin(), list.end(), document) != list.end();
    }
    // Runs what the answers left for the event loop (the application's close requests).
    static void Settle()
    {
        // Events first, then deletes: a handled close request may schedule the window for deferred
        // deletion, which the second call carries out.
        QCoreApplication::processEvents();
        test::FlushDeferredDeletes();
    }

    std::unique_ptr<NavDialogScript> mScript = std::make_unique<NavDialogScript>();
    std::unique_ptr<BApplication> mApplication;
    SavedEventRecorder mSaved;
    RecordingAlertSeam mAlerts;
    fs::path mFolder;
};

TEST_F(DocumentTest, UntitledDocumentsAreNumberedOnceEach)
{
    const char* const expected[] = {"Untitled", "Untitled 2", "Untitled 3"};
    for (const char* title : expected)
    {
        // The earlier documents stay open through the loop, so each new one has to take the next
        // number: the first shows no digit, then come 2 and 3.
        TestDocument* document = OpenDocument();
        EXPECT_EQ(Title(document), title);
        EXPECT_EQ(document->GetTitleText().ToUTF8(), title);   // asking again keeps the number
    }
}

TEST_F(DocumentTest, WriteFileWithoutAFileAsksOnlyWhenTold)
{
    TestDocument* document = OpenDocument();
    EXPECT_FALSE(document->WriteFile(false));
    EXPECT_TRUE(mScript->GetStarted().empty());
    // False here means not written yet: the save dialog has only been started, as a sheet on the
    // document, and its answer is still to come.
    EXPECT_FALSE(document->WriteFile(true));
    ASSERT_EQ(mScript->GetStarted().size(), 1u);
    EXPECT_EQ(mScript->GetStarted()[0].kind, BNavSvc::Kind::PutFile);
    EXPECT_EQ(mScript->GetStarted()[0].options.saveFileName.ToUTF8(), "Untitled");
    EXPECT_EQ(mScript->GetStarted()[0].options.modality, kWindowModalityWindowModal);
    EXPECT_TRUE(document->IsSheetPending());
}

TEST_F(DocumentTest, SaveAsThenSaveAnnounceEverySave)
{
    TestDocument* document = OpenDocument();
    document->SetModified(true);
    mScript->QueueSave(mFolder, BCFString("a.tdoc"));
    document->DoSaveAs(false);
    EXPECT_EQ(mScript->Deliver(), 1);
    const fs::path file = mFolder / "a.tdoc";
    EXPECT_EQ(ReadAll(file), "new content");
    EXPECT_EQ(Title(document), "a.tdoc");
    EXPECT_FALSE(document->HasUnsavedChanges());
    EXPECT_EQ(document->GetPendingDialog(), nullptr);

    document->content = "second";
    document->SetModified(true);
    // The first save bound the document to a.tdoc, so this one needs no dialog, and it sends its
    // own saved event, making two in all.
    EXPECT_TRUE(document->WriteFile(false));
    EXPECT_EQ(ReadAll(file), "second");
    ASSERT_EQ(mSaved.files.size(), 2u);
    EXPECT_EQ(mSaved.files[0], file);
    EXPECT_EQ(mSaved.files[1], file);
    EXPECT_EQ(mSaved.documents[1], document);

    // The next save-as proposes the bound file's name in its folder.
    document->DoSaveAs(true);
    EXPECT_EQ(mScript->GetStarted().back().options.saveFileName.ToUTF8(), "a.tdoc");
    EXPECT_EQ(mScript->GetStarted().back().startFolder, mFolder);
}

TEST_F(DocumentTest, CloseWithQuestionChains)
{
    // Here written asks whether c.tdoc ends up holding the new content, and dialogs counts every
    // dialog started, so a save followed by a save as makes 2.
    struct Case
    {
        const char* name;
        bool bound;
        std::vector<uint32_t> answers;   // kNavUserActionSaveAs saves "c.tdoc"
        bool closes;
        bool written;
        int32_t dialogs;
    };
    const Case cases[] = {
        {"untitled: save, then save as", false, {kNavUserActionSaveChanges, kNavUserActionSaveAs}, true, true, 2},
        {"untitled: save, then cancel", false, {kNavUserActionSaveChanges, kNavUserActionCancel}, false, false, 2},
        {"bound: save", true, {kNavUserActionSaveChanges}, true, true, 1},
        {"don't save", false, {kNavUserActionDontSaveChanges}, true, false, 1},
        {"cancel", false, {kNavUserActionCancel}, false, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new script per case starts the count of dialogs at zero, which the checks on
        // GetStarted rely on.
        mScript = std::make_unique<NavDialogScript>();
        const fs::path file = mFolder / "c.tdoc";
        fs::remove(file);
        if (c.bound)
            WriteText(file, "old");
        TestDocument* document = OpenDocument(c.bound ? &file : nullptr);
        document->content = "new content";
        document->SetModified(true);
        document->GetWindowRef()->close();
        document->GetWindowRef()->close();   // a second request while the question is up
        ASSERT_EQ(mScript->GetStarted().size(), 1u);
        EXPECT_EQ(mScript->GetStarted()[0].kind, BNavSvc::Kind::AskSaveChanges);
        EXPECT_EQ(mScript->GetStarted()[0].questionValue, int32_t(kNavSaveChangesClosingDocument));
        // The question names the document, never the window title's changed placeholder.
        EXPECT_EQ(mScript->GetStarted()[0].options.saveFileName, document->GetTitleText());
        EXPECT_EQ(document->GetTitleText().ToUTF8().find("[*]"), std::string::npos);
        EXPECT_TRUE(IsOpen(document));
        // The answers are queued up front and a single Deliver works through the chain, including
        // a save dialog that the first answer brings up.
        for (uint32_t answer : c.answers)
        {
            if (answer == kNavUserActionSaveAs)
                mScript->QueueSave(mFolder, BCFString("c.tdoc"));
            else
                mScript->QueueAction(answer);
        }
        mScript->Deliver();
        Settle();
        EXPECT_EQ(IsOpen(document), !c.closes);
        // The content is compared as well, because in the bound case the file exists from the
        // start with the text "old". The existence test comes first and spares ReadAll a missing
        // file.
        EXPECT_EQ(fs::exists(file) && ReadAll(file) == "new content", c.written);
        EXPECT_EQ(int32_t(mScript->GetStarted().size()), c.dialogs);
        EXPECT_EQ(mScript->GetWaitingCount(), 0);
        if (!c.closes)
        {
            // After a cancel the document is back as it was: still modified, not set to close
            // after saving, and free for another sheet.
            EXPECT_TRUE(document->HasUnsavedChanges());
            EXPECT_FALSE(document->IsCloseAfterSave());
            EXPECT_FALSE(document->IsSheetPending());
            document->SetModified(false);
        }
        BWindowController::CloseAllWindows();
        test::FlushDeferredDeletes();
    }
}

TEST_F(DocumentTest, AFailedWriteIsNeverASave)
{
    const fs::path file = mFolder / "f.tdoc";
    WriteText(file, "old");
    TestDocument* document = OpenDocument(&file);
    document->SetModified(true);
    document->closeWhileWriting = true;   // the save can then neither flush nor close it
    EXPECT_FALSE(document->WriteFile(false));
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_TRUE(document->HasUnsavedChanges());
    EXPECT_TRUE(mSaved.files.empty());
    EXPECT_EQ(mAlerts.GetAlerts().size(), 1u);
    // Just the original file remains in the folder: the failed save leaves no partial or temporary
    // file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder), fs::directory_iterator()), 1);
}

// Whatever reader found the fault, the alert names the document by its name.
TEST_F(DocumentTest, ADamagedDocumentIsNamedByItsName)
{
    const fs::path file = mFolder / "Chart 3";
    WriteText(file, "damaged");
    auto* document = new TestDocument;
    EXPECT_FALSE(document->ReadFile(file, false));
    delete document;
    ASSERT_EQ(mAlerts.GetAlerts().size(), 1u);
    EXPECT_EQ(mAlerts.GetAlerts().back().message.ToUTF8(), "An error occurred reading the file Chart 3.");
}

TEST_F(DocumentTest, AVanishedFileClosesOnlyAnUnmodifiedDocument)
{
    for (const bool modified : {false, true})
    {
        SCOPED_TRACE(modified);
        const fs::path file = mFolder / "v.tdoc";
        WriteText(file, "old");
        TestDocument* document = OpenDocument(&file);
        document->SetModified(modified);
        // The file is moved and then deleted, so it can be found neither under its old name nor by
        // following the move.
        fs::rename(file, mFolder / "moved.tdoc");
        fs::remove(mFolder / "moved.tdoc");
        const size_t alertsBefore = mAlerts.GetAlerts().size();
        document->UpdateFromAlias();
        test::FlushDeferredDeletes();
        // Unmodified, the document closes without an alert; modified, it stays open as an untitled
        // document with one alert, so that its unsaved content is not lost.
        EXPECT_EQ(IsOpen(document), modified);
        EXPECT_EQ(mAlerts.GetAlerts().size(), alertsBefore + (modified ? 1 : 0));
        if (modified)
        {
            EXPECT_TRUE(document->IsUntitled());
            EXPECT_TRUE(document->HasUnsavedChanges());
            EXPECT_EQ(Title(document).rfind("Untitled", 0), 0u);
        }
    }
}

// A quit with four unsaved documents, Review Changes, then Save, Don't Save, Save
// (as a new file) and Don't Save: each is asked about in turn, whatever the answer
// before, and the application quits after the last.
TEST_F(DocumentTest, QuitReviewAsksEveryDocumentInTurnAndThenQuits)
{
    WriteText(mFolder / "kept.tdoc", "old kept");
    WriteText(mFolder / "saved.tdoc", "old saved");
    struct Plan
    {
        const char* file;       // nullptr: untitled
        uint32_t answer;
        TestDocument* document = nullptr;
        int asked = 0;
    };
    // Opened in this order; the front one (the last) is asked first.
    Plan plans[] = {{"kept.tdoc", kNavUserActionDontSaveChanges},
                    {nullptr, kNavUserActionSaveChanges},
                    {nullptr, kNavUserActionDontSaveChanges},
                    {"saved.tdoc", kNavUserActionSaveChanges}};
    for (Plan& plan : plans)
    {
        const fs::path file = plan.file != nullptr ? mFolder / plan.file : fs::path();
        plan.document = OpenDocument(plan.file != nullptr ? &file : nullptr);
        plan.document->content = "changed";
        plan.document->SetModified(true);
    }
    // With unsaved documents open the quit is refused for now and the review dialog takes over;
    // the application ends its event loop only after the last question is answered.
    EXPECT_FALSE(mApplication->QuitRequested());
    QMessageBox* review = mApplication->GetPendingReviewDialog();
    ASSERT_NE(review, nullptr);
    for (QAbstractButton* button : review->buttons())
        if (button->text().startsWith(QStringLiteral("Review")))
            button->click();
    Settle();
    std::vector<std::string> order;
    // Four questions plus one save dialog, for the untitled document that is saved, make five
    // turns. The limit of 8 stops the test from running on if questions keep coming.
    for (int turn = 0; turn < 8 && mScript->GetWaitingCount() > 0; ++turn)
    {
        // One at a time: the dialog waiting is the last one started.
        ASSERT_EQ(mScript->GetWaitingCount(), 1) << turn;
        const NavDialogRecord& asked = mScript->GetStarted().back();
        // A save dialog follows the answer Save Changes on the untitled document. It belongs to a
        // question already counted, so it adds nothing to asked or order.
        if (asked.kind == BNavSvc::Kind::PutFile)
        {
            mScript->QueueSave(mFolder, BCFString("new.tdoc"));
        }
        else
        {
            // The question is matched to its document by parent window. IsOpen is tested first
            // because a closed document may already be deleted and must not be dereferenced.
            for (Plan& plan : plans)
                if (IsOpen(plan.document) && plan.document->GetWindowRef() == asked.options.parentWindow)
                {
                    ++plan.asked;
                    order.push_back(plan.file != nullptr ? plan.file : Title(plan.document));
                    mScript->QueueAction(plan.answer);
                }
        }
        mScript->Deliver();
        // The next question comes once the closing window is gone.
        (void)QTest::qWaitFor([&] { return mScript->GetWaitingCount() > 0 || mApplication->IsEventLoopEnding(); });
        Settle();
    }
    for (const Plan& plan : plans)
    {
        EXPECT_EQ(plan.asked, 1) << (plan.file != nullptr ? plan.file : "untitled");
        EXPECT_FALSE(IsOpen(plan.document));
    }
    EXPECT_EQ(order.size(), 4u);
    EXPECT_TRUE(mApplication->IsEventLoopEnding());
    EXPECT_EQ(ReadAll(mFolder / "saved.tdoc"), "changed");
    EXPECT_EQ(ReadAll(mFolder / "new.tdoc"), "changed");
    EXPECT_EQ(ReadAll(mFolder / "kept.tdoc"), "old kept");
}

TEST_F(DocumentTest, CancellingTheQuestionEndsTheQuitReview)
{
    TestDocument* document = OpenDocument();
    document->SetModified(true);
    // Setting the flag by hand puts the document in the middle of a quit review, where its
    // activation alone brings up the save question.
    g_ReviewingOnQuit = true;
    document->DoWindowActivated();
    ASSERT_EQ(mScript->GetStarted().size(), 1u);
    mScript->QueueAction(kNavUserActionCancel);
    mScript->Deliver();
    EXPECT_FALSE(g_ReviewingOnQuit);
    EXPECT_TRUE(IsOpen(document));
}

TEST_F(DocumentTest, ACloseRequestForAWindowClosedMeanwhileIsDropped)
{
    TestDocument* document = OpenDocument();
    document->SetModified(true);
    document->GetWindowRef()->close();
    mScript->QueueAction(kNavUserActionSaveChanges);
    mScript->QueueSave(mFolder, BCFString("d.tdoc"));
    mScript->Deliver();
    // The window goes before the application gets to the document's close request.
    BWindowController::DisposeWindow(document->GetWindowRef());
    // The file was saved when the answers were delivered. What is left in the event loop is a
    // close request whose window is gone, and it must do nothing.
    Settle();
    EXPECT_TRUE(fs::exists(mFolder / "d.tdoc"));
    EXPECT_TRUE(g_WindowControllers.empty());
}

TEST_F(DocumentTest, AnUntitledDocumentShowsItsTypesIconThenItsFile)
{
    const fs::path resources = mFolder / "resources";
    fs::create_directories(resources);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString((resources / "doc_TDoc.png").string()), "PNG"));
    const char* old = std::getenv("VEXIL_RESOURCES");
    // Copied into a string because setenv may invalidate the pointer getenv returned. An empty
    // optional records that the variable was not set, so it can be unset again rather than left
    // empty.
    const std::optional<std::string> kept = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("VEXIL_RESOURCES", resources.c_str(), 1);

    TestDocument* document = OpenDocument();
    QWidget* window = document->GetWindowRef();
    const IconRef typeIcon = GetRegisteredIconRef(GetDocumentIconName(FourCharCode("TDoc"))).Get();
    ASSERT_NE(typeIcon, nullptr);
    EXPECT_FALSE(window->windowIcon().isNull());
    // Equal cache keys mean the window shows the registered type icon itself, not merely one that
    // looks like it.
    EXPECT_EQ(window->windowIcon().cacheKey(), typeIcon->cacheKey());
    EXPECT_TRUE(window->windowFilePath().isEmpty());

    mScript->QueueSave(mFolder, BCFString("b.tdoc"));
    document->DoSaveAs(false);
    EXPECT_EQ(mScript->Deliver(), 1);
    EXPECT_EQ(window->windowFilePath(), QString::fromStdString((mFolder / "b.tdoc").string()));

    if (kept)
        ::setenv("VEXIL_RESOURCES", kept->c_str(), 1);
    else
        ::unsetenv("VEXIL_RESOURCES");
}

// New untitled documents open at the screen's top left, each cascaded clear of any open
// window's corner there, of its own kind or another: none hides another.
TEST_F(DocumentTest, NewDocumentsOpenClearOfEveryOpenWindowsCorner)
{
    // The order is own kind, other kind, own kind, so the third window has to avoid a corner taken
    // by a different kind as well as one taken by its own.
    std::vector<BDocument*> opened = {OpenDocument()};
    auto* other = new OtherKindDocument;
    other->Open();
    opened.push_back(other);
    opened.push_back(OpenDocument());
    Settle();
    ASSERT_TRUE(WaitUntilFramed({opened[0]->GetWindowRef(), opened[1]->GetWindowRef(), opened[2]->GetWindowRef()}));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Each frame whole on the screen, its corner clear of the earlier ones' by at least
    // their title bar's height (and never less than the cascade's 20 pixels).
    const auto placed = [&](bool report) {
        // The lambda runs silently while polling and reports only on the last pass, so frames
        // still on their way do not fail the test.
        bool ok = opened[0]->GetWindowRef()->frameGeometry().topLeft() == available.topLeft();
        for (size_t i = 0; i < opened.size(); ++i)
        {
            const QRect frame = opened[i]->GetWindowRef()->frameGeometry();
            ok = ok && available.contains(frame);
            for (size_t j = 0; j < i; ++j)
            {
                const QWidget* earlier = opened[j]->GetWindowRef();
                const QPoint before = earlier->frameGeometry().topLeft();
                // The distance from frame top to content top is the title bar. With a bar of 30
                // the needed distance is max(20, 30) = 30; with no bar it falls back to 20.
                const int clear = std::max(20, earlier->geometry().top() - before.y());
                // Both distances must be too small for a corner to count as hidden, so with clear
                // at 30 an offset of (25, 25) hides, while (0, 40) and (30, 30) do not.
                const bool hides = std::abs(frame.left() - before.x()) < clear && std::abs(frame.top() - before.y()) < clear;
                ok = ok && !hides;
                if (report)
                {
                    EXPECT_FALSE(hides) << i << " at " << frame.left() << "," << frame.top() << " on " << j;
                }
            }
            if (report)
            {
                EXPECT_TRUE(available.contains(frame)) << i;
            }
        }
        return ok;
    };
    // The window manager confirms the frames a little after they are set.
    (void)QTest::qWaitFor([&] { return placed(false); });
    EXPECT_TRUE(placed(true));
    EXPECT_EQ(opened[0]->GetWindowRef()->frameGeometry().topLeft(), available.topLeft());
}

} // namespace
} // namespace vexil::test
