#include "foundation/BException.h"
#include "foundation/BMPQueue.h"
#include "foundation/BMPTask.h"
#include "foundation/BOTTCP.h"
#include "foundation/BVectorStream.h"
#include "foundation/Clock.h"
#include "tests/foundation/LoopbackSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kBoundMs = 5000; // no step of a test waits longer than this

// One connection's worth of server on 127.0.0.1: accepts once (or gives up after
// the bound) and runs script on the connected descriptor.
class LoopbackServer
{
public:
    explicit LoopbackServer(std::function<void(int)> script)
    {
        mListen = vexil::test::OpenLoopbackListener(1, port);
        if (mListen < 0)
            ADD_FAILURE() << "loopback server";
        mThread = std::thread([this, script = std::move(script)] {
            pollfd p{mListen, POLLIN, 0};
            if (::poll(&p, 1, kBoundMs) != 1)
                return;
            const int fd = ::accept(mListen, nullptr, nullptr);
            if (fd < 0)
                return;
            const timeval limit{kBoundMs / 1000, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            script(fd);
            ::close(fd);
        });
    }
    ~LoopbackServer()
    {
        mThread.join();
        ::close(mListen);
    }

    uint16_t port = 0;

private:
    int mListen = -1;
    std::thread mThread;
};

void SendAll(int fd, const std::string& bytes)
{
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::string ReadExactly(int fd, size_t n)
{
    std::string got(n, '\0');
    size_t have = 0;
    while (have < n) {
        const ssize_t r = ::recv(fd, got.data() + have, n - have, 0);
        if (r <= 0)
            break;
        have += size_t(r);
    }
    got.resize(have);
    return got;
}

// Holds the connection until the client closes it (or the bound passes).
void WaitForClose(int fd)
{
    char sink[256];
    while (::recv(fd, sink, sizeof sink, 0) > 0) {
    }
}

std::unique_ptr<BOTTCP> MakeClient(uint16_t port, BMPQueue* cancel, int32_t initial = 4096,
                                   int32_t maximum = 16384)
{
    auto client = std::make_unique<BOTTCP>(BCFString("127.0.0.1"), port, cancel, kBoundMs / 1000, initial,
                                           maximum);
    client->SetVerbose(0);
    return client;
}

void ExpectStamped(const BException& e, int32_t code, int32_t stage, const char* host)
{
    EXPECT_EQ(e.code, code);
    EXPECT_EQ(e.operation, stage);
    EXPECT_EQ(e.domain, 9888);
    EXPECT_EQ(e.subjectName.ToUTF8(), host);
}

TEST(TcpTest, DialogueSendsAndReceivesUntilTerminator)
{
    std::string request;
    LoopbackServer server([&request](int fd) {
        request = ReadExactly(fd, 6);
        SendAll(fd, "A\r\nB\r\nEND\r\n");
        WaitForClose(fd);
    });
    const auto client = MakeClient(server.port, nullptr);
    client->Connect(3);
    EXPECT_GE(client->GetSocket(), 0);
    client->Send(reinterpret_cast<ConstStr255Param>("\x06HELLO\r"));
    int32_t lines = -1;
    EXPECT_EQ(client->ReceiveUntil(nullptr, "END\r\n", {}, {}, &lines, 0, 0), 1);
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(std::string(client->GetBuffer(), size_t(client->GetReceivedLength())), "A\r\nB\r\nEND\r\n");
    client->Disconnect();
    EXPECT_EQ(client->GetSocket(), -1);
    EXPECT_EQ(request, "HELLO\r");
}

TEST(TcpTest, FindTerminatorLooksAtTheTailWindow)
{
    struct Case
    {
        std::string data;
        const char* t1;
        const char* t2;
        int32_t window;
        int32_t found;
    };
    const Case cases[] = {
        {"..READY", "READY", "", 2, 1},
        {"..READY \r", "READY", "", 2, 1},
        {"..READY \r\n", "READY", "", 2, 0},   // three bytes after it
        {"..END\r\n", "END\r\n", "\r\n", 0, 1}, // both end the data: the first wins
        {"..OK\r\n", "END\r\n", "\r\n", 0, 2},
        {"OK", "", "OK", 0, 2},                 // an empty terminator is skipped
        {"EN", "END", "", 2, 0},                // shorter than the terminator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(BOTTCP::FindTerminator(c.data.data(), int32_t(c.data.size()), c.t1, c.t2, "", c.window),
                  c.found);
    }
}

TEST(TcpTest, CountLinesCountsLineEndsPastTheMinimum)
{
    struct Case
    {
        std::string bytes;
        int32_t minLineLength;
        int32_t lines;
    };
    const Case cases[] = {
        {"A\r\nB\r\n", 0, 2},  // a CR LF pair counts once
        {"A\rB\nC\r\n", 0, 3},
        {"AB\r\nC\r\n", 1, 2},
        {"AB\r\nC\r\n", 2, 0}, // no line longer than two bytes past the last end
        {"A\r\n\r\nB\n", 0, 2}, // a blank line ends no line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        int32_t count = 0;
        int64_t lastLineEnd = 0;
        BOTTCP::CountLines(c.bytes.data(), int32_t(c.bytes.size()), 0, c.minLineLength, lastLineEnd, &count);
        EXPECT_EQ(count, c.lines);
    }
}

TEST(TcpTest, ReceiveGrowsSpillsOrOverflows)
{
    struct Case
    {
        int32_t initial, maximum;
        bool spool;
        size_t payload;     // bytes before the terminator
        int32_t code;       // 0: the terminator is found
        int32_t capacity;   // after the receive
    };
    const Case cases[] = {
        {1024, 1024, false, 3000, 94501, 1024},
        {1024, 1024, true, 3000, 0, 1024},
        {1024, 16384, false, 5000, 0, 16384}, // 1024, 4096, 16384
        // Too small to keep the terminator's tail: full, not a closed peer.
        {4, 4, true, 3000, 94501, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const std::string reply = std::string(c.payload, 'x') + "END";
        LoopbackServer server([&reply](int fd) {
            SendAll(fd, reply);
            WaitForClose(fd);
        });
        const auto client = MakeClient(server.port, nullptr, c.initial, c.maximum);
        client->Connect(1);
        BVectorStream spool;
        int32_t code = 0;
        try {
            EXPECT_EQ(client->ReceiveUntil(c.spool ? &spool : nullptr, "END"), 1);
        } catch (const BException& e) {
            code = e.code;
            ExpectStamped(e, c.code, 5, "127.0.0.1");
            EXPECT_EQ(client->GetSocket(), -1);
        }
        client->Disconnect();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(client->GetBufferCapacity(), c.capacity);
        if (c.code == 0 && c.spool) {
            EXPECT_EQ(client->GetReceivedLength(), 0);
            EXPECT_EQ(std::string(spool.GetData().items.begin(), spool.GetData().items.end()), reply);
        } else if (c.code == 0) {
            EXPECT_EQ(std::string(client->GetBuffer(), size_t(client->GetReceivedLength())), reply);
        }
    }
}

TEST(TcpTest, ReceiveEndsWhenPeerClosesOrOwnerCancels)
{
    struct Case
    {
        bool cancel; // otherwise the peer closes mid-reply
        int32_t code;
    };
    const Case cases[] = {{false, 94500}, {true, 94502}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        BMPQueue owner;
        LoopbackServer server([&](int fd) {
            SendAll(fd, "PART\r\n");
            if (!c.cancel)
                return;
            owner.Notify(vexil::kTaskCancelCommand);
            SendAll(fd, "MORE\r\n");
            WaitForClose(fd);
        });
        const auto client = MakeClient(server.port, &owner);
        client->Connect(1);
        try {
            client->ReceiveUntil(nullptr, "END\r\n");
            ADD_FAILURE() << "no terminator was sent";
        } catch (const BException& e) {
            ExpectStamped(e, c.code, 5, "127.0.0.1");
        }
        EXPECT_EQ(client->GetSocket(), -1);
        // The cancel was taken off the owner's queue.
        EXPECT_EQ(owner.GetPendingCount(), 0);
    }
}

// A worker whose job holds a dialogue with its own command queue as the cancel queue.
class DialogueTask : public BMPTask
{
public:
    explicit DialogueTask(uint16_t port) : mPort(port) {}
    ~DialogueTask() override { StopAndWait(); }
    int32_t Run() override
    {
        return ServeRunRequests([this] {
            const auto client = MakeClient(mPort, &GetCommandQueue());
            try {
                client->Connect(1);
                connected.Notify(1);
                client->ReceiveUntil(nullptr, "END\r\n");
                jobResult = 0;
            } catch (const BException& e) {
                jobResult = e.code;
                socketAfter = client->GetSocket();
            }
            return jobResult;
        });
    }
    void RequestQuit() override { GetCommandQueue().Notify(vexil::kTaskQuitCommand); }

    BMPQueue connected;
    int32_t jobResult = -1;   // read after the thread ended
    int32_t socketAfter = 0;

private:
    uint16_t mPort;
};

TEST(TcpTest, QuitDuringReceiveEndsTheJobAsAQuit)
{
    BMPQueue quitPosted;
    LoopbackServer server([&quitPosted](int fd) {
        SendAll(fd, "PART\r\n");
        if (quitPosted.Wait(nullptr, nullptr, nullptr, kBoundMs) == 0)
            SendAll(fd, "MORE\r\n");
        WaitForClose(fd);
    });
    DialogueTask task(server.port);
    task.GetCommandQueue().Notify(vexil::kTaskRunCommand);
    task.Launch();
    ASSERT_EQ(task.connected.Wait(nullptr, nullptr, nullptr, kBoundMs), 0);
    task.RequestQuit();
    quitPosted.Notify(1);
    EXPECT_EQ(task.StopAndWait(), 0);
    EXPECT_EQ(task.jobResult, vexil::kTaskQuitSignal);
    EXPECT_EQ(task.socketAfter, -1);
}

TEST(TcpTest, ConnectFailuresAreStampedWithTheConnectStage)
{
    const uint16_t closedPort = vexil::test::ClosedLoopbackPort();
    struct Case
    {
        const char* host;
        uint16_t port;
        bool cancel;  // a command waits on the owner's queue
        int32_t code;
    };
    const Case cases[] = {
        {"", 80, false, 98765},
        {"127.0.0.1", closedPort, false, 98766},   // refused, in words
        // The cancel is taken at the first attempt; no later attempt may hide it.
        {"127.0.0.1", closedPort, true, 94502},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        BMPQueue owner;
        if (c.cancel)
            owner.Notify(vexil::kTaskCancelCommand);
        const auto client = std::make_unique<BOTTCP>(BCFString(c.host), c.port, &owner, 1, 4096, 0);
        client->SetVerbose(0);
        try {
            client->Connect(3);
            ADD_FAILURE() << "connected";
        } catch (const BException& e) {
            ExpectStamped(e, c.code, 3, c.host);
        }
        EXPECT_EQ(client->GetSocket(), -1);
        EXPECT_EQ(owner.GetPendingCount(), 0);
    }
}

TEST(TcpTest, SendOfNothingSucceedsUnconnected)
{
    const auto client = MakeClient(1, nullptr);
    client->Send(std::string_view());
    try {
        client->Send("X");
        ADD_FAILURE() << "sent without a connection";
    } catch (const BException& e) {
        ExpectStamped(e, 94500, 4, "127.0.0.1");
    }
}

class ClockScope
{
public:
    explicit ClockScope(vexil::Clock& clock) { vexil::SetClock(&clock); }
    ~ClockScope() { vexil::SetClock(nullptr); }
};

TEST(TcpTest, PauseEndsAfterTenSecondsOrAtACommand)
{
    struct Case
    {
        intptr_t posted;   // 0: none; the clock is moved on instead
        int32_t thrown;
        int32_t pendingAfter;
    };
    const Case cases[] = {
        {0, 0, 0},
        {vexil::kTaskCancelCommand, 94502, 0},
        {5, 94502, 0},
        // A quit is left for the owner and unwinds the job as a quit.
        {vexil::kTaskQuitCommand, vexil::kTaskQuitSignal, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posted);
        vexil::ManualClock clock;
        ClockScope scope(clock);
        BMPQueue owner;
        const auto client = MakeClient(1, &owner);
        std::atomic<bool> paused{true};
        std::thread mover;
        if (c.posted)
            owner.Notify(c.posted);
        else
            mover = std::thread([&] {
                // Keeps moving: the pause may read its start at any moment.
                while (paused) {
                    clock.AdvanceSeconds(1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        int32_t thrown = 0;
        try {
            client->PauseTenSeconds();
        } catch (const BException& e) {
            thrown = e.code;
        }
        paused = false;
        if (mover.joinable())
            mover.join();
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_EQ(owner.GetPendingCount(), c.pendingAfter);
    }
}

} // namespace

namespace {

// A prompt ends the wait with up to three bytes after it in the same read; with
// four the wait goes on to the next one.
TEST(TcpTest, APromptMatchesWithUpToThreeTrailingBytes)
{
    for (const std::string tail : {"", "\r", "\r\n ", "\r\n  "}) {
        SCOPED_TRACE(tail.size());
        LoopbackServer server([&tail](int fd) {
            SendAll(fd, "Username: " + tail);
            // Long enough that even a loaded machine reads the first prompt alone.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            SendAll(fd, "Username: ");
            WaitForClose(fd);
        });
        const auto client = MakeClient(server.port, nullptr);
        client->Connect(1);
        client->ReceiveUntil(nullptr, "Username: ", {}, {}, nullptr, 0, 3);
        // A match in the first read leaves just those bytes; otherwise the second prompt came too.
        const std::string held(client->GetBuffer(), size_t(client->GetReceivedLength()));
        EXPECT_EQ(held, tail.size() <= 3 ? "Username: " + tail : "Username: " + tail + "Username: ");
        client->Disconnect();
    }
}

// The owner's check runs between wait slices: a silent peer is left within a
// slice of the cancel, however long the socket's time-out; bytes that came first
// are still spooled.
TEST(TcpTest, TheOwnersCheckEndsAStalledReceiveWithinASlice)
{
    std::atomic<bool> cancel{false};
    LoopbackServer server([](int fd) {
        SendAll(fd, "FIRST LINE\r\n");
        WaitForClose(fd);
    });
    auto client = std::make_unique<BOTTCP>(BCFString("127.0.0.1"), server.port, nullptr, 3600, 4096, 16384);
    client->SetVerbose(0);
    std::atomic<int> checks{0};
    std::atomic<int32_t> heldAtCheck{0};
    client->SetCancelCheck([&] {
        ++checks;
        heldAtCheck.store(client->GetReceivedLength());
        if (cancel.load())
            BException::Throw(vexil::kTcpCancelled);
    });
    client->Connect(1);
    std::chrono::steady_clock::time_point cancelledAt;
    // Cancelled once the receive holds the first line and has checked again since: it
    // then waits on a silent peer.
    std::thread canceller([&] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((checks.load() < 3 || heldAtCheck.load() < 12) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancelledAt = std::chrono::steady_clock::now();
        cancel.store(true);
    });
    BVectorStream spool;
    try {
        client->ReceiveUntil(&spool, "END\r");
        ADD_FAILURE() << "no end text was sent";
    } catch (const BException& e) {
        EXPECT_EQ(e.code, vexil::kTcpCancelled);
    }
    const auto latency = std::chrono::steady_clock::now() - cancelledAt;
    canceller.join();
    EXPECT_LT(latency, std::chrono::seconds(1));
    EXPECT_GE(checks.load(), 3);
    EXPECT_EQ(spool.GetLength(), 12);
}

} // namespace
