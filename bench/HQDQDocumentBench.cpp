// The maker's DQ documents. Reading and converting a generated document of 10,000
// tickers x 2 lines in memory, in MB/s, beside a plain loop that only decodes the same
// big-endian line records into a reused array: their ratio is the reader's cost. Then
// a document through the import queue into a temporary tree, beside the quote writer
// alone doing the same merges (one per ticker).

#include "foundation/BMPQueue.h"
#include "foundation/BVectorStream.h"
#include "foundation/MainLoop.h"
#include "foundation/MPDuration.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/QuotesDatabase.h"
#include "tests/foundation/TestEnvironment.h"
#include "textimport/CUTIQueue.h"
#include "textimport/CUTISpecsDB.h"
#include "textimport/FBHQDQFiles.h"
#include "textimport/HQDQDocument.h"
#include "textimport/HQDQImportJob.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// 2024-03-13 and the day after, seconds since 1904.
constexpr uint32_t kFirstDate = 3793132800u;
constexpr uint32_t kDay = 86400u;

// Adding 100000 and dropping the leading 1 pads the number to five digits: 42 becomes "100042",
// then "D00042". Names are unique for t from 0 to 99,999; 100,000 would give "D00000" again.
std::string TickerName(int32_t t)
{
    return "D" + std::to_string(100000 + t).substr(1);
}

// tickers Stock tickers, each with linesPerTicker consecutive days.
std::string MakeDQDocument(int32_t tickers, int32_t linesPerTicker)
{
    FB::DQFile file;
    file.header.SetType(FB::kDQDocumentType);
    for (int32_t t = 0; t < tickers; ++t)
    {
        FB::dqTickersRec record;
        const std::string name = TickerName(t);
        // The name is length-prefixed: byte 0 holds the count, 6 for these names, and the
        // characters start at byte 1.
        record.ticker[0] = uint8_t(name.size());
        std::copy(name.begin(), name.end(), record.ticker.begin() + 1);
        record.secType = 1;
        record.decimals = GetHQDQDecimals(1);
        file.tickers.items.push_back(record);
        for (int32_t i = 0; i < linesPerTicker; ++i)
        {
            CQuoteLineRec line;
            line.date = kFirstDate + uint32_t(i) * kDay;
            // Opens run from 10 to 106, so the low, one less, stays positive. Ticker 100 has 100 %
            // 97 = 3, hence open 13, high 14, low 12 and close 13.5.
            line.open = BPrice::FromDouble(10 + t % 97);
            line.high = line.open + 1.0;
            line.low = line.open - 1.0;
            line.close = line.open + 0.5;
            line.volume = BPrice::FromDouble(1000 + t);
            // A line refers to its ticker by one-based position in the ticker list, hence t + 1.
            // The 16-bit index limits a document to 32,767 tickers. The decimals must be those of
            // the ticker's own record.
            file.lines.items.push_back(EncodeHQDQLine(line, int16_t(t + 1), record.decimals));
        }
    }
    BVectorStream out;
    file.StreamOut(out);
    return {out.GetData().items.begin(), out.GetData().items.end()};
}

