/*
 * Exercises the batch settings both as a record kept in the preference store and as the input of
 * two helpers that interpret the adjust options. The preference tests write through one settings
 * object, or straight through BUPrefs, and read through a second object, so the two share nothing
 * but the store. The helper tests touch no preferences and run without the fixture.
 */
#include "scans/BatchProcessesSettings.h"

#include "foundation/BCFString.h"
#include "foundation/BUPrefs.h"
#include "tests/foundation/CalendarDay.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class BatchProcessesSettingsTest : public TestEnvironment
{
};

TEST_F(BatchProcessesSettingsTest, FirstStartGivesTheDefaults)
{
    // Nothing is saved before this load, so the values below are what LoadPrefs yields when it
    // finds no stored keys.
    BatchProcessesSettings settings;
    settings.LoadPrefs();
    EXPECT_EQ(settings.admin.processType, 5);
    EXPECT_EQ(settings.admin.tickerSelection.kind, CBatchTickerSelectionRec::kSecurityTypes);
    EXPECT_EQ(settings.admin.tickerSelection.typeBits, 1);
    EXPECT_FALSE(settings.editSpecs.adjustSecType);
    EXPECT_EQ(settings.editSpecs.secType, 1);
    EXPECT_TRUE(settings.editSpecs.adjustDecimal);
    EXPECT_EQ(settings.editSpecs.decimal, 999);
    EXPECT_EQ(settings.adjust.field, 32);
    EXPECT_EQ(settings.adjust.adjustType, 1);
    EXPECT_EQ(settings.adjust.adjustAmt, BPrice::FromDouble(100));
    // The three date ranges start out alike, from 1 January 1960 to 31 December 2039, so an
    // unchanged range covers practically any quote.
    for (const BDate& first : {settings.adjust.begDate, settings.deleteRange.begDate, settings.exportSpec.begDate})
        EXPECT_EQ(first, CalendarDay(1960, 1, 1));
    for (const BDate& last : {settings.adjust.endDate, settings.deleteRange.endDate, settings.exportSpec.endDate})
        EXPECT_EQ(last, CalendarDay(2039, 12, 31));
    // The delimiter is kept as a character code: 9 is the tab, just as 44 is the comma.
    EXPECT_EQ(settings.exportSpec.delim, 9);
    EXPECT_EQ(settings.exportSpec.fields, (std::array<int32_t, 10>{512, 1, 2, 4, 8, 16, 32, 0, 0, 0}));
    EXPECT_TRUE(settings.exportSpec.destFolder.IsNull());
}

TEST_F(BatchProcessesSettingsTest, EveryKeyRoundTrips)
{
    // Each value set below differs from the default checked in the test above. A key that was not
    // saved, or not loaded, would leave its default behind and be caught.
    BatchProcessesSettings saved;
    saved.admin.processType = 3;
    saved.admin.tickerSelection.typeBits = 6;
    // These lists fill the records by member order, here adjustSecType, secType, adjustDecimal,
    // decimal. Reordering members of a record would change what is saved here.
    saved.editSpecs = {true, 4, false, -99};
    saved.adjust = {30, 2, BPrice::FromDouble(2.5), CalendarDay(2001, 2, 3), CalendarDay(2002, 4, 5)};
    saved.deleteRange = {CalendarDay(1990, 1, 2), CalendarDay(1991, 3, 4)};
    saved.exportSpec.delim = 44;
    saved.exportSpec.begDate = CalendarDay(2005, 3, 1);
    saved.exportSpec.endDate = CalendarDay(2006, 7, 8);
    // Zeros stand between used slots, so the comparison after loading also shows that each field
    // keeps its position.
    saved.exportSpec.fields = {1, 0, 16, 2048, 1024, 64, 0, 0, 512, 0};
    Handle folder = NewHandle(3);
    folder->bytes = {1, 2, 3};
    saved.exportSpec.destFolder.Adopt(folder);
    saved.SavePrefs();

    BatchProcessesSettings loaded;
    loaded.LoadPrefs();
    EXPECT_EQ(loaded.admin.processType, 3);
    EXPECT_EQ(loaded.admin.tickerSelection.typeBits, 6);
    EXPECT_TRUE(loaded.editSpecs.adjustSecType);
    EXPECT_EQ(loaded.editSpecs.secType, 4);
    EXPECT_FALSE(loaded.editSpecs.adjustDecimal);
    EXPECT_EQ(loaded.editSpecs.decimal, -99);
    EXPECT_EQ(loaded.adjust.field, 30);
    EXPECT_EQ(loaded.adjust.adjustType, 2);
    EXPECT_EQ(loaded.adjust.adjustAmt, BPrice::FromDouble(2.5));
    EXPECT_EQ(loaded.adjust.begDate, CalendarDay(2001, 2, 3));
    EXPECT_EQ(loaded.adjust.endDate, CalendarDay(2002, 4, 5));
    EXPECT_EQ(loaded.deleteRange.begDate, CalendarDay(1990, 1, 2));
    EXPECT_EQ(loaded.deleteRange.endDate, CalendarDay(1991, 3, 4));
    EXPECT_EQ(loaded.exportSpec.delim, 44);
    EXPECT_EQ(loaded.exportSpec.begDate, CalendarDay(2005, 3, 1));
    EXPECT_EQ(loaded.exportSpec.endDate, CalendarDay(2006, 7, 8));
    EXPECT_EQ(loaded.exportSpec.fields, saved.exportSpec.fields);
    // Fatal on purpose: the next line dereferences the handle.
    ASSERT_FALSE(loaded.exportSpec.destFolder.IsNull());
    EXPECT_EQ(loaded.exportSpec.destFolder.Get()->bytes, (std::vector<char>{1, 2, 3}));

    // The amount is kept as its plain value.
    double amount = 0;
    // Reading by literal key name pins the name itself. If SavePrefs and LoadPrefs were renamed
    // together the round trip would still pass, yet settings stored earlier would no longer be
    // found.
    ASSERT_TRUE(BUPrefs::LoadDouble(BCFString("CBatchProcessesAdjustRecAdjustAmt"), amount));
    EXPECT_EQ(amount, 2.5);
    int32_t decimal = 0;
    ASSERT_TRUE(BUPrefs::LoadLong(BCFString("CBatchProcessesEditSpecsRecDecimal"), decimal));
    EXPECT_EQ(decimal, -99);
}

