/*
 * Drives the new-folder and rename sheets with real key, clipboard and mouse events and checks
 * which names get through. A test opens a sheet on mParent and edits its nameField; after an edit,
 * Settle has to run before the OK button is read or pressed. An accepted name comes back in the
 * std::optional whose address the sheet was given, while mParent->results records the answer
 * itself. A name can be stopped in three places: the field drops characters or stops at its
 * maximum, OK goes inactive, or OK answers with an alert and leaves the sheet open.
 */
#include "app/ui/CNewFolderDialog.h"
#include "app/ui/CItemNameDialog.h"
#include "app/ui/CRenameFileDialog.h"

#include "tests/ui/SheetTestSupport.h"
#include "ui/BCarbonEvent.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexil::test {
namespace {

class ItemNameDialogsTest : public test::SheetTest
{
protected:
    template <class Dialog>
    static QLineEdit* Field(Dialog* dialog)
    {
        // Dialog is a template parameter, so the template keyword is required: without it the <
        // after findChild would parse as less-than.
        return dialog->GetWindowRef()->template findChild<QLineEdit*>("nameField");
    }
    template <class Dialog>
    static QPushButton* OK(Dialog* dialog)
    {
        return dialog->GetWindowRef()->template findChild<QPushButton*>("okButton");
    }
    // Lets the posted edit reports reach the sheet.
    static void Settle() { QCoreApplication::sendPostedEvents(); }
};

TEST_F(ItemNameDialogsTest, NameFieldKeepsOKActiveOnlyForAcceptableNames)
{
    // The sheet writes through this pointer when it is accepted, so the variable must outlive the
    // sheet.
    std::optional<CNewFolderDialogDataRec> result;
    auto* sheet = new CNewFolderDialog(mParent->GetWindowRef(), {BCFString("Untitled 2"), 240}, &result);
    mParent->SetChildSheet(sheet);
    QLineEdit* edit = Field(sheet);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Untitled 2"));
    EXPECT_TRUE(OK(sheet)->isEnabled());

    const auto type = [edit](const char* keys) { QTest::keyClicks(edit, QString::fromLatin1(keys)); };
    // Clears with a key press instead of setText, so the change takes the same route as a user's
    // edit.
    const auto clear = [edit] {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    };
    // Goes through the clipboard and Ctrl+V because a paste hands the field its whole text at
    // once, unlike typing, which offers one character at a time.
    const auto paste = [edit](const char* text) {
        QApplication::clipboard()->setText(QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* text;
        bool okActive;
    };
    // The steps build on each other, so their order matters: "dot dot" adds one "." to the "."
    // left before it, and a third makes "...", which is an ordinary name again. Typing ":/" after
    // "a" leaves "a", and pasting "b:c/d" keeps "bcd".
    const Step steps[] = {
        {"emptied", clear, "", false},
        {"one character", [&] { type("a"); }, "a", true},
        {"a colon, a slash", [&] { type(":/"); }, "a", true},
        {"dot", [&] { clear(); type("."); }, ".", false},
        {"dot dot", [&] { type("."); }, "..", false},
        {"three dots", [&] { type("."); }, "...", true},
        {"pasted colon and slash", [&] { clear(); paste("b:c/d"); }, "bcd", true},
    };
    for (const Step& step : steps)
    {
        step.act();
        Settle();
        EXPECT_EQ(edit->text().toStdString(), step.text) << step.what;
        EXPECT_EQ(OK(sheet)->isEnabled(), step.okActive) << step.what;
    }

    // The last step left "bcd" in the field, so that is the name expected back; the maximum of 240
    // returns unchanged.
    QTest::mouseClick(OK(sheet), Qt::LeftButton);
    test::FlushDeferredDeletes();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->name.ToUTF8(), "bcd");
    EXPECT_EQ(result->maximumLength, 240);
    EXPECT_EQ(mParent->results, (std::vector<std::pair<int32_t, OSType>>{{1, FourCharCode("NFld")}}));
}

// Names pasted into the new-folder sheet: control characters are dropped as ':'
// and '/' are; a name the file system cannot take whole is refused with the
// sheet's notice, never cut.
TEST_F(ItemNameDialogsTest, PastedNamesKeepNoControlCharacterAndNoNameTooLong)
{
    // One UTF-16 unit but three bytes in UTF-8, so a name of these reaches a byte limit long
    // before a character limit.
    const QString han(QChar(0x6f22));
    // Two limits meet here: the field stops at 255 units, and a name over 255 bytes is refused on
    // OK. 256 letters are cut to 255 by the field and pass; 100 CJK characters fit the field but
    // make 300 bytes and are refused. The split literals keep a following letter such as "b" out
    // of the hex escape, and the NUL case passes its length, since the text would otherwise end at
    // the NUL.
    const struct
    {
        const char* what;
        QString pasted;
        QString kept;   // the field's text
        bool tooLong;   // OK answers the notice
    } cases[] = {
        {"255 ASCII bytes", QString(255, u'a'), QString(255, u'a'), false},
        {"256 units: the field holds 255", QString(256, u'a'), QString(255, u'a'), false},
        {"255 CJK units (765 bytes)", han.repeated(255), han.repeated(255), true},
        {"100 CJK characters (300 bytes)", han.repeated(100), han.repeated(100), true},
        {"control characters", QStringLiteral("a\x01" "b\tc\nd\x7f" "e"), QStringLiteral("abcde"), false},
        {"NUL", QString::fromUtf16(u"a\0b", 3), QStringLiteral("ab"), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::optional<CNewFolderDialogDataRec> result;
        auto* sheet = new CNewFolderDialog(mParent->GetWindowRef(), {BCFString(""), 255}, &result);
        mParent->SetChildSheet(sheet);
        QLineEdit* edit = Field(sheet);
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(edit->text(), c.kept);
        if (c.pasted.contains(u'\t'))
            sheet->GetWindowRef()->grab().save(
                QString::fromStdString(Environment().ArtefactFile("NewFolderControlCharactersDropped.png").string()));
        // Alerts pile up over the cases, so each case compares with the count just before its own
        // click.
        const size_t alerts = mAlerts.GetAlerts().size();
        QTest::mouseClick(OK(sheet), Qt::LeftButton);
        test::FlushDeferredDeletes();
        if (c.tooLong)
        {
            ASSERT_EQ(mAlerts.GetAlerts().size(), alerts + 1);
            EXPECT_EQ(mAlerts.GetAlerts().back().message, BCFString("The name is too long."));
            EXPECT_FALSE(result.has_value());
            // A refused sheet is still open and has to be cancelled before the next case opens its
            // own.
            BCarbonEvent::SendCommandToTarget(kHICommandCancel, sheet->GetEventTarget());
            test::FlushDeferredDeletes();
        }
        else
        {
            EXPECT_EQ(mAlerts.GetAlerts().size(), alerts);
            ASSERT_TRUE(result.has_value());
            EXPECT_EQ(QString::fromStdString(result->name.ToUTF8()), c.kept);
        }
        mParent->results.clear();
    }
    // A name from elsewhere with a control character is refused as the sheet refuses it.
    for (const char* name : {"a\x01" "b", "a\tb", "a\nb", "a\x7f" "b"})
        EXPECT_FALSE(IsAcceptableItemName(BCFString::FromUTF8(name))) << name;
    // A space inside a name is no control character and stays allowed.
    EXPECT_TRUE(IsAcceptableItemName(BCFString("a b")));
}

// With a maximum of 5, "abcd" has room for one more character: of "efg" only the "e" enters.
TEST_F(ItemNameDialogsTest, NameLongerThanTheMaximumCannotBeEntered)
{
    std::optional<CNewFolderDialogDataRec> result;
    auto* sheet = new CNewFolderDialog(mParent->GetWindowRef(), {BCFString("abcd"), 5}, &result);
    mParent->SetChildSheet(sheet);
    // The name shows selected whole; typed after it, it stops at the maximum.
    EXPECT_EQ(Field(sheet)->selectedText(), QStringLiteral("abcd"));
    // End drops the selection; without it the first key typed would replace "abcd" instead of
    // adding to it.
    QTest::keyClick(Field(sheet), Qt::Key_End);
    QTest::keyClicks(Field(sheet), QStringLiteral("efg"));
    EXPECT_EQ(Field(sheet)->text(), QStringLiteral("abcde"));
}

TEST_F(ItemNameDialogsTest, RenameHandsBackTheOldNameBesideTheNewOne)
{
    std::optional<CRenameFileDialogDataRec> result;
    auto* sheet = new CRenameFileDialog(mParent->GetWindowRef(),
                                        CRenameFileDialogDataRec(BCFString("Growth.portfolio"), nullptr, 240), &result);
    mParent->SetChildSheet(sheet);
    EXPECT_EQ(Field(sheet)->text(), QStringLiteral("Growth.portfolio"));
    // Selecting everything makes the typed text replace the old name rather than join it.
    Field(sheet)->selectAll();
    QTest::keyClicks(Field(sheet), QStringLiteral("Value"));
    Settle();
    // Sends the OK command straight to the sheet, so acceptance is checked without the button.
    BCarbonEvent::SendCommandToTarget(kHICommandOK, sheet->GetEventTarget());
    test::FlushDeferredDeletes();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->oldName.ToUTF8(), "Growth.portfolio");
    EXPECT_EQ(result->newName.ToUTF8(), "Value");
    EXPECT_EQ(mParent->results, (std::vector<std::pair<int32_t, OSType>>{{1, FourCharCode("RnFl")}}));
}

// The field counts characters; the file system takes 255 bytes: 86 three-byte
// characters (258 bytes) fit the field but not the disk, 85 fit both.
TEST_F(ItemNameDialogsTest, NameLongerThanTheFileSystemTakesIsRefusedWithANotice)
{
    const QString han(QChar(0x6f22));
    std::optional<CNewFolderDialogDataRec> folder;
    std::optional<CRenameFileDialogDataRec> renamed;
    // Both sheets go through the same steps. The declared BDialog* return type lets the two
    // lambdas, which create different classes, share one list.
    const std::vector<std::function<BDialog*()>> opens = {
        [&] { return new CNewFolderDialog(mParent->GetWindowRef(), {BCFString(""), 240}, &folder); },
        [&] {
            return new CRenameFileDialog(mParent->GetWindowRef(),
                                         CRenameFileDialogDataRec(BCFString("Growth.portfolio"), nullptr, 240),
                                         &renamed);
        },
    };
    for (const auto& open : opens)
    {
        const size_t alerts = mAlerts.GetAlerts().size();
        BDialog* sheet = open();
        mParent->SetChildSheet(sheet);
        QLineEdit* edit = Field(sheet);
        // The rename sheet opens with its old name in the field; the paste must replace it for the
        // byte count to be 258.
        edit->selectAll();
        QApplication::clipboard()->setText(han.repeated(86));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        Settle();
        // The button judges the name without its byte length, so OK is active here and the refusal
        // comes only when it is pressed.
        ASSERT_TRUE(OK(sheet)->isEnabled());
        QTest::mouseClick(OK(sheet), Qt::LeftButton);
        test::FlushDeferredDeletes();
        ASSERT_EQ(mAlerts.GetAlerts().size(), alerts + 1);
        EXPECT_EQ(mAlerts.GetAlerts().back().message, BCFString("The name is too long."));
        EXPECT_TRUE(mParent->results.empty());   // the sheet stays, nothing answered

        // One Backspace takes away one whole character, three bytes: 258 becomes 255, just within
        // the limit, and the same sheet now accepts the name.
        QTest::keyClick(edit, Qt::Key_Backspace);
        Settle();
        QTest::mouseClick(OK(sheet), Qt::LeftButton);
        test::FlushDeferredDeletes();
        EXPECT_EQ(mAlerts.GetAlerts().size(), alerts + 1);
        ASSERT_EQ(mParent->results.size(), 1u);
        // Emptied so that the next sheet's check for no answer does not find this one's.
        mParent->results.clear();
    }
    // Both names come back at exactly 255 bytes, so the limit itself is allowed and nothing was
    // cut.
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->name.ToUTF8().size(), 255u);
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(renamed->newName.ToUTF8().size(), 255u);
}

} // namespace
} // namespace vexil::test