// The document is generated once before the loop, while the contents start empty in each pass, so
// their growth is part of the measured cost.
void BM_ReadDQDocument(benchmark::State& state)
{
    const std::string bytes = MakeDQDocument(int32_t(state.range(0)), 2);
    for (auto _ : state)
    {
        DQDocumentContents contents;
        ReadDQDocument(contents, bytes);
        benchmark::DoNotOptimize(contents.quotes.items.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReadDQDocument)->Arg(10000)->Unit(benchmark::kMillisecond);

// Shifts the bytes in from the most significant one: 0x01 0x02 gives 258. The result holds at most
// four bytes; with a larger n the leading ones would be shifted out.
uint32_t BigEndian(const unsigned char* p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The baseline: each 36-byte line record decoded into a plain record of the same
// values, nothing checked or looked up.
void BM_PlainRecordLoop(benchmark::State& state)
{
    const std::string bytes = MakeDQDocument(int32_t(state.range(0)), 2);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Both counts are two-byte fields in the header. The 10,000 tickers and 20,000 lines of this
    // run fit below the limit of 65,535.
    const int32_t tickers = int32_t(BigEndian(data + 264, 2));
    const int32_t lines = int32_t(BigEndian(data + 266, 2));
    std::vector<CQuoteLineRec> out(static_cast<size_t>(lines));
    for (auto _ : state)
    {
        // The line records start after the header and the 28-byte ticker records, 280,000 bytes of
        // them for 10,000 tickers.
        const unsigned char* p = data + FB::kHeaderSize + 28 * tickers;
        for (int32_t i = 0; i < lines; ++i, p += 36)
        {
            CQuoteLineRec& line = out[size_t(i)];
            line.date = BigEndian(p + 2, 4);
            // The cast to int32_t restores the sign before widening: 0xFFFFFFFF becomes -1, not
            // 4294967295.
            line.open = BPrice::FromScaled(double(int32_t(BigEndian(p + 6, 4))));
            line.high = BPrice::FromScaled(double(int32_t(BigEndian(p + 10, 4))));
            line.low = BPrice::FromScaled(double(int32_t(BigEndian(p + 14, 4))));
            line.close = BPrice::FromScaled(double(int32_t(BigEndian(p + 18, 4))));
            line.volume = BPrice::FromDouble(double(int32_t(BigEndian(p + 22, 4))));
            // Read at offset 28, as the two bytes after the volume are passed over.
            line.openInterest = BPrice::FromDouble(double(int32_t(BigEndian(p + 28, 4))));
        }
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the whole document, header and ticker records included, as the reader's benchmark
    // does, so the two MB/s figures share one basis.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_PlainRecordLoop)->Arg(10000)->Unit(benchmark::kMillisecond);

// A fresh tree with the quote database and a quote file per ticker of the document.
class DocumentTree
{
public:
    // The main loop and the database have to be in place before the first quote file is requested.
    // Each request is answered before the next is sent, so all files exist and no reply is
    // outstanding when the queue is disposed of.
    explicit DocumentTree(int32_t tickers)
    {
        vexil::SetMainLoop(&mLoop);
        CreateQuotesDatabase();
        BMPQueue* replies = CQuotesDBProcessor::NewReplyQueue();
        for (int32_t t = 0; t < tickers; ++t)
        {
            CQFileRec spec;
            spec.ticker = MakeTickerIDFromText(BCFString(TickerName(t).c_str()), 1);
            QuotesDBReplyRec reply;
            CQuotesDBProcessor::CreateQuoteFile(spec, replies);
            CQuotesDBProcessor::WaitForReply(replies, reply, vexil::kDurationForever);
        }
        CQuotesDBProcessor::DisposeReplyQueue(replies);
        mPath = mEnvironment.Root() / "daily.dq";
        // The temporary stream closes at the end of this statement, so the document is complete on
        // disk before a benchmark opens it.
        std::ofstream(mPath, std::ios::binary) << MakeDQDocument(tickers, 2);
    }

    // Takes things down in reverse order of use: the import queue stops before the databases go,
    // and the main loop pointer is cleared before mLoop itself is destroyed.
    ~DocumentTree()
    {
        CUTIQueue::StopQueue();
        CUTISpecsDB::DeleteDB();
        DisposeQuotesDatabase();
        vexil::SetMainLoop(nullptr);
    }

    const std::filesystem::path& Path() const { return mPath; }

private:
    // Declared first, so it is ready before the constructor body runs and is destroyed after the
    // other members.
    vexil::test::ScopedTestEnvironment mEnvironment;
    vexil::ManualMainLoop mLoop;
    std::filesystem::path mPath;
};

// Building and tearing down the tree stay outside the manual time, which runs from just before the
// job is built until its completion is seen.
void BM_ImportDQDocumentThroughQueue(benchmark::State& state)
{
    for (auto _ : state)
    {
        DocumentTree tree(int32_t(state.range(0)));
        CUTIQueue& queue = CUTIQueue::GetQueue();
        const auto start = std::chrono::steady_clock::now();
        const int32_t id = BuildImportJob(tree.Path(), 0);
        // Polling every 200 microseconds can add about one sleep to the measured time, little
        // beside 2,000 merges.
        while (!queue.CompletedJobExists(id))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        const std::string report = queue.GetCompletedJob(id).report.ToUTF8();
        // Two lines per ticker, so 2,000 tickers must report 4,000 records. Any other report marks
        // the run as failed and shows its first 600 characters.
        const std::string expected = std::to_string(2 * state.range(0)) + " records were successfully imported.";
        if (report.find(expected) == std::string::npos)
            state.SkipWithError(report.substr(0, 600).c_str());
    }
    state.counters["merges/s"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportDQDocumentThroughQueue)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The writer alone: one merge of the same two lines per ticker.
void BM_WriterAloneSameMerges(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The tree is built, and the document read and decoded, before the clock starts, so only
        // the merges are timed.
        DocumentTree tree(int32_t(state.range(0)));
        DQDocumentContents contents;
        std::ifstream in(tree.Path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ReadDQDocument(contents, bytes);
        BMPQueue* replies = CQuotesDBProcessor::NewReplyQueue();
        const auto start = std::chrono::steady_clock::now();
        // Steps by pairs, relying on the generator having written each ticker's two lines next to
        // each other: 4,000 quotes make 2,000 merges. Testing i + 1 also keeps an empty list from
        // being read.
        for (size_t i = 0; i + 1 < contents.quotes.items.size(); i += 2)
        {
            CQuoteLineVector lines(0);
            lines.Insert(contents.quotes.items[i].line);
            lines.Insert(contents.quotes.items[i + 1].line);
            QuotesDBReplyRec reply;
            CQuotesDBProcessor::MergeQuoteLines(contents.quotes.items[i].ticker, lines, replies, 0);
            // The next merge waits for this reply, so the merges run strictly one after another.
            CQuotesDBProcessor::WaitForReply(replies, reply, vexil::kDurationForever);
            if (reply.errorCode != 0)
                state.SkipWithError("the writer refused the lines");
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        CQuotesDBProcessor::DisposeReplyQueue(replies);
    }
    state.counters["merges/s"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriterAloneSameMerges)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
