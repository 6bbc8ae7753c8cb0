// Database scan: a custom-formula scan over the --quote securities and a date
// range, its counts and hits as the engine leaves them.

#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeSeries.h"

#include "indicators/CustomIndicatorDocument.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/Clock.h"
#include "foundation/MainLoop.h"
#include "quotes/QuotesDatabase.h"
#include "scans/CDatabaseScanEngine.h"

#include <chrono>
#include <ostream>
#include <thread>

namespace vexil::probe {
namespace {
// 2024-03-15 09:30, so nothing depends on the machine's clock.
constexpr uint32_t kScanProbeNow = 3793305600u + 9 * 3600 + 30 * 60;

// RunScan has already checked that the option is present, so a 0 from ParseIsoDate means text that
// is not a valid date.
BDate RequiredDate(const ProbeArgs& a, const std::string& name)
{
    const uint32_t date = ParseIsoDate(a.Get(name));
    if (date == 0)
        throw UsageError("--" + name + " must be YYYY-MM-DD");
    return BDate(date);
}
} // namespace

int RunScan(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a = SplitArgs(args, {"quote", "formula", "from", "to", "workers"}, {});
    if (!a.words.empty() || !a.Has("quote") || !a.Has("formula") || !a.Has("from") || !a.Has("to"))
        throw UsageError("scan --quote TICKER:TYPE:CSV ... --formula TEXT --from D --to D [--workers N]");
    CDatabaseScanSpecRec scan;
    scan.criterion = kScanCustomFormula;
    scan.formula = BCFString::FromUTF8(a.Get("formula"));
    scan.dateRangeKind = kScanRangeCustom;
    scan.begDate = RequiredDate(a, "from");
    scan.endDate = RequiredDate(a, "to");
    scan.selection.kind = CBatchTickerSelectionRec::kExplicitList;
    const int32_t workers = int32_t(ParseWhole(a.Get("workers", "0"), "--workers"));

    // The loop and the clock are locals registered by address, so they must outlive everything
    // that uses them and be unregistered before this function returns.
    ManualMainLoop loop;
    SetMainLoop(&loop);
    ManualClock clock(kScanProbeNow, 1000);
    SetClock(&clock);
    RegisterFormulaDocuments();
    BuildKeywordTable();
    // The database has to run before WriteQuoteOptions can create files in it, and the files have
    // to be there before the scan starts.
    StartProbeQuotesDatabase();
    WriteQuoteOptions(a);
    for (const std::string& value : a.options.at("quote")) {
        // WriteQuoteOptions has already refused values without two colons or with a bad type, so
        // nothing is checked again. stoi stops at the second colon: "1:a.csv" gives 1.
        const size_t first = value.find(':');
        scan.selection.tickers.Insert(MakeTickerIDFromText(BCFString::FromUTF8(value.substr(0, first)),
                                                           int16_t(std::stoi(value.substr(first + 1)))));
    }
    {
        // The inner block destroys the engine before the database it scans is disposed of.
        CDatabaseScanEngine engine(workers);
        engine.StartScan(scan);
        // Waits for as long as the status is running. The loop ends on any other status, not just
        // on finished, so the status is printed first.
        while (engine.GetStatus() == kScanStatusRunning)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        out << "status " << engine.GetStatus() << "\n";
        out << "scanned " << engine.GetScanned() << "\n";
        out << "hits " << engine.GetHits() << "\n";
        out << "without a hit " << engine.GetWithoutHit() << "\n";
        out << "failed " << engine.GetFailed() << "\n";
        // The counts above are printed for every outcome, but the hit list only for a finished
        // scan.
        if (engine.GetStatus() == kScanStatusFinished)
            for (const CTickerID& hit : engine.GetHitList().items)
                out << "hit " << hit.GetTickerView() << " " << hit.GetSecType() << "\n";
    }
    // Taken down in the reverse order of the setup: database, clock, main loop.
    DisposeQuotesDatabase();
    SetClock(nullptr);
    SetMainLoop(nullptr);
    return 0;
}
} // namespace vexil::probe
