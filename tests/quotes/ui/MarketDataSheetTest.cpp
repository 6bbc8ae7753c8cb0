/*
 * Opens the sheet with the whole choice array true, unticks two boxes and checks what reaches the
 * caller's optional: the edited array after OK, and no value after Cancel.
 */
#include "quotes/ui/CAddMarketDataDialog.h"

#include "tests/ui/SheetTestSupport.h"
#include "ui/BCarbonEvent.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class MarketDataSheetTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        CAddMarketDataDialog::Register();
    }
    CAddMarketDataDialog* Open(std::optional<MarketDataChoices>* result)
    {
        MarketDataChoices all;
        all.fill(true);
        auto* sheet = new CAddMarketDataDialog(mParent->GetWindowRef(), all, result);
        // The parent has to know the sheet as its child before a button is pressed, since the test
        // reads the outcome back from the parent's results.
        mParent->SetChildSheet(sheet);
        return sheet;
    }
};

TEST_F(MarketDataSheetTest, OKGivesTheCheckedSeriesAndCancelNothing)
{
    std::optional<MarketDataChoices> result;
    CAddMarketDataDialog* sheet = Open(&result);
    for (int32_t i = 0; i < kMarketDataSeriesCount; ++i)
        EXPECT_EQ(1, sheet->GetCheckBox(i).GetValue()) << i;
    // Two boxes far apart are cleared, and the whole array is compared below, so a shifted index
    // would show.
    sheet->GetCheckBox(1).SetValue(0, true);
    sheet->GetCheckBox(9).SetValue(0, true);
    Press(sheet, "okButton");
    ASSERT_TRUE(result.has_value());
    MarketDataChoices expected;
    expected.fill(true);
    expected[1] = expected[9] = false;
    EXPECT_EQ(expected, *result);
    ASSERT_EQ(1u, mParent->results.size());
    EXPECT_EQ(FourCharCode("Acct"), mParent->results[0].second);

    std::optional<MarketDataChoices> cancelled;
    Press(Open(&cancelled), "cancelButton");
    EXPECT_FALSE(cancelled.has_value());
}

} // namespace
} // namespace vexil::test
