/*
 * Drives the notes window by setting text, sending key strokes and switching tickers, then
 * compares what it shows with what the notes database holds. Text travels from the view to the
 * database when the window closes or its ticker changes, and back into the view when a ticker is
 * taken up or a change event arrives. The database is reached through one shared accessor, so a
 * test can seed or alter notes behind an open window.
 */
#include "quotes/ui/CNotesWindow.h"

#include "quotes/CTickerNotesDB.h"
#include "tests/quotes/QuoteEditorFixture.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class NotesWindowTest : public QuoteEditorTest
{
protected:
    void SetUp() override
    {
        QuoteEditorTest::SetUp();
        EnsureApplication();
        CNotesWindow::Register();
        MakeFile(Stock("ACME"), {QuoteLine(0, 10)});
        // The name differs from the ticker, so the label check can tell "Beta Inc" from "BETA".
        MakeFile(Stock("BETA"), {QuoteLine(0, 10)}, "Beta Inc");
    }
    void TearDown() override
    {
        // Closing a window saves its notes, so the windows go, deferred deletes included, while
        // the base fixture is still set up.
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QuoteEditorTest::TearDown();
    }
    static std::string Stored(const char* ticker)
    {
        return CTickerNotesDB::GetTickerNotesDB().GetNotes(Stock(ticker)).ToUTF8();
    }
    static std::string Shown(CNotesWindow& window) { return window.GetNotesView().GetText().ToUTF8(); }
    // Replaces the whole text and sends no key events; nothing reaches the database until the
    // window saves.
    static void Type(CNotesWindow& window, const char* text)
    {
        window.GetNotesView().SetText(BCFString::FromUTF8(text));
    }
    // The deferred deletes run here too, so the caller must not use the window afterwards.
    static void Close(CNotesWindow& window)
    {
        window.GetWindowRef()->close();
        FlushDeferredDeletes();
    }
};

TEST_F(NotesWindowTest, ClosingSavesAndTheNextWindowTakesTheLastTicker)
{
    CNotesWindow* first = CNotesWindow::ShowNotesWindow();
    EXPECT_TRUE(first->GetTickerID().IsEmpty());
    EXPECT_EQ("<--  Please specify a valid ticker.", first->GetFileLabel().GetText().ToUTF8());
    Close(*first);

    CNotesWindow* window = CNotesWindow::ShowNotesWindowForTicker(Stock("BETA"));
    EXPECT_EQ("Beta Inc", window->GetFileLabel().GetText().ToUTF8());
    Type(*window, "split coming");
    // Typed on by the user: the typed text and the set text read alike, here and again
    // once reopened.
    QWidget* view = window->GetNotesView().GetControlRef();
    view->setFocus();
    // Moves the caret behind the set text, so that the keys append: "split coming" becomes "split
    // coming soon".
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, QStringLiteral(" soon"));
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("notes-typed.png"));
    Close(*window);
    EXPECT_EQ("split coming soon", Stored("BETA"));

    // No ticker is passed: the window takes BETA from the one just closed, where the very first
    // window had none to take.
    CNotesWindow* again = CNotesWindow::ShowNotesWindow();
    EXPECT_TRUE(again->GetTickerID() == Stock("BETA"));
    EXPECT_EQ("split coming soon", Shown(*again));
    // The scroll bars follow the text's size through queued calls: the picture is
    // taken once they have run, as the screen is drawn.
    QCoreApplication::processEvents();
    EXPECT_FALSE(again->GetNotesView().GetTXNObject()->horizontalScrollBar()->isVisible());
    SaveWidgetPicture(again->GetWindowRef(), Environment().ArtefactFile("notes-reopened.png"));
}

TEST_F(NotesWindowTest, TheTickerFieldUpperCasesAndStopsAtSeventeen)
{
    CNotesWindow* window = CNotesWindow::ShowNotesWindow();
    QWidget* field = window->GetTickerField().GetControlRef();
    field->setFocus();
    // Nineteen letters, a to s, are sent; the field keeps the first seventeen, up to Q.
    QTest::keyClicks(field, "abcdefghijklmnopqrs");
    EXPECT_EQ("ABCDEFGHIJKLMNOPQ", window->GetTickerField().GetText().ToUTF8());
}

TEST_F(NotesWindowTest, SavesOnEveryTickerChangeLetterCaseIncluded)
{
    // Differs from the text typed below in letter case alone, so a comparison that ignored case
    // would skip the save.
    CTickerNotesDB::GetTickerNotesDB().SetNotes(Stock("ACME"), BCFString("Watch It"), false, false);
    CNotesWindow* window = CNotesWindow::ShowNotesWindowForTicker(Stock("ACME"));
    EXPECT_EQ("Watch It", Shown(*window));
    Type(*window, "watch it");
    // The open window is reused: the same pointer then shows BETA's notes, which are still empty.
    CNotesWindow::ShowNotesWindowForTicker(Stock("BETA"));
    EXPECT_EQ("watch it", Stored("ACME"));
    EXPECT_EQ("", Shown(*window));

    Type(*window, "beta text");
    window->GetTickerField().SetText(BCFString("ACME"), true);
    // Reports the edit of the ticker field, upon which the window saves BETA's text and loads
    // ACME's.
    window->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                  window->GetTickerField().GetControlRef());
    EXPECT_EQ("beta text", Stored("BETA"));
    EXPECT_EQ("watch it", Shown(*window));
    EXPECT_TRUE(window->GetTickerID() == Stock("ACME"));
}

TEST_F(NotesWindowTest, TypingSurvivesAnAppendedNoteAndOtherChangesReload)
{
    CTickerNotesDB& notes = CTickerNotesDB::GetTickerNotesDB();
    notes.SetNotes(Stock("ACME"), BCFString("Old"), false, false);
    CNotesWindow* window = CNotesWindow::ShowNotesWindowForTicker(Stock("ACME"));
    Type(*window, "Old and new");
    // The stored text grows from "Old" to "Old" plus the note while the window holds the unsaved
    // "Old and new"; the window is expected to keep its typing and add just the note.
    notes.AppendNotes(Stock("ACME"), BCFString("\r*  note  *"), false, false);
    window->DoApplicationFrameworkEvent(BCarbonEvent(kEventClassCRVN, kNotesChangedEventKind),
                                        kNotesChangedEventKind);
    EXPECT_EQ("Old and new\r*  note  *", Shown(*window));

    // This text doesn't continue the earlier one, so there is no added tail to carry over and the
    // window shows the stored text in place of its own.
    notes.SetNotes(Stock("ACME"), BCFString("Replaced"), false, false);
    window->DoApplicationFrameworkEvent(BCarbonEvent(kEventClassCRVN, kNotesChangedEventKind),
                                        kNotesChangedEventKind);
    EXPECT_EQ("Replaced", Shown(*window));
}

} // namespace
} // namespace vexil::test
