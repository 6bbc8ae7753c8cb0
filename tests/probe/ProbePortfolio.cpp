// Portfolios: a portfolio document made from a compact text form, and every
// cell of a portfolio computed by the cell engine over the --quote securities.

#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"

#include "formula/VoskKeywordTable.h"
#include "foundation/BFile.h"
#include "foundation/Clock.h"
#include "foundation/MainLoop.h"
#include "foundation/StOpenForRead.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CustomIndicatorDocument.h"
#include "portfolio/CPortfolioCellComputer.h"
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/PortfolioColumnKinds.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/QuotesDatabase.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>

namespace vexil::probe {
namespace {
// 2024-03-15 (a Friday) 09:30 unless --today says otherwise.
constexpr uint32_t kPortfolioProbeToday = 3793305600u;
// 34200 seconds, added to the day in use, so a day given by --today also starts at 09:30.
constexpr uint32_t kMorning = 9 * 3600 + 30 * 60;

// Cuts `text` into at most `most` parts, the last of which keeps any further separators: "a:b:c"
// with a limit of 2 gives "a" and "b:c". There is at least one part even for an empty text, so
// callers may read parts[0] without a test.
std::vector<std::string> Split(const std::string& text, char separator, size_t most = std::string::npos)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() + 1 < most) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos)
            break;
        parts.push_back(text.substr(start, at - start));
        // After a separator at the very end `start` equals the length, for which substr gives an
        // empty last part.
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// An empty text or "0" stands for no date and gives a default BDate. Any other text has to parse,
// or the error names `what`.
BDate DateWord(const std::string& text, const std::string& what)
{
    if (text.empty() || text == "0")
        return BDate();
    const uint32_t date = ParseIsoDate(text);
    if (date == 0)
        throw UsageError(what + " must be YYYY-MM-DD: " + text);
    return BDate(date);
}

// KIND[:INTS[:FLAGS[:DATE[:TEXT]]]], INTS and FLAGS comma lists.
CPortfolioColRec ParseColumn(const std::string& spec)
{
    // The limit of five lets TEXT contain colons.
    const std::vector<std::string> parts = Split(spec, ':', 5);
    CPortfolioColRec column(int32_t(ParseWhole(parts[0], "--column KIND")), BCFString());
    // Writes a comma list into the slots from the front, converting to whatever type the slots
    // have, so integers and flags share the code. An empty list changes nothing: "5::1" leaves the
    // integers at their defaults and sets the first flag to 1.
    const auto fill = [](const std::string& list, auto& slots, const char* what) {
        if (list.empty())
            return;
        size_t i = 0;
        for (const std::string& item : Split(list, ',')) {
            // The test stands before the write, so one item too many throws instead of running
            // past the slots.
            if (i == slots.size())
                throw UsageError(std::string("--column takes at most ten ") + what);
            slots[i++] = static_cast<std::decay_t<decltype(slots[0])>>(ParseWhole(item, what));
        }
    };
    if (parts.size() > 1)
        fill(parts[1], column.ints, "integers");
    if (parts.size() > 2)
        fill(parts[2], column.flags, "flags");
    // Only the first date and the first string of a column can be set from the command line.
    if (parts.size() > 3)
        column.dates[0] = DateWord(parts[3], "--column DATE");
    if (parts.size() > 4)
        column.strings[0] = BCFString::FromUTF8(parts[4]);
    return column;
}

