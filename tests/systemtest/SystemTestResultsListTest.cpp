// The results list: cell texts by column kind, the totals row's blanks, the
// multi-key sort that keeps the totals row last, and the copied rows.
#include "systemtest/SystemTestResultsList.h"

#include "indicators/CSystemTestItemSummaryRec.h"
#include "systemtest/SystemTestReport.h"
#include "systemtest/SystemTestResultsDocument.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using vexil::test::TestEnvironment;

// An index of -1 makes the entry a totals row, as the tests below use it with an empty name.
// Whatever is not set here keeps the record's defaults, so a sort can tell entries apart only by
// name, net P&L, trade count or index.
std::shared_ptr<CSystemTestItemSummaryRec> Entry(int32_t index, const char* name, double netPL, int32_t trades)
{
    auto e = std::make_shared<CSystemTestItemSummaryRec>();
    e->ItemIndex = index;
    e->Item.Name = BCFString(name);
    e->Stats.NetPL = BPrice::FromDouble(netPL);
    e->Stats.TradesAll = trades;
    return e;
}

// The totals row has no name of its own, so a negative ItemIndex is written as "AVG" to make its
// place visible in the expected order.
std::vector<std::string> Order(const CSystemTestSummaryList& list)
{
    std::vector<std::string> names;
    for (const auto& e : list)
        names.push_back(e->ItemIndex < 0 ? "AVG" : e->Item.Name.ToUTF8());
    return names;
}

// Sort keys hold browser column IDs, while GetCellText and BuildTableRows take plain indexes; this
// adds the offset between the two.
uint32_t Col(int32_t index)
{
    return uint32_t(int32_t(vexil::kResultsFirstColumn) + index);
}

TEST_F(TestEnvironment, CellTextsFollowTheirColumnKinds)
{
    CSystemTestResultsFormatRec format;
    format.PriceDecimals = 3;
    format.PriceNegativeParens = 1;
    format.PriceNegativeRed = 1;
    format.PercentDecimals = 0;        // stored, but percent columns keep 2 decimals
    format.PercentNegativeParens = 0;
    CSystemTestItemSummaryRec e;
    e.Stats.NetPL = BPrice::FromDouble(-1234.5);
    e.Stats.NetPLPercent = BPrice::FromDouble(-3.456);
    e.Stats.RewardRiskRatio = BPrice::FromDouble(1.23456);
    e.Stats.TradesAll = 7;
    e.Stats.CurrentPosition = 2;
    e.Stats.TradedLastDay = 3;
    e.Item.Ticker = MakeTickerIDFromText(BCFString("IBM"), 1);
    struct Case
    {
        int32_t column;
        const char* text;
        bool red;
    };
    // The percent case keeps its parentheses although PercentNegativeParens is 0, and -3.456
    // rounds to two decimals although PercentDecimals is 0. The ratio 1.23456 becomes "1.235" with
    // the three price decimals. Column -1 shows the rank passed in, here 4.
    const Case cases[] = {
        {-1, "4", false},         {0, "IBM", false},   {1, "(1,234.500)", true}, {2, "(3.46%)", true},
        {4, "7", false},          {13, "1.235", false}, {20, "Long", false},     {22, "Enter Short", false},
        {21, "0.000", false},     {3, "", false},
    };
    for (const Case& c : cases) {
        const SystemTestResultsCell cell = GetCellText(e, c.column, 4, 3, format);
        EXPECT_EQ(cell.text.ToUTF8(), c.text) << c.column;
        EXPECT_EQ(cell.red, c.red) << c.column;
    }
    // With both flags off, the same -1234.5 gets a minus sign and is no longer red.
    format.PriceNegativeRed = 0;
    format.PriceNegativeParens = 0;
    EXPECT_EQ(GetCellText(e, 1, 1, 3, format).text.ToUTF8(), "-1,234.500");
    EXPECT_FALSE(GetCellText(e, 1, 1, 3, format).red);

    // The totals row: zero amounts and the position cells blank, counts shown.
    CSystemTestItemSummaryRec totals;
    // The index alone marks this record as the totals: column -1 then reads "AVG" and the rank 9
    // passed below is not shown.
    totals.ItemIndex = -1;
    totals.Stats.NetPL = BPrice::FromDouble(5);
    for (const Case& c : {Case{-1, "AVG", false}, Case{1, "5.000", false}, Case{12, "", false},
                          Case{4, "0", false}, Case{8, "0", false}, Case{20, "", false}, Case{22, "", false}})
        EXPECT_EQ(GetCellText(totals, c.column, 9, 3, format).text.ToUTF8(), c.text) << c.column;
    EXPECT_EQ(GetSystemTestResultsColumnTitle(17, false).ToUTF8(), "vs. B&H % P&L");
    EXPECT_EQ(GetSystemTestResultsColumnTitle(17, true).ToUTF8(), "vs. B&H Percent P&L");
    EXPECT_EQ(GetSystemTestResultsColumnTitle(19, true).ToUTF8(), "");
}

