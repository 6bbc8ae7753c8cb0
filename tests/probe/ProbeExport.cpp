// Batch export: the text of an export run over the --quote securities, its bytes
// shown so that a golden file can hold them exactly.

#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"

#include "foundation/Clock.h"
#include "foundation/MainLoop.h"
#include "quotes/QFileWriteHandle.h"
#include "quotes/QuotesDatabase.h"
#include "scans/CBatchProcessingEngine.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <thread>

namespace vexil::probe {
namespace {
// 2024-03-15 09:30, so nothing depends on the machine's clock.
constexpr uint32_t kExportProbeNow = 3793305600u + 9 * 3600 + 30 * 60;

// Codes fill the array from the front and the rest stay 0: "1,5" gives 1, 5 and eight zeros. An
// empty text gives ten zeros, and a comma at the very end adds no item.
std::array<int32_t, 10> ParseFields(const std::string& text)
{
    std::array<int32_t, 10> fields{};
    std::stringstream list(text);
    std::string item;
    size_t count = 0;
    while (std::getline(list, item, ','))
    {
        // Tested before the write, so an eleventh code throws instead of landing past the end of
        // the array.
        if (count == fields.size())
            throw UsageError("--fields takes at most ten codes");
        fields[count++] = int32_t(ParseWhole(item, "--fields"));
    }
    return fields;
}

// An absent option gives `fallback`. A present one must parse, since 0 is how ParseIsoDate reports
// a bad date.
BDate ParseDateOption(const ProbeArgs& a, const std::string& name, BDate fallback)
{
    if (!a.Has(name))
        return fallback;
    const uint32_t date = ParseIsoDate(a.Get(name));
    if (date == 0)
        throw UsageError("--" + name + " must be YYYY-MM-DD");
    return BDate(date);
}

// Printable ASCII as it stands; a line end as "<LF>" or "<CR>" ending the printed
// line, tab as "<TAB>", every other byte as "<xx>" in hex.
void PrintBytes(const std::string& bytes, std::ostream& out)
{
    for (const char c : bytes)
    {
        // Plain char may be signed. Without this cast a byte such as 0xE9 would be widened as a
        // negative number and print as more than two hex digits.
        const auto byte = uint8_t(c);
        if (byte == '\n')
            out << "<LF>\n";
        else if (byte == '\r')
            out << "<CR>\n";
        else if (byte == '\t')
            out << "<TAB>";
        else if (byte >= 0x20 && byte < 0x7F)
            out << c;
        else
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02x>", byte);
            out << hex;
        }
    }
}
} // namespace

int RunExport(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a = SplitArgs(args, {"quote", "name", "fields", "delim", "from", "to", "workers"}, {});
    // Requiring --quote here is also what lets the code below use options.at("quote") without
    // testing for it.
    if (!a.words.empty() || !a.Has("quote"))
        throw UsageError("export --quote TICKER:TYPE:CSV ... [--name TICKER:TYPE:NAME ...] [--fields C,C,...] "
                         "[--delim N] [--from D] [--to D] [--workers N]");
    CBatchProcessesAdminRec admin;
    CBatchProcessesExportRec spec;
    admin.processType = kBatchExport;
    if (a.Has("fields"))
        spec.fields = ParseFields(a.Get("fields"));
    if (a.Has("delim"))
        spec.delim = int16_t(ParseWhole(a.Get("delim"), "--delim"));
    // The record's own date goes in as the fallback, so leaving the option out keeps the default
    // range.
    spec.begDate = ParseDateOption(a, "from", spec.begDate);
    spec.endDate = ParseDateOption(a, "to", spec.endDate);
    const int32_t workers = int32_t(ParseWhole(a.Get("workers", "0"), "--workers"));

    // The loop and the clock are locals installed by address, so they have to be in place before
    // the database starts and be uninstalled before this function returns.
    ManualMainLoop loop;
    SetMainLoop(&loop);
    ManualClock clock(kExportProbeNow, 1000);
    SetClock(&clock);
    StartProbeQuotesDatabase();
    WriteQuoteOptions(a);
    if (a.Has("name"))
        for (const std::string& value : a.options.at("name"))
        {
            // For "ABC:1:My: Name" the colons are at 3 and 5, so the type is the one character
            // between them and the name is all that follows, later colons included. With no first
            // colon `second` is npos too, so one test catches both cases.
            const size_t first = value.find(':');
            const size_t second = first == std::string::npos ? first : value.find(':', first + 1);
            if (second == std::string::npos)
                throw UsageError("--name must be TICKER:TYPE:NAME: " + value);
            QFileWriteHandle writer(MakeTickerIDFromText(BCFString::FromUTF8(value.substr(0, first)),
                                                         int16_t(ParseWhole(value.substr(first + 1, second - first - 1),
                                                                            "TYPE"))));
            writer.GetFile().spec.SetName(BCFString::FromUTF8(value.substr(second + 1)));
        }
    admin.tickerSelection.kind = CBatchTickerSelectionRec::kExplicitList;
    for (const std::string& value : a.options.at("quote"))
    {
        // Only the ticker and the type matter here, as WriteQuoteOptions has dealt with the CSV
        // part. std::stoi stops at the next colon, so "1:a.csv" reads as 1.
        const size_t first = value.find(':');
        admin.tickerSelection.tickers.Insert(MakeTickerIDFromText(
            BCFString::FromUTF8(value.substr(0, first)), int16_t(std::stoi(value.substr(first + 1)))));
    }
    std::string text;
    {
        // The block ends the engine before the database it works on is disposed of. The text is
        // copied out first, as it is printed after both are gone.
        CBatchProcessingEngine engine(workers);
        engine.StartRun(admin, CBatchProcessesEditSpecsRec(), CBatchProcessesAdjustRec(), CBatchProcessesDeleteRec(),
                        spec);
        // The run goes on after StartRun returns, so the text may be fetched only when this turns
        // false. The sleep takes real time and doesn't depend on the manual clock.
        while (engine.GetRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        text = engine.GetExportText().ToString();
    }
    DisposeQuotesDatabase();
    SetClock(nullptr);
    SetMainLoop(nullptr);
    PrintBytes(text, out);
    return 0;
}
} // namespace vexil::probe
