/*
 * Checks the sheet that sets a document's password lock, the sheet that asks for the password, and
 * the template texts and command blocking used around them. The sheet tests fill a data record,
 * open the sheet on mParent, type into its passwordField and press a button. The editing sheet
 * hands its outcome back through a std::optional, whereas the asking sheet is judged by
 * mParent->results, by the beep count and by whether it is still open. The last two tests call
 * plain functions and open no sheet.
 */
#include "app/ui/BlockApplicationCommands.h"
#include "app/ui/CPasswordEditDialog.h"
#include "app/ui/CPasswordRequiredDialog.h"
#include "app/ui/PasswordForms.h"

#include "tests/ui/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexil::test {
namespace {

class PasswordSheetsTest : public test::SheetTest
{
protected:
    template <class T>
    static T* Child(BWindowController* sheet, const char* name)
    {
        return sheet->GetWindowRef()->findChild<T*>(name);
    }
    // Edits reach the sheet as posted events, so the OK button is up to date only after this call.
    static void Settle() { QCoreApplication::sendPostedEvents(); }
};

TEST_F(PasswordSheetsTest, EditSheetOKNeedsAPasswordOnlyForALock)
{
    struct Case
    {
        const char* what;
        uint8_t lockFlag;
        bool hasStored;
        bool check;         // the box as the user leaves it
        const char* typed;
        bool okActive;
    };
    // A marked box needs a password from somewhere: typed now, as "k", or already stored. With
    // neither, OK is inactive; with the box cleared, an empty field is fine.
    const Case cases[] = {
        {"unlocked, empty", 0, false, false, "", true},
        {"box marked, empty", 0, false, true, "", false},
        {"box marked, typed", 0, false, true, "k", true},
        {"locked, stored password, empty field", 1, true, true, "", true},
        {"locked, box cleared", 1, true, false, "", true},
    };
    for (const Case& c : cases) {
        CPasswordEditDataRec data;
        data.lockFlag = c.lockFlag;
        data.hasStoredPassword = c.hasStored;
        data.kindText = BCFString("Trading System");
        std::optional<CPasswordEditDataRec> result;
        auto* sheet = new CPasswordEditDialog(mParent->GetWindowRef(), data, &result);
        mParent->SetChildSheet(sheet);
        auto* field = Child<QLineEdit>(sheet, "passwordField");
        auto* box = Child<QCheckBox>(sheet, "lockBox");
        ASSERT_NE(field, nullptr);
        // The stored password is never shown.
        EXPECT_TRUE(field->text().isEmpty()) << c.what;
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_EQ(box->isChecked(), c.lockFlag == 1) << c.what;
        // A click toggles the box, so it is made only when the state differs from the wanted one.
        // It lands near the left edge, where the box itself is drawn.
        if (box->isChecked() != c.check)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        Settle();
        EXPECT_EQ(Child<QPushButton>(sheet, "okButton")->isEnabled(), c.okActive) << c.what;
        // An inactive OK cannot end the sheet, so those cases leave by Cancel, which must not fill
        // the result.
        if (c.okActive) {
            QTest::mouseClick(Child<QPushButton>(sheet, "okButton"), Qt::LeftButton);
            test::FlushDeferredDeletes();
            ASSERT_TRUE(result.has_value()) << c.what;
            EXPECT_EQ(result->lockFlag, c.check ? 1 : 0) << c.what;
            // The result holds only what was typed: a locked document whose field was left empty
            // returns an empty password, so the caller must not read that as a new one.
            EXPECT_EQ(result->password.ToUTF8(), c.typed) << c.what;
        } else {
            QTest::mouseClick(Child<QPushButton>(sheet, "cancelButton"), Qt::LeftButton);
            test::FlushDeferredDeletes();
            EXPECT_FALSE(result.has_value()) << c.what;
        }
    }
}

// Of 37 typed characters 36 stay, in the editing and the asking sheet alike, so a password that
// can be set can also be typed in full when asked for.
TEST_F(PasswordSheetsTest, ThirtySeventhCharacterIsRefusedInBothSheets)
{
    const std::string typed(37, 'p');
    // No result is wanted, so the sheet gets a null pointer; it is disposed of without OK being
    // pressed.
    auto* edit = new CPasswordEditDialog(mParent->GetWindowRef(), CPasswordEditDataRec(), nullptr);
    mParent->SetChildSheet(edit);
    QTest::keyClicks(Child<QLineEdit>(edit, "passwordField"), QString::fromStdString(typed));
    EXPECT_EQ(Child<QLineEdit>(edit, "passwordField")->text().size(), 36);
    // The first sheet has to be gone before mParent takes the second.
    mParent->DisposeChildSheet();
    test::FlushDeferredDeletes();

    auto* required = new CPasswordRequiredDialog(mParent->GetWindowRef(), CPasswordRequiredDataRec());
    mParent->SetChildSheet(required);
    QTest::keyClicks(Child<QLineEdit>(required, "passwordField"), QString::fromStdString(typed));
    EXPECT_EQ(Child<QLineEdit>(required, "passwordField")->text().size(), 36);
}

TEST_F(PasswordSheetsTest, RequiredSheetIgnoresCaseAndBeepsOnAWrongPassword)
{
    // The lock as a document stores it: a verifier of "AbC".
    DocumentPassword made;
    made.Set(BCFString("AbC"));
    CPasswordRequiredDataRec data;
    // The sheet is given the password by way of its stored slot, as with a document that was read
    // in, not as the text "AbC".
    data.expected.SetFromSlot(made.MakeSlot());
    data.documentName = BCFString("Breakout.tradingsystem");

    struct Case
    {
        const char* typed;
        bool opens;
    };
    // The password was set as "AbC": "abc" and "ABC" both open the document, "ab" does not.
    const Case cases[] = {{"ab", false}, {"abc", true}, {"ABC", true}};
    for (const Case& c : cases) {
        // Cleared because the check further down compares the whole list with a single answer.
        mParent->results.clear();
        auto* sheet = new CPasswordRequiredDialog(mParent->GetWindowRef(), data);
        mParent->SetChildSheet(sheet);
        auto* ok = Child<QPushButton>(sheet, "okButton");
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_NE(Child<QLabel>(sheet, "explanation")->text().toStdString().find("\"Breakout.tradingsystem\""),
                  std::string::npos);
        QTest::keyClicks(Child<QLineEdit>(sheet, "passwordField"), QString::fromLatin1(c.typed));
        Settle();
        // OK needs only some text; whether the password is right is decided when it is pressed, so
        // "ab" activates it too.
        ASSERT_TRUE(ok->isEnabled());
        const int32_t beeps = mAlerts.GetBeepCount();
        QTest::mouseClick(ok, Qt::LeftButton);
        test::FlushDeferredDeletes();
        if (c.opens) {
            EXPECT_EQ(mParent->results, (std::vector<std::pair<int32_t, OSType>>{{0, FourCharCode("PWRq")}}));
            EXPECT_EQ(mParent->GetChildSheet(), nullptr);
        } else {
            // A wrong password costs one beep and nothing else: the same sheet stays, with the
            // typed text kept for correction. It must then be disposed of before the next case.
            EXPECT_EQ(mAlerts.GetBeepCount(), beeps + 1);
            EXPECT_EQ(mParent->GetChildSheet(), sheet);
            EXPECT_EQ(Child<QLineEdit>(sheet, "passwordField")->text().toStdString(), c.typed);
            mParent->DisposeChildSheet();
            test::FlushDeferredDeletes();
        }
    }
}

// The first "xxx", "yyy" and "zzz" each become the kind and the first "vvv" becomes two carriage
// returns; the second of each stays as it is. In the other template only "xxx" is a placeholder,
// so "yyy" remains.
TEST_F(PasswordSheetsTest, TemplatesReplaceOnlyTheFirstPlaceholderOfEachKind)
{
    const BCFString kind("Custom Indicator");
    EXPECT_EQ(FillPasswordEditTemplate(BCFString("xxx xxx yyy yyy zzz zzz vvv vvv"), kind).ToUTF8(),
              "Custom Indicator xxx Custom Indicator yyy Custom Indicator zzz \r\r vvv");
    EXPECT_EQ(FillPasswordEditTemplate(BCFString("no placeholders"), kind).ToUTF8(), "no placeholders");
    EXPECT_EQ(FillPasswordRequiredTemplate(BCFString("\"xxx\" or xxx, yyy"), BCFString("Breakout")).ToUTF8(),
              "\"Breakout\" or xxx, yyy");
}

// The count runs 1, 2, 1, so one release leaves commands blocked. It then falls to 0 and the
// surplus release keeps it there; if it went to -1, the last block would only bring it back to 0
// and block nothing.
TEST_F(PasswordSheetsTest, CommandBlocksAreCounted)
{
    EXPECT_FALSE(ApplicationCommandsBlocked());
    BlockApplicationCommands(true);
    BlockApplicationCommands(true);
    BlockApplicationCommands(false);
    EXPECT_TRUE(ApplicationCommandsBlocked());
    BlockApplicationCommands(false);
    BlockApplicationCommands(false);
    EXPECT_FALSE(ApplicationCommandsBlocked());
    BlockApplicationCommands(true);
    EXPECT_TRUE(ApplicationCommandsBlocked());
}

} // namespace
} // namespace vexil::test
