/*
 * Checks the file and question dialogs: where they start, which files they show, and which replies
 * they send. A recorder installed as an event handler collects the replies, and each test compares
 * the whole list, so a missing, doubled or misplaced reply fails. Some tests only query a dialog
 * that was never started. Others run it either through a script that supplies the answers or as
 * real Qt widgets that the test clicks or rejects. The fixture gives every test a folder of sample
 * files and points Qt's settings at the test's own configuration folder.
 */
#include "ui/BNavSvc.h"

#include "foundation/BException.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BApplication.h"
#include "ui/NavDialogScript.h"
#include "ui/QtEventTarget.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vexil::test {

namespace fs = std::filesystem;

namespace {

// Records the replies that reach the application, reading the reply during each.
class ReplyRecorder : public EventHandler
{
public:
    OSStatus HandleEvent(Event& event) override
    {
        // Other events are left unhandled so that they can go on to other handlers.
        if (event.GetClass() != kEventClassCRVN || event.GetKind() != kEventNavReply)
            return kEventNotHandledErr;
        const uint32_t action = *event.GetUInt32(kEventParamNavUserAction);
        actions.push_back(action);
        auto* dialog = static_cast<BNavSvc*>(event.GetPointer(kEventParamDirectObject));
        // The folder and the name arrive separately, and the dialog has a reply to read only while
        // it reports, so the path is joined and kept here.
        if (action == kNavUserActionSaveAs)
            saved = dialog->GetSelection().front() / dialog->GetSaveFileName().ToUTF8();
        return 0;
    }
    std::vector<uint32_t> actions;
    fs::path saved;
};

// The string carries its own length, so the zero bytes in a header are written too: 4 + 4 + 4 = 12
// bytes. The temporary stream closes at the end of the statement, so the file is complete on
// return.
void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

class FileDialogTest : public test::TestEnvironment
{
protected:
    void SetUp() override
    {
        test::TestEnvironment::SetUp();
        test::EnsureApplication();
        // The dialog keeps its state in the user's QtProject settings; Qt fixes
        // that file's folder at first use, so without this every later dialog of
        // the run would write into the first test's removed folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(Environment().ConfigHome().string()));
        GetApplicationEventTarget().InstallHandler(&mReplies);
        // XDG_DATA_HOME must be set by now, because a path can't be built from a null pointer.
        mFolder = fs::path(std::getenv("XDG_DATA_HOME")) / "files";
        fs::create_directories(mFolder / "sub");
        // Ours: creator 'VXLa', type 'TDoc', version 1.
        WriteBytes(mFolder / "ours", std::string("VXLa" "TDoc" "\0\0\0\1", 12));
        // Another program's file with the same type.
        WriteBytes(mFolder / "theirs", std::string("ABCD" "TDoc" "\0\0\0\1", 12));
        // The capitals let a filter for "txt" show that it ignores case.
        WriteBytes(mFolder / "notes.TXT", "text");
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture, so it must leave the application's handlers
        // before the fixture is destroyed.
        GetApplicationEventTarget().RemoveHandler(&mReplies);
        test::TestEnvironment::TearDown();
    }

