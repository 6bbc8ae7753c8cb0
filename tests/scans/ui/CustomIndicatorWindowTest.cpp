/*
 * Drives custom indicator windows as a user would, by typing, commands and sheet clicks, then
 * checks the labels, the spec and state in memory, and the bytes on disk. The fixture registers
 * the window kind and loads its prefs before a test body runs; documents come either from a direct
 * save into its folder or from a window's own save. Opening, saving and closing then go through
 * the window class. Closing only completes once deferred deletes are flushed, so tests flush
 * before they count windows or reopen a file.
 */
#include "scans/ui/CCustomIndicatorWindow.h"

#include "app/ui/BlockApplicationCommands.h"
#include "app/ui/DocumentOpeners.h"
#include "foundation/BFile.h"
#include "foundation/BUPrefs.h"
#include "indicators/CustomIndicatorDocument.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/app/ui/FormulaWindowTestSupport.h"
#include "tests/ui/MaximisedRoundTripTestSupport.h"
#include "ui/BCarbonEvent.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace vexil::test {
namespace {

// Answers the raw contents, without newline translation, because the lock tests compare exact
// bytes and search for password text. A file that can't be opened gives an empty string, not a
// failure.
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // The braces make a default iterator, which is the end-of-stream mark.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CustomIndicatorWindowTest : public test::FormulaWindowTest
{
protected:
    void SetUp() override
    {
        test::FormulaWindowTest::SetUp();
        // These two calls are repeated by hand after the size test recreates the context, so a
        // start-up step added here may be needed there too.
        CCustomIndicatorWindow::Register();
        CCustomIndicatorWindow::LoadPrefs();
        mFolder = GetDataFolders().customIndicators;
    }

    // Answers null when no such window is open, which the cancelled password test relies on. Tests
    // with two windows either call this before opening the second or index the list of
    // controllers, so none depends on which window is found first.
    static CCustomIndicatorWindow* Front()
    {
        return dynamic_cast<CCustomIndicatorWindow*>(
            BWindowController::FindWindowControllerOfKind(kCustomIndicatorWindowKind));
    }
    static std::string Status(CCustomIndicatorWindow* window)
    {
        return Child<QLabel>(window, "statusText")->text().toStdString();
    }
    // Saves a document with formula (and a lock on password, when given) as name.
    fs::path MakeDocument(const char* name, const char* formula, const char* password = nullptr)
    {
        CCustomIndicatorSpec spec;
        spec.SetFormulaText(BCFString::FromUTF8(formula));
        CCustomIndicatorWindowStateRec state;
        // Null means no lock at all. An empty string would still set the lock flag, so leave the
        // argument out for an unlocked document.
        if (password != nullptr) {
            state.lockFlag = 1;
            state.password.Set(BCFString::FromUTF8(password));
        }
        // Written without a window, so nothing is open when the caller gets the path.
        BFile file(mFolder, BCFString::FromUTF8(name));
        SaveCustomIndicatorDocument(file, spec, state);
        return mFolder / name;
    }
    // Clicks a sheet's button and lets what it posts arrive.
    static void Click(BWindowController* sheet, const char* button)
    {
        // Events already queued for the sheet are delivered before the click, then those the click
        // causes, and last the deferred deletes. Callers can therefore check at once that a sheet
        // or window is gone, but must not use the sheet pointer again.
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(Child<QPushButton>(sheet, button), Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        test::FlushDeferredDeletes();
    }

    fs::path mFolder;
};

TEST_F(CustomIndicatorWindowTest, NewWindowsAreNumberedAndSizedFromTheOpener)
{
    ASSERT_TRUE(NewDatabaseDocument(FourCharCode("FBIM")));
    CCustomIndicatorWindow* first = Front();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetWindowRef()->isVisible());
    // 33 asks for the content rectangle; 32, used further down, asks for the outer one.
    const Rect content = first->GetWindowBounds(33);
    EXPECT_EQ(content.right - content.left, 400);
    EXPECT_EQ(content.bottom - content.top, 250);
    EXPECT_EQ(first->GetTitleText().ToUTF8(), "Custom Indicator");
    EXPECT_EQ(Child<QLabel>(first, "nameText")->text().toStdString(), "Custom Indicator");
    EXPECT_EQ(CCustomIndicatorWindow::OpenWindow(nullptr), 1);
    auto windows = BWindowController::GetWindowControllersOfKind(kCustomIndicatorWindowKind);
    // Fatal, since the next line indexes the second entry. The first untitled window carries no
    // number and the second gets 2.
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(dynamic_cast<BDocument*>(windows[1])->GetTitleText().ToUTF8(), "Custom Indicator 2");
    EXPECT_FALSE(first->HasUnsavedChanges());
}

TEST_F(CustomIndicatorWindowTest, SavedMaximisedReopensMaximisedWithItsUserSize)
{
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(nullptr), 1);
    Type(Front(), "C * 2");
    const fs::path file = mFolder / "Wide.custind";
    // The helper is given the window and two callbacks, one that saves it and one that opens the
    // file again. The second answers null if opening fails.
    test::ExpectMaximisedRoundTrip(
        Front(),
        [this](BWindowController* w) {
            // A fatal failure here leaves only this lambda, not the helper that called it.
            ASSERT_TRUE(dynamic_cast<CCustomIndicatorWindow*>(w)->SaveAs(BCFString("Wide.custind"), mFolder, false, false));
        },
        [&file]() -> BWindowController* { return CCustomIndicatorWindow::OpenWindow(&file) == 1 ? Front() : nullptr; });
}