TEST_F(TestEnvironment, SortsByKeysAndKeepsTheTotalsLast)
{
    auto totals = Entry(-1, "", 0, 0);
    CSystemTestSummaryList list;
    list.items = {Entry(0, "b", 10, 2), Entry(1, "A", 10, 1), Entry(2, "c", 5, 1), Entry(3, "d", 10, 1), totals};
    BBrowserSortKeys keys(10);
    // The first number of a key is the direction, 1 ascending and 2 descending, and later keys
    // only break ties. Net P&L puts "c" (5) last, trades put "b" (2) behind the other two, and the
    // name puts "A" before "d".
    keys.items = {{2, Col(1)}, {1, Col(4)}, {1, Col(0)}};   // Net P&L down, trades up, name up
    SortItems(list, keys, 3, totals);
    EXPECT_EQ(Order(list), (std::vector<std::string>{"A", "d", "b", "c", "AVG"}));
    keys.items = {{2, Col(0)}};
    SortItems(list, keys, 3, totals);
    EXPECT_EQ(Order(list), (std::vector<std::string>{"d", "c", "b", "A", "AVG"}));
    // The expected order is the one left by the previous sort, so this step must follow it.
    keys.items = {{1, vexil::kResultsRankColumn}};   // the rank leaves the order alone
    SortItems(list, keys, 3, totals);
    EXPECT_EQ(Order(list), (std::vector<std::string>{"d", "c", "b", "A", "AVG"}));

    // An optimise run sorts its first column by the values, not their text.
    CSystemTestSummaryList runs;
    for (double v : {10.0, 9.0, 100.0}) {
        auto e = std::make_shared<CSystemTestItemSummaryRec>();
        e->Item.Values.items = {BPrice::FromDouble(v), BPrice::FromDouble(1)};
        runs.items.push_back(e);
    }
    keys.items = {{1, Col(0)}};
    // As text, "10" and "100" would come before "9". The runs list never held the totals row, yet
    // SortItems puts it at the end, which gives the fourth, empty name below.
    SortItems(runs, keys, 2, totals);
    std::vector<std::string> names;
    for (const auto& e : runs)
        names.push_back(e->Item.GetDisplayName(2).ToUTF8());
    EXPECT_EQ(names, (std::vector<std::string>{"9, 1", "10, 1", "100, 1", ""}));
}

TEST_F(TestEnvironment, CopiedRowsHoldTitlesEveryEntryAndTheTotals)
{
    auto totals = Entry(-1, "", 0, 0);
    CSystemTestSummaryList list;
    list.items = {Entry(0, "IBM", -2, 3), totals};
    const auto rows = BuildTableRows(list, {-1, 0, 1, 4}, 3, CSystemTestResultsFormatRec(), true);
    ASSERT_EQ(rows.size(), 3u);
    // Each row ends in a return, the last one too. The totals row's ticker and zero net P&L are
    // blank but keep their tabs, so its trade count stays under "Num Trades".
    EXPECT_EQ(BCFString::JoinRows(rows, '\t').ToUTF8(),
              "Rank\tTicker\tNet P&L\tNum Trades\r1\tIBM\t-2.00\t3\rAVG\t\t\t0\r");
}

TEST_F(TestEnvironment, ReportIsEmptyWithoutASelectionAndNamesItsSections)
{
    vexil::SystemTestResultsDocument doc;
    CSystemTestSummaryList rows;
    rows.items = {Entry(0, "A", 1, 1), Entry(1, "B", 1, 1), doc.Totals};
    // The last argument is the selected entry counted from 1: 0 selects nothing and 3 is the
    // totals row, and both give an empty text.
    EXPECT_EQ(vexil::WriteSystemTestReport(doc, rows, 1, 0).ToUTF8(), "");
    EXPECT_EQ(vexil::WriteSystemTestReport(doc, rows, 1, 3).ToUTF8(), "");
    EXPECT_EQ(vexil::WriteSystemTestReport(doc, rows, 2, 1).ToUTF8(), "\r");
    EXPECT_EQ(vexil::GetSystemTestReportSectionName(9).ToUTF8(), "Risk Adjusted Performance");
    EXPECT_EQ(vexil::GetSystemTestReportSectionName(10).ToUTF8(), "");
}

} // namespace

namespace {

TEST_F(TestEnvironment, RecapKeepsItsLabelsBlanks)
{
    vexil::SystemTestResultsDocument doc;
    doc.Spec.Scope.ScopeBegDate.SetDate(2005, 1, 3);
    doc.Spec.Scope.ScopeEndDate.SetDate(2005, 4, 2);
    doc.TradingSystem.Name = BCFString("Dip.tradingsystem");
    const std::string recap = vexil::BuildSystemTestReportHeader(doc).ToUTF8();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(recap.rfind("Dip.tradingsystem\r\r", 0), 0u) << recap;
    EXPECT_NE(recap.find("\rDate Range Specified:  1/3/05 - 4/2/05\r"), std::string::npos) << recap;
    // The two blanks after the label belong to the text and must survive before the return.
    EXPECT_NE(recap.find("\rEntry Execution  \r-"), std::string::npos);
    EXPECT_NE(recap.find("\rExit Execution  \r-"), std::string::npos);
    // The recap ends without a closing return. A text shorter than six characters would make
    // substr throw, because the unsigned subtraction wraps.
    EXPECT_EQ(recap.substr(recap.size() - 6), "-\rNone");
    // Only the test type changes: the system's name is still set, but the batch title replaces it
    // and the entry formula is left out.
    doc.Spec.TestType = 4;
    const std::string batch = vexil::BuildSystemTestReportHeader(doc).ToUTF8();
    EXPECT_EQ(batch.rfind("Batch Systems Run\r\r", 0), 0u);
    EXPECT_EQ(batch.find("Enter Long"), std::string::npos);
}

} // namespace
