// Which columns a saved document, a changed folder or changed holidays reach.
#include "portfolio/PortfolioColumnRefresh.h"

#include "foundation/StSemaphoreLock.h"
#include "portfolio/CPortfolioColRec.h"
#include "portfolio/CPortfolioDocRec.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// Checks the functions that pick out the columns of a portfolio document touched by an outside
// change and return them as a bit mask. The fixture fills one document with columns that differ in
// kind, in the case of the name and in the first flag; Named puts the document or calendar name in
// strings[0]. Slots are handed out in the order of adding, so the order in SetUp fixes every mask
// expected from the fixture. The trade label test stands apart, with its own document and two
// label lists to compare.
CPortfolioColRec Named(int32_t kind, const char* file, uint8_t flag = 0)
{
    CPortfolioColRec column(kind, BCFString("col"));
    column.strings[0] = BCFString(file);
    column.flags[0] = flag;
    return column;
}

// Slot 0 is the ticker, then one column per case; bit n is slot n.
class PortfolioColumnRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Held only until SetUp returns, so the fixture's tests call the functions without holding
        // the document's lock.
        StSemaphoreLock hold(mDoc.lock);
        mDoc.AddColumn(Named(kPortfolioKindCustomIndicator, "Alpha"));    // 1
        mDoc.AddColumn(Named(kPortfolioKindScan, "alpha"));               // 2
        mDoc.AddColumn(Named(kPortfolioKindTradingSystem, "ALPHA"));      // 3
        mDoc.AddColumn(Named(kPortfolioKindCustomIndicator, "Beta"));     // 4
        mDoc.AddColumn(Named(kPortfolioKindAudit, "US"));                 // 5
        mDoc.AddColumn(Named(kPortfolioKindAudit, "Gone"));               // 6
        mDoc.AddColumn(Named(kPortfolioKindDaysOwned, "us", 1));          // 7
        mDoc.AddColumn(Named(kPortfolioKindDaysOwned, "US", 0));          // 8
        mDoc.AddColumn(Named(kPortfolioKindSecurityName, "Alpha"));               // 9
    }

    CPortfolioDocRec mDoc;
};

TEST_F(PortfolioColumnRefresh, ASavedDocumentReachesOnlyTheColumnsNamingItWhateverTheCase)
{
    // Slots 1 and 2 match although their kinds differ; slot 9 has the same name but its kind
    // refers to no document.
    EXPECT_EQ(PortfolioColumnsNamingDocument(mDoc, BCFString("aLPHA"), false), 0b110u);
    EXPECT_EQ(PortfolioColumnsNamingDocument(mDoc, BCFString("Alpha"), true), 0b1000u);
    EXPECT_EQ(PortfolioColumnsNamingDocument(mDoc, BCFString("Gamma"), false), 0u);
}

TEST_F(PortfolioColumnRefresh, AChangedFolderReachesTheColumnsWhoseDocumentIsGone)
{
    const test::ScopedTestEnvironment environment;
    const fs::path root = environment.Root() / "documents";
    fs::create_directories(root / "ci" / "sub");
    fs::create_directories(root / "ts");
    // A document is typed by the creator and type at the start of its header.
    std::ofstream(root / "ci" / "sub" / "alpha") << "VXLaVXLf";
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before the folders are searched.
    std::ofstream(root / "ts" / "Beta") << "VXLaVXLs";
    // Alpha (1, 2) is found in a subfolder; the trading system Alpha (3) and the
    // custom indicator Beta (4: only a trading system has that name) are not.
    EXPECT_EQ(PortfolioColumnsMissingDocument(mDoc, root / "ci", root / "ts"), 0b11000u);
    fs::remove(root / "ci" / "sub" / "alpha");
    EXPECT_EQ(PortfolioColumnsMissingDocument(mDoc, root / "ci", root / "ts"), 0b11110u);
}

TEST_F(PortfolioColumnRefresh, HolidaysReachAuditAndHolidaySkippingDaysOwnedColumnsOfExistingCalendars)
{
    const auto exists = [](const BCFString& name) { return name.IsEqual(BCFString("US"), false); };
    // Slot 6 drops out because exists refuses "Gone", and slot 8 because its flag 0 is clear.
    EXPECT_EQ(PortfolioColumnsUsingHolidays(mDoc, exists), (1u << 5) | (1u << 7));
}

TEST(PortfolioTradeLabels, CustomFieldsTakeTheirLabelsOnlyWhenTheLabelReallyChanged)
{
    struct Case { int32_t kind; int32_t field; int32_t label; };
    const Case cases[] = {{kPortfolioKindTradeData, 17, 0}, {kPortfolioKindTradeData, 22, 5},
                          {kPortfolioKindTradeData, 23, -1}, {kPortfolioKindTradeData, 24, 8},
                          {kPortfolioKindTradeData, 25, 9}, {kPortfolioKindTradeData, 26, -1},
                          {kPortfolioKindTradeData, 1, -1}, {kPortfolioKindCostBasis, 17, -1}};
    CPortfolioDocRec doc;
    StSemaphoreLock hold(doc.lock);
    for (const Case& c : cases) {
        CPortfolioColRec column(c.kind, BCFString("col"));
        column.ints[0] = c.field;
        // Fields 17 and 22 give labels 0 and 5, the field less 17, while 24 and 25 give 8 and 9,
        // the field less 16; 23 lies between the two runs and has no label.
        EXPECT_EQ(PortfolioCustomTradeLabel(column), c.label) << c.field;
        doc.AddColumn(column);
    }
    CPortfolioTradeDataLabels before;
    before.fill(BCFString("Value"));
    CPortfolioTradeDataLabels after = before;
    after[0] = BCFString("VALUE");    // case only: no new title
    after[8] = BCFString("Note");
    after[2] = BCFString("Unused");
    // Slot 0 is the ticker, so the fourth case, field 24 with label 8, sits in slot 4. Label 2
    // changed as well, but no column here shows it.
    EXPECT_EQ(PortfolioColumnsRetitledByLabels(doc, before, after), 1u << 4);
}

} // namespace
} // namespace vexil::test
