/*
 * Turns test summaries into the list's cells, rows and sort order, all from one table of columns.
 * A column index is looked up in kColumns, whose kind says how to read, format and compare the
 * value and whose member pointer says where it lies in the entry's statistics. SortItems arranges
 * the entries and BuildTableRows then numbers them as they stand, so ranks follow the latest sort.
 * An entry with a negative item index is the totals row, which has its own cell rules and which
 * SortItems takes off the end before sorting.
 */
#include "systemtest/SystemTestResultsList.h"

#include "foundation/CommonStrings.h"
#include "indicators/CSystemTestItemSummaryRec.h"
#include "indicators/TradingSystemTexts.h"

#include <unordered_map>

namespace {

enum class Kind
{
    Name,
    Price,
    Percent,
    Ratio,
    Integer,
    Position,
    LastDay,
};

struct Column
{
    int32_t index;
    const char* shortTitle;
    const char* longTitle;
    Kind kind;
    BPrice CSystemTestStatsRec::*price;
    // Set for the Integer, Position and LastDay kinds, except in the rank row: that one is Integer
    // with a null pointer, so code must deal with column -1 before it reads through this.
    int32_t CSystemTestStatsRec::*integer;
};

using S = CSystemTestStatsRec;

// Rows are found by index, not by place: the indices have gaps, so column 8 stands at place 7
// counted from 0.
const Column kColumns[] = {
    {-1, "Rank", "Rank", Kind::Integer, nullptr, nullptr},
    {0, "Ticker", "Ticker", Kind::Name, nullptr, nullptr},
    {1, "Net P&L", "Net P&L", Kind::Price, &S::NetPL, nullptr},
    {2, "% Net P&L", "Percent Net P&L", Kind::Percent, &S::NetPLPercent, nullptr},
    {4, "Num Trades", "Number of Trades", Kind::Integer, nullptr, &S::TradesAll},
    {5, "Avg P&L/Trade", "Average P&L per Trade", Kind::Price, &S::AvgPLAll, nullptr},
    {6, "% Winners", "Percent Winning Trades", Kind::Percent, &S::PercentWinners, nullptr},
    {8, "Total Days", "Total Days in Test", Kind::Integer, nullptr, &S::DaysTotal},
    {9, "% Days in Mkt", "Percent Days in Market", Kind::Percent, &S::PercentDaysInMarket, nullptr},
    {10, "Avg P&L/Day", "Average P&L per Day", Kind::Price, &S::AvgPLPerDay, nullptr},
    {12, "Max Draw", "Max Drawdown", Kind::Price, &S::MaxDrawdown, nullptr},
    {13, "Reward/Risk", "Reward/Risk Ratio", Kind::Ratio, &S::RewardRiskRatio, nullptr},
    {15, "B&H P&L", "Buy & Hold P&L", Kind::Price, &S::BuyHoldPL, nullptr},
    {16, "vs. B&H P&L", "vs. B&H P&L", Kind::Price, &S::VsBuyHoldPL, nullptr},
    {17, "vs. B&H % P&L", "vs. B&H Percent P&L", Kind::Percent, &S::VsBuyHoldPLPercent, nullptr},
    {18, "vs. B&H RR Ratio", "vs. B&H Reward/Risk Ratio", Kind::Ratio, &S::VsBuyHoldRewardRisk, nullptr},
    {20, "Current Position", "Current Position", Kind::Position, nullptr, &S::CurrentPosition},
    {21, "Open Trade P&L", "Open Trade P&L", Kind::Price, &S::OpenTradePL, nullptr},
    {22, "Traded Last Day", "Traded Last Day", Kind::LastDay, nullptr, &S::TradedLastDay},
};

const Column* FindColumn(int32_t index)
{
    for (const Column& c : kColumns)
        if (c.index == index)
            return &c;
    return nullptr;
}

// Sorting this column compares the codes, not the words, so ascending order puts Short (1) before
// Long (2). Any other code reads as Flat.
BCFString PositionText(int32_t position)
{
    switch (position) {
    case 1: return vexil::TradingSystemText("Short");
    case 2: return vexil::TradingSystemText("Long");
    default: return vexil::TradingSystemText("Flat");
    }
}

BCFString LastDayText(int32_t event)
{
    switch (event) {
    case 1: return vexil::TradingSystemText("Exit Short");
    case 2: return vexil::TradingSystemText("Exit Long");
    case 3: return vexil::TradingSystemText("Enter Short");
    case 4: return vexil::TradingSystemText("Enter Long");
    default: return vexil::TradingSystemText("No");
    }
}

// The rank column counts rows; every other column is an entry's own.
bool IsTotals(const CSystemTestItemSummaryRec& entry)
{
    return entry.ItemIndex < 0;
}

// The first position that differs decides: {5, 10} against {5, 12} ties on 5, then gives -1
// because 10 is below 12.
int CompareValues(const BVector<BPrice>& a, const BVector<BPrice>& b)
{
    for (int32_t i = 0; i < a.GetCount(); ++i) {
        if (i >= b.GetCount())
            return 1;
        if (a[i] < b[i])
            return -1;
        if (a[i] > b[i])
            return 1;
    }
    return 0;
}

} // namespace

