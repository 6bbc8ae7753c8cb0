// The quote editor's reload after a change event on a 15,000-line file (and one
// twice as long, to show both grow in proportion), and the
// audit of that file, each set beside a plain read of the file through the read
// cache (the file marked stale first, so each round reads it from disk). The
// reload is that read, the copy of the lines into the window and the list's
// refresh of its visible rows; the audit runs all four checks on the cached file.

#include "foundation/BMPQueue.h"
#include "foundation/MPDuration.h"
#include "foundation/ProcessContext.h"
#include "quotes/CQuoteFileAuditor.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QFileReadHandle.h"
#include "quotes/QuotesDBEvents.h"
#include "quotes/QuotesDatabase.h"
#include "quotes/ui/CQuotesWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace vexil;

namespace {


QApplication& Application()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "QuoteEditorBench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// A data home of its own holding one stock of `count` weekdays, gone at the end.
struct BenchEnvironment
{
    fs::path home = fs::temp_directory_path() / ("vexil-quoteeditorbench-" + std::to_string(::getpid()));
    std::unique_ptr<ProcessContext> context;
    CTickerID ticker = MakeTickerIDFromText(BCFString("BENCH"), 1);

    explicit BenchEnvironment(int32_t count)
    {
        Application();
        fs::create_directories(home / "config");
        fs::create_directories(home / "data");
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        context = std::make_unique<ProcessContext>();
        CreateQuotesDatabase();
        CQuotesWindow::Register();
        BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();
        CQFileRec spec;
        spec.ticker = ticker;
        CQuotesDBProcessor::CreateQuoteFile(spec, queue);
        QuotesDBReplyRec reply;
        CQuotesDBProcessor::WaitForReply(queue, reply, kDurationForever);
        CQuoteLineVector lines;
        // Weekdays up to yesterday, so no check finds the file short of today.
        BDate date;
        date.SetToToday();
        for (int32_t i = 0; i < count; ++i)
            date.PreviousWeekday();
        for (int32_t i = 0; i < count; ++i, date.NextWeekday())
        {
            CQuoteLineRec line;
            line.date = date.GetSeconds();
            line.open = line.high = line.low = line.close = BPrice::FromDouble(10 + (i % 97) * 0.25);
            line.volume = BPrice::FromDouble(1000 + i % 13);
            lines.items.push_back(line);
        }
        CQuotesDBProcessor::MergeQuoteLines(ticker, lines, queue, 0);
        CQuotesDBProcessor::WaitForReply(queue, reply, kDurationForever);
        CQuotesDBProcessor::DisposeReplyQueue(queue);
    }
    ~BenchEnvironment()
    {
        BWindowController::CloseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CQuotesDBProcessor::DisposeQuotesDBProcessor();
        DisposeQuotesDatabase();
        context.reset();
        fs::remove_all(home);
    }
};

void BM_ReadThroughCache(benchmark::State& state)
{
    BenchEnvironment env(int32_t(state.range(0)));
    for (auto _ : state)
    {
        QFileReadCache::GetQFileReadCache().MarkStale(env.ticker);
        const QFileReadHandle file(env.ticker);
        benchmark::DoNotOptimize(file->lines.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadThroughCache)->Arg(15000)->Arg(30000)->Unit(benchmark::kMicrosecond);

void BM_EditorReloadAfterEvent(benchmark::State& state)
{
    BenchEnvironment env(int32_t(state.range(0)));
    CQuotesWindow::OpenForTicker(env.ticker);
    CQuotesWindow* window = CQuotesWindow::FindForTicker(env.ticker);
    for (auto _ : state)
    {
        QFileReadCache::GetQFileReadCache().MarkStale(env.ticker);
        QuotesDBEvents::GetQuotesDBEvents().PostEvent(env.ticker, kQuotesDBEventLinesChanged);
        window->DrainQuoteEvents();
        benchmark::DoNotOptimize(window->GetLines().GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EditorReloadAfterEvent)->Arg(15000)->Arg(30000)->Unit(benchmark::kMicrosecond);

void BM_AuditAllChecks(benchmark::State& state)
{
    BenchEnvironment env(int32_t(state.range(0)));
    CQuoteFileAuditor auditor;
    auditor.ticker = env.ticker;
    auditor.zeroValues = auditor.unusualValues = true;
    for (auto _ : state)
    {
        CQuoteFileAuditFindings findings;
        benchmark::DoNotOptimize(auditor.AuditQuoteFile(&findings));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AuditAllChecks)->Arg(15000)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace
