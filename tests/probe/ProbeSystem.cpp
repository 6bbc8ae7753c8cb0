// vexil-probe system run: a trading system over a test series, with its
// signals, trades and statistics in fixed text.
#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"
#include "tests/probe/ProbeStatFields.h"

#include "foundation/BFile.h"
#include "indicators/CSystemTestAcctgRec.h"
#include "indicators/CSystemTestStatsRec.h"
#include "indicators/CSystemTestTradeListRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/TradingSystemDocument.h"
#include "indicators/TradingSystemRun.h"
#include "indicators/engine/Periodicity.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>

namespace vexil::probe {

// An empty text is refused here because ParseDecimalCell would accept it as 0, which is right for
// a CSV cell but not for an option.
BPrice DecimalValue(const std::string& text, const std::string& what)
{
    BPrice p;
    if (text.empty() || !ParseDecimalCell(text, p))
        throw UsageError(what + " must be a decimal number: " + text);
    return p;
}

namespace {

// What the command line builds up before a run. The system can be loaded with --record and then
// changed by --rule and --set; the accounting starts from its defaults and is changed by --set
// alone. Saving writes the system only.
struct SystemRun
{
    CTradingSystemRec system;
    CSystemTestAcctgRec accounting;
};

// Values outside 32 bits are held at the nearest limit instead of wrapping in the cast: 3000000000
// becomes 2147483647.
int32_t WholeValue(const std::string& text, const std::string& what)
{
    return static_cast<int32_t>(std::clamp<long long>(ParseWhole(text, what), INT32_MIN, INT32_MAX));
}

void SetWhole(const std::string& v, int32_t& field)
{
    field = WholeValue(v, "--set");
}

// Only the exact texts "0" and "1" pass, so "true" or "01" is an error and the field keeps its
// value.
void Flag(const std::string& v, uint8_t& field)
{
    if (v != "0" && v != "1")
        throw UsageError("--set flags must be 0 or 1: " + v);
    field = uint8_t(v == "1");
}

// The field takes the scaled form: "2.5" is stored as 250000.
void Decimal(const std::string& v, BPrice& field)
{
    field = DecimalValue(v, "--set");
}

// "FIELD=VALUE" by the record's field names: execution and stop fields under
// their record's name ("EntryExecution.OrderType", "Stops.LossStopBool"), the
// accounting fields plain ("TradeSizeType").
void SetField(SystemRun& run, const std::string& assignment)
{
    // Splits at the first '=', so any later one belongs to the value. "Stops.LossStopAmt=2.5"
    // splits at 17 into the field name and "2.5".
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos)
        throw UsageError("--set needs FIELD=VALUE: " + assignment);
    // The setters capture run by reference, so the table is built anew on each call and not kept.
    // A new field needs one entry whose helper matches its type: SetWhole for int32_t, Flag for
    // uint8_t, Decimal for BPrice. The helpers take the field by reference, so a mismatch does not
    // compile.
    const std::map<std::string, std::function<void(const std::string&)>> setters = {
        {"EntryExecution.OrderType", [&](const std::string& v) { SetWhole(v, run.system.EntryExecution.OrderType); }},
        {"EntryExecution.WhenTaken", [&](const std::string& v) { SetWhole(v, run.system.EntryExecution.WhenTaken); }},
        {"EntryExecution.UseLimit", [&](const std::string& v) { Flag(v, run.system.EntryExecution.UseLimit); }},
        {"EntryExecution.UseStop", [&](const std::string& v) { Flag(v, run.system.EntryExecution.UseStop); }},
        {"EntryExecution.LimitTriggerAmt",
         [&](const std::string& v) { Decimal(v, run.system.EntryExecution.LimitTriggerAmt); }},
        {"EntryExecution.LimitTriggerType",
         [&](const std::string& v) { SetWhole(v, run.system.EntryExecution.LimitTriggerType); }},
        {"EntryExecution.LimitTriggerBasis",
         [&](const std::string& v) { SetWhole(v, run.system.EntryExecution.LimitTriggerBasis); }},
        {"EntryExecution.StopTriggerAmt",
         [&](const std::string& v) { Decimal(v, run.system.EntryExecution.StopTriggerAmt); }},
        {"EntryExecution.StopTriggerType",
         [&](const std::string& v) { SetWhole(v, run.system.EntryExecution.StopTriggerType); }},
        {"EntryExecution.StopTriggerBasis",
         [&](const std::string& v) { SetWhole(v, run.system.EntryExecution.StopTriggerBasis); }},
        {"EntryExecution.TriggerBool", [&](const std::string& v) { Flag(v, run.system.EntryExecution.TriggerBool); }},
        {"EntryExecution.TriggerPeriods",
         [&](const std::string& v) { SetWhole(v, run.system.EntryExecution.TriggerPeriods); }},
        {"ExitExecution.OrderType", [&](const std::string& v) { SetWhole(v, run.system.ExitExecution.OrderType); }},
        {"ExitExecution.WhenTaken", [&](const std::string& v) { SetWhole(v, run.system.ExitExecution.WhenTaken); }},
        {"ExitExecution.UseLimit", [&](const std::string& v) { Flag(v, run.system.ExitExecution.UseLimit); }},
        {"ExitExecution.UseStop", [&](const std::string& v) { Flag(v, run.system.ExitExecution.UseStop); }},
        {"ExitExecution.LimitTriggerAmt",
         [&](const std::string& v) { Decimal(v, run.system.ExitExecution.LimitTriggerAmt); }},
        {"ExitExecution.LimitTriggerType",
         [&](const std::string& v) { SetWhole(v, run.system.ExitExecution.LimitTriggerType); }},
        {"ExitExecution.LimitTriggerBasis",
         [&](const std::string& v) { SetWhole(v, run.system.ExitExecution.LimitTriggerBasis); }},
        {"ExitExecution.StopTriggerAmt",
         [&](const std::string& v) { Decimal(v, run.system.ExitExecution.StopTriggerAmt); }},
        {"ExitExecution.StopTriggerType",
         [&](const std::string& v) { SetWhole(v, run.system.ExitExecution.StopTriggerType); }},
        {"ExitExecution.StopTriggerBasis",
         [&](const std::string& v) { SetWhole(v, run.system.ExitExecution.StopTriggerBasis); }},
        {"ExitExecution.TriggerBool", [&](const std::string& v) { Flag(v, run.system.ExitExecution.TriggerBool); }},
        {"ExitExecution.TriggerPeriods",
         [&](const std::string& v) { SetWhole(v, run.system.ExitExecution.TriggerPeriods); }},
        {"Stops.LossStopBool", [&](const std::string& v) { Flag(v, run.system.Stops.LossStopBool); }},
        {"Stops.LossStopAmt", [&](const std::string& v) { Decimal(v, run.system.Stops.LossStopAmt); }},
        {"Stops.LossStopType", [&](const std::string& v) { SetWhole(v, run.system.Stops.LossStopType); }},
        {"Stops.ProfitStopBool", [&](const std::string& v) { Flag(v, run.system.Stops.ProfitStopBool); }},
        {"Stops.ProfitStopAmt", [&](const std::string& v) { Decimal(v, run.system.Stops.ProfitStopAmt); }},
        {"Stops.ProfitStopType", [&](const std::string& v) { SetWhole(v, run.system.Stops.ProfitStopType); }},
        {"Stops.TrailingStopBool", [&](const std::string& v) { Flag(v, run.system.Stops.TrailingStopBool); }},
        {"Stops.TrailingStopAmt", [&](const std::string& v) { Decimal(v, run.system.Stops.TrailingStopAmt); }},
        {"Stops.TrailingStopType", [&](const std::string& v) { SetWhole(v, run.system.Stops.TrailingStopType); }},
        {"Stops.TrailingStopTriggerAfterAmt",
         [&](const std::string& v) { Decimal(v, run.system.Stops.TrailingStopTriggerAfterAmt); }},
        {"Stops.TrailingStopTriggerAfterType",
         [&](const std::string& v) { SetWhole(v, run.system.Stops.TrailingStopTriggerAfterType); }},
        {"Stops.InactivityStopBool", [&](const std::string& v) { Flag(v, run.system.Stops.InactivityStopBool); }},
        {"Stops.InactivityStopPeriod",
         [&](const std::string& v) { SetWhole(v, run.system.Stops.InactivityStopPeriod); }},
        {"Stops.InactivityStopAmt", [&](const std::string& v) { Decimal(v, run.system.Stops.InactivityStopAmt); }},
        {"Stops.InactivityStopType", [&](const std::string& v) { SetWhole(v, run.system.Stops.InactivityStopType); }},
        {"Stops.MaxTradeLenBool", [&](const std::string& v) { Flag(v, run.system.Stops.MaxTradeLenBool); }},
        {"Stops.MaxTradeLenPeriod", [&](const std::string& v) { SetWhole(v, run.system.Stops.MaxTradeLenPeriod); }},
        {"TradeSizeType", [&](const std::string& v) { SetWhole(v, run.accounting.TradeSizeType); }},
        {"NumShares", [&](const std::string& v) { Decimal(v, run.accounting.NumShares); }},
        {"Dollars", [&](const std::string& v) { Decimal(v, run.accounting.Dollars); }},
        {"PercentToTrade", [&](const std::string& v) { Decimal(v, run.accounting.PercentToTrade); }},
        {"StartingEquity", [&](const std::string& v) { Decimal(v, run.accounting.StartingEquity); }},
        {"Commissions", [&](const std::string& v) { Decimal(v, run.accounting.Commissions); }},
        {"CommissionType", [&](const std::string& v) { SetWhole(v, run.accounting.CommissionType); }},
        {"RoundTurn", [&](const std::string& v) { Flag(v, run.accounting.RoundTurn); }},
        {"Slippage", [&](const std::string& v) { Decimal(v, run.accounting.Slippage); }},
        {"SlippageType", [&](const std::string& v) { SetWhole(v, run.accounting.SlippageType); }},
        {"IdleInterestRate", [&](const std::string& v) { Decimal(v, run.accounting.IdleInterestRate); }},
    };
    // The name must match an entry exactly, including case and the record prefix. An unknown name
    // is an error, so a misspelt setting cannot pass unnoticed.
    const auto it = setters.find(assignment.substr(0, eq));
    if (it == setters.end())
        throw UsageError("--set: no field " + assignment.substr(0, eq));
    it->second(assignment.substr(eq + 1));
}

// "N:TYPE:FORMULA" for rule N (1 Enter Long ... 4 Exit Short).
void SetRule(SystemRun& run, const std::string& text)
{
    const size_t a = text.find(':');
    // Only the first two colons separate, so the formula may contain more. "1:0:C > 10" has them
    // at 1 and 3 and gives rule 1, type 0 and the formula "C > 10". If the first is missing, npos
    // is carried on and the test below catches both cases.
    const size_t b = a == std::string::npos ? a : text.find(':', a + 1);
    if (b == std::string::npos)
        throw UsageError("--rule needs N:TYPE:FORMULA: " + text);
    const int32_t rule = WholeValue(text.substr(0, a), "--rule N");
    // Checked before the number reaches SetRuleType and SetRuleFormula. The rule type has no such
    // check here; it is only clamped to 32 bits.
    if (rule < 1 || rule > 4)
        throw UsageError("--rule N must be 1 to 4");
    run.system.SetRuleType(rule, WholeValue(text.substr(a + 1, b - a - 1), "--rule TYPE"));
    run.system.SetRuleFormula(rule, BCFString::FromUTF8(text.substr(b + 1)));
}

// An option that is not given yields a default BDate, while one that is given but malformed is an
// error, so a mistyped date cannot pass for an absent one.
BDate DateOption(const ProbeArgs& a, const std::string& name)
{
    if (!a.Has(name))
        return BDate();
    const uint32_t d = ParseIsoDate(a.Get(name));
    if (d == 0)
        throw UsageError("--" + name + " must be YYYY-MM-DD: " + a.Get(name));
    return BDate(d);
}

// Undoes the scaling for print: a stored 250000 prints as 2.5.
std::string SystemNumber(BPrice p)
{
    return FormatNumber(p.GetScaled() / BPrice::kScale);
}

void PrintStats(std::ostream& out, const CSystemTestStatsRec& stats)
{
    for (const StatField& f : StatFields()) {
        out << "stat " << f.name << ' ';
        // A StatField has exactly one member pointer set, so the date needs no test of its own: it
        // is what remains when the other two are null. The pointers are applied to the stats
        // passed in, and the lines come out in the order of StatFields.
        if (f.integer)
            out << stats.*(f.integer);
        else if (f.price)
            out << SystemNumber(stats.*(f.price));
        else
            out << ((stats.*(f.date)).IsNull() ? std::string("0") : FormatIsoDate((stats.*(f.date)).GetSeconds()));
        // A null date has been printed as a plain 0 above, not as a formatted day.
        out << '\n';
    }
}

// Signals come back in the shape of quote lines, whose fields are used for other values: high and
// openInterest carry one number each, and secondWord packs the code of the first in its low byte
// and that of the second in the next.
void PrintSignals(std::ostream& out, const CIndicatorData& signals)
{
    for (int32_t i = 0; i < signals.GetCount(); ++i) {
        const CQuoteLineRec& l = signals.series[i];
        // A line with a zero high is left out whatever its other fields hold. The index printed is
        // still the position in the series, so the numbers can have gaps.
        if (l.high == 0.0)
            continue;
        // With a secondWord of 0x0301 the code printed here is 1, and the one for the second
        // number below is 3.
        out << "signal " << i << ' ' << FormatIsoDate(l.date) << ' ' << (l.secondWord & 0xFF) << ' '
            << SystemNumber(l.high);
        // The second code and number appear only when openInterest is not zero, so the line varies
        // in length. The word "mark" shows where the closing value starts in either case.
        if (!(l.openInterest == 0.0))
            out << ' ' << ((l.secondWord >> 8) & 0xFF) << ' ' << SystemNumber(l.openInterest);
        out << " mark " << SystemNumber(l.close) << '\n';
    }
}

void PrintTrades(std::ostream& out, const BVector<CSystemTestTradeListRec>& trades)
{
    for (int32_t i = 0; i < trades.GetCount(); ++i) {
        const CSystemTestTradeListRec& t = trades[i];
        // Type 1 prints as long and any other value as short. The exit reason is printed as its
        // bare number.
        out << "trade " << (t.Type == 1 ? "long" : "short") << ' ' << FormatIsoDate(t.EntryDate.GetSeconds()) << ' '
            << FormatIsoDate(t.ExitDate.GetSeconds()) << " bars " << t.Bars << " position " << SystemNumber(t.Position)
            << " points " << SystemNumber(t.PLPoints) << " percent " << SystemNumber(t.PLPercent) << " reason "
            << t.ExitReason << '\n';
    }
}
} // namespace

