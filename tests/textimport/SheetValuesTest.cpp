/*
 * Checks the step from what an import sheet shows or holds to the values the import uses. Amounts
 * become text in the markers of a given set of preferences, rows of operations and amount texts
 * become one adjustments record, and checkboxes, lengths and rule rows become skip rules. Each
 * test calls plain functions and reads the result, so no order of calls matters.
 */
#include "textimport/UTISheetValues.h"

#include "foundation/BPricePrefs.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

using SheetValuesTest = TestEnvironment;

TEST_F(SheetValuesTest, AmountsShowWithoutTrailingZerosInTheMarkersOfThePreferences)
{
    BPricePrefs european;
    european.decimalMarker = ',';
    european.thousandsMarker = '.';
    struct Case
    {
        double amount;
        const char* usa;
        const char* europe;
    };
    // 1234.25 is the case that needs both markers; 2 shows that a whole amount drops its decimal
    // marker too.
    for (const Case& c : {Case{1.5, "1.5", "1,5"}, Case{2, "2", "2"}, Case{1234.25, "1,234.25", "1.234,25"}})
    {
        EXPECT_EQ(FormatAdjustmentAmount(BPrice::FromDouble(c.amount)).ToUTF8(), c.usa);
        EXPECT_EQ(FormatAdjustmentAmount(BPrice::FromDouble(c.amount), &european).ToUTF8(), c.europe);
    }
}

TEST_F(SheetValuesTest, FocusGoesToTheFirstAdjustedRowAndResultsReadTheAmounts)
{
    CUTIAdjustments adjustments;
    // Row 0 is the answer when no row has an operation, so the focus has a row to go to.
    EXPECT_EQ(FirstAdjustedRow(adjustments), 0);
    adjustments.operations[3] = kUTIAdjustDivide;
    EXPECT_EQ(FirstAdjustedRow(adjustments), 3);

    // The thousands comma is read past, "1,234.5" giving 1234.5, and an empty text reads as 0.
    const CUTIAdjustments read = MakeAdjustments({0, 0, 0, kUTIAdjustMultiply, 0, 0},
                                                 {BCFString(""), BCFString(""), BCFString(""), BCFString("1,234.5"),
                                                  BCFString(""), BCFString("")});
    EXPECT_EQ(read.operations[3], kUTIAdjustMultiply);
    EXPECT_EQ(read.amounts[3], 1234.5);
    EXPECT_EQ(read.amounts[0], 0.0);
}

TEST_F(SheetValuesTest, SkipRulesDropEmptyTextsAndMergeDuplicatesIgnoringCase)
{
    const BSkipLineRules rules = MakeSkipLineRules(
        {true, true, false}, {BCFString("12"), BCFString(""), BCFString("7")},
        {BSkipLineRec(BSkipLineRec::kContains, BCFString("abc")), BSkipLineRec(BSkipLineRec::kContains, BCFString("")),
         BSkipLineRec(BSkipLineRec::kBeginsWith, BCFString("X")),
         BSkipLineRec(BSkipLineRec::kContains, BCFString("ABC"))});
    EXPECT_TRUE(rules.skipShorter);
    EXPECT_EQ(rules.skipShorterLength, 12);
    EXPECT_TRUE(rules.skipLonger);
    EXPECT_EQ(rules.skipLongerLength, 0);   // an empty field
    // A switched-off length rule still keeps its typed length.
    EXPECT_FALSE(rules.skipOfLength);
    EXPECT_EQ(rules.skipOfLengthLength, 7);
    // Four rows become two: the empty text goes, and "abc" gives way to the later "ABC" of the
    // same kind, which keeps its own place after "X".
    ASSERT_EQ(rules.rules.GetCount(), 2);
    EXPECT_EQ(rules.rules[0].kind, BSkipLineRec::kBeginsWith);
    EXPECT_EQ(rules.rules[1].text.ToUTF8(), "ABC");
}

} // namespace
} // namespace vexil::test