    ReplyRecorder mReplies;
    fs::path mFolder;
};

TEST_F(FileDialogTest, StartFolder)
{
    // A location that doesn't exist yields no folder at all, rather than its nearest existing
    // parent.
    const std::pair<fs::path, std::optional<fs::path>> cases[] = {
        {mFolder / "sub", mFolder / "sub"},
        {mFolder / "ours", mFolder},   // a file opens its folder
        {mFolder / "missing", std::nullopt},
    };
    for (const auto& [location, expected] : cases)
    {
        BNavSvc dialog(nullptr);
        dialog.SetDefaultLocation(location);
        EXPECT_EQ(dialog.GetStartFolder(), expected) << location;
    }
}

TEST_F(FileDialogTest, Filters)
{
    BNavSvc openable(nullptr);   // what the application opens (the default filter)
    BNavSvc byCreator(nullptr);
    byCreator.SetFileFilter(BVector<uint32_t>(std::vector<uint32_t>{FourCharCode("TDoc")}, 1), BVector<BCFString>(), FourCharCode("ABCD"));
    BNavSvc byExtension(nullptr);
    byExtension.SetFileFilter(BVector<uint32_t>(), BVector<BCFString>(std::vector<BCFString>{BCFString("txt")}, 1), kNavAnyCreator);
    BNavSvc all(nullptr);
    all.ShowAllFiles();
    struct Case
    {
        BNavSvc* dialog;
        const char* item;
        bool shown;
    };
    // Folders pass the default filter so that the user can walk through them. With byCreator,
    // "theirs" stays hidden although its type and creator are the ones asked for. Even a dialog
    // showing all files rejects a path that isn't there.
    const Case cases[] = {
        {&openable, "ours", true},       {&openable, "theirs", false},   {&openable, "sub", true},
        {&openable, "notes.TXT", false}, {&byCreator, "ours", false},    {&byCreator, "theirs", false},
        {&byExtension, "notes.TXT", true}, {&byExtension, "ours", false}, {&all, "theirs", true},
        {&all, "missing", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.dialog->FilterItem(mFolder / c.item), c.shown) << c.item;
}

TEST_F(FileDialogTest, EveryDialogEndsWithTheFinalReply)
{
    NavDialogScript script;
    struct Case
    {
        BNavSvc::Kind kind;
        NavScriptAnswer answer;
        std::vector<uint32_t> replies;
    };
    // A default answer stands for Cancel, so only saving needs its reply filled in.
    NavScriptAnswer save;
    save.action = kNavUserActionSaveAs;
    save.reply = NavReplyRecord{true, {mFolder}, BCFString("new.tdoc"), false, false};
    const Case cases[] = {
        {BNavSvc::Kind::PutFile, NavScriptAnswer{}, {kNavUserActionCancel, kNavDialogEnded}},
        {BNavSvc::Kind::PutFile, save, {kNavUserActionSaveAs, kNavDialogEnded}},
        {BNavSvc::Kind::AskDiscardChanges, NavScriptAnswer{}, {kNavUserActionCancel, kNavDialogEnded}},
    };
    for (const Case& c : cases)
    {
        // The list is emptied for each case, but the saved path is not: only the second case sets
        // it, and it is checked after the loop.
        mReplies.actions.clear();
        auto* dialog = new BNavSvc(nullptr);
        if (c.kind == BNavSvc::Kind::PutFile)
            dialog->PutFile(FourCharCode("TDoc"), FourCharCode("VXLa"));
        else
            dialog->AskDiscardChanges();
        // The answer is queued only after the dialog has started, and the replies come from
        // Deliver, which reports one answer delivered.
        EXPECT_EQ(mReplies.actions.size(), 0u);   // nothing is answered inside the run
        script.QueueAnswer(c.answer);
        EXPECT_EQ(script.Deliver(), 1);
        EXPECT_EQ(mReplies.actions, c.replies);
    }
    EXPECT_EQ(mReplies.saved, mFolder / "new.tdoc");
    // The first started dialog is the first PutFile. Masking leaves its other option flags out of
    // the comparison.
    EXPECT_EQ(script.GetStarted()[0].options.optionFlags & kNavPreserveSaveFileExtension,
              kNavPreserveSaveFileExtension);
}

TEST_F(FileDialogTest, QtDialogsAreNonNativeWindowModalAndAnswerCancel)
{
    QWidget parent;
    parent.show();
    QtEventTarget* target = QtEventTarget::ForWindow(&parent);
    // The recorder already listens at the application as well, so a reply that reached both
    // targets would appear twice in the exact lists below.
    target->InstallHandler(&mReplies);
    auto* save = new BNavSvc(&parent);
    save->PutFile(FourCharCode("TDoc"), FourCharCode("VXLa"));
    auto* fileDialog = qobject_cast<QFileDialog*>(save->GetWindow());
    ASSERT_NE(fileDialog, nullptr);
    EXPECT_TRUE(fileDialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(fileDialog->windowModality(), Qt::WindowModal);
    // The replies are checked at once, with no event loop in between, so rejecting must report
    // both before it returns.
    fileDialog->reject();
    EXPECT_EQ(mReplies.actions, (std::vector<uint32_t>{kNavUserActionCancel, kNavDialogEnded}));

    mReplies.actions.clear();
    auto* question = new BNavSvc(&parent);
    question->AskSaveChanges(kNavSaveChangesClosingDocument);
    auto* box = qobject_cast<QMessageBox*>(question->GetWindow());
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Save)->click();
    EXPECT_EQ(mReplies.actions, (std::vector<uint32_t>{kNavUserActionSaveChanges, kNavDialogEnded}));
    // The handler is removed while the parent window still lives; the window goes at the end of
    // the test.
    target->RemoveHandler(&mReplies);
    test::FlushDeferredDeletes();
}

// The dialog writes the folders it visited into Qt's own settings file in the user's
// configuration folder: one made for it is closed to other users whatever the umask,
// one that was there keeps its mode.
TEST_F(FileDialogTest, QtsSettingsFileIsClosedToOthersWhenMadeForTheDialog)
{
    // With this mask an ordinary new file would get 0666 & ~022 = 0644, so finding 0600 shows that
    // the mode was narrowed on purpose.
    const mode_t oldMask = ::umask(022);
    const fs::path settings = Environment().ConfigHome() / "QtProject.conf";
    // 0 stands for no file beforehand. The trace prints the mode in decimal, so 0644 appears as
    // 420.
    for (const mode_t before : {mode_t(0), mode_t(0644)})
    {
        SCOPED_TRACE(before);
        fs::remove(settings);
        if (before != 0)
        {
            std::ofstream(settings) << "";
            fs::permissions(settings, fs::perms(before));
        }
        QWidget parent;
        parent.show();
        auto* save = new BNavSvc(&parent);
        save->PutFile(FourCharCode("TDoc"), FourCharCode("VXLa"));
        auto* fileDialog = qobject_cast<QFileDialog*>(save->GetWindow());
        ASSERT_NE(fileDialog, nullptr);
        fileDialog->reject();
        // Qt's file dialog saves its state when it is destroyed, so the pending deletions must run
        // before the file is read.
        FlushDeferredDeletes();
        std::ifstream in(settings);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("[FileDialog]"), std::string::npos) << "Qt wrote elsewhere: the test shows nothing";
        EXPECT_EQ(fs::status(settings).permissions(), fs::perms(before != 0 ? before : 0600));
    }
    ::umask(oldMask);
}

// A dialog that was never started has no reply, and asking for its file name throws instead of
// returning an empty one. FAIL catches the case where nothing is thrown.
TEST_F(FileDialogTest, TheReplyExistsOnlyDuringItsReport)
{
    BNavSvc dialog(nullptr);
    try
    {
        dialog.GetSaveFileName();
        FAIL();
    }
    catch (const BException& e)
    {
        EXPECT_EQ(e.GetCode(), kNavNoReplyErr);
    }
}

} // namespace
} // namespace vexil::test
