#pragma once
// The probe's commands: each reads its arguments, prints its result to `out`
// and returns the exit status (0 done, 1 failed, 2 wrong usage).

#include "foundation/BPrice.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace vexil::probe {
// A command line split into positional words, repeatable "--name value" options
// and the value-less switches the command accepts.
struct ProbeArgs
{
    std::vector<std::string> words;
    std::map<std::string, std::vector<std::string>> options;
    std::vector<std::string> switches;

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    // The single value of an option; `fallback` when absent.
    std::string Get(const std::string& name, const std::string& fallback = "") const;
    bool HasSwitch(const std::string& name) const;
};

// Splits `args`; an option outside `known` or without a value throws UsageError.
ProbeArgs SplitArgs(const std::vector<std::string>& args, const std::vector<std::string>& known,
                    const std::vector<std::string>& knownSwitches);

int RunProbe(const std::vector<std::string>& args, std::ostream& out);

int RunIndicator(const std::vector<std::string>& args, std::ostream& out);
int RunFormula(const std::vector<std::string>& args, std::ostream& out);
int RunCompress(const std::vector<std::string>& args, std::ostream& out);
int RunPointAndFigure(const std::vector<std::string>& args, std::ostream& out);
int RunQuotes(const std::vector<std::string>& args, std::ostream& out);
int RunDate(const std::vector<std::string>& args, std::ostream& out);
int RunPrice(const std::vector<std::string>& args, std::ostream& out);
int RunCheck(const std::vector<std::string>& args, std::ostream& out);
int RunImport(const std::vector<std::string>& args, std::ostream& out);
int RunChart(const std::vector<std::string>& args, std::ostream& out);
int RunSuite(const std::vector<std::string>& args, std::ostream& out);

// A four-character code as text ('?' for bytes outside printable ASCII).
std::string FourChars(uint32_t code);
// The file's type: bytes 4..7 of our header; 0 for a file shorter than 8 bytes.
uint32_t PeekFileType(const std::string& path);
// "export --quote TICKER:TYPE:CSV ... --fields C,... --delim N --from D --to D": the
// bytes of a batch export over those securities.
int RunExport(const std::vector<std::string>& args, std::ostream& out);
// "scan --quote TICKER:TYPE:CSV ... --formula TEXT --from D --to D": the counts and
// hits of a custom-formula database scan over those securities.
int RunScan(const std::vector<std::string>& args, std::ostream& out);

// Writes each "--quote TICKER:TYPE:CSV" of `a` (the series of the CSV file as the
// quote file of TICKER, security type TYPE 1..7) into the run's private data tree and
// lists it in the ticker database, so kinds that read other tickers find them.
void WriteQuoteOptions(const ProbeArgs& a);
// Starts the quote database and waits for its first check of the index.
void StartProbeQuotesDatabase();
// Copies a custom-indicator or trading-system document into the run's own folder
// of its kind, where formulas and columns find it by name.
void InstallDocument(const std::string& path);
// "portfolio save --out FILE ..." and "portfolio cells --portfolio FILE ...".
int RunPortfolio(const std::vector<std::string>& args, std::ostream& out);
int RunSystem(const std::vector<std::string>& args, std::ostream& out);
// "system report --results FILE --section N --row R": the text report of a results
// document ('VXLr' or the text form) on row R of its list as stored (totals last).
int RunSystemReport(const std::vector<std::string>& args, std::ostream& out);

// A decimal argument as a price; throws UsageError when it is not one.
BPrice DecimalValue(const std::string& text, const std::string& what);
// A whole-number argument; throws UsageError when it is not one.
long long ParseWhole(const std::string& text, const std::string& what);
} // namespace vexil::probe
