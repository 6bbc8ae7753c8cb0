// The quote download's reply path: reading a generated capture line by line as the
// session does, beside a hand-written loop that only finds the line ends and adds
// up the bytes; receiving a capture over loopback into its file through the TCP
// client, beside a plain recv/write loop (the client's buffer is reported, to show
// it stays at or under 16 MiB whatever the size); and how soon a cancel ends a
// stalled receive. VEXIL_BENCH_FULL=1 uses 1,000,000 lines; the default is 200,000.

#include "download/CaptureLines.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BOTTCP.h"
#include "foundation/BTextParserFixedWidths.h"
#include "foundation/BVectorStream.h"
#include "quotes/CQuoteLineRec.h"
#include "tests/foundation/LoopbackSocket.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Measures the reply path of a quote download in three parts, two of them paired with a
// hand-written baseline over the same bytes. One generated capture, built once per process, feeds
// both the in-memory readers and a one-connection loopback server. The receive benchmarks start a
// new server in every iteration, connect, read up to the end text and close, and that close is
// what lets the server's thread finish. The cancel benchmark uses the same server in its silent
// mode and times only the stretch from the cancel to the end of the receive.
int32_t LineCount()
{
    const char* full = std::getenv("VEXIL_BENCH_FULL");
    return full && *full == '1' ? 1000000 : 200000;
}

// Pads on the left to a fixed column. The text must not be longer than width: the subtraction is
// unsigned and would wrap to a huge count. The longest text passed here is 1000999, seven
// characters in a column of 11.
std::string Right(const std::string& text, size_t width)
{
    return std::string(width - text.size(), ' ') + text;
}

// lines reply lines of 76 characters and CR LF, symbols changing every 20 lines.
const BVector<char>& Capture()
{
    // A function-local static, so the lambda runs once even when the server's thread and the
    // benchmark ask at the same time; the later caller waits for it and then shares the same
    // bytes.
    static BVector<char> bytes = [] {
        BVector<char> made;
        const int32_t lines = LineCount();
        made.items.reserve(size_t(lines) * 78);
        for (int32_t i = 0; i < lines; ++i)
        {
            // With 1,000,000 lines the highest number is 49999, so a symbol has at most six
            // characters and the padding to eight below stays positive.
            std::string symbol = "S" + std::to_string(i / 20 % 100000);
            const std::string price = std::to_string(10 + i % 90) + "." + std::to_string(10 + i % 89);
            // The columns add up to 8 + 6 + 4 x 10 + 2 x 11 = 76 characters; CR LF makes the 78
            // bytes reserved per line above.
            std::string line = symbol + std::string(8 - symbol.size(), ' ') + "080107" + Right(price, 10) +
                               Right(price, 10) + Right(price, 10) + Right(price, 10) +
                               Right(std::to_string(1000 + i), 11) + Right("0", 11) + "\r\n";
            made.items.insert(made.items.end(), line.begin(), line.end());
        }
        return made;
    }();
    return bytes;
}

void BM_ReadCapture(benchmark::State& state)
{
    const BVector<char>& bytes = Capture();
    // The session reads its capture file as a stream, in blocks.
    BVectorStream stream;
    stream.SetData(bytes);
    CQuoteLineRec line;
    for (auto _ : state)
    {
        BTextParserFixedWidths reader(stream, 8, vexil::download::kStandardWidths, nullptr);
        while (reader.NextRecord(true))
        {
            // The whole line arrives as one field. Its characters start one byte after the text
            // pointer, hence the + 1 when the view is made, which copies nothing.
            const LStr255& text = reader.fields[0];
            (void)vexil::download::ParseCaptureValues(
                std::string_view(reinterpret_cast<const char*>(text.ConstTextPtr() + 1), text.Length()), line);
            benchmark::DoNotOptimize(line);
        }
    }
    state.SetItemsProcessed(state.iterations() * LineCount());
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.items.size()));
}
BENCHMARK(BM_ReadCapture)->Unit(benchmark::kMillisecond);

void BM_ReadCaptureBaseline(benchmark::State& state)
{
    const BVector<char>& bytes = Capture();
    for (auto _ : state)
    {
        uint64_t sum = 0;
        const char* p = bytes.items.data();
        const char* end = p + bytes.items.size();
        while (p < end)
        {
            // Searching only the bytes that are left keeps memchr inside the capture; a last line
            // without a CR would run to the end.
            const char* stop = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
            if (!stop)
                stop = end;
            for (const char* c = p; c < stop; ++c)
                sum += uint8_t(*c);
            // Steps over CR and LF, which are therefore not in the sum although the byte rate
            // counts them.
            p = stop + 2;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * LineCount());
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.items.size()));
}
BENCHMARK(BM_ReadCaptureBaseline)->Unit(benchmark::kMillisecond);

