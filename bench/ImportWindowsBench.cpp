// The import windows against the work they must not grow with.
// - Queue window rebuild over 2,000 completed jobs whose reports hold 10,000 error
//   lines, beside the same rebuild over empty reports: the rows are summaries, so the
//   two take the same time. The plain loop copies 2,000 ids and names.
// - Preview of a 100 MB file beside one of 2 MB: the window shows at most 2 MB, so
//   the large file costs only its raw line count (beside a plain memchr count of
//   the same bytes).
// - Dropping 10,000 small text files into the queue window: every job enqueued in
//   drop order; the longest single main-thread step (the drop, or one poll) is
//   reported as max_block_ms, its processor time alone as max_block_cpu_ms (the
//   most of any step).

#include "bench/OffscreenBench.h"
#include "foundation/MainLoop.h"
#include "textimport/CUTIQueue.h"
#include "textimport/UTIPreview.h"
#include "textimport/ui/CUTIQueueWindow.h"
#include "ui/BNibRegistry.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

using namespace vexil;

namespace {

struct BenchEnvironment
{
    bench::OffscreenDataHome data{"utibench"};
    ManualMainLoop loop;

    BenchEnvironment()
    {
        RegisterFrameworkNibs();
        SetMainLoop(&loop);
    }
    ~BenchEnvironment()
    {
        BWindowController::CloseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CUTIQueue::StopQueue();
        SetMainLoop(nullptr);
    }
    void Tick()
    {
        loop.Advance(0.1);
        QCoreApplication::processEvents();
    }
};

BCFString ErrorReport(int32_t errors)
{
    std::u16string text;
    for (int32_t i = 0; i < errors; ++i)
        text += u"Invalid Date Field:  bad\r  AAA,bad,1\r";
    return BCFString(std::move(text));
}

void BM_QueueRebuild(benchmark::State& state)
{
    BenchEnvironment environment;
    CUTIQueue& queue = CUTIQueue::GetQueue();
    queue.SetPaused(true);
    const BCFString report = ErrorReport(int32_t(state.range(0)));
    for (int32_t i = 1; i <= 2000; ++i)
    {
        CUTIJob job;
        job.id = i;
        job.fileName = BCFString("quotes.txt");
        queue.CompleteJob(job, report, false, kUTIResultCompleted, int32_t(state.range(0)));
    }
    auto* window = CUTIQueueWindow::ShowUTIQueueWindow();
    for (auto _ : state)
    {
        // A changed stamp makes the next poll rebuild the list.
        queue.CompleteJob(CUTIJob(), BCFString(""), true, 0, 0);
        environment.Tick();
        benchmark::DoNotOptimize(window->GetList().GetItemCount());
    }
}
BENCHMARK(BM_QueueRebuild)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PlainSummaryCopy(benchmark::State& state)
{
    std::vector<std::pair<int32_t, BCFString>> jobs(2000, {1, BCFString("quotes.txt")});
    for (auto _ : state)
    {
        std::vector<std::pair<int32_t, BCFString>> copy(jobs);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PlainSummaryCopy)->Unit(benchmark::kMillisecond);

std::filesystem::path TextFile(const std::filesystem::path& folder, size_t bytes)
{
    const auto path = folder / ("preview-" + std::to_string(bytes) + ".txt");
    if (std::filesystem::exists(path))
        return path;
    std::ofstream out(path, std::ios::binary);
    const std::string line = "AAA,03/04/2024,1.25,2.5,0.75,1.5,1000000\n";
    for (size_t written = 0; written < bytes; written += line.size())
        out << line;
    return path;
}

void BM_PreviewShown(benchmark::State& state)
{
    BenchEnvironment environment;
    const auto path = TextFile(environment.data.home, size_t(state.range(0)) << 20);
    QPlainTextEdit view;
    for (auto _ : state)
    {
        const UTIPreview preview = ReadUTIPreview(path);
        view.setPlainText(QString::fromUtf16(preview.text.data(), qsizetype(preview.text.size())));
        benchmark::DoNotOptimize(preview.lineCount);
    }
}
BENCHMARK(BM_PreviewShown)->Arg(2)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PlainLineCount(benchmark::State& state)
{
    BenchEnvironment environment;
    const auto path = TextFile(environment.data.home, size_t(state.range(0)) << 20);
    std::vector<char> block(1 << 20);
    for (auto _ : state)
    {
        std::ifstream in(path, std::ios::binary);
        int64_t lines = 0;
        while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0)
        {
            const char* p = block.data();
            const char* end = p + in.gcount();
            while ((p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) != nullptr)
            {
                ++lines;
                ++p;
            }
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_PlainLineCount)->Arg(100)->Unit(benchmark::kMillisecond);

// The calling thread's processor time: on a loaded machine a step's wall time also
// holds the time other processes had the core, which this leaves out.
double ThreadCPUMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void BM_DropManyFiles(benchmark::State& state)
{
    BenchEnvironment environment;
    CUTIQueue& queue = CUTIQueue::GetQueue();
    queue.SetPaused(true);
    const auto folder = environment.data.home / "drop";
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> files;
    for (int32_t i = 0; i < int32_t(state.range(0)); ++i)
    {
        // Appended piece by piece: the one-expression concatenation draws a false
        // overlap warning from the compiler's inlined copy.
        std::string name = std::to_string(i);
        name.insert(0, 1, 'f');
        name += ".txt";
        files.push_back(folder / name);
        std::ofstream(files.back(), std::ios::binary) << "AAA,03/04/2024,1,2,0.5,1.5,100\n";
    }
    double maxBlock = 0;
    double maxBlockCPU = 0;
    bool inOrder = true;
    for (auto _ : state)
    {
        // The user drops on a window already drawn; its first paint is not the drop's.
        auto* window = CUTIQueueWindow::ShowUTIQueueWindow();
        environment.Tick();
        // As a drag hands its files over.
        std::vector<std::filesystem::path> dropped(files);
        const auto timed = [&maxBlock, &maxBlockCPU](const auto& step) {
            const auto start = std::chrono::steady_clock::now();
            const double startCPU = ThreadCPUMilliseconds();
            step();
            maxBlock = std::max(maxBlock, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                                  start).count());
            maxBlockCPU = std::max(maxBlockCPU, ThreadCPUMilliseconds() - startCPU);
        };
        timed([&] { window->ReceiveFiles(std::move(dropped)); });
        while (window->IsDetectingDrops())
            timed([&] { environment.Tick(); });
        timed([&] { environment.Tick(); });   // the poll that lists the last jobs
        std::vector<CUTIJob> pending;
        queue.CopyPendingJobs(pending);
        for (size_t i = 0; i < pending.size(); ++i)
            inOrder = inOrder && pending[i].source == files[i];
        inOrder = inOrder && pending.size() == files.size();
        state.PauseTiming();
        std::vector<int32_t> ids;
        for (const CUTIJob& job : pending)
            ids.push_back(job.id);
        queue.RemoveJobs(ids);
        environment.Tick();
        state.ResumeTiming();
    }
    state.counters["max_block_ms"] = maxBlock;
    state.counters["max_block_cpu_ms"] = maxBlockCPU;
    state.counters["in_order"] = inOrder ? 1 : 0;
}
BENCHMARK(BM_DropManyFiles)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
