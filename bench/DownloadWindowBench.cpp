// One poll tick of the download's progress window (offscreen): the task's state
// (one take of its state lock), the progress bar and the four counters, with one
// counter moving each tick as during a download. Set beside a plain hand-written
// tick that takes a mutex, reads a state and formats one number. Then the results
// window's height for a 5,000-line report (the font measured once) beside a plain
// loop that counts the report's carriage returns.

#include "bench/OffscreenBench.h"
#include "download/CDialData.h"
#include "download/DialDataWindowRules.h"
#include "download/ui/CDialDataProgressWindow.h"
#include "download/ui/CDialDataResultsWindow.h"
#include "ui/BNibRegistry.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <charconv>
#include <mutex>
#include <string>

using namespace vexil;

namespace {

struct BenchEnvironment
{
    bench::OffscreenDataHome data{"ddbench"};

    BenchEnvironment() { RegisterFrameworkNibs(); }
    ~BenchEnvironment() { CDialData::StopDialData(); }
};

void BM_ProgressPollTick(benchmark::State& state)
{
    BenchEnvironment environment;
    CDialData& task = CDialData::GetDialData();
    task.SetSessionState(CDialData::kStateDownloading);
    task.expectedRecords = 1000000;
    auto* window = new CDialDataProgressWindow();
    for (auto _ : state)
    {
        task.replyLinesReceived.fetch_add(1);
        benchmark::DoNotOptimize(window->PollOnce());
    }
    task.SetSessionState(CDialData::kStateIdle);
    BWindowController::CloseAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_ProgressPollTick);

void BM_PlainPollTick(benchmark::State& state)
{
    std::mutex lock;
    int32_t sessionState = 70;
    int32_t counter = 0;
    char text[16];
    for (auto _ : state)
    {
        int32_t seen = 0;
        {
            std::lock_guard guard(lock);
            seen = sessionState;
        }
        ++counter;
        auto result = std::to_chars(text, text + sizeof(text), counter + seen);
        benchmark::DoNotOptimize(result.ptr);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_PlainPollTick);

BCFString LongReport()
{
    std::u16string text;
    for (int i = 0; i < 5000; ++i)
        text += u"IBM  Stock  5 lines imported, 0 failed.\r";
    return BCFString(std::move(text));
}

void BM_ResultsHeight5000Lines(benchmark::State& state)
{
    bench::OffscreenApplication();
    const BCFString report = LongReport();
    for (auto _ : state)
        benchmark::DoNotOptimize(GetResultsContentHeight(report, CDialDataResultsWindow::GetReportLineHeight()));
}
BENCHMARK(BM_ResultsHeight5000Lines);

void BM_PlainCountReturns5000Lines(benchmark::State& state)
{
    const BCFString report = LongReport();
    for (auto _ : state)
    {
        int64_t lines = 1;
        for (char16_t c : report.View())
            lines += c == u'\r';
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_PlainCountReturns5000Lines);

} // namespace
