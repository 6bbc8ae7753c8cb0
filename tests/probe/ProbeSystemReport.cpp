// vexil-probe system report: the text report of a results document (a 'VXLr'
// file, or the small text form below) for one section and one list row.
//
// Text form, one statement a line ('#' starts a comment):
//   type N | ticker SYMBOL | range BEGIN END | start YYYY-MM-DD | decimals N
//   names A,B | values 10,2 | end 30,2 | step 5,0 | set FIELD=VALUE (accounting)
//   rule N TYPE FORMULA | system NAME | sort COLUMN ORDER
//   item INDEX NAME | excluded INDEX CODE NAME | totals | item-values 10,2
//   stat FIELD VALUE | trade long|short BARS ENTRY EXIT POINTS PERCENT REASON POSITION
// stat, trade and item-values apply to the last item (or the totals after "totals").
#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"
#include "tests/probe/ProbeStatFields.h"

#include "foundation/BFile.h"
#include "systemtest/SystemTestReport.h"
#include "systemtest/SystemTestResultsDocument.h"
#include "systemtest/SystemTestResultsList.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

namespace vexil::probe {
namespace {

// Narrows ParseWhole's result to the 32-bit type of the record fields; what is the label handed on
// for the value, such as "code" or "--row".
int32_t ReportWhole(const std::string& text, const std::string& what)
{
    return int32_t(ParseWhole(text, what));
}

// ParseIsoDate answers 0 for a text it can't read. Raising a UsageError here keeps that 0 from
// being stored as a null date in the document.
BDate Date(const std::string& text)
{
    const uint32_t d = ParseIsoDate(text);
    if (d == 0)
        throw UsageError("a date must be YYYY-MM-DD: " + text);
    return BDate(d);
}

// Splits at commas and keeps the order, so "10,2" gives two values, 10 and then 2. An empty list
// gives no values, while an empty item between two commas still goes to DecimalValue.
BVector<BPrice> Values(const std::string& list)
{
    BVector<BPrice> v(uint8_t(1));
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        v.items.push_back(DecimalValue(item, "a value"));
    return v;
}

// Takes what is left of the statement, with the blanks inside it, for names and formulas that >>
// would cut at the first blank. Read the leading words first; if nothing follows them the result
// is empty.
std::string Rest(std::istringstream& in)
{
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

// Finds the field by name in the StatFields table and writes through the entry's pointer to
// member. An entry with neither an integer nor a price pointer is taken as a date, so its date
// pointer must be set.
void SetStat(CSystemTestStatsRec& stats, const std::string& name, const std::string& value)
{
    for (const StatField& f : StatFields()) {
        if (name != f.name)
            continue;
        if (f.integer)
            stats.*(f.integer) = ReportWhole(value, name);
        else if (f.price)
            stats.*(f.price) = DecimalValue(value, name);
        else
            stats.*(f.date) = Date(value);
        return;
    }
    throw UsageError("stat: no field " + name);
}

// Takes one FIELD=VALUE word and splits it at the first '='. The caller reads it with >>, so the
// assignment can't contain blanks.
void SetAccounting(CSystemTestAcctgRec& a, const std::string& assignment)
{
    const size_t eq = assignment.find('=');
    const std::string field = assignment.substr(0, eq);
    // Without an '=' the position is npos, and npos + 1 wraps to 0, so an unguarded substr would
    // return the whole word as the value. With the guard, "Slippage" alone has the field Slippage
    // and an empty value.
    const std::string value = eq == std::string::npos ? "" : assignment.substr(eq + 1);
    if (field == "TradeSizeType")
        a.TradeSizeType = ReportWhole(value, field);
    else if (field == "NumShares")
        a.NumShares = DecimalValue(value, field);
    else if (field == "Dollars")
        a.Dollars = DecimalValue(value, field);
    else if (field == "Commissions")
        a.Commissions = DecimalValue(value, field);
    else if (field == "CommissionType")
        a.CommissionType = ReportWhole(value, field);
    else if (field == "Slippage")
        a.Slippage = DecimalValue(value, field);
    else if (field == "SlippageType")
        a.SlippageType = ReportWhole(value, field);
    else
        throw UsageError("set: no accounting field " + field);
}

// Applies the statements to doc in file order, so a later type, range or system line replaces an
// earlier one, while items, trades and sort keys accumulate. The first statement that fails throws
// and leaves doc partly filled.
void ReadTextForm(const std::string& path, SystemTestResultsDocument& doc)
{
    std::ifstream file(path);
    if (!file)
        throw ProbeError("cannot read " + path);
    // The record that stat, trade and item-values write to; null until the first item, excluded or
    // totals line. It doesn't own the record: doc does.
    CSystemTestItemSummaryRec* current = nullptr;
    auto target = [&]() -> CSystemTestItemSummaryRec& {
        if (!current)
            throw UsageError("stat, trade and item-values need an item or totals first");
        return *current;
    };
    for (std::string line; std::getline(file, line);) {
        std::istringstream in(line);
        std::string word;
        // Reading with >> skips leading blanks, so an indented '#' also starts a comment and a
        // line of blanks is ignored. A '#' further along belongs to the statement, for example in
        // a system name.
        if (!(in >> word) || word[0] == '#')
            continue;
        if (word == "type") {
            in >> word;
            doc.Spec.TestType = ReportWhole(word, "type");
        } else if (word == "ticker") {
            in >> word;
            doc.Spec.Scope.Ticker = MakeTickerIDFromText(BCFString::FromUTF8(word), 1);
        } else if (word == "range") {
            std::string begin, end;
            in >> begin >> end;
            doc.Spec.Scope.ScopeBegDate = Date(begin);
            doc.Spec.Scope.ScopeEndDate = Date(end);
        } else if (word == "start") {
            in >> word;
            doc.RunStart = Date(word);
        } else if (word == "decimals") {
            in >> word;
            doc.WindowState.Format.PriceDecimals = int16_t(ReportWhole(word, "decimals"));
        } else if (word == "names") {
            in >> word;
            // Clearing first makes the statement replace the names already in the document instead
            // of adding to them.
            doc.ParameterNames.items.clear();
            std::istringstream names(word);
            for (std::string name; std::getline(names, name, ',');)
                doc.ParameterNames.items.push_back(BCFString::FromUTF8(name));
        } else if (word == "values" || word == "end" || word == "step") {
            // The keyword must be kept before word is overwritten by the list, because it still
            // selects the destination afterwards.
            const std::string which = word;
            in >> word;
            (which == "values" ? doc.Spec.Optimize.Values : which == "end" ? doc.Spec.Optimize.End
                                                                             : doc.Spec.Optimize.Step) = Values(word);
        } else if (word == "set") {
            in >> word;
            SetAccounting(doc.Spec.Acctg, word);
        } else if (word == "rule") {
            std::string rule, type;
            in >> rule >> type;
            // Rule number and type are single words; the formula is the rest of the line and may
            // contain blanks, so it has to be read last.
            doc.TradingSystem.SetRuleType(ReportWhole(rule, "rule"), ReportWhole(type, "rule type"));
            doc.TradingSystem.SetRuleFormula(ReportWhole(rule, "rule"), BCFString::FromUTF8(Rest(in)));
        } else if (word == "system") {
            doc.TradingSystem.Name = BCFString::FromUTF8(Rest(in));
        } else if (word == "sort") {
            std::string column, order;
            in >> column >> order;
            // Columns count from 0 here: column 0 is kResultsFirstColumn and column 2 lies two
            // after it. Several sort lines add their keys in file order.
            doc.WindowState.SortKeys.items.push_back(
                {ReportWhole(order, "order"), uint32_t(int32_t(kResultsFirstColumn) + ReportWhole(column, "column"))});
        } else if (word == "item" || word == "excluded") {
            // Remembered before word is reused for the index.
            const bool excluded = word == "excluded";
            auto summary = std::make_shared<CSystemTestItemSummaryRec>();
            in >> word;
            summary->ItemIndex = ReportWhole(word, "index");
            if (excluded) {
                std::string code;
                in >> code;
                summary->ErrorCode = ReportWhole(code, "code");
            }
            // The error code, not the keyword, picks the list: a nonzero code puts the record
            // among the excluded items, so an excluded line with code 0 lands among the tested
            // ones.
            summary->Item.Name = BCFString::FromUTF8(Rest(in));
            (summary->ErrorCode ? doc.ExcludedItems : doc.TestedItems).items.push_back(summary);
            // The raw pointer stays valid after summary goes out of scope because the list holds a
            // shared pointer to the same record, and growing the list doesn't move the record
            // itself.
            current = summary.get();
        } else if (word == "totals") {
            // Later stat and trade lines now fill the totals, until another item or excluded line
            // moves current again.
            current = doc.Totals.get();
        } else if (word == "item-values") {
            in >> word;
            target().Item.Values = Values(word);
            // An item described by values carries no name, so the one read from its item line is
            // dropped.
            target().Item.Name = BCFString();
        } else if (word == "stat") {
            std::string name, value;
            in >> name >> value;
            SetStat(target().Stats, name, value);
        } else if (word == "trade") {
            // The nine words are taken in this fixed order, and they are read as text first so
            // that each conversion below can name its field in an error.
            std::string type, bars, entry, exit, points, percent, reason, position;
            in >> type >> bars >> entry >> exit >> points >> percent >> reason >> position;
            CSystemTestTradeListRec t;
            t.Type = type == "long" ? 1 : 2;
            t.Bars = ReportWhole(bars, "bars");
            t.EntryDate = Date(entry);
            t.ExitDate = Date(exit);
            t.PLPoints = DecimalValue(points, "points");
            t.PLPercent = DecimalValue(percent, "percent");
            t.ExitReason = ReportWhole(reason, "reason");
            t.Position = DecimalValue(position, "position");
            // Appended only once the conversions have succeeded, so a bad trade line adds no
            // partial trade.
            target().Trades.items.push_back(t);
        } else {
            throw ProbeError("unknown statement in " + path + ": " + line);
        }
    }
}

bool IsResultsFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in && std::string(magic, 4) == "VXLa";
}

} // namespace

// Loads the document in either form, then sorts, rebuilds the recap and writes the report in that
// order. Both forms share everything after loading, so they can be compared on equal terms.
int RunSystemReport(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a = SplitArgs(args, {"results", "section", "row"}, {});
    if (!a.words.empty() || !a.Has("results"))
        throw UsageError("system report --results FILE [--section N] [--row R]");
    SystemTestResultsDocument doc;
    const std::string path = a.Get("results");
    if (IsResultsFile(path)) {
        // The braces matter: with parentheses this line would declare a function named file
        // instead of opening one.
        BFile file{std::filesystem::path(path)};
        doc.Load(file);
    } else {
        ReadTextForm(path, doc);
    }
    // As the results window shows it: sorted by the stored keys (by the first
    // column without any), the totals row last, the recap rebuilt.
    BBrowserSortKeys keys = doc.WindowState.SortKeys;
    // keys is a copy, so the default key is used for this sort without being stored in the
    // document's window state.
    if (keys.GetCount() == 0)
        keys.items.push_back({kBrowserSortAscending, kResultsFirstColumn});
    // The sort works on a copy of the list, which leaves doc.TestedItems in its loaded order.
    CSystemTestSummaryList rows = doc.TestedItems;
    SortItems(rows, keys, doc.Spec.TestType, doc.Totals);
    // No text-form statement sets the recap, so it must be built here, after loading and before
    // doc goes to WriteSystemTestReport.
    doc.SettingsRecapText = BuildSystemTestReportHeader(doc);
    const BCFString text = WriteSystemTestReport(doc, rows, ReportWhole(a.Get("section", "1"), "--section"),
                                                 ReportWhole(a.Get("row", "1"), "--row"));
    // The report text ends its lines with '\r', so it is split there and written with '\n'.
    std::istringstream lines(text.ToUTF8());
    for (std::string line; std::getline(lines, line, '\r');) {
        // Trailing blanks are padding that would make expected outputs hard to compare; blanks
        // inside and before the text stay.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << '\n';
    }
    return 0;
}

} // namespace vexil::probe
