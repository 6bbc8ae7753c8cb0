/*
 * Drives the results format sheet through its controls and checks the answer it gives. A test
 * opens the sheet on a format record, with the fixture's optional as the place for the answer,
 * then clicks and presses a button. OK fills the optional and reports to the parent window; Cancel
 * does neither. Controls are found by number, so renumbering the form breaks these tests.
 */
#include "systemtest/ui/CSystemTestResultsFormatDialog.h"

#include "tests/ui/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <optional>

namespace vexil::test {
namespace {

class ResultsFormatDialogTest : public test::SheetTest
{
protected:
    // The sheet keeps the address of mResult, so the fixture must outlive it. The tests never
    // delete the returned sheet.
    CSystemTestResultsFormatDialog* OpenSheet(const CSystemTestResultsFormatRec& format)
    {
        auto* sheet = new CSystemTestResultsFormatDialog(mParent->GetWindowRef(), format, &mResult);
        mParent->SetChildSheet(sheet);
        return sheet;
    }

    std::optional<CSystemTestResultsFormatRec> mResult;
};

TEST_F(ResultsFormatDialogTest, DecimalsCodesShowTheirItemAndOthersFloat)
{
    struct Case
    {
        int16_t code;
        int shownIndex;  // the combo box's row: 0..5 the decimals, 7 Float (6 is the separator)
        int16_t stored;
    };
    // Codes 0 to 5 select the row of the same number and come back unchanged. Any other code shows
    // Float and is stored as -99, even 7, which equals Float's row but is not a valid code.
    const Case cases[] = {{0, 0, 0}, {2, 2, 2}, {5, 5, 5}, {7, 7, -99}, {-3, 7, -99}, {999, 7, -99}, {-99, 7, -99}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        CSystemTestResultsFormatRec format;
        format.PriceDecimals = c.code;
        // Without this, the answer of the previous round would satisfy the check below.
        mResult.reset();
        auto* sheet = OpenSheet(format);
        EXPECT_EQ(Control<QComboBox>(sheet, 1000)->currentIndex(), c.shownIndex);
        Press(sheet, "okButton");
        ASSERT_TRUE(mResult.has_value());
        EXPECT_EQ(mResult->PriceDecimals, c.stored);
    }
}

TEST_F(ResultsFormatDialogTest, BoxesFollowTheBitsAndOKGivesExactlyTheChecked)
{
    CSystemTestResultsFormatRec format;
    // These bits belong to the three checkedIds. Bits 1, 13 and 22 stand against boxes 0, 9 and 16
    // of the run of ids, so no fixed offset links them.
    format.ColumnBits = (1u << 1) | (1u << 13) | (1u << 22);
    format.PriceNegativeParens = 1;
    format.PriceNegativeRed = 0;
    format.PercentDecimals = 4;
    format.PercentNegativeParens = 1;
    format.PercentNegativeRed = 0;
    auto* sheet = OpenSheet(format);
    const int checkedIds[] = {2000, 2090, 2160};
    for (int id = 2000; id <= 2160; id += 10)
    {
        const bool expected = std::find(std::begin(checkedIds), std::end(checkedIds), id) != std::end(checkedIds);
        EXPECT_EQ(Control<QCheckBox>(sheet, id)->isChecked(), expected) << id;
    }
    EXPECT_TRUE(Control<QCheckBox>(sheet, 1010)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(sheet, 1020)->isChecked());

    // Every column off, red on, two decimals.
    for (int id : checkedIds)
        Control<QCheckBox>(sheet, id)->click();
    Control<QCheckBox>(sheet, 1020)->click();
    Control<QComboBox>(sheet, 1000)->setCurrentIndex(2);
    Press(sheet, "okButton");
    ASSERT_TRUE(mResult.has_value());
    EXPECT_EQ(mResult->ColumnBits, 0u);
    EXPECT_EQ(mResult->PriceDecimals, 2);
    EXPECT_EQ(mResult->PriceNegativeParens, 1);
    EXPECT_EQ(mResult->PriceNegativeRed, 1);
    // The percent settings have no control and pass through.
    EXPECT_EQ(mResult->PercentDecimals, 4);
    EXPECT_EQ(mResult->PercentNegativeParens, 1);
    EXPECT_EQ(mResult->PercentNegativeRed, 0);
    ASSERT_EQ(mParent->results.size(), 1u);
    EXPECT_EQ(mParent->results[0].second, kResultsFormatSheetKind);
}

TEST_F(ResultsFormatDialogTest, CancelAnswersNothing)
{
    auto* sheet = OpenSheet(CSystemTestResultsFormatRec());
    // Makes a change first, so that Cancel has something to discard.
    Control<QCheckBox>(sheet, 2000)->click();
    Press(sheet, "cancelButton");
    EXPECT_FALSE(mResult.has_value());
    EXPECT_TRUE(mParent->results.empty());
}

} // namespace
} // namespace vexil::test
