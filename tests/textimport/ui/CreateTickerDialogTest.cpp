/*
 * Confirms the create-ticker sheet with a fixed or a selectable type and checks the record it
 * returns.
 */
#include "textimport/ui/CUTICreateTickerDialog.h"

#include "tests/ui/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

namespace vexil::test {
namespace {

class CreateTickerDialogTest : public SheetTest
{
protected:
    CQFileRec Run(bool typeOpen, int16_t type, int comboIndex)
    {
        CQFileRec spec;
        spec.ticker.Set(MakeTickerSymbol(BCFString("ZZZ")), type);
        spec.SetName(BCFString("Zeta"));
        std::optional<CQFileRec> result;
        auto* sheet = new CUTICreateTickerDialog(mParent->GetWindowRef(), typeOpen, spec, &result);
        mParent->SetChildSheet(sheet);
        EXPECT_EQ(Control<QComboBox>(sheet, 1001)->isHidden(), !typeOpen);
        EXPECT_EQ(Control<QLabel>(sheet, 1000)->text(), "ZZZ");
        // Set even when the pop-up is hidden, to show that a fixed type ignores it.
        Control<QComboBox>(sheet, 1001)->setCurrentIndex(comboIndex);
        Press(sheet, "ok");
        EXPECT_TRUE(result.has_value());
        // The fallback keeps a failed run from reading an empty optional; the failure is already
        // recorded above.
        return result.value_or(CQFileRec());
    }
};

TEST_F(CreateTickerDialogTest, TypeFixedOrChosenAndDefaultDecimals)
{
    // A fixed type of 0 becomes Stock whatever the hidden pop-up holds.
    const CQFileRec fixedZero = Run(false, 0, 4);
    EXPECT_EQ(fixedZero.ticker.GetSecType(), 1);
    EXPECT_EQ(fixedZero.decimalPlaces, 999);
    EXPECT_EQ(fixedZero.GetName().ToUTF8(), "Zeta");
    // Index 1 would mean type 2, but the fixed 5 stands.
    EXPECT_EQ(Run(false, 5, 1).ticker.GetSecType(), 5);
    // The type is the index plus one: 3 gives 4.
    EXPECT_EQ(Run(true, 1, 3).ticker.GetSecType(), 4);
}

} // namespace
} // namespace vexil::test
