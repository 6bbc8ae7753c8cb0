// Text import: a file through the import queue into a fresh quote tree, as when it
// is opened straight into the queue; then the report and every quote file.

#include "tests/probe/ProbeCommands.h"
#include "tests/probe/ProbeDumps.h"
#include "tests/probe/ProbeSeries.h"

#include "foundation/Clock.h"
#include "foundation/MainLoop.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuotesDatabase.h"
#include "textimport/CUTIQueue.h"
#include "textimport/CUTISpecsDB.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

namespace vexil::probe {
namespace {

// 2024-03-15 09:30, so the report's run time is the same on every run.
constexpr uint32_t kProbeNow = 3793305600u + 9 * 3600 + 30 * 60;

// The report with CR line ends as text lines.
std::string ReportLines(const BCFString& report)
{
    std::string text = report.ToUTF8();
    for (char& c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

} // namespace

int RunImport(const std::vector<std::string>& args, std::ostream& out)
{
    const ProbeArgs a = SplitArgs(args, {}, {});
    if (a.words.size() != 1)
        throw UsageError("import FILE");
    const std::filesystem::path source = std::filesystem::absolute(a.words[0]);
    if (!std::filesystem::is_regular_file(source))
        throw ProbeError("cannot read " + source.string());

    ManualMainLoop loop;
    SetMainLoop(&loop);
    ManualClock clock(kProbeNow, 1000);
    SetClock(&clock);
    CreateQuotesDatabase();
    {
        CUTIQueue& queue = CUTIQueue::GetQueue();
        const int32_t id = queue.EnqueueDocuments(source);
        while (!queue.CompletedJobExists(id) &&
               !(queue.FindPendingJob(id) < 0 && queue.GetState() == kUTIStateIdle))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        out << ReportLines(queue.GetCompletedJob(id).report);
        CUTIQueue::StopQueue();
    }
    BVector<CVadovuRurozeRec> records;
    CVadovuRurozeDB::GetVadovuRurozeDB().GetRecordsBySecType(records, 0);
    for (const CVadovuRurozeRec& record : records.items)
    {
        out << "----- quote file\n";
        DumpQuoteFile(QFileReadCache::GetQFileReadCache().GetQuoteFilePath(record.tickerID, false).string(), out);
    }
    CUTISpecsDB::DeleteDB();
    DisposeQuotesDatabase();
    SetClock(nullptr);
    SetMainLoop(nullptr);
    return 0;
}

} // namespace vexil::probe
