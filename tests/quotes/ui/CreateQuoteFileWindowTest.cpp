/*
 * Works the window that creates quote files as a user would, by keys, paste and clicks, and checks
 * the fields, the alerts and the file that results. OK either creates the file and opens its
 * editor or, when the ticker already has a file, asks in a sheet first. The editor opened this way
 * can undo the creation, which brings back the state before it. The tests report an edit to the
 * window after changing a field, since the ticker decides the type and whether OK is active.
 */
#include "quotes/ui/CCreateQuoteFile.h"
#include "quotes/ui/CQuotesWindow.h"

#include "quotes/CVadovuRurozeDB.h"
#include "tests/quotes/QuoteEditorFixture.h"
#include "tests/ui/OneLineFieldRules.h"
#include "tests/ui/TypeCharacters.h"
#include "tests/ui/WindowControllerTestSupport.h"
#include "ui/BCarbonEvent.h"
#include "ui/BNibRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vexil::test {
namespace {

// Item numbers of the type pop-up, which match the ticker types: a file created with item 2 is
// found as Ticker("ACME", 2).
constexpr uint16_t kFundItem = 2;
constexpr uint16_t kIndexItem = 3;

class CreateQuoteFileWindowTest : public QuoteEditorTest
{
protected:
    void SetUp() override
    {
        QuoteEditorTest::SetUp();
        EnsureApplication();
        RegisterFrameworkNibs();
        CQuotesWindow::Register();
    }
    void TearDown() override
    {
        // Windows and editors have to be gone before the base class removes the database under
        // them.
        BWindowController::CloseAllWindows();
        FlushDeferredDeletes();
        QuoteEditorTest::TearDown();
    }
    // The keys go to the field's widget; the hit reported afterwards makes the window act on the
    // finished text, such as choosing a type and switching OK.
    static void Type(CCreateQuoteFile* window, const char* text)
    {
        QTest::keyClicks(window->GetTickerField().GetControlRef(), text);
        window->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess),
                                      window->GetTickerField().GetControlRef());
    }
    static bool WindowIsOpen()
    {
        // A closed window can linger until its deferred deletion has run, and would be found as
        // open without this flush.
        FlushDeferredDeletes();
        return BWindowController::FindWindowControllerOfKind(FourCharCode("CrQF")) != nullptr;
    }
};

TEST_F(CreateQuoteFileWindowTest, ALowerCaseDollarTickerShowsUpperCaseAsAnIndex)
{
    CCreateQuoteFile* window = CCreateQuoteFile::Show();
    EXPECT_FALSE(window->GetOKButton().IsActive());
    Type(window, "$abc");
    EXPECT_EQ("$ABC", window->GetTickerField().GetText().ToUTF8());
    EXPECT_EQ(kIndexItem, window->GetTypePopup().GetSelectedItem());
    EXPECT_TRUE(window->GetOKButton().IsActive());
    // A second request to show the window returns the open one and does not make another.
    EXPECT_EQ(window, CCreateQuoteFile::Show());
}

// A ticker of blanks is no ticker; one whose letters a quote file's 8-bit ticker
// cannot hold never reaches the field, and the window stays with what was typed.
TEST_F(CreateQuoteFileWindowTest, ABlankOrUnstorableTickerIsRefusedAtTheField)
{
    CCreateQuoteFile* window = CCreateQuoteFile::Show();
    // Blanks count as no ticker, so OK stays off although the field was typed in.
    Type(window, "   ");
    EXPECT_FALSE(window->GetOKButton().IsActive());
    window->GetTickerField().SetText(BCFString(), true);
    QWidget* field = window->GetTickerField().GetControlRef();
    field->setFocus();
    // One letter that fits in 8 bits and one that does not. The paste is refused as a whole, with
    // an alert that names the letter at fault, so the good one does not enter either.
    QApplication::clipboard()->setText(QString::fromUtf8("\u00E9\u4E2D"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ("", window->GetTickerField().GetText().ToUTF8());
    ASSERT_EQ(mAlerts.GetAlerts().size(), 1u);
    EXPECT_NE(mAlerts.GetAlerts()[0].message.ToUTF8().find("\u4E2D"), std::string::npos);
    // Typed keys are judged one by one instead: the first letter is taken and shown in upper case,
    // the second gives a beep and no further alert.
    TypeCharacters(field, QStringLiteral("\u00E9\u4E2D"));
    window->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess), field);
    EXPECT_EQ("\u00C9", window->GetTickerField().GetText().ToUTF8());
    EXPECT_EQ(mAlerts.GetBeepCount(), 1);
    EXPECT_TRUE(WindowIsOpen());
    EXPECT_TRUE(window->GetOKButton().IsActive());
}