// A loopback listener whose one connection gets the capture and the end text.
class CaptureServer
{
public:
    explicit CaptureServer(bool stall)
    {
        // The listener is open and port is filled in before the constructor returns, so a client
        // can connect at once, even if the thread has not yet reached accept.
        mListen = vexil::test::OpenLoopbackListener(1, port);
        mThread = std::thread([this, stall] {
            const int fd = ::accept(mListen, nullptr, nullptr);
            if (fd < 0)
                return;
            if (!stall)
            {
                const BVector<char>& bytes = Capture();
                std::string_view rest(bytes.items.data(), bytes.items.size());
                while (!rest.empty())
                {
                    // send may take only part of the data, so the loop goes on with the rest.
                    // MSG_NOSIGNAL turns a client that has gone away into an error return instead
                    // of a SIGPIPE that would end the process.
                    const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    rest.remove_prefix(size_t(n));
                }
                (void)::send(fd, "END\r", 4, MSG_NOSIGNAL);
            }
            char sink[64];
            // Keeps the connection open until the client closes it. For a stalling server this is
            // the whole exchange: the client sees neither data nor an end of stream.
            while (::recv(fd, sink, sizeof sink, 0) > 0)
            {
            }
            ::close(fd);
        });
    }
    ~CaptureServer()
    {
        // Waits for the one connection to come and be closed, so a client must disconnect before
        // its server is destroyed. The listener is closed only after the thread has stopped using
        // it.
        mThread.join();
        ::close(mListen);
    }
    uint16_t port = 0;

private:
    int mListen = -1;
    std::thread mThread;
};

std::filesystem::path CaptureFile()
{
    // The process id keeps two runs at the same time from writing to one file.
    return std::filesystem::temp_directory_path() / ("vexil-capture-bench-" + std::to_string(::getpid()));
}

void BM_LoopbackCapture(benchmark::State& state)
{
    const std::filesystem::path path = CaptureFile();
    int64_t capacity = 0;
    for (auto _ : state)
    {
        CaptureServer server(false);
        BOTTCP client(BCFString("127.0.0.1"), server.port, nullptr, 30, 4096, 16777216);
        client.SetVerbose(0);
        client.Connect(1);
        // Each iteration creates its file anew, so none writes over the data of the one before.
        std::filesystem::remove(path);
        BFile file(path);
        file.SetParentAndName(path.parent_path(), BCFString(path.filename().c_str()));
        (void)file.Create();
        (void)file.OpenDataFork(3);
        int32_t lines = 0;
        (void)client.ReceiveUntil(&file, "END\r", "ERR\r", {}, &lines, 45, 3);
        // Every iteration has its own client, so the counter reports the largest buffer of them
        // all.
        capacity = std::max<int64_t>(capacity, client.GetBufferCapacity());
        file.CloseDataFork();
        client.Disconnect();
        benchmark::DoNotOptimize(lines);
    }
    std::filesystem::remove(path);
    state.counters["bufferBytes"] = double(capacity);
    state.SetBytesProcessed(state.iterations() * int64_t(Capture().items.size()));
}
// Real time is used because much of the work and waiting happens outside the benchmark's own
// thread, whose CPU time alone would make the rate look too high.
BENCHMARK(BM_LoopbackCapture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoopbackCaptureBaseline(benchmark::State& state)
{
    const std::filesystem::path path = CaptureFile();
    std::vector<char> buffer(65536);
    for (auto _ : state)
    {
        CaptureServer server(false);
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(server.port);
        (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        size_t total = 0;
        // The four extra bytes are the server's END and CR. Counting them lets this loop stop
        // without searching the data for the end text.
        const size_t expected = Capture().items.size() + 4;
        while (total < expected)
        {
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            (void)!::write(out, buffer.data(), size_t(n));
            total += size_t(n);
        }
        ::close(out);
        ::close(fd);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * int64_t(Capture().items.size()));
}
BENCHMARK(BM_LoopbackCaptureBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// Time from the owner's cancel to the end of a receive from a silent peer.
void BM_CancelLatency(benchmark::State& state)
{
    for (auto _ : state)
    {
        CaptureServer server(true);
        BOTTCP client(BCFString("127.0.0.1"), server.port, nullptr, 3600, 4096, 16384);
        client.SetVerbose(0);
        std::atomic<bool> cancel{false};
        // The check ends the receive by throwing, which is why the call below sits in a try block.
        client.SetCancelCheck([&cancel] {
            if (cancel.load())
                BException::Throw(vexil::kTcpCancelled);
        });
        client.Connect(1);
        std::chrono::steady_clock::time_point cancelledAt;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(137));
            // The time is taken before the flag is set, so the measured delay includes everything
            // after the cancel. The main thread reads it only after the join, so the two never
            // touch it together.
            cancelledAt = std::chrono::steady_clock::now();
            cancel.store(true);
        });
        try
        {
            (void)client.ReceiveUntil(nullptr, "END\r");
        }
        catch (const BException&)
        {
        }
        // Taken before the join and the disconnect, so that neither counts as latency.
        const auto ended = std::chrono::steady_clock::now();
        canceller.join();
        client.Disconnect();
        state.SetIterationTime(std::chrono::duration<double>(ended - cancelledAt).count());
    }
}
// Manual time leaves out the 137 ms sleep, so the count is fixed: ten iterations already take at
// least 1.37 seconds, and a count chosen from the short measured times could run far longer.
BENCHMARK(BM_CancelLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
