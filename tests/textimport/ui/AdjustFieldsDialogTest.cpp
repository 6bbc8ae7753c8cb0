/*
 * Opens the sheet for per-field adjustments and checks where the focus lands, how amounts are
 * shown and read, and when OK is allowed. Row n has its operation pop-up at ID 1101 + n and its
 * amount at 1201 + n, and the same n indexes the arrays in CUTIAdjustments. OK fills the optional
 * result that the sheet was given; Cancel leaves it empty.
 */
#include "textimport/ui/CAdjustFieldsDialog.h"

#include "tests/ui/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace vexil::test {
namespace {

class AdjustFieldsDialogTest : public test::SheetTest
{
protected:
    CAdjustFieldsDialog* OpenSheet(const CUTIAdjustments& adjustments)
    {
        auto* sheet = new CAdjustFieldsDialog(mParent->GetWindowRef(), adjustments, &mResult);
        mParent->SetChildSheet(sheet);
        return sheet;
    }
    // Asks the window for its focus widget, which is set even while the window itself isn't
    // active.
    static bool Focused(QWidget* widget) { return widget->window()->focusWidget() == widget; }

    std::optional<CUTIAdjustments> mResult;
};

TEST_F(AdjustFieldsDialogTest, FocusGoesToTheFirstAdjustedRowAndAmountsShowTrimmed)
{
    auto* sheet = OpenSheet(CUTIAdjustments());
    EXPECT_TRUE(Focused(Control<QLineEdit>(sheet, 1201)));
    Press(sheet, "cancelButton");
    EXPECT_FALSE(mResult.has_value());

    CUTIAdjustments adjustments;
    adjustments.operations[3] = kUTIAdjustMultiply;
    adjustments.amounts[0] = BPrice::FromDouble(1.5);
    adjustments.amounts[1] = BPrice::FromDouble(2);
    adjustments.amounts[3] = BPrice::FromDouble(1234.25);
    // Rows 0 and 1 have amounts but no operation, so the focus skips them and lands on row 3, ID
    // 1204.
    sheet = OpenSheet(adjustments);
    EXPECT_TRUE(Focused(Control<QLineEdit>(sheet, 1204)));
    EXPECT_EQ(Control<QLineEdit>(sheet, 1201)->text().toStdString(), "1.5");
    EXPECT_EQ(Control<QLineEdit>(sheet, 1202)->text().toStdString(), "2");
    EXPECT_EQ(Control<QLineEdit>(sheet, 1204)->text().toStdString(), "1,234.25");
    EXPECT_EQ(Control<QComboBox>(sheet, 1104)->currentIndex(), kUTIAdjustMultiply);
}

TEST_F(AdjustFieldsDialogTest, ChoosingAnOperationFocusesItsAmountAndOKGivesTheRows)
{
    auto* sheet = OpenSheet(CUTIAdjustments());
    QComboBox* volume = Control<QComboBox>(sheet, 1105);
    volume->setCurrentIndex(kUTIAdjustDivide);
    // Setting the index in code doesn't emit activated, which Qt keeps for a choice by the user,
    // so the test emits it.
    emit volume->activated(kUTIAdjustDivide);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(Focused(Control<QLineEdit>(sheet, 1205)));
    QLineEdit* amount = Control<QLineEdit>(sheet, 1205);
    amount->selectAll();
    QTest::keyClicks(amount, "1,000");
    QCoreApplication::sendPostedEvents();
    Press(sheet, "okButton");
    ASSERT_TRUE(mResult.has_value());
    EXPECT_EQ(mResult->operations[4], kUTIAdjustDivide);
    EXPECT_EQ(mResult->amounts[4], 1000.0);
    EXPECT_EQ(mResult->operations[0], kUTIAdjustNone);
}

TEST_F(AdjustFieldsDialogTest, OKWaitsWhileADivisorRoundsToZero)
{
    CUTIAdjustments adjustments;
    adjustments.operations[2] = kUTIAdjustDivide;
    auto* sheet = OpenSheet(adjustments);
    QPushButton* ok = sheet->GetWindowRef()->findChild<QPushButton*>("okButton");
    EXPECT_FALSE(ok->isEnabled());
    QLineEdit* low = Control<QLineEdit>(sheet, 1203);
    low->selectAll();
    // Not zero as typed, but zero once rounded, so OK stays off.
    QTest::keyClicks(low, "0.000004");
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ok->isEnabled());
    low->selectAll();
    QTest::keyClicks(low, "2");
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ok->isEnabled());
}

} // namespace
} // namespace vexil::test