// Ticker and Name, typed and pasted into as a user does: tabs and line breaks never
// enter, a long paste is cut to fit, what the file cannot hold is refused; OK creates
// the file the fields show.
TEST_F(CreateQuoteFileWindowTest, TickerAndNameTakeOneLineThatTheFileCanHold)
{
    CCreateQuoteFile* window = CCreateQuoteFile::Show();
    window->GetWindowRef()->show();
    auto* ticker = qobject_cast<QLineEdit*>(window->GetTickerField().GetControlRef());
    auto* name = qobject_cast<QLineEdit*>(window->GetNameField().GetControlRef());
    ASSERT_NE(ticker, nullptr);
    ASSERT_NE(name, nullptr);
    // The result is exactly 17 characters: seven from the start of what was entered and ten X, the
    // rest being cut off.
    const QString tickerHeld = TryOneLineField(ticker, OneLineField::kTicker, 17, mAlerts);
    EXPECT_EQ(tickerHeld, QStringLiteral("OKABCD\u00C9XXXXXXXXXX"));
    const QString nameHeld = TryOneLineField(name, OneLineField::kEightBit, 49, mAlerts);
    EXPECT_TRUE(WindowIsOpen());
    // The text went straight into the widgets, so the window is told of the edit before OK can be
    // clicked.
    window->DoControlHitAndEdited(BCarbonEvent(kEventClassCommand, kEventCommandProcess), ticker);
    SaveWidgetPicture(window->GetWindowRef(), Environment().ArtefactFile("create-quote-file-one-line-fields.png"));
    QTest::mouseClick(qobject_cast<QAbstractButton*>(window->GetOKButton().GetControlRef()), Qt::LeftButton);
    EXPECT_FALSE(WindowIsOpen());
    // Builds the ID from the text the field held, with type 1, to prove that the file bears the
    // ticker that was shown and not a shortened or altered one.
    const CTickerID created = MakeTickerIDFromText(BCFString(tickerHeld.toStdU16String()), 1);
    ASSERT_TRUE(CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(created));
    EXPECT_EQ(QFileReadHandle(created)->spec.GetName().ToUTF8(), nameHeld.toStdString());
}

TEST_F(CreateQuoteFileWindowTest, CreatingOpensTheEditorWhoseUndoRemovesTheFile)
{
    CCreateQuoteFile* window = CCreateQuoteFile::Show();
    Type(window, "ACME");
    window->GetTypePopup().SetSelectedItem(kFundItem);
    window->DoOK();
    EXPECT_FALSE(WindowIsOpen());
    const CTickerID fund = Ticker("ACME", 2);
    ASSERT_TRUE(CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(fund));
    EXPECT_EQ("ACME", QFileReadHandle(fund)->spec.GetName().ToUTF8());   // an empty name: the ticker
    CQuotesWindow* editor = CQuotesWindow::FindForTicker(fund);
    ASSERT_NE(nullptr, editor);
    ASSERT_TRUE(editor->CanUndo());
    // There was no file before, so undoing the creation removes it along with its summary record.
    editor->Undo(false);
    EXPECT_FALSE(CVadovuRurozeDB::GetVadovuRurozeDB().ContainsTicker(fund));

    // The next window starts with the type last created.
    EXPECT_EQ(kFundItem, CCreateQuoteFile::Show()->GetTypePopup().GetSelectedItem());
}

// Replacing is done in two steps. The first OK only raises the sheet; cancelling it leaves the
// window, its ticker and the 2 lines of the file as they were.
TEST_F(CreateQuoteFileWindowTest, ReplacingAFileAsksFirstAndCancelKeepsTheFields)
{
    MakeFile(Stock("IBM"), {QuoteLine(0, 10), QuoteLine(1, 11)});
    CCreateQuoteFile* window = CCreateQuoteFile::Show();
    Type(window, "IBM");
    window->DoOK();
    EXPECT_EQ(int32_t(FourCharCode("Repl")), window->GetAlertSheetTag());
    window->AlertSheetCancel();
    ASSERT_TRUE(WindowIsOpen());
    EXPECT_EQ("IBM", window->GetTickerField().GetText().ToUTF8());
    EXPECT_EQ(2, FileLines(Stock("IBM")).GetCount());

    window->DoOK();
    // Confirming the sheet puts an empty file in place of the old one and closes the window.
    window->AlertSheetOK();
    EXPECT_FALSE(WindowIsOpen());
    EXPECT_EQ(0, FileLines(Stock("IBM")).GetCount());
    CQuotesWindow* editor = CQuotesWindow::FindForTicker(Stock("IBM"));
    ASSERT_NE(nullptr, editor);
    // Undo brings back the replaced file with its 2 lines, unlike the undo after a plain creation,
    // which leaves no file.
    editor->Undo(false);
    EXPECT_EQ(2, FileLines(Stock("IBM")).GetCount());
}

} // namespace
} // namespace vexil::test
