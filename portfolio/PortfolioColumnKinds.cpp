/*
 * Turns a column's numeric settings into the names, menus and header titles the user sees, and
 * into the codes used for sorting, formatting and summaries. The kind decides what the column's
 * ints, dates, flags and strings mean, so ints[0] is a quote field for one kind and an averaging
 * period for another. Choices are item numbers counted from 1 with separators included, and the
 * same number indexes the text lists and date-code tables and is tested in the switches. Moving an
 * entry in a list therefore changes the meaning of columns that hold its number. Nothing here
 * keeps state between calls.
 */
#include "portfolio/PortfolioColumnKinds.h"

#include "foundation/CommonStrings.h"
#include "quotes/CQuoteLineRec.h"

#include <array>
#include <span>

namespace vexil {
namespace {

constexpr const char* kTable = "Portfolios";

// The English text is itself the lookup key, so rewording a literal also changes which entry is
// looked up.
BCFString Text(const char* english)
{
    return LocalizedString(kTable, english);
}

struct KindEntry
{
    int32_t kind;
    const char* name;
    const char* description;
};

// Names double as keys through GetPortfolioKindKeyName. The last entry has an empty description
// and no place in kKindsMenu.
constexpr KindEntry kKinds[] = {
    {1, "Rank", "Displays the sorted ranking order for each ticker in the list."},
    {10, "Security Type", "Displays the ticker's Type.  Stock, Mutual Fund, Index, etc."},
    {11, "Security Name", "Displays the ticker's Name."},
    {12, "File Dates", "Displays Date or Record Count information for the ticker."},
    {100, "Quote", "Displays the specified quote value for the specified date."},
    {110, "Change", "Displays Price Change or % Change for the specified time period."},
    {111, "Range", "Displays Trading Range data for the specified period through the last date in the quote file."},
    {112, "Moving Avg Analysis", "Displays Moving Average related values for the most recent data in the quote file."},
    {113, "Volume Analysis", "Displays the most recent Volume as a percentage of average Volume."},
    {114, "Candlestick Pattern", "Displays the best Candlestick Pattern that can be identified for the most recent data."},
    {120, "Audit", "Displays the number of missing or invalid dates in the ticker's quote file."},
    {200, "Trade Data", "Displays trade information input by the user."},
    {210, "Cost Basis", "Displays the calculated Cost Basis of the trade."},
    {211, "Sales Value", "Displays the calculated Sales Value of the trade."},
    {212, "Days Owned", "Displays the number of days the trade has been/was open."},
    {220, "P&L", "Displays the calculated trade Profit or Loss for the specified time period."},
    {221, "ROI", "Displays the calculated trade Return on Investment for the specified time period."},
    {300, "Custom Indicator", "Displays the calculated value for the specified Custom Indicator."},
    {301, "Trading System", "Displays trade status for the specified Trading System."},
    {302, "Database Scan", "Displays whether the specified criteria is true or false for the specified date."},
    {9999, "Ticker", ""},
};

// The result points into the constant table, so it stays valid and must not be freed. Null means
// an unknown kind, which callers turn into empty text.
const KindEntry* FindKind(int32_t kind)
{
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}

// Item numbers from 1; 0 is a separator.
constexpr int32_t kKindsMenu[] = {1, 0, 10, 11, 12, 100, 0, 110, 111, 112, 113, 114,
                                  120, 0, 200, 210, 211, 212, 220, 221, 0, 300, 301, 302};

// Choice lists: item numbers from 1, nullptr a separator.
using ChoiceList = std::span<const char* const>;
// "Record Count" is item 4, not 3, because the separator takes a number; the tests for 4 under
// kind 12 rely on this.
constexpr const char* kFileDates[] = {"First Date", "Last Date", nullptr, "Record Count"};
constexpr const char* kAudit[] = {"Number of Missing Dates", "Number of Invalid Dates"};
// Must stay in step with kPointDateCodes, entry for entry. Item 15, "Specified Date", is also
// tested by number in GetPointChoiceText.
constexpr const char* kPointChoices[] = {"Latest", nullptr, "One Day Prior", "One Week Prior", "One Month Prior",
                                         "One Year Prior", nullptr, "End of Last Month", "First of This Month",
                                         "End of last Year", "First of This Year", nullptr, "First Date in File",
                                         "Purchase Date", "Specified Date"};
// Must stay in step with kPeriodDateCodes. Item 14, "Since Specified Date", is tested by number in
// GetPeriodChoiceText.
constexpr const char* kPeriods[] = {"One Day", "One Week", "One Month", "Three Months", "Six Months", "One Year",
                                    nullptr, "Week to Date", "Month to Date", "Year to Date", nullptr,
                                    "All Dates in File", "Since Purchase", "Since Specified Date"};
constexpr const char* kTradeSelections[] = {"All Trades", nullptr, "Open Trades", "Closed Trades"};
// The column functions test these by number: 6 and 7 are the percentages, 9 is the flag.
constexpr const char* kRangeChoices[] = {"Range", nullptr, "High of Range", "Low of Range", nullptr,
                                         "% From Range High", "% From Range Low", nullptr, "New High/Low Flag"};
// Items 3 and 4 are the distances from the average in points and percent; 6 and 7 are the flags.
// The sort, format and summary functions depend on these numbers.
constexpr const char* kMAChoices[] = {"Moving Average", nullptr, "Pts from MA", "% from MA", nullptr,
                                      "Above/Below Flag", "Crossover Flag"};
constexpr const char* kMATypes[] = {"Simple", "Exponential", "Weighted"};
// These 15 entries fix the numbering in TradeFieldProperties and the header texts.
// MakeTradeDataFieldMenu continues from 16, so an added entry would shift the custom fields too.
constexpr const char* kTradeFields[] = {"Number of Shares", "Multiplier", "Comment", nullptr, "Purchase Date",
                                        "Purchase Price", "Purchase Commission", "Purchase Fees", nullptr,
                                        "Sales Date", "Sales Price", "Sales Commission", "Sales Fees", nullptr,
                                        "Total Commissions and Fees"};

// Gives empty text for a code outside the list or on a separator. With kPointChoices, 2 gives
// empty text and 3 gives "One Day Prior". Testing for codes below 1 first keeps a negative code
// from becoming a huge index.
BCFString ChoiceName(ChoiceList list, int32_t code)
{
    if (code < 1 || size_t(code) > list.size() || list[size_t(code) - 1] == nullptr)
        return BCFString();
    return Text(list[size_t(code) - 1]);
}

// Separators are appended as items of their own, which keeps menu item numbers equal to the codes
// ChoiceName takes.
MenuModel MakeMenu(ChoiceList list)
{
    MenuModel menu;
    for (const char* text : list)
        if (text)
            menu.GetItem(menu.AppendItem(Text(text)))->showLiterally = true;
        else
            menu.AppendSeparator();
    return menu;
}

// One code for each entry of kPointChoices, 0 at the separators. Items 14 and 15 both give 200, so
// the code alone does not tell the purchase date from a specified date.
constexpr int32_t kPointDateCodes[] = {1, 0, 10, 11, 12, 15, 0, 101, 102, 103, 104, 0, 2, 200, 200};
constexpr int32_t kPeriodDateCodes[] = {10, 11, 12, 13, 14, 15, 0, 100, 101, 103, 0, 2, 200, 200};

// The array length is deduced, so the bounds check follows the table when it grows. An answer of 0
// means either a separator or an item outside the table.
template <size_t N>
int32_t CodeAt(const int32_t (&codes)[N], int32_t item)
{
    return item >= 1 && size_t(item) <= N ? codes[item - 1] : 0;
}

// For punctuation and fixed marks that are not translated; words go through Text.
BCFString U(const char* utf8)
{
    return BCFString::FromUTF8(utf8);
}

// Builds "a (b/d)" and drops what is empty: "ROI", "One Year" and "Net" give "ROI (One Year/Net)",
// without the middle part "ROI (Net)", and with neither just "ROI".
BCFString JoinParts(const BCFString& a, const BCFString& b, const BCFString& d)
{
    if (!b.IsNotEmpty() && !d.IsNotEmpty())
        return a;
    BCFString result = a + U(" (");
    if (b.IsNotEmpty())
        result = result + b;
    if (b.IsNotEmpty() && d.IsNotEmpty())
        result = result + U("/");
    if (d.IsNotEmpty())
        result = result + d;
    return result + U(")");
}

BCFString AppendSuffix(const BCFString& a, const BCFString& b)
{
    return JoinParts(a, b, BCFString());
}

// The answers for one trade field, handed out separately by PortfolioColumnSortType,
// PortfolioColumnFormat and PortfolioColumnSummaryFlags.
struct TradeFieldProps
{
    int32_t sort;
    int32_t format;
    int32_t sum;
};

// The field is an item number of the trade data menu: 17 to 22 are custom values, 24 and 25 custom
// texts. Separators and unknown numbers fall to the default, which has no summary.
TradeFieldProps TradeFieldProperties(int32_t field)
{
    switch (field) {
    case 1: return {3, 30, 3};
    case 2: return {3, 30, 0};
    case 3:
    case 24:
    case 25: return {1, 2005, 0};
    case 5:
    case 10: return {2, 10, 0};
    case 6: case 7: case 8: case 11: case 12: case 13: case 15: return {3, 50, 3};
    case 17: case 18: case 19: case 20: case 21: case 22: return {3, 31, 3};
    default: return {3, 20, 0};
    }
}

int32_t QuoteFormat(int32_t field)
{
    return field == 32 || field == 64 ? 31 : 20;
}

} // namespace

BCFString GetPortfolioKindName(int32_t kind)
{
    const KindEntry* entry = FindKind(kind);
    return entry ? Text(entry->name) : BCFString();
}

// Returns the untranslated name, suitable as a key that does not vary with the language. An
// unknown kind gives an empty string, never null.
const char* GetPortfolioKindKeyName(int32_t kind)
{
    const KindEntry* entry = FindKind(kind);
    return entry ? entry->name : "";
}

BCFString GetPortfolioKindDescription(int32_t kind)
{
    const KindEntry* entry = FindKind(kind);
    // The description is tested first so that an empty one, as the ticker kind has, is not looked
    // up as a key.
    return entry && *entry->description ? Text(entry->description) : BCFString();
}

// Item 3 gives kind 10; item 2 is a separator and gives 0, as does an item outside the menu.
int32_t PortfolioKindFromMenuItem(int32_t item)
{
    return CodeAt(kKindsMenu, item);
}

int32_t PortfolioMenuItemFromKind(int32_t kind)
{
    // Separators are skipped, so kind 0 answers 0 and not the first separator's item number. Kind
    // 100 is the sixth entry and gives 6; a kind that is not in the menu, such as 9999, gives 0.
    for (size_t i = 0; i < std::size(kKindsMenu); ++i)
        if (kKindsMenu[i] != 0 && kKindsMenu[i] == kind)
            return int32_t(i) + 1;
    return 0;
}

// The tests depend on their order, each later one taking what is left. Of the kinds in the table,
// 1 to 12, 200, 210 and the ticker are class 1, 100 to 120 and 211 to 221 class 2, and 300 to 302
// class 3.
int32_t PortfolioKindWorkClass(int32_t kind)
{
    if (kind < 13 || (kind >= 121 && kind <= 210) || kind == kPortfolioKindTicker)
        return 1;
    if (kind <= 221)
        return 2;
    return 3;
}

// Kinds outside 200 to 221 count as well when their point or period choice can be "Purchase Date"
// or "Since Purchase": 100, 110, 111 and 300 to 302. Kinds 112 to 120 have no such choice.
bool PortfolioKindUsesTradeData(int32_t kind)
{
    return (kind >= 100 && kind <= 111) || (kind >= 200 && kind <= 221) || (kind >= 300 && kind <= 302);
}

int32_t PortfolioColumnSortType(const CPortfolioColRec& c)
{
    switch (c.kind) {
    case 1: case 10: case 12: case 120: case 212: case 301: case 302: return 2;
    case 11: case 114: case 9999: return 1;
    // Item 9 is the "New High/Low Flag"; the other range choices are prices or percentages and
    // sort differently. The moving average flags, 6 and 7, are split off the same way.
    case 111: return c.ints[0] == 9 ? 2 : 3;
    case 112: return c.ints[0] == 6 || c.ints[0] == 7 ? 2 : 3;
    case 200: return TradeFieldProperties(c.ints[0]).sort;
    default: return 3;
    }
}

int32_t PortfolioColumnFormat(const CPortfolioColRec& c)
{
    switch (c.kind) {
    case 1: return 9100;
    case 10: return c.ints[0] == 2 ? 1000 : 1001;
    case 11: return 2001;
    case 12: return c.ints[0] == 4 ? 1 : 10;
    case 100: return QuoteFormat(c.ints[0]);
    // A 2 in ints[2] means percent change, the case where the header title gains " %". Otherwise
    // the format follows the quote field.
    case 110: return c.ints[2] == 2 ? 40 : QuoteFormat(c.ints[0]);
    case 111: return c.ints[0] == 9 ? 60 : (c.ints[0] == 6 || c.ints[0] == 7 ? 40 : 20);
    case 112: return c.ints[0] == 6 || c.ints[0] == 7 ? 60 : (c.ints[0] == 4 ? 40 : 20);
    case 113: case 221: return 40;
    case 114: return 2002;
    case 120: case 212: return 1;
    case 200: return TradeFieldProperties(c.ints[0]).format;
    case 210: case 211: case 220: return 50;
    case 301: return c.ints[1] == 1 ? 2012 : 2011;
    case 302: return 2010;
    case 9999: return 2000;
    default: return 20;
    }
}

// Must agree with the choice tests in PortfolioColumnFormat: where one kind covers both flags and
// amounts, or dates and a count, ints[0] decides here too. A file date gives 0, while the record
// count gives 0x83.
int32_t PortfolioColumnSummaryFlags(const CPortfolioColRec& c)
{
    switch (c.kind) {
    case 12: return c.ints[0] == 4 ? 0x83 : 0;
    case 100: case 110: case 113: case 212: case 221: case 300: return 2;
    case 111: return c.ints[0] == 9 ? 0x81 : 2;
    case 112: return c.ints[0] == 6 || c.ints[0] == 7 ? 0x81 : 2;
    case 120: return 0x81;
    case 200: return TradeFieldProperties(c.ints[0]).sum;
    case 210: case 211: case 220: return 3;
    default: return 0;
    }
}

uint64_t PortfolioColumnBit(int32_t slot)
{
    // Shifting by a negative amount or by 64 and more is undefined, so such slots give an empty
    // mask. Slot 3 gives 8.
    return slot >= 0 && slot < 64 ? uint64_t(1) << slot : 0;
}

int32_t PointChoiceToDateCode(int32_t choice)
{
    return CodeAt(kPointDateCodes, choice);
}

// "One Year", item 6, gives 15. Items 13 and 14 both give 200, so a caller that must tell "Since
// Purchase" from "Since Specified Date" has to keep the choice itself.
int32_t PeriodChoiceToDateCode(int32_t period)
{
    return CodeAt(kPeriodDateCodes, period);
}

MenuModel MakeFileDatesMenu() { return MakeMenu(kFileDates); }
MenuModel MakeAuditMenu() { return MakeMenu(kAudit); }
MenuModel MakePointChoiceMenu() { return MakeMenu(kPointChoices); }
MenuModel MakePeriodChoiceMenu() { return MakeMenu(kPeriods); }
MenuModel MakeTradeSelectionMenu() { return MakeMenu(kTradeSelections); }
MenuModel MakeRangeChoiceMenu() { return MakeMenu(kRangeChoices); }
MenuModel MakeMAChoiceMenu() { return MakeMenu(kMAChoices); }
MenuModel MakeMATypeMenu() { return MakeMenu(kMATypes); }

// Extends the fixed fields with the portfolio's own labels, which are added as they are and not
// translated. The item numbers noted below hold only while kTradeFields has 15 entries. Six custom
// values and two custom texts are offered, and GetPortfolioHeaderTexts maps the numbers back to
// the same labels.
MenuModel MakeTradeDataFieldMenu(const CPortfolioTradeDataLabels& labels)
{
    MenuModel menu = MakeMenu(kTradeFields);
    const auto literal = [&menu](const BCFString& text) { menu.GetItem(menu.AppendItem(text))->showLiterally = true; };
    menu.AppendSeparator();    // 16
    for (size_t i = 0; i < 6; ++i)
        literal(labels[i]);    // 17 to 22
    menu.AppendSeparator();    // 23
    literal(labels[8]);        // 24
    literal(labels[9]);        // 25
    return menu;
}

BCFString GetPointChoiceName(int32_t choice) { return ChoiceName(kPointChoices, choice); }
BCFString GetPeriodChoiceName(int32_t period) { return ChoiceName(kPeriods, period); }
BCFString GetTradeSelectionName(int32_t code) { return ChoiceName(kTradeSelections, code); }
BCFString GetRangeChoiceName(int32_t code) { return ChoiceName(kRangeChoices, code); }
BCFString GetMAChoiceName(int32_t code) { return ChoiceName(kMAChoices, code); }
BCFString GetPortfolioMATypeName(int32_t code) { return ChoiceName(kMATypes, code); }

BCFString GetFeesChoiceName(bool included)
{
    return Text(included ? "Net" : "Gross");
}

// The date matters only for choice 15; "Purchase Date" keeps its name, as that date differs from
// row to row.
BCFString GetPointChoiceText(int32_t choice, BDate date)
{
    return choice == 15 ? date.Format() : GetPointChoiceName(choice);
}

// Period 14 becomes "Since" and the formatted date; any other period ignores the date.
BCFString GetPeriodChoiceText(int32_t period, BDate date)
{
    return period == 14 ? Text("Since") + U(" ") + date.Format() : GetPeriodChoiceName(period);
}

// Collects alternative titles for one column, in general from short to detailed, though some kinds
// add a shorter one at the end. The list is empty for an unknown kind or for a choice without a
// title, such as a separator's number, so callers can't count on a first entry.
std::vector<BCFString> GetPortfolioHeaderTexts(const CPortfolioColRec& c, const CPortfolioTradeDataLabels& labels)
{
    std::vector<BCFString> out;
    const auto add = [&out](const BCFString& text) { out.push_back(text); };
    const auto addText = [&out](std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            out.push_back(Text(text));
    };
    // For "Cost Basis" per share without fees this adds "Cost Basis Per Share", "Cost Basis Per
    // Share (Gross)" and then the plain "Cost Basis". Without per share the plain title is already
    // first and is not repeated.
    const auto perShare = [&](const char* base, bool perShareOn, bool fees) {
        BCFString title = Text(base);
        if (perShareOn)
            title = title + U(" ") + Text("Per Share");
        add(title);
        add(AppendSuffix(title, GetFeesChoiceName(fees)));
        if (perShareOn)
            add(Text(base));
    };
    switch (c.kind) {
    case 1: addText({"Rank"}); break;
    case 10:
        addText({"Type", "Security Type"});
        if (c.ints[0] == 2)
            addText({"Type Code"});
        break;
    case 11: addText({"Name", "Security Name"}); break;
    case 12:
        if (c.ints[0] == 4)
            addText({"Records", "Record Count"});
        else if (c.ints[0] == 2)
            addText({"Last Date", "Last Date in Quote File"});
        else if (c.ints[0] == 1)
            addText({"First Date", "First Date in Quote File"});
        break;
    case 100: {
        const BCFString field = GetQuoteFieldName(int16_t(c.ints[0]), false);
        add(field);
        add(AppendSuffix(field, GetPointChoiceText(c.ints[1], c.dates[0])));
        break;
    }
    case 110: {
        BCFString title = Text("Change");
        if (c.ints[2] == 2)
            title = title + U(" %");
        const BCFString field = GetQuoteFieldName(int16_t(c.ints[0]), false);
        add(title);
        add(AppendSuffix(title, field));
        // With a percent change and period 6, this third title reads "Change % (field/One Year)",
        // with the quote field's name in place of "field".
        add(JoinParts(title, field, GetPeriodChoiceText(c.ints[1], c.dates[0])));
        break;
    }
    case 111: {
        const BCFString range = GetRangeChoiceName(c.ints[0]);
        add(range);
        add(AppendSuffix(range, GetPeriodChoiceText(c.ints[1], c.dates[0])));
        break;
    }
    case 112: {
        // The space is part of the period text, so it can follow any title directly. Settings 1,
        // 50, 2 give "MA 50" and "Exponential MA 50"; settings 4, 50, 2 give "% from MA 50" and "%
        // from MA 50 (Exponential)".
        const BCFString period = U(" ") + BCFString::FromInteger(c.ints[1]);
        if (c.ints[0] == 1) {
            add(U("MA") + period);
            add(GetPortfolioMATypeName(c.ints[2]) + U(" MA") + period);
        } else {
            const BCFString title = GetMAChoiceName(c.ints[0]) + period;
            add(title);
            add(AppendSuffix(title, GetPortfolioMATypeName(c.ints[2])));
        }
        break;
    }
    case 113: {
        const BCFString period = BCFString::FromInteger(c.ints[0]);
        // The period is attached to every variant, so 20 gives "Vol vs Avg (20)" even in the
        // shortest one.
        for (const char* text : {"Vol vs Avg", "Volume vs Avg", "Volume vs Avg Volume"})
            add(AppendSuffix(Text(text), period));
        break;
    }
    case 114: addText({"Candle", "Candlestick", "Candlestick Pattern"}); break;
    case 120:
        if (c.ints[0] == 1)
            addText({"Missing", "Missing Dates", "Missing Dates Count"});
        else
            addText({"Invalid", "Invalid Dates", "Invalid Dates Count"});
        break;
    case 200:
        switch (c.ints[0]) {
        case 1: addText({"Shares", "Number of Shares"}); break;
        case 2: addText({"Mult", "Multiplier"}); break;
        case 3: addText({"Comment", "Notes"}); break;
        case 5: addText({"Purchase Date", "Entry Date", "Purchase"}); break;
        case 6: addText({"Purchase Price", "Entry Price"}); break;
        case 7: addText({"Purchase Commission", "Entry Commission"}); break;
        case 8: addText({"Purchase Fees", "Entry Fees"}); break;
        case 10: addText({"Sales Date", "Exit Date", "Sale"}); break;
        case 11: addText({"Sales Price", "Exit Price"}); break;
        case 12: addText({"Sales Commission", "Exit Commission"}); break;
        case 13: addText({"Sales Fees", "Exit Fees"}); break;
        case 15: addText({"Total Commissions & Fees", "Total Commissions and Fees", "Total Fees"}); break;
        // Undoes the menu numbering: field 17 is labels[0]. The texts on the next line subtract
        // 16, because the separator at 23 and the two values left off the menu move them: field 24
        // is labels[8].
        case 17: case 18: case 19: case 20: case 21: case 22: add(labels[size_t(c.ints[0] - 17)]); break;
        case 24: case 25: add(labels[size_t(c.ints[0] - 16)]); break;
        default: break;
        }
        break;
    case 210: perShare("Cost Basis", c.ints[1] == 2, c.flags[0] != 0); break;
    case 211: perShare("Sales Value", c.ints[1] == 2, c.flags[0] != 0); break;
    case 212:
        addText({"Days Owned", c.flags[0] ? "Trading Days Owned" : "Calendar Days Owned"});
        break;
    case 220:
    case 221: {
        const bool pnl = c.kind == 220;
        // Flag 1 counts only for ROI, and a per share setting in ints[2] only for P&L. A P&L per
        // share over one year with fees gives "P&L Per Share", "P&L Per Share (One Year)", "P&L
        // Per Share (One Year/Net)" and finally "P&L".
        BCFString title = pnl ? Text("P&L") : Text(c.flags[1] ? "Annualized ROI" : "ROI");
        if (pnl && c.ints[2] == 2)
            title = title + U(" ") + Text("Per Share");
        const BCFString period = GetPeriodChoiceText(c.ints[1], c.dates[0]);
        add(title);
        add(AppendSuffix(title, period));
        add(JoinParts(title, period, GetFeesChoiceName(c.flags[0] != 0)));
        if (pnl && c.ints[2] == 2)
            addText({"P&L"});
        if (!pnl) {
            addText({"Return on Investment"});
            // The short form is added only when the title is "Annualized ROI"; otherwise it
            // already stands first.
            if (c.flags[1])
                addText({"ROI"});
        }
        break;
    }
    case 300:
    case 301:
    case 302:
        // The name comes from the column itself and is shown untranslated. These kinds keep their
        // point choice in ints[0], whereas kind 100 keeps it in ints[1].
        add(c.strings[0]);
        add(AppendSuffix(c.strings[0], GetPointChoiceText(c.ints[0], c.dates[0])));
        break;
    default: break;
    }
    return out;
}

} // namespace vexil