BCFString GetSystemTestResultsColumnTitle(int32_t column, bool longTitle)
{
    const Column* c = FindColumn(column);
    return c ? vexil::TradingSystemText(longTitle ? c->longTitle : c->shortTitle) : BCFString();
}

SystemTestResultsCell GetCellText(const CSystemTestItemSummaryRec& entry, int32_t column, int32_t rank,
                                  int32_t testType, const CSystemTestResultsFormatRec& format)
{
    SystemTestResultsCell cell;
    const Column* c = FindColumn(column);
    if (!c)
        return cell;
    const bool totals = IsTotals(entry);
    const bool parens = format.PriceNegativeParens != 0;
    if (column == -1) {
        cell.text = totals ? BCFString("AVG") : BCFString::FromInteger(rank);
        return cell;
    }
    switch (c->kind) {
    case Kind::Name: {
        CSystemTestItemRec item = entry.Item;
        cell.text = item.GetDisplayName(testType);
        return cell;
    }
    case Kind::Integer: cell.text = BCFString::FromInteger(entry.Stats.*(c->integer)); return cell;
    case Kind::Position:
        if (!totals)
            cell.text = PositionText(entry.Stats.*(c->integer));
        return cell;
    case Kind::LastDay:
        if (!totals)
            cell.text = LastDayText(entry.Stats.*(c->integer));
        return cell;
    default: break;
    }
    // Only Price, Percent and Ratio get this far, the kinds whose price pointer is set. The
    // earlier returns also mean that counts and names never turn red.
    const BPrice value = entry.Stats.*(c->price);
    if (totals && value == 0.0)
        return cell;
    if (c->kind == Kind::Price)
        cell.text = value.Format(format.PriceDecimals, true, parens);
    else if (c->kind == Kind::Percent)
        cell.text = value.FormatPercentValue(2, true, parens);
    else
        cell.text = value.Format(3, true, parens);
    cell.red = format.PriceNegativeRed != 0 && value < 0.0;
    return cell;
}