// The formula box takes every pixel the window grows by; the syntax line stays whole
// along the bottom edge.
TEST_F(CustomIndicatorWindowTest, TheFormulaBoxGrowsWithItsWindow)
{
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(nullptr), 1);
    CCustomIndicatorWindow* window = Front();
    auto* editor = Child<QPlainTextEdit>(window, "formulaEditor");
    // Each line ends in a plus sign, so the formula runs on to the next line and the final 0
    // completes it as one valid expression. 39 returns make the 40 blocks checked below.
    for (int line = 1; line < 40; ++line) {
        QTest::keyClicks(editor, QStringLiteral("C * %1 +").arg(line));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    Type(window, "0");
    EXPECT_EQ(editor->document()->blockCount(), 40);
    QWidget* widget = window->GetWindowRef();
    widget->resize(600, 500);
    // From the first size of 400 x 250 to 600 x 500 the window gains 200 and 250 pixels, and the
    // editor must gain exactly those over its 376 x 120. The check polls for up to 2000 ms because
    // the layout may settle after the resize call returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->size() == QSize(376 + 200, 120 + 250); }, 2000))
        << editor->width() << "x" << editor->height();
    auto* status = Child<QLabel>(window, "statusText");
    EXPECT_TRUE(widget->rect().contains(status->geometry()));
    EXPECT_GT(status->y(), editor->geometry().bottom());
    EXPECT_EQ(Status(window), "Syntax: OK");
    widget->grab().save(QString::fromStdString(Environment().ArtefactFile("custom-indicator-600x500.png").string()));
}