// TICKER:TYPE[:FIELD=VALUE,...]; any field gives the row trade data.
CPortfolioRowRec ParseRow(const std::string& spec)
{
    const std::vector<std::string> parts = Split(spec, ':', 3);
    if (parts.size() < 2)
        throw UsageError("--row must be TICKER:TYPE[:FIELD=VALUE,...]: " + spec);
    CPortfolioRowRec row;
    row.ticker = MakeTickerIDFromText(BCFString::FromUTF8(parts[0]), int16_t(ParseWhole(parts[1], "--row TYPE")));
    // Both "ABC:1" and "ABC:1:" end here, with no trade data attached to the row.
    if (parts.size() < 3 || parts[2].empty())
        return row;
    auto trade = std::make_unique<CPortfolioTradeDataRec>();
    // Maps each field name to a member pointer, so one branch below can assign any of the eight
    // prices. A new price field needs only an entry here.
    const std::map<std::string, BPrice CPortfolioTradeDataRec::*> prices = {
        {"shares", &CPortfolioTradeDataRec::shares},         {"multiplier", &CPortfolioTradeDataRec::multiplier},
        {"pprice", &CPortfolioTradeDataRec::purchasePrice},  {"pcomm", &CPortfolioTradeDataRec::purchaseCommission},
        {"pfees", &CPortfolioTradeDataRec::purchaseFees},    {"sprice", &CPortfolioTradeDataRec::salesPrice},
        {"scomm", &CPortfolioTradeDataRec::salesCommission}, {"sfees", &CPortfolioTradeDataRec::salesFees}};
    // Fields may come in any order. One given twice keeps its last value, and those not named keep
    // the record's defaults.
    for (const std::string& item : Split(parts[2], ',')) {
        const std::vector<std::string> pair = Split(item, '=', 2);
        // An item without "=" comes back as one part and is refused. "shares=" still makes two
        // parts, so its empty value goes on to DecimalValue.
        if (pair.size() != 2)
            throw UsageError("a trade field must be FIELD=VALUE: " + item);
        if (pair[0] == "pdate")
            trade->purchaseDate = DateWord(pair[1], "pdate");
        else if (pair[0] == "sdate")
            trade->salesDate = DateWord(pair[1], "sdate");
        else if (prices.count(pair[0]))
            (*trade).*prices.at(pair[0]) = DecimalValue(pair[1], pair[0]);
        else
            throw UsageError("unknown trade field " + pair[0]);
    }
    // Attached only after the whole list has been parsed, and the row then owns the record.
    row.tradeData = std::move(trade);
    return row;
}

// Columns and rows go in as the command line orders them, all columns first. The file is opened
// only after every spec has parsed, so a bad spec throws before the target is touched.
int SavePortfolio(const ProbeArgs& a, std::ostream& out)
{
    CPortfolioDocRec doc;
    if (a.Has("column"))
        for (const std::string& spec : a.options.at("column"))
            doc.AddColumn(ParseColumn(spec));
    if (a.Has("row"))
        for (const std::string& spec : a.options.at("row"))
            doc.AddRow(ParseRow(spec));
    // Made absolute so that a bare file name also has a parent folder to hand to BFile.
    const std::filesystem::path target = std::filesystem::absolute(a.Get("out"));
    BFile file(target.parent_path(), BCFString::FromUTF8(target.filename().string()));
    {
        // The opener lives for this block only, so its hold on the file ends before the "saved"
        // line is printed.
        StOpenOrCreate open(file);
        doc.StreamOut(file, kPortfolioFileType);
    }
    out << "saved " << doc.rowsInUse << " rows " << doc.columnsInUse << " columns\n";
    return 0;
}

void AddHolidays(const ProbeArgs& a)
{
    if (!a.Has("holiday"))
        return;
    CHolidaysDB& db = CHolidaysDB::GetHolidaysDB();
    for (const std::string& spec : a.options.at("holiday")) {
        const std::vector<std::string> parts = Split(spec, ':', 2);
        if (parts.size() != 2)
            throw UsageError("--holiday must be NAME:YYYY-MM-DD: " + spec);
        const BCFString name = BCFString::FromUTF8(parts[0]);
        // A calendar is created the first time its name turns up. "US:2024-01-01" and
        // "US:2024-12-25" thus put two holidays into one calendar.
        if (!db.HasHolidayFile(name)) {
            CHolidaysDBRec calendar;
            calendar.name = name;
            db.AddHolidayFile(calendar, false, nullptr, nullptr);
        }
        db.AddHoliday(name, CHoliday(DateWord(parts[1], "--holiday"), BCFString::FromUTF8("Holiday")), true, nullptr,
                      nullptr, false);
    }
}

// The order of the tests decides: a status other than 0 wins over the rest, and `empty` counts
// only for a cell that was computed.
const char* CellState(const CPortfolioCellDataRec& cell)
{
    if (cell.status != 0)
        return "status";
    if (!cell.computed)
        return "-";
    return cell.empty ? "empty" : "cell";
}