TEST_F(BatchProcessesSettingsTest, AnExplicitListComesBackEmpty)
{
    BatchProcessesSettings saved;
    saved.admin.tickerSelection.kind = CBatchTickerSelectionRec::kExplicitList;
    // The ticker is there to be lost: the kind of selection is stored, the list itself is not.
    saved.admin.tickerSelection.tickers.Insert(MakeTickerIDFromText(BCFString("IBM"), 1));
    saved.SavePrefs();
    BatchProcessesSettings loaded;
    loaded.LoadPrefs();
    EXPECT_EQ(loaded.admin.tickerSelection.kind, CBatchTickerSelectionRec::kExplicitList);
    EXPECT_EQ(loaded.admin.tickerSelection.tickers.GetCount(), 0);
}

TEST_F(BatchProcessesSettingsTest, AProcessTypeWithoutAPanelFallsBackToExport)
{
    for (int32_t stored : {2, 0, 6, -1})
    {
        BUPrefs::SaveLong(BCFString("CBatchProcessesAdminRecProcessType"), stored);
        BatchProcessesSettings loaded;
        // Set to another valid process first, so that a 5 afterwards must come from LoadPrefs and
        // not from construction.
        loaded.admin.processType = 1;
        loaded.LoadPrefs();
        EXPECT_EQ(loaded.admin.processType, 5) << stored;
    }
}

TEST(BatchAdjustTest, OperationOfEachPopUpItem)
{
    // The order of the pop-up items is not the order of the operation codes: item 2 gives 3 and
    // item 4 gives 2. Item 3 and numbers outside 1 to 5 give 0.
    const std::pair<int32_t, int16_t> cases[] = {{1, 1}, {2, 3}, {3, 0}, {4, 2}, {5, 4}, {0, 0}, {6, 0}};
    for (const auto& [item, operation] : cases)
        EXPECT_EQ(GetAdjustOperation(item), operation) << item;
}

TEST(BatchAdjustTest, DivisionByAnAmountThatRoundsToZeroIsRefused)
{
    struct Case
    {
        int32_t type;
        double amount;
        // The test is made on the rounded price, so 0.000004 of either sign counts as zero while
        // 0.00001 does not. Only type 2 divides, so types 1 and 4 accept zero.
        bool refused;
    } const cases[] = {{2, 0.0, true}, {2, 0.000004, true}, {2, -0.000004, true}, {2, 0.00001, false},
                       {1, 0.0, false}, {4, 0.0, false}};
    for (const Case& c : cases)
    {
        CBatchProcessesAdjustRec adjust;
        adjust.adjustType = c.type;
        adjust.adjustAmt = BPrice::FromDouble(c.amount);
        EXPECT_EQ(AdjustDividesByZero(adjust), c.refused) << c.type << " " << c.amount;
    }
}

} // namespace
} // namespace vexil::test
