/*
 * Turns a probe command line into a calculation and prints the result as text. RunProbe takes the
 * first word as the command and hands the rest to its runner; the runners here split their words
 * with SplitArgs, convert them with the strict parsers, read the quote series through InputOf and
 * print a range line followed by the rows. Bad arguments are thrown as UsageError and an unknown
 * indicator code as ProbeError, so a returned status means the command ran. Indicator kinds must
 * be registered before a spec is created from its code.
 */
#include "tests/probe/ProbeCommands.h"

#include "tests/probe/ProbeSeries.h"

#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "indicators/AllIndicatorKinds.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/engine/CChartPointFigureRec.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "indicators/engine/Periodicity.h"
#include "indicators/engine/PointAndFigure.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace vexil::probe {

// When an option is repeated the last value wins: --first 1 --first 2 gives 2. Callers that want
// all values read the options map directly.
std::string ProbeArgs::Get(const std::string& name, const std::string& fallback) const
{
    const auto it = options.find(name);
    return it == options.end() || it->second.empty() ? fallback : it->second.back();
}

bool ProbeArgs::HasSwitch(const std::string& name) const
{
    return std::find(switches.begin(), switches.end(), name) != switches.end();
}

// Sorts arguments into plain words, switches without a value, and options whose values are
// collected in order. Given --long 5 --raw ABCD, with raw as a known switch, it yields the option
// long with 5, the switch raw and the word ABCD.
ProbeArgs SplitArgs(const std::vector<std::string>& args, const std::vector<std::string>& known,
                    const std::vector<std::string>& knownSwitches)
{
    ProbeArgs result;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The length test makes a bare -- an ordinary word.
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            const std::string name = a.substr(2);
            if (std::find(knownSwitches.begin(), knownSwitches.end(), name) != knownSwitches.end()) {
                result.switches.push_back(name);
                continue;
            }
            if (std::find(known.begin(), known.end(), name) == known.end())
                throw UsageError("unknown option " + a);
            if (i + 1 >= args.size())
                throw UsageError("option " + a + " needs a value");
            // The next argument is taken as the value whatever it looks like, even if it starts
            // with dashes, and the index moves past it.
            result.options[name].push_back(args[++i]);
        } else {
            result.words.push_back(a);
        }
    }
    return result;
}

// The whole text must be one number: "", "5x", "+5" and values too large for long long are
// refused, while "-5" is accepted.
long long ParseWhole(const std::string& text, const std::string& what)
{
    long long v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        throw UsageError(what + " must be a whole number: " + text);
    return v;
}

namespace {
// Values outside 32 bits are pulled to the nearest limit instead of wrapping: 3000000000 becomes
// 2147483647.
int32_t ParseIndex(const ProbeArgs& a, const std::string& name, int32_t fallback)
{
    if (!a.Has(name))
        return fallback;
    return static_cast<int32_t>(std::clamp<long long>(ParseWhole(a.Get(name), "--" + name), INT32_MIN, INT32_MAX));
}

BPrice ParsePriceArg(const std::string& text, const std::string& what)
{
    BPrice p;
    if (text.empty() || !ParseDecimalCell(text, p))
        throw UsageError(what + " must be a decimal number: " + text);
    return p;
}

int32_t ParseTypeCode(const std::string& code)
{
    if (code.size() != 4)
        throw UsageError("CODE must be four characters: " + code);
    // The first character goes into the highest byte, so ABCD becomes 0x41424344. Going through
    // uint8_t keeps a character above 127 from spreading its sign bit over the other bytes.
    return static_cast<int32_t>((uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
                                (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3])));
}

// Overwrites list entries from the start; values past the end are appended.
template <class T, class Convert>
void Overwrite(BVector<T>& list, const std::vector<std::string>& values, Convert convert)
{
    // With defaults 14 and 3, a single value 20 gives 20 and 3, while three values replace both
    // and append the third. The count is asked each time because the list grows.
    for (size_t i = 0; i < values.size(); ++i) {
        const T v = convert(values[i]);
        if (int32_t(i) < list.GetCount())
            list[int32_t(i)] = v;
        else
            list.push_back(v);
    }
}

void PrintResult(std::ostream& out, const CIndicatorData& data)
{
    out << "range " << data.first << ' ' << data.last << '\n';
    PrintSeriesRows(out, data.series);
}

CIndicatorData InputOf(const ProbeArgs& a)
{
    if (!a.Has("series"))
        throw UsageError("--series FILE is required");
    CIndicatorData input;
    const CQuoteLineSeries series = ReadSeriesFile(a.Get("series"));
    // Without --first and --last the range covers the whole series: 100 lines give 0 to 99. An
    // empty series gives a last index of -1.
    input.Set(series, ParseIndex(a, "first", 0), ParseIndex(a, "last", series.GetCount() - 1), 1,
              kPeriodicityDaily);
    return input;
}
} // namespace