// One line a cell in row and slot order: row, ticker, slot, kind, state, the
// integer (or status), the price and the text the sheet shows between bars.
void PrintPass(CPortfolioCellEngine& engine, const CPortfolioDocRec& doc, std::ostream& out)
{
    // One bit for each slot in use. Slots of the free kind are left out, so no cells are requested
    // for them.
    uint64_t used = 0;
    for (int32_t slot = 0; slot < doc.GetColumnCount(); ++slot)
        if (doc.GetColumnKind(slot) != kPortfolioKindFree)
            used |= PortfolioColumnBit(slot);
    // Marks every row dirty in the used columns, so a second pass over the same engine computes
    // the cells again.
    engine.MarkRowsDirty(doc.GetRowIndexes(), used, false);
    engine.RunQueues();
    // Keyed by row and then slot, so the printed order doesn't depend on the order of the
    // responses. If a cell is answered twice, the later answer stays.
    std::map<std::pair<int32_t, int32_t>, CPortfolioCellDataRec> cells;
    while (auto response = engine.TakeResponse()) {
        // The response packs its cells: there is one for each set bit, in slot order. With bits
        // for slots 0 and 3, cells[0] belongs to slot 0 and cells[1] to slot 3, so `k` may advance
        // only on a set bit.
        size_t k = 0;
        for (int32_t slot = 0; slot < 64; ++slot)
            if (response->computedMask & PortfolioColumnBit(slot))
                cells[{response->row, slot}] = response->cells[k++];
    }
    out << "row,ticker,slot,kind,state,integer,price,shown\n";
    for (const auto& [key, cell] : cells) {
        const CPortfolioColRec& column = doc.GetColumn(key.second);
        const CPortfolioRowRec* row = doc.GetRow(key.first);
        // The integer column holds the status when there is one. The bars around the text make
        // blanks at either end visible.
        out << key.first << ',' << row->ticker.GetTicker().ToUTF8() << ',' << key.second << ',' << column.kind << ','
            << CellState(cell) << ',' << (cell.status != 0 ? cell.status : cell.intValue) << ','
            << FormatNumber(cell.value.GetDouble()) << ",|"
            << FormatPortfolioCell(cell, column, doc.header).text.ToUTF8() << "|\n";
    }
}

// Loads the document, sets up a fixed time and the run's own data, then prints one pass over the
// cells, or two with --then-document.
int ComputePortfolio(const ProbeArgs& a, std::ostream& out)
{
    RegisterAllIndicatorKinds();
    RegisterFormulaDocuments();
    BuildKeywordTable();
    CPortfolioDocRec doc;
    {
        BFile file{std::filesystem::absolute(a.Get("portfolio"))};
        StOpenForRead open(file);
        doc.StreamIn(file);
    }
    const BDate today = a.Has("today") ? DateWord(a.Get("today"), "--today") : BDate(kPortfolioProbeToday);

    // The clock starts at 09:30 of the chosen day. Loop and clock are installed before the
    // database starts and stay until it has been disposed of.
    ManualMainLoop loop;
    SetMainLoop(&loop);
    ManualClock clock(today.GetSeconds() + kMorning, 1000);
    SetClock(&clock);
    StartProbeQuotesDatabase();
    // Quotes, holidays and documents must all be in place before the first pass, since the cells
    // are computed from them.
    WriteQuoteOptions(a);
    AddHolidays(a);
    if (a.Has("document"))
        for (const std::string& document : a.options.at("document"))
            InstallDocument(document);
    {
        // The engine is built from the computer's functions, so the computer is declared first and
        // outlives it. The computer in turn needs the engine's address before a pass runs.
        CPortfolioCellComputer computer;
        CPortfolioCellEngine engine(computer.StatusFunction(), computer.CellFunction());
        computer.SetEngine(&engine);
        engine.SetDocument(&doc);
        PrintPass(engine, doc, out);
        // The same engine serves both passes, so this shows whether results kept from the first
        // give way to the newly installed documents.
        if (a.Has("then-document")) {
            // Documents that appear after a pass are found by the next one.
            for (const std::string& document : a.options.at("then-document"))
                InstallDocument(document);
            out << "again\n";
            PrintPass(engine, doc, out);
        }
    }
    // The engine and the computer ended with the block above, so neither is left when the database
    // goes.
    DisposeQuotesDatabase();
    SetClock(nullptr);
    SetMainLoop(nullptr);
    return 0;
}
} // namespace

// Both forms share one option list, so an option that belongs to the other form is accepted and
// has no effect, such as --today with "save".
int RunPortfolio(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a = SplitArgs(
        args, {"out", "column", "row", "portfolio", "quote", "document", "then-document", "holiday", "today"}, {});
    if (a.words.size() == 1 && a.words[0] == "save" && a.Has("out"))
        return SavePortfolio(a, out);
    if (a.words.size() == 1 && a.words[0] == "cells" && a.Has("portfolio"))
        return ComputePortfolio(a, out);
    throw UsageError("portfolio save --out FILE [--column SPEC ...] [--row SPEC ...] | "
                     "portfolio cells --portfolio FILE [--quote TICKER:TYPE:CSV ...] [--document FILE ...]");
}
} // namespace vexil::probe