TEST_F(CustomIndicatorWindowTest, TypingMarksModifiedAndShowsTheSyntaxStatus)
{
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(nullptr), 1);
    CCustomIndicatorWindow* window = Front();
    // Letting the loop run before any typing shows that opening alone doesn't count as a change.
    mLoop.Advance(0.25);
    EXPECT_FALSE(window->HasUnsavedChanges());
    // Ten characters, then an error: a keyword that does not exist.
    Type(window, "C + O - 1 Blah");
    EXPECT_TRUE(window->HasUnsavedChanges());
    const std::string status = Status(window);
    // A search limited to position 0 makes this a test for the prefix.
    EXPECT_EQ(status.rfind("Syntax Error: ", 0), 0u) << status;
    EXPECT_EQ(status.back(), '.');
    const int32_t start = window->GetEditor().GetErrorStart();
    const int32_t end = window->GetEditor().GetErrorEnd();
    BCarbonEvent::SendCommandToTarget(FourCharCode("Synt"), window->GetEventTarget());
    // Starting at -1 keeps an unset selection from passing as a real one.
    int32_t selStart = -1;
    int32_t selEnd = -1;
    window->GetEditor().GetView().GetSelection(selStart, selEnd);
    EXPECT_EQ(selStart, start);
    // The error end is inclusive and the selection end exclusive, hence the 1 added. Taking the
    // larger value keeps one character selected even when the error end lies before its start.
    EXPECT_EQ(selEnd, std::max(end, start) + 1);
    // "C + O - 1 " fills offsets 0 to 9, so the unknown word begins at 10.
    EXPECT_EQ(selStart, 10);

    auto* editor = Child<QPlainTextEdit>(window, "formulaEditor");
    // The old formula has to go first, or the new text would be typed into it.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    Type(window, "C + 1");
    EXPECT_EQ(Status(window), "Syntax: OK");
}

TEST_F(CustomIndicatorWindowTest, SavedNameDropsTheExtensionUntilReopened)
{
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(nullptr), 1);
    CCustomIndicatorWindow* window = Front();
    Type(window, "C * 2");
    BCarbonEvent::SendCommandToTarget(FourCharCode("svas"), window->GetEventTarget());
    BWindowController* sheet = window->GetChildSheet();
    ASSERT_NE(sheet, nullptr);
    auto* name = Child<QLineEdit>(sheet, "nameField");
    // Selecting all makes the typed name replace whatever the field holds.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Doubled.custind"));
    Click(sheet, "okButton");
    ASSERT_TRUE(fs::exists(mFolder / "Doubled.custind"));
    EXPECT_EQ(window->GetSpec().GetDocumentName().ToUTF8(), "Doubled");
    EXPECT_EQ(Child<QLabel>(window, "nameText")->text().toStdString(), "Doubled");
    EXPECT_FALSE(window->HasUnsavedChanges());
    // The window must be gone before the file is opened again; an open document is only brought
    // forward, as the end of this test shows, and would keep the shortened name.
    BWindowController::DisposeWindow(window->GetWindowRef());
    test::FlushDeferredDeletes();

    const fs::path file = mFolder / "Doubled.custind";
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(&file), 1);
    CCustomIndicatorWindow* again = Front();
    EXPECT_EQ(again->GetSpec().GetDocumentName().ToUTF8(), "Doubled.custind");
    EXPECT_EQ(Child<QLabel>(again, "nameText")->text().toStdString(), "Doubled.custind");
    EXPECT_EQ(again->GetEditor().GetText().ToUTF8(), "C * 2");
    // A cancelled save-as sheet calls off a quit that waited for it.
    g_ReviewingOnQuit = true;
    BCarbonEvent::SendCommandToTarget(FourCharCode("svas"), again->GetEventTarget());
    ASSERT_NE(again->GetChildSheet(), nullptr);
    Click(again->GetChildSheet(), "cancelButton");
    EXPECT_FALSE(g_ReviewingOnQuit);
    EXPECT_EQ(again->GetChildSheet(), nullptr);
    // Opening it again brings the same window forward.
    ASSERT_TRUE(OpenDatabaseDocument(FourCharCode("FBIM"), file));
    EXPECT_EQ(BWindowController::GetWindowControllersOfKind(kCustomIndicatorWindowKind).size(), 1u);
}

