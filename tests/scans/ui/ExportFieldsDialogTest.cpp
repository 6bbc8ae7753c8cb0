/*
 * Checks how the sheet turns ten field codes into popup items and back again. Each test opens it
 * over a parent window with a set of codes and the address of an optional result, then picks items
 * or clicks a button. Deferred deletes are flushed after a click, before the outcome is read from
 * that result and from the commands the parent recorded.
 */
#include "scans/ui/CExportFieldsDialog.h"

#include "tests/ui/SheetTestSupport.h"
#include "ui/BCarbonEvent.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace vexil::test {
namespace {

class ExportFieldsDialogTest : public test::SheetTest
{
protected:
    CExportFieldsDialog* Open(const CExportFieldsDialog::Codes& codes)
    {
        auto* sheet = new CExportFieldsDialog(mParent->GetWindowRef(), codes, &mResult);
        mParent->SetChildSheet(sheet);
        return sheet;
    }
    static QPushButton* Button(CExportFieldsDialog* sheet, const char* name)
    {
        return sheet->GetWindowRef()->findChild<QPushButton*>(name);
    }

    std::optional<CExportFieldsDialog::Codes> mResult;
};

TEST_F(ExportFieldsDialogTest, DefaultsShowTheirItems)
{
    CExportFieldsDialog* sheet = Open({512, 1, 2, 4, 8, 16, 32, 0, 0, 0});
    // Items count from 1, so code 0 shows item 1, 512 shows item 3 and the codes 1 to 32 show
    // items 7 to 12.
    const uint16_t items[] = {3, 7, 8, 9, 10, 11, 12, 1, 1, 1};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(sheet->GetSelectedItem(i), items[i]) << i;
    auto* first = sheet->GetWindowRef()->findChild<QComboBox*>("columnPopup1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->currentText(), QStringLiteral("Ticker"));
}

TEST_F(ExportFieldsDialogTest, OKHandsBackTheChosenCodes)
{
    // 128 has no item: it shows as the first and comes back as 0.
    CExportFieldsDialog* sheet = Open({128, 1, 16, 0, 0, 0, 0, 0, 0, 64});
    EXPECT_EQ(sheet->GetSelectedItem(0), 1);
    sheet->SelectItem(1, 6);    // the separator's place gives 0
    sheet->SelectItem(3, 5);    // name
    QTest::mouseClick(Button(sheet, "okButton"), Qt::LeftButton);
    test::FlushDeferredDeletes();
    ASSERT_TRUE(mResult.has_value());
    // Slot 3 went from code 0 to item 5, which gives 2048, while the untouched slots 2 and 9 keep
    // 16 and 64.
    EXPECT_EQ(*mResult, (CExportFieldsDialog::Codes{0, 0, 16, 2048, 0, 0, 0, 0, 0, 64}));
    EXPECT_EQ(mParent->results, (std::vector<std::pair<int32_t, OSType>>{{1, FourCharCode("ExpF")}}));
}

TEST_F(ExportFieldsDialogTest, CancelChangesNothing)
{
    CExportFieldsDialog* sheet = Open({512, 1, 2, 4, 8, 16, 32, 0, 0, 0});
    // Item 13 differs from the item 3 that 512 shows, so there is a change for Cancel to drop.
    sheet->SelectItem(0, 13);
    QTest::mouseClick(Button(sheet, "cancelButton"), Qt::LeftButton);
    test::FlushDeferredDeletes();
    EXPECT_FALSE(mResult.has_value());
    EXPECT_TRUE(mParent->results.empty());
}

} // namespace
} // namespace vexil::test