bool CSystemTestItemSummaryRecSorter::operator()(const std::shared_ptr<CSystemTestItemSummaryRec>& a,
                                                 const std::shared_ptr<CSystemTestItemSummaryRec>& b) const
{
    // Descending swaps the operands rather than negating the result. Two equal entries then still
    // compare false both ways, as a sort needs; a negated less-than would call each of them
    // smaller than the other.
    const CSystemTestItemSummaryRec& x = mDescending ? *b : *a;
    const CSystemTestItemSummaryRec& y = mDescending ? *a : *b;
    const Column* c = mColumn >= 0 ? FindColumn(mColumn) : nullptr;
    if (!c)
        return false;
    switch (c->kind) {
    case Kind::Name: {
        // Parameter values compare as numbers, so 9 comes before 10, where their text would put 10
        // first.
        if (mTestType == vexil::kTestOptimize)
            return CompareValues(x.Item.Values, y.Item.Values) < 0;
        CSystemTestItemRec xi = x.Item;
        CSystemTestItemRec yi = y.Item;
        return xi.GetDisplayName(mTestType) < yi.GetDisplayName(mTestType);
    }
    case Kind::Integer:
    case Kind::Position:
    case Kind::LastDay: return x.Stats.*(c->integer) < y.Stats.*(c->integer);
    default: return x.Stats.*(c->price) < y.Stats.*(c->price);
    }
}

void SortItems(CSystemTestSummaryList& entries, const BBrowserSortKeys& keys, int32_t testType,
               const std::shared_ptr<CSystemTestItemSummaryRec>& totals)
{
    if (keys.GetCount() == 0 || entries.GetCount() == 0)
        return;
    // Left in, the totals row would be sorted among the entries. Only the last entry is looked at,
    // so it must stand there when this is called.
    if (entries.items.back()->ItemIndex < 0)
        entries.items.pop_back();
    // Display names are built once per entry, not at every comparison.
    std::unordered_map<const CSystemTestItemSummaryRec*, BCFString> names;
    // The map stays empty for optimise runs, which sort by values, and when no key is the name
    // column; the comparison below takes an empty map as the sign to use the sorter.
    if (testType != vexil::kTestOptimize && keys.FindColumn(vexil::kResultsFirstColumn) >= 0) {
        names.reserve(entries.items.size());
        for (const auto& entry : entries.items) {
            CSystemTestItemRec item = entry->Item;
            names.emplace(entry.get(), item.GetDisplayName(testType));
        }
    }
    vexil::SortByKeys(entries.items, keys,
                      [testType, &names](const std::shared_ptr<CSystemTestItemSummaryRec>& a,
                                         const std::shared_ptr<CSystemTestItemSummaryRec>& b, uint32_t column) {
                          // 'COLB' becomes 0 and 'COLB' + 4 becomes 4, while the rank's 'COLA'
                          // becomes -1, for which the sorter finds all entries equal.
                          const int32_t index = int32_t(column) - int32_t(vexil::kResultsFirstColumn);
                          if (index == 0 && !names.empty())
                              return names.at(a.get()) < names.at(b.get());
                          // No direction reaches this comparison, so it is always ascending and
                          // any reversal is left to SortByKeys.
                          return CSystemTestItemSummaryRecSorter(index, false, testType)(a, b);
                      });
    // totals must be non-null with a negative ItemIndex: the next call reads that index to
    // recognise and drop the row, and otherwise a second one would be added.
    entries.items.push_back(totals);
}

std::vector<std::vector<BCFString>> BuildTableRows(const CSystemTestSummaryList& entries,
                                                   const std::vector<int32_t>& columns, int32_t testType,
                                                   const CSystemTestResultsFormatRec& format, bool withTitles)
{
    std::vector<std::vector<BCFString>> rows;
    if (withTitles) {
        std::vector<BCFString> titles;
        for (int32_t column : columns)
            titles.push_back(GetSystemTestResultsColumnTitle(column, false));
        rows.push_back(std::move(titles));
    }
    for (int32_t i = 0; i < entries.GetCount(); ++i) {
        std::vector<BCFString> row;
        // The totals row also gets i + 1 as its rank, but GetCellText shows AVG there. An index
        // outside the table still adds an empty cell, so rows and titles keep their columns
        // aligned.
        for (int32_t column : columns)
            row.push_back(GetCellText(*entries[i], column, i + 1, testType, format).text);
        rows.push_back(std::move(row));
    }
    return rows;
}