TEST_F(CustomIndicatorWindowTest, LockedDocumentWaitsForItsPassword)
{
    const fs::path file = MakeDocument("Locked.custind", "C", "AbC");
    // Cancel: no window, commands free again.
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(&file), 1);
    CCustomIndicatorWindow* window = Front();
    // OpenWindow has already answered 1, and the controller exists, while the password is still
    // awaited. A result of 1 therefore doesn't mean that the document is showing.
    EXPECT_FALSE(window->GetWindowRef()->isVisible());
    EXPECT_TRUE(ApplicationCommandsBlocked());
    Click(window->GetChildSheet(), "cancelButton");
    // The cancelled controller is destroyed, so the old pointer is dead and is fetched anew below.
    EXPECT_EQ(Front(), nullptr);
    EXPECT_FALSE(ApplicationCommandsBlocked());

    // The right password in another case opens it.
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(&file), 1);
    window = Front();
    BWindowController* sheet = window->GetChildSheet();
    QTest::keyClicks(Child<QLineEdit>(sheet, "passwordField"), QStringLiteral("abc"));
    Click(sheet, "okButton");
    EXPECT_TRUE(window->GetWindowRef()->isVisible());
    EXPECT_FALSE(ApplicationCommandsBlocked());
}

TEST_F(CustomIndicatorWindowTest, SavedLockHoldsAVerifierAndLegacyLocksAreUpgraded)
{
    // A legacy document: written unlocked, then its last field (an empty password
    // slot, int32 0) replaced by the scrambled password, and the lock byte set.
    const fs::path file = MakeDocument("Legacy.custind", "C");
    std::string bytes = ReadBytes(file);
    // Pins the layout that the byte changes rely on: one lock byte, then a four-byte length, all
    // zero. The explicit count of 5 is needed because a plain literal would end at its first zero.
    ASSERT_EQ(bytes.substr(bytes.size() - 5), std::string("\0\0\0\0\0", 5));
    const std::string scrambled = BCFString("Sesame").Scramble().ToUTF8();
    bytes.resize(bytes.size() - 5);
    bytes += '\x01';
    const uint32_t length = uint32_t(scrambled.size());
    // The length goes high byte first: 6 would be written as 0, 0, 0, 6.
    bytes += char(length >> 24), bytes += char(length >> 16), bytes += char(length >> 8), bytes += char(length);
    bytes += scrambled;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the window opens.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(&file), 1);
    CCustomIndicatorWindow* window = Front();
    BWindowController* sheet = window->GetChildSheet();
    ASSERT_NE(sheet, nullptr);
    // Scrambled from "Sesame" but typed in capitals, so a legacy lock ignores case as well.
    QTest::keyClicks(Child<QLineEdit>(sheet, "passwordField"), QStringLiteral("SESAME"));
    Click(sheet, "okButton");
    ASSERT_TRUE(window->GetWindowRef()->isVisible());

    // Saving with no edit made is enough to upgrade the lock. Neither the scrambled form nor
    // either spelling of the password may remain in the file.
    BCarbonEvent::SendCommandToTarget(FourCharCode("save"), window->GetEventTarget());
    const std::string saved = ReadBytes(file);
    EXPECT_NE(saved.find("$vxp1$"), std::string::npos);
    EXPECT_EQ(saved.find(scrambled), std::string::npos);
    EXPECT_EQ(saved.find("Sesame"), std::string::npos);
    EXPECT_EQ(saved.find("SESAME"), std::string::npos);
}