int RunIndicator(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a =
        SplitArgs(args, {"long", "price", "flag", "date", "text", "first", "last", "series", "quote"}, {"raw"});
    if (a.words.size() != 1)
        throw UsageError("indicator needs exactly one CODE");
    RegisterAllIndicatorKinds();
    RegisterFormulaDocuments();
    CIndicatorIdentityRec identity;
    identity.typeCode = ParseTypeCode(a.words[0]);
    const std::shared_ptr<CIndicatorSpec> spec = CreateIndicatorSpec(identity, nullptr, nullptr);
    if (!spec)
        throw ProbeError("no indicator kind has the code " + a.words[0]);
    // An option that was not given yields an empty list, so Overwrite leaves the kind's default
    // parameters alone.
    const auto values = [&](const char* name) {
        const auto it = a.options.find(name);
        return it == a.options.end() ? std::vector<std::string>() : it->second;
    };
    IndicatorParamBlock& p = spec->calcParams;
    Overwrite(p.longs, values("long"), [](const std::string& s) {
        return static_cast<int32_t>(std::clamp<long long>(ParseWhole(s, "--long"), INT32_MIN, INT32_MAX));
    });
    Overwrite(p.prices, values("price"), [](const std::string& s) { return ParsePriceArg(s, "--price"); });
    Overwrite(p.flags, values("flag"), [](const std::string& s) {
        if (s != "0" && s != "1")
            throw UsageError("--flag must be 0 or 1");
        return uint8_t(s == "1");
    });
    Overwrite(p.dates, values("date"), [](const std::string& s) {
        // A result of 0 stands for a text that is not a date, so it is refused before a BDate is
        // made.
        const uint32_t d = ParseIsoDate(s);
        if (d == 0)
            throw UsageError("--date must be YYYY-MM-DD: " + s);
        return BDate(d);
    });
    Overwrite(p.texts, values("text"), [](const std::string& s) { return BCFString::FromUTF8(s); });
    // With --raw the parameters reach the calculation just as typed, without the spec's own
    // validation.
    if (!a.HasSwitch("raw"))
        spec->ValidateParams();
    // Done before the calculation, so the quote options are in place when the indicator runs.
    WriteQuoteOptions(a);
    const CIndicatorData input = InputOf(a);
    PrintResult(out, spec->Calculate(input, nullptr));
    return 0;
}

int RunCompress(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a = SplitArgs(args, {"extra", "type", "series"}, {});
    if (a.words.size() != 1)
        throw UsageError("compress needs exactly one PERIODICITY");
    // Limited before the narrowing cast: 65537 would otherwise wrap round to 1 and pass for
    // another periodicity.
    const auto periodicity = static_cast<int16_t>(std::clamp<long long>(ParseWhole(a.words[0], "PERIODICITY"), 0, 32767));
    const auto extra = static_cast<int16_t>(std::clamp<long long>(ParseWhole(a.Get("extra", "0"), "--extra"), 0, 32767));
    // The security type picks the compression rules (Market Data averages every field).
    const auto securityType =
        static_cast<int16_t>(std::clamp<long long>(ParseWhole(a.Get("type", "1"), "--type"), INT16_MIN, INT16_MAX));
    const CIndicatorData input = InputOf(a);
    CIndicatorData result;
    // The compressed series has a length not known beforehand, so the range is left open at the
    // top. The result carries the new periodicity, not the daily one of the input.
    result.Set(CompressToPeriodicity(input.series, periodicity, securityType, extra, false, nullptr), 0, INT32_MAX, 1,
               periodicity);
    PrintResult(out, result);
    return 0;
}

int RunPointAndFigure(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a = SplitArgs(args, {"method", "box", "reversal", "percent", "basis", "series"}, {});
    if (!a.words.empty())
        throw UsageError("pnf takes options only");
    // Settings not named on the command line keep the defaults of the record, so each option is
    // copied only when present.
    CChartPointFigureRec settings;
    if (a.Has("method"))
        settings.boxMethod = static_cast<int32_t>(ParseWhole(a.Get("method"), "--method"));
    if (a.Has("box"))
        settings.boxSize = ParsePriceArg(a.Get("box"), "--box");
    if (a.Has("reversal"))
        settings.reversalBoxes = static_cast<int32_t>(ParseWhole(a.Get("reversal"), "--reversal"));
    // Giving a percentage also switches the reversal method; without this option the method stays
    // at its default.
    if (a.Has("percent")) {
        settings.reversalMethod = 1;
        settings.reversalPercent = ParsePriceArg(a.Get("percent"), "--percent");
    }
    if (a.Has("basis"))
        settings.priceBasis = static_cast<int32_t>(ParseWhole(a.Get("basis"), "--basis"));
    const CIndicatorData input = InputOf(a);
    CIndicatorData result;
    result.Set(BuildPointAndFigure(input.series, settings), 0, INT32_MAX, 1, kPeriodicityDaily);
    PrintResult(out, result);
    return 0;
}

// The runners get the arguments without the command name. RunCheck calls back into this function
// for each command of a case, which is why it returns a status and writes to the given stream.
int RunProbe(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.empty())
        throw UsageError("no command");
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "indicator")
        return RunIndicator(rest, out);
    if (command == "formula")
        return RunFormula(rest, out);
    if (command == "compress")
        return RunCompress(rest, out);
    if (command == "pnf")
        return RunPointAndFigure(rest, out);
    if (command == "quotes")
        return RunQuotes(rest, out);
    if (command == "date")
        return RunDate(rest, out);
    if (command == "price")
        return RunPrice(rest, out);
    if (command == "check")
        return RunCheck(rest, out);
    if (command == "import")
        return RunImport(rest, out);
    if (command == "system")
        return RunSystem(rest, out);
    if (command == "chart")
        return RunChart(rest, out);
    if (command == "suite")
        return RunSuite(rest, out);
    if (command == "export")
        return RunExport(rest, out);
    if (command == "scan")
        return RunScan(rest, out);
    if (command == "portfolio")
        return RunPortfolio(rest, out);
    throw UsageError("unknown command " + command);
}
} // namespace vexil::probe
