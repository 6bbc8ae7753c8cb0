/*
 * Turns the results of a system test into plain-text reports: a header describing the run and its
 * trading system, and one section of figures for a selected row. WriteSystemTestReport checks the
 * row, and BuildSystemTestReportSection picks a builder that appends rows of cells to a table. The
 * table is then laid out in columns with the positions LayoutOf gives for that section. The
 * builders format figures already held in the entry's statistics and work out little beyond
 * percentages, ratios and differences. The header is built apart from the table, as lines ended by
 * a carriage return.
 */
#include "systemtest/SystemTestReport.h"

#include "foundation/BCFStringMut.h"
#include "foundation/BDatePrefs.h"
#include "foundation/CommonStrings.h"
#include "indicators/CSystemTestItemSummaryRec.h"
#include "indicators/TradingSystemTexts.h"
#include "systemtest/SystemTestResultsDocument.h"
#include "systemtest/SystemTestResultsList.h"
#include "systemtest/SystemTestSpecCheck.h"

#include <cmath>
#include <string>

namespace vexil {
namespace {

using Row = std::vector<BCFString>;

const char* const kDashLine = "----------------------------------------------";
const BCFString kCR("\r");

// Column layouts of the sections: count, positions, alignments (0 start, 1
// centre, 2 end).
struct Layout
{
    // Just the first count entries of both arrays are meaningful; the initialisers leave the rest
    // 0.
    int32_t count;
    int32_t positions[8];
    int32_t alignments[8];
};

// Each count equals the widest row the section's builder pushes, for example 6 for the trade
// counts. Adding a cell to a builder therefore means widening its layout here too.
Layout LayoutOf(int32_t section, int32_t testType)
{
    switch (section) {
    case 1: return {2, {1, 42}, {0, 2}};
    case 3: return {6, {1, 23, 35, 43, 55, 63}, {0, 2, 2, 2, 2, 2}};
    case 4: return {6, {1, 29, 46, 55, 72, 81}, {0, 2, 2, 2, 2, 2}};
    case 5: return {5, {1, 29, 46, 63, 82}, {0, 2, 2, 2, 2}};
    case 6: return {6, {1, 19, 31, 39, 50, 58}, {0, 2, 2, 2, 2, 2}};
    case 7: return {5, {1, 30, 41, 52, 66}, {0, 2, 2, 2, 2}};
    case 8: return {3, {1, 36, 53}, {0, 2, 2}};
    case 9: return {4, {1, 33, 48, 63}, {0, 2, 2, 2}};
    case 11: return {8, {2, 8, 19, 26, 36, 54, 65, 69}, {1, 0, 2, 1, 1, 2, 2, 0}};
    // This is the settings recap's layout, whose two cells are an excluded item's name and the
    // reason. The second column starts further right for a batch of systems, where the names are
    // those of systems.
    default: return {2, {1, testType == kTestBatchSystems ? 28 : 12}, {0, 0}};
    }
}

BCFString Label(const char* key)
{
    // Label and TSText differ in the string table they search, so a key has to be used with the
    // function of the table that holds it.
    return LocalizedString("SystemTestReports", key);
}

BCFString TSText(const char* key)
{
    return LocalizedString(kTradingSystemsTable, key);
}

BCFString Underline(int32_t length)
{
    return BCFString(std::string(size_t(length), '_').c_str());
}

// An empty cell followed by underlines of the lengths.
Row U(std::initializer_list<int32_t> lengths)
{
    // The empty first cell skips the label column: U({5, 7}) gives an empty cell, five underscores
    // and seven underscores.
    Row row{BCFString()};
    for (int32_t n : lengths)
        row.push_back(Underline(n));
    return row;
}

// A row without cells, used as a blank line in the tables.
const Row E{};

BCFString Count(int32_t n)
{
    return BCFString::FromInteger(n);
}

// What a report shows of numbers, at the document's price decimals.
class Numbers
{
public:
    // The decimals are copied at construction, so one Numbers object formats a whole section
    // alike.
    explicit Numbers(const SystemTestResultsDocument& doc) : mDecimals(doc.WindowState.Format.PriceDecimals) {}
    BCFString Money(BPrice p) const { return p.Format(mDecimals, true, false); }
    static BCFString Two(BPrice p) { return p.Format(2, true, false); }
    static BCFString Two(double plain) { return Two(BPrice::FromDouble(plain)); }
    // part as a percentage of whole; 0 when whole is 0.
    static BCFString PercentOf(int32_t part, int32_t whole)
    {
        // The product is taken in double, since an int32_t part times 100 would overflow above
        // 21,474,836. For 3 of 8 the result is 300 / 8 = 37.5.
        return Two(BPrice::Ratio(double(part) * 100.0, double(whole), 0.0));
    }
    // a / b in plain units; 0 when b is 0.
    static BCFString Share(double a, double b) { return Two(b == 0.0 ? 0.0 : a / b); }

private:
    int16_t mDecimals;
};

void Append(ReportTable& table, std::initializer_list<Row> rows)
{
    for (const Row& row : rows)
        table.push_back(row);
}

BCFString Replaced(const BCFString& text, const BCFString& xx, const BCFString& yy = BCFString())
{
    BCFStringMut m(text);
    m.ReplaceXXYY(xx, yy);
    return m;
}

void TestSummary(const SystemTestResultsDocument& doc, const CSystemTestItemSummaryRec& s, ReportTable& table)
{
    table.push_back({Replaced(Label("Test Range:  xx to yy"), s.Stats.RangeBegin.Format(),
                              s.Stats.RangeEnd.Format())});
    table.push_back(E);
    // Numbers 3, 7, 11, 14 and 19 are the gaps in the format record's kColumnsInUse; here they
    // become blank lines that group the figures. The loop does not consult ColumnBits, so columns
    // hidden in the list are listed here as well.
    for (int32_t c = 1; c <= kResultsLastColumn; ++c) {
        if (c == 3 || c == 7 || c == 11 || c == 14 || c == 19) {
            table.push_back(E);
            continue;
        }
        // Title and value come from the results list's own functions, which keeps this summary and
        // the list in step.
        table.push_back({GetSystemTestResultsColumnTitle(c, true) + BCFString(":"),
                         GetCellText(s, c, 1, doc.Spec.TestType, doc.WindowState.Format).text});
    }
    // The note appears when at least one leading date was excluded.
    const int32_t n = s.Stats.ExcludedLeadingDates;
    if (n >= 1) {
        // The sentence has four different placeholders, more than ReplaceXXYY takes, so they are
        // filled one by one. A count of 1 picks the labels date, was and point; a count of 5 picks
        // dates, were and points.
        BCFStringMut text(Label("xx yy at the beginning of this quote file zz excluded from the test range because "
                                "this trading model requires xx data ww before the first value can be calculated."));
        const BCFString count = Count(n);
        text.Replace(BCFString("xx"), count);
        text.Replace(BCFString("yy"), Label(n == 1 ? "date" : "dates"));
        text.Replace(BCFString("zz"), Label(n == 1 ? "was" : "were"));
        text.Replace(BCFString("xx"), count);
        text.Replace(BCFString("ww"), Label(n == 1 ? "point" : "points"));
        table.push_back(E);
        table.push_back({text});
    }
}

void TradeCounts(const CSystemTestStatsRec& s, ReportTable& table)
{
    // Both percentages are taken over the trades of the same line, not over all trades: 40 long
    // trades with 25 winners and 15 losers show 62.5 and 37.5.
    auto line = [](const char* label, int32_t trades, int32_t winners, int32_t losers) {
        return Row{Label(label), Count(trades), Count(winners), Numbers::PercentOf(winners, trades), Count(losers),
                   Numbers::PercentOf(losers, trades)};
    };
    const Row u = U({5, 7, 7, 7, 7});
    Append(table, {{BCFString(), Label("Trade")},
                   {BCFString(), Label("Count"), Label("Winners"), Label("%"), Label("Losers"), Label("%")},
                   u, E, line("Long Trades", s.TradesLong, s.WinnersLong, s.LosersLong),
                   line("Short Trades", s.TradesShort, s.WinnersShort, s.LosersShort), u, E,
                   line("All Trades", s.TradesAll, s.WinnersAll, s.LosersAll), u});
}

void TradePL(const Numbers& num, const CSystemTestStatsRec& s, ReportTable& table)
{
    // The percentages are shares of the winners' P&L plus the size of the losers' P&L, not of the
    // net. Winners of 300 and losers of -100 give a sum of 400, so 75 and 25, while the net is
    // 200. Without fabs the loss would shrink the sum instead of adding to it. When both are 0,
    // Share returns 0.
    auto line = [&](const char* label, BPrice pl, BPrice w, BPrice l) {
        const double sum = w.GetDouble() + std::fabs(l.GetDouble());
        return Row{Label(label), num.Money(pl), num.Money(w), Numbers::Share(100.0 * w.GetDouble(), sum),
                   num.Money(l), Numbers::Share(100.0 * std::fabs(l.GetDouble()), sum)};
    };
    const Row u = U({12, 12, 7, 12, 7});
    Append(table, {{BCFString(), Label("P&L"), Label("P&L Winners"), Label("%"), Label("P&L Losers"), Label("%")},
                   u, E, line("Long Trades", s.PLLong, s.PLWinnersLong, s.PLLosersLong),
                   line("Short Trades", s.PLShort, s.PLWinnersShort, s.PLLosersShort), u, E,
                   line("All Trades", s.PLAll, s.PLWinnersAll, s.PLLosersAll), u});
}

void TradeAverages(const Numbers& num, const CSystemTestStatsRec& s, ReportTable& table)
{
    // The last cell is the average win as a part of win plus loss size: 30 and -10 give 30 / 40 =
    // 0.75. It lies between 0 and 1 as long as the average win is not negative.
    auto line = [&](const char* label, BPrice avg, BPrice win, BPrice loss) {
        const double sum = win.GetDouble() + std::fabs(loss.GetDouble());
        return Row{Label(label), num.Money(avg), num.Money(win), num.Money(loss),
                   Numbers::Share(win.GetDouble(), sum)};
    };
    Append(table, {{BCFString(), BCFString(), BCFString(), BCFString(), Label("Avg P&L")},
                   {BCFString(), Label("Avg P&L"), Label("Avg P&L Win"), Label("Avg P&L Loss"),
                    Label("Win/Loss Ratio")},
                   U({12, 12, 12, 14}), E, line("Long Trades", s.AvgPLLong, s.AvgWinLong, s.AvgLossLong),
                   line("Short Trades", s.AvgPLShort, s.AvgWinShort, s.AvgLossShort), E,
                   line("All Trades", s.AvgPLAll, s.AvgWinAll, s.AvgLossAll)});
}

void Days(const CSystemTestStatsRec& s, ReportTable& table)
{
    // Winning and losing days are measured against the days of their own line, so flat days do not
    // lower the percentages.
    auto line = [](const char* label, int32_t all, int32_t winning, int32_t losing) {
        return Row{Label(label), Count(all), Count(winning), Numbers::PercentOf(winning, all), Count(losing),
                   Numbers::PercentOf(losing, all)};
    };
    const Row u = U({5, 8, 7, 6, 7});
    Append(table, {{BCFString(), Label("All"), Label("Winning"), BCFString(), Label("Losing")},
                   {BCFString(), Label("Days"), Label("Days"), Label("%"), Label("Days"), Label("%")}, u, E,
                   line("Long", s.DaysLong, s.WinningDaysLong, s.LosingDaysLong),
                   line("Short", s.DaysShort, s.WinningDaysShort, s.LosingDaysShort), u, E,
                   line("Total", s.DaysInMarket, s.WinningDaysTotal, s.LosingDaysTotal),
                   {Label("Flat"), Count(s.DaysFlat)}, {BCFString(), Underline(5)}, E,
                   {Label("Total"), Count(s.DaysTotal)}, {BCFString(), Underline(5)}});
}

void TradeSizes(const Numbers& num, const CSystemTestStatsRec& s, ReportTable& table)
{
    // The average duration is a BPrice and can be fractional, so it takes the document's price
    // decimals; the longest run and the streak are whole counts.
    auto line = [&](const char* label, BPrice largest, BPrice bars, int32_t longest, int32_t most) {
        return Row{Label(label), num.Money(largest), num.Money(bars), Count(longest), Count(most)};
    };
    Append(table, {{BCFString(), BCFString(), Label("Average"), Label("Longest"), Label("Most")},
                   {BCFString(), Label("Largest"), Label("Duration"), Label("Duration"), Label("Consecutive")},
                   U({12, 8, 8, 11}), E,
                   line("Winning Trades", s.LargestWinner, s.AvgBarsWinners, s.LongestWinners, s.MostConsecWinners),
                   line("Losing Trades", s.LargestLoser, s.AvgBarsLosers, s.LongestLosers, s.MostConsecLosers), E,
                   line("Long Trades", s.LargestLong, s.AvgBarsLong, s.LongestLong, s.MostConsecLong),
                   line("Short Trades", s.LargestShort, s.AvgBarsShort, s.LongestShort, s.MostConsecShort)});
}

void Rollforward(const Numbers& num, const CSystemTestStatsRec& s, ReportTable& table)
{
    // The empty second cell moves equity and net P&L into the third column, leaving the parts that
    // lead to them in the second. Commissions and slippage are negated for display, so that column
    // reads as amounts to add. Nothing is summed here: net P&L and ending equity come from the
    // statistics.
    Append(table, {{Label("Beginning Equity"), BCFString(), num.Money(s.BeginningEquity)}, E,
                   {Label("Trades P&L"), num.Money(s.TradesPL)}, E,
                   {Label("Commissions"), num.Money(-s.Commissions)}, {Label("Slippage"), num.Money(-s.Slippage)}, E,
                   {Label("Interest"), num.Money(s.Interest)}, E,
                   {Label("Net P&L"), BCFString(), num.Money(s.NetPL)}, E,
                   {Label("Ending Equity"), BCFString(), num.Money(s.EndingEquity)}});
}

void RiskAdjusted(const Numbers& num, const CSystemTestStatsRec& s, ReportTable& table)
{
    // Buy and hold has its ratio worked out here, while the system's comes from the statistics. A
    // P&L of 500 over a drawdown of 200 gives 2.5, and a zero drawdown gives 0 instead of a
    // division by zero. The Difference column is the system minus buy and hold.
    const double bhRatio = s.BuyHoldMaxDrawdown == 0.0 ? 0.0 : s.BuyHoldPL.GetDouble() / s.BuyHoldMaxDrawdown.GetDouble();
    const BPrice bh = BPrice::FromDouble(bhRatio);
    Append(table, {{BCFString(), Label("System"), Label("Buy & Hold"), Label("Difference")}, U({12, 12, 12}), E,
                   {Label("P&L"), num.Money(s.NetPL), num.Money(s.BuyHoldPL), num.Money(s.NetPL - s.BuyHoldPL)}, E,
                   {Label("P&L %"), Numbers::Two(s.NetPLPercent), Numbers::Two(s.BuyHoldPLPercent),
                    Numbers::Two(s.NetPLPercent - s.BuyHoldPLPercent)},
                   E,
                   {Label("Annualized P&L %"), Numbers::Two(s.AnnualizedNetPLPercent),
                    Numbers::Two(s.BuyHoldAnnualizedPercent),
                    Numbers::Two(s.AnnualizedNetPLPercent - s.BuyHoldAnnualizedPercent)},
                   E,
                   {Label("Maximum Drawdown"), num.Money(s.MaxDrawdown), num.Money(s.BuyHoldMaxDrawdown),
                    num.Money(s.MaxDrawdown - s.BuyHoldMaxDrawdown)},
                   E,
                   {Label("P&L/Drawdown Ratio"), Numbers::Two(s.RewardRiskRatio), Numbers::Two(bh),
                    Numbers::Two(s.RewardRiskRatio - bh)},
                   E});
}

BCFString ExitReasonText(const CSystemTestTradeListRec& trade)
{
    switch (trade.ExitReason) {
    case -1: return Label("Open");
    case 32: return Label("Loss Stop");
    case 64: return Label("Profit Stop");
    case 96: return Label("Trailing Stop");
    case 128: return Label("Inactivity Stop");
    case 160: return Label("Max Len Stop");
    // Any other code counts as an exit by rule, and the sign of the position tells which rule; a
    // position of 0 takes the long one.
    default: return Label(trade.Position >= 0.0 ? "Exit Long Rule" : "Exit Short Rule");
    }
}

BCFString Signed(BCFString text, BPrice value)
{
    // The value is tested, not its text, so a small gain that rounds to zero still gets its plus
    // sign. Negative and zero values pass through unchanged.
    return value > 0.0 ? BCFString("+") + text : text;
}

void TradeListing(const Numbers& num, const CSystemTestItemSummaryRec& s, ReportTable& table)
{
    // The date preferences are fetched once and shared by both date columns of each row.
    const BDatePrefs& prefs = BDatePrefs::Get();
    auto date = [&](BDate d) {
        return d.Format(true, false, prefs.yearComesFirst, prefs.intlDateOrdering, prefs.separator);
    };
    Append(table, {{BCFString(), BCFString(), BCFString(), Label("Entry"), Label("Exit")},
                   {Label("#"), Label("Type"), Label("Bars"), Label("Date"), Label("Date"), Label("P&L Pts"),
                    Label("P&L %"), Label("Reason for Exit")}});
    // Built by hand because U would put an empty cell first, and here the first column, the trade
    // number, is underlined too.
    Row underline;
    for (int32_t n : {4, 5, 4, 8, 8, 11, 8, 15})
        underline.push_back(Underline(n));
    table.push_back(underline);
    table.push_back(E);
    for (int32_t i = 0; i < s.Trades.GetCount(); ++i) {
        const CSystemTestTradeListRec& t = s.Trades[i];
        // Trades are numbered from 1 in list order. The sign is put on after formatting, for
        // points and percent alike.
        table.push_back({Count(i + 1), Label(t.Type == 1 ? "Long" : "Short"), Count(t.Bars), date(t.EntryDate),
                         date(t.ExitDate), Signed(num.Money(t.PLPoints), t.PLPoints),
                         Signed(Numbers::Two(t.PLPercent), t.PLPercent), ExitReasonText(t)});
    }
    // An index range whose ends are equal also counts as having no data. The note follows the
    // headings and any trades already listed.
    if (s.Stats.FirstIndex >= s.Stats.LastIndex)
        table.push_back({Label("No data within test range.")});
}

// The recap in one cell, then the excluded items.
void SettingsRecap(const SystemTestResultsDocument& doc, bool listHasTestedRows, ReportTable& table)
{
    // The recap is the text the document holds; it is not rebuilt from the current spec.
    table.push_back({doc.SettingsRecapText});
    AppendExcludedItemsReport(doc, listHasTestedRows, table);
}

BCFString Formatted(const ReportTable& table, const Layout& layout)
{
    return BCFString::FormatColumns(table, layout.count, layout.alignments, layout.positions, true);
}

} // namespace

// The numbers named here are those IsSystemTestReportSection accepts. A new section has to be
// added there, here, in LayoutOf and in BuildSystemTestReportSection, or it will lack a name, a
// layout of its own or content.
BCFString GetSystemTestReportSectionName(int32_t section)
{
    switch (section) {
    case 1: return TSText("Test Summary");
    case 3: return TSText("Trade Count Analysis");
    case 4: return TSText("Trade P&L Analysis");
    case 5: return TSText("Trade Avg Analysis");
    case 6: return TSText("Day Analysis");
    case 7: return TSText("Trade Size Analysis");
    case 8: return TSText("Trade Equity Rollforward");
    case 9: return TSText("Risk Adjusted Performance");
    case 11: return TSText("Trade Listing");
    case 13: return TSText("Settings Recap");
    default: return BCFString();
    }
}

// Joins the run's type and start time, its accounting and its parameters, parted by carriage
// returns. The last part gets no return, so a caller that goes on writing must end the line
// itself, as the report header does.
BCFString GetRunDescription(const SystemTestResultsDocument& doc)
{
    const int32_t count = doc.ParameterNames.GetCount();
    BCFStringMut text(doc.Spec.GetDescription(count));
    text.Append(BCFString(", "));
    text.Append(doc.RunStart.GetDateTimeString(0, false));
    text.Append(kCR);
    text.Append(doc.Spec.Acctg.GetDescription(false));
    text.Append(kCR);
    text.Append(doc.Spec.Optimize.GetParameterText(count, doc.ParameterNames, doc.Spec.TestType == kTestOptimize));
    return text;
}

BCFString BuildSystemTestReportHeader(const SystemTestResultsDocument& doc)
{
    const BCFString dash(kDashLine);
    BCFStringMut text;
    auto line = [&](const BCFString& t) {
        text.Append(t);
        text.Append(kCR);
    };
    // The title is empty when the document's file cannot be found; the name kept with the results
    // then stands in for it.
    BCFString title = doc.Spec.GetTitleText();
    if (title.GetLength() == 0 && doc.Spec.TestType != kTestBatchSystems)
        title = doc.TradingSystem.Name;
    line(title);
    line(BCFString());
    line(GetRunDescription(doc));
    line(BCFString());
    line(BCFString("Date Range Specified:  ") + doc.Spec.Scope.ScopeBegDate.Format() + BCFString(" - ") +
         doc.Spec.Scope.ScopeEndDate.Format());
    // A batch of systems has no single set of rules, executions and stops to print, so its header
    // ends after the date range.
    if (doc.Spec.TestType == kTestBatchSystems)
        return text;
    line(BCFString());
    line(BCFString());
    line(dash);
    const char* const rules[] = {"Enter Long", "Exit Long", "Enter Short", "Exit Short"};
    // Rule numbers start at 1 and must match the order of the array above, hence the rule - 1.
    for (int32_t rule = 1; rule <= 4; ++rule) {
        line(TSText(rules[rule - 1]));
        line(dash);
        const int32_t type = doc.TradingSystem.GetRuleType(rule);
        // A custom formula is printed in full; any other rule type is printed by its name.
        line(type == kRuleCustomFormula ? doc.TradingSystem.GetRuleFormula(rule) : GetTradingSystemRuleTypeText(type));
        line(BCFString());
        line(BCFString());
        line(dash);
    }
    auto execution = [&](const char* which, const CTradingSystemExecutionRec& rec) {
        line(TSText(which) + BCFString(" ") + BCFString("Execution  "));
        line(dash);
        line(GetTradingSystemOrderText(rec));
        line(BCFString());
        line(BCFString());
        line(dash);
    };
    execution("Entry", doc.TradingSystem.EntryExecution);
    execution("Exit", doc.TradingSystem.ExitExecution);
    line(TSText("Stops"));
    line(dash);
    // Appended without line(), so the full header gets no closing carriage return, whereas the
    // short one for a batch of systems ends with one.
    text.Append(GetTradingSystemStopsText(doc.TradingSystem.Stops));
    return text;
}

// Appends to the rows already in table and never clears it. A section number without a builder
// adds nothing.
void BuildSystemTestReportSection(const SystemTestResultsDocument& doc, int32_t section,
                                  const CSystemTestItemSummaryRec& entry, ReportTable& table)
{
    const Numbers num(doc);
    const CSystemTestStatsRec& s = entry.Stats;
    switch (section) {
    case 1: TestSummary(doc, entry, table); break;
    case 3: TradeCounts(s, table); break;
    case 4: TradePL(num, s, table); break;
    case 5: TradeAverages(num, s, table); break;
    case 6: Days(s, table); break;
    case 7: TradeSizes(num, s, table); break;
    case 8: Rollforward(num, s, table); break;
    case 9: RiskAdjusted(num, s, table); break;
    case 11: TradeListing(num, entry, table); break;
    // The flag is true because an entry was given, so the list has tested rows and the heading
    // reads "Excluded Items".
    case 13: SettingsRecap(doc, true, table); break;
    default: break;
    }
}

void AppendExcludedItemsReport(const SystemTestResultsDocument& doc, bool listHasTestedRows, ReportTable& table)
{
    if (doc.ExcludedItems.GetCount() == 0)
        return;
    const BCFString dash(kDashLine);
    Append(table, {E, {dash}, {Label(listHasTestedRows ? "Excluded Items" : "Every Item Was Excluded")}, {dash}, E});
    for (const auto& excluded : doc.ExcludedItems) {
        CSystemTestItemRec item = excluded->Item;
        BCFString title;
        BCFString message;
        GetSystemTestSpecErrorText(excluded->ErrorCode, title, message);
        // An error code without a text of its own still needs a reason beside the item's name, so
        // a general one is used.
        if (message.GetLength() == 0)
            message = Label("File could not be read");
        table.push_back({item.GetDisplayName(doc.Spec.TestType) + BCFString(":"), message});
    }
}

BCFString WriteSystemTestReport(const SystemTestResultsDocument& doc, const CSystemTestSummaryList& rows,
                                int32_t section, int32_t selectedRow)
{
    // The table starts with an empty row, which puts a blank line above every report.
    ReportTable table{E};
    if (rows.GetCount() >= 2) {
        // selectedRow counts from 1, so with 5 rows both 0 and 6 return an empty text. The range
        // tests must come before the ItemIndex test, which reads the row. A negative ItemIndex
        // marks a row that stands for no item, and it gets no report either.
        if (selectedRow < 1 || selectedRow > rows.GetCount() || rows[selectedRow - 1]->ItemIndex < 0)
            return BCFString();
        BuildSystemTestReportSection(doc, section, *rows[selectedRow - 1], table);
        return Formatted(table, LayoutOf(section, doc.Spec.TestType));
    }
    // With fewer than two rows the list is taken to have no tested items, so the requested section
    // and row are ignored. The settings recap is written instead, with the layout of section 13
    // and the heading that every item was excluded, if the document lists excluded items.
    SettingsRecap(doc, false, table);
    return Formatted(table, LayoutOf(13, doc.Spec.TestType));
}

} // namespace vexil