TEST_F(CustomIndicatorWindowTest, EditedLockIsStoredAsAVerifierAndUnlockingDiscardsIt)
{
    const fs::path file = MakeDocument("Guarded.custind", "C");
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(&file), 1);
    CCustomIndicatorWindow* window = Front();
    // Sets the lock through the sheet, then saves, so callers can read both the file and the
    // window's state.
    const auto editLock = [&](bool lock, const char* typed) {
        BCarbonEvent::SendCommandToTarget(FourCharCode("Pswd"), window->GetEventTarget());
        BWindowController* sheet = window->GetChildSheet();
        ASSERT_NE(sheet, nullptr);
        auto* box = Child<QCheckBox>(sheet, "lockBox");
        // Clicks only when the box differs from the wanted state, since a click toggles it. The
        // point near the left edge hits the box itself, where the middle of a wide widget might
        // miss.
        if (box->isChecked() != lock)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QTest::keyClicks(Child<QLineEdit>(sheet, "passwordField"), QString::fromLatin1(typed));
        Click(sheet, "okButton");
        // Holds even for the call that changes neither lock nor password: confirming the sheet
        // marks the document modified.
        EXPECT_TRUE(window->HasUnsavedChanges());
        BCarbonEvent::SendCommandToTarget(FourCharCode("save"), window->GetEventTarget());
    };
    editLock(true, "Key");
    std::string saved = ReadBytes(file);
    EXPECT_NE(saved.find("$vxp1$"), std::string::npos);
    EXPECT_EQ(saved.find("Key"), std::string::npos);
    EXPECT_EQ(window->GetState().lockFlag, 1);
    EXPECT_TRUE(window->GetState().password.Verify(BCFString("KEY")));

    // Locked already: an empty field keeps the password.
    editLock(true, "");
    EXPECT_TRUE(window->GetState().password.Verify(BCFString("key")));

    editLock(false, "");
    saved = ReadBytes(file);
    EXPECT_EQ(saved.find("$vxp1$"), std::string::npos);
    EXPECT_EQ(window->GetState().lockFlag, 0);
    EXPECT_TRUE(window->GetState().password.IsEmpty());
}

// A new window opened with the saved outer rectangle gets the saved content size
// (520 x 330), not the outer size as its content.
void ExpectSavedSize(BWindowController* window, const Rect& saved)
{
    ASSERT_NE(window, nullptr);
    const Rect content = window->GetWindowBounds(33);
    EXPECT_EQ(content.right - content.left, 520);
    EXPECT_EQ(content.bottom - content.top, 330);
    // Only width and height are compared, so a new window may open at another position.
    const Rect outer = window->GetWindowBounds(32);
    EXPECT_EQ(outer.right - outer.left, saved.right - saved.left);
    EXPECT_EQ(outer.bottom - outer.top, saved.bottom - saved.top);
}

TEST_F(CustomIndicatorWindowTest, SavedWindowSizeOutlivesTheRunAndSizesNewWindows)
{
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(nullptr), 1);
    CCustomIndicatorWindow* window = Front();
    // 520 wide and 330 high, unlike the 400 x 250 of a first window.
    window->SetWindowBounds(Rect{90, 130, 420, 650}, 33);
    // The rectangle set above lists top, left, bottom, right: 650 - 130 = 520 wide and 420 - 90 =
    // 330 high. The outer rectangle is kept because that is what the prefs store.
    const Rect saved = window->GetWindowBounds(32);
    BCarbonEvent::SendCommandToTarget(FourCharCode("SvWn"), window->GetEventTarget());
    BWindowController::CloseAllWindows();
    test::FlushDeferredDeletes();

    // Within the run, with no window left to follow, a new window takes the size.
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(nullptr), 1);
    ExpectSavedSize(Front(), saved);
    BWindowController::CloseAllWindows();
    test::FlushDeferredDeletes();

    // The next run reads back the window's outer rectangle as it was saved.
    Environment().RecreateContext();
    Rect stored = kNoWindowPosition;
    ASSERT_TRUE(BUPrefs::LoadRect(BCFString("CCustomIndicatorWindowSizePrefsRect"), stored));
    // Read straight from the prefs, before any window is opened, so here the position has to match
    // as well as the size.
    EXPECT_EQ(stored.top, saved.top);
    EXPECT_EQ(stored.left, saved.left);
    EXPECT_EQ(stored.bottom, saved.bottom);
    EXPECT_EQ(stored.right, saved.right);
    CCustomIndicatorWindow::Register();
    CCustomIndicatorWindow::LoadPrefs();
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(nullptr), 1);
    ExpectSavedSize(Front(), saved);
}

