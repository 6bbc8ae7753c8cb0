// The writer task's daily update: one line per ticker of a generated quote tree,
// posted as separate requests and each waited for. Appending after the last line
// writes only the new line and the count fields; replacing the last line rewrites
// the whole file, for comparison. Reports the bytes the process wrote per request.
// Scale from VEXIL_QUOTE_TREE_SCALE ("<tickers>x<years>", e.g. 10000x10); without
// it 1,000 tickers x 10 years.

#include "foundation/BMPQueue.h"
#include "foundation/MainLoop.h"
#include "foundation/MPDuration.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QuotesDatabase.h"
#include "bench/QuoteTreeGenerator.h"
#include "tests/foundation/TestEnvironment.h"

#include "bench/ProcessIO.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vexil::bench::BytesWritten;

// Mode 0 appends after the last line; mode 1 replaces the last line.
void BM_DailyUpdate(benchmark::State& state)
{
    vexil::test::ScopedTestEnvironment environment;
    vexil::ManualMainLoop loop;
    vexil::SetMainLoop(&loop);
    const vexil::bench::QuoteTreeScale scale = vexil::bench::OpenGeneratedQuoteDatabase();

    std::vector<CTickerID> tickers;
    for (int32_t i = 0; i < scale.tickers; ++i)
        tickers.push_back(vexil::bench::GeneratedTicker(i));
    const bool replaceLast = state.range(0) == 1;
    BDate day;
    day.SetDate(replaceLast ? 2024 : 2025, replaceLast ? 12 : 1, replaceLast ? 31 : 1);
    BMPQueue* queue = CQuotesDBProcessor::NewReplyQueue();

    const int64_t bytesBefore = BytesWritten();
    for (auto _ : state) {
        CQuoteLineRec line;
        line.date = day.GetSeconds();
        line.close = BPrice::FromDouble(50.0);
        for (const CTickerID& ticker : tickers)
            CQuotesDBProcessor::AddQuoteLine(ticker, line, queue, 0);
        for (size_t i = 0; i < tickers.size(); ++i) {
            QuotesDBReplyRec reply;
            CQuotesDBProcessor::WaitForReply(queue, reply, vexil::kDurationForever);
            if (reply.errorCode != 0)
                state.SkipWithError("the writer refused a line");
        }
        if (!replaceLast)
            day.Add(int32_t(BDate::kSecondsPerDay));
    }
    const int64_t requests = int64_t(state.iterations()) * int64_t(tickers.size());
    state.counters["tickers"] = double(tickers.size());
    state.counters["bytes_per_request"] = double(BytesWritten() - bytesBefore) / double(requests);
    state.SetItemsProcessed(requests);

    CQuotesDBProcessor::DisposeReplyQueue(queue);
    CQuotesDBProcessor::DisposeQuotesDBProcessor();
    DisposeQuotesDatabase();
    vexil::SetMainLoop(nullptr);
}

BENCHMARK(BM_DailyUpdate)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