int RunSystem(const std::vector<std::string>& args, std::ostream& out)
{
    // Taken out before SplitArgs, so the report's options are not checked against the list of run
    // and save. RunSystemReport gets the arguments after the word.
    if (!args.empty() && args[0] == "report")
        return RunSystemReport(std::vector<std::string>(args.begin() + 1, args.end()), out);
    const ProbeArgs a = SplitArgs(args, {"series", "rule", "set", "record", "param", "begin", "end", "out"}, {});
    const bool save = a.words.size() == 1 && a.words[0] == "save";
    if (a.words.size() != 1 || (a.words[0] != "run" && !save))
        throw UsageError("system needs the word run or save");
    // The two words need different options: save needs a target and reads no series, run needs a
    // series and writes no file.
    if (save ? !a.Has("out") : !a.Has("series"))
        throw UsageError(save ? "--out FILE is required" : "--series FILE is required");
    // Both registrations come before a document is loaded or a formula is run.
    RegisterFormulaIndicatorKinds();
    // Rules may name other documents.
    RegisterFormulaDocuments();

    SystemRun run;
    if (a.Has("record")) {
        BFile file{std::filesystem::path(a.Get("record"))};
        // The window state is loaded because the document call takes it, and is then dropped; only
        // the system is kept.
        CTradingSystemWindowStateRec state;
        LoadTradingSystemDocument(file, run.system, state);
    }
    // An option that is not given becomes an empty list, so the loops below need no check for it.
    const auto values = [&](const char* name) {
        const auto it = a.options.find(name);
        return it == a.options.end() ? std::vector<std::string>() : it->second;
    };
    // The order matters: the record is loaded first, then the rules, then the settings, so the
    // command line overrides the document. Within one option the values apply in the order given,
    // and the last one for a field wins.
    for (const std::string& rule : values("rule"))
        SetRule(run, rule);
    for (const std::string& assignment : values("set"))
        SetField(run, assignment);
    // Saving returns before the series, the parameters and the dates are looked at, so those
    // options have no effect on it.
    if (save) {
        // A trading-system document for the cases that run documents.
        const std::filesystem::path target(a.Get("out"));
        BFile file(target.parent_path(), BCFString::FromUTF8(target.filename().string()));
        // A default window state is written, even when the system was loaded from a record that
        // had its own.
        SaveTradingSystemDocument(file, run.system, CTradingSystemWindowStateRec());
        out << "saved " << file.GetName(false).ToUTF8() << '\n';
        return 0;
    }
    BVector<BPrice> params;
    // Kept in command-line order, since the parameters are passed on as a plain list without
    // names.
    for (const std::string& v : values("param"))
        params.push_back(DecimalValue(v, "--param"));

    const CQuoteLineSeries series = ReadSeriesFile(a.Get("series"));
    CIndicatorData quotes;
    // The range is given by first and last index, both included: 250 rows make 0 to 249.
    quotes.Set(series, 0, series.GetCount() - 1, 1, kPeriodicityDaily);
    CIndicatorData signals;
    CIndicatorData equity;
    CSystemTestStatsRec stats;
    BVector<CSystemTestTradeListRec> trades;
    // The dates are parsed as arguments of this call, so a malformed one throws before the run
    // starts. Signals, equity, statistics and trades are filled through the pointers.
    RunTradingSystem(quotes, run.system, params, run.accounting, DateOption(a, "begin"), DateOption(a, "end"),
                     &signals, &equity, &stats, &trades, nullptr);
    // Printing starts only after the run has returned, so a run that throws leaves no partial
    // output. The order of signals, trades and statistics is part of the fixed text; the equity
    // series is not printed.
    PrintSignals(out, signals);
    PrintTrades(out, trades);
    PrintStats(out, stats);
    return 0;
}
} // namespace vexil::probe