TEST_F(CustomIndicatorWindowTest, RenamedFileRetitlesOnlyItsWindow)
{
    const fs::path first = MakeDocument("First.custind", "C");
    const fs::path other = MakeDocument("Other.custind", "O");
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(&first), 1);
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(&other), 1);
    const auto windows = BWindowController::GetWindowControllersOfKind(kCustomIndicatorWindowKind);
    ASSERT_EQ(windows.size(), 2u);
    auto* renamed = dynamic_cast<CCustomIndicatorWindow*>(windows[0]);
    auto* untouched = dynamic_cast<CCustomIndicatorWindow*>(windows[1]);
    // Confirms that the list follows the order of opening before the two pointers are relied on.
    ASSERT_EQ(renamed->GetSpec().GetDocumentName().ToUTF8(), "First.custind");

    const fs::path moved = mFolder / "Moved.custind";
    fs::rename(first, moved);
    fs::path param = moved;
    // The file has already moved on disk, and the event carries only its new path, not the old
    // one.
    BCarbonEvent::SendToApplicationWithParam(FourCharCode("FBRn"), &param);

    struct Expected
    {
        CCustomIndicatorWindow* window;
        const char* name;
    };
    for (const Expected& expected : {Expected{renamed, "Moved.custind"}, Expected{untouched, "Other.custind"}}) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(expected.window->GetTitleText().ToUTF8(), expected.name);
        EXPECT_EQ(Child<QLabel>(expected.window, "nameText")->text().toStdString(), expected.name);
        EXPECT_EQ(expected.window->GetSpec().GetDocumentName().ToUTF8(), expected.name);
        EXPECT_FALSE(expected.window->HasUnsavedChanges());
    }
    // The window now saves to the file's new place.
    Type(renamed, "1 + ");
    BCarbonEvent::SendCommandToTarget(FourCharCode("save"), renamed->GetEventTarget());
    EXPECT_FALSE(renamed->HasUnsavedChanges());
    // Saving to the old path would have created this file again.
    EXPECT_FALSE(fs::exists(first));
    // Closed so that the text checked below is read from the moved file and not from the window
    // still open.
    BWindowController::DisposeWindow(renamed->GetWindowRef());
    test::FlushDeferredDeletes();
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(&moved), 1);
    // The reopened window comes last in the list, after the untouched one.
    const auto reopened = BWindowController::GetWindowControllersOfKind(kCustomIndicatorWindowKind);
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_EQ(dynamic_cast<CCustomIndicatorWindow*>(reopened.back())->GetEditor().GetText().ToUTF8(), "1 + C");
}

TEST_F(CustomIndicatorWindowTest, DeletedFileClosesOnlyAnUnmodifiedWindow)
{
    const fs::path kept = MakeDocument("Kept.custind", "C");
    const fs::path clean = MakeDocument("Clean.custind", "O");
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(&kept), 1);
    CCustomIndicatorWindow* modified = Front();
    Type(modified, "1 + ");
    ASSERT_EQ(CCustomIndicatorWindow::OpenWindow(&clean), 1);
    fs::remove(kept);
    fs::remove(clean);
    // Queued before the event, so that an alert raised while it is handled finds its answer
    // waiting.
    mAlerts.QueueAnswer(1);
    BCarbonEvent::SendSimpleToApplication(FourCharCode("InDB"));
    test::FlushDeferredDeletes();
    const auto windows = BWindowController::GetWindowControllersOfKind(kCustomIndicatorWindowKind);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0], modified);
    // The surviving window has lost its file but keeps its edited text, and counts as untitled
    // from here on.
    EXPECT_TRUE(modified->IsUntitled());
    EXPECT_EQ(modified->GetEditor().GetText().ToUTF8(), "1 + C");
}

} // namespace
} // namespace vexil::test
