/*
 * Carries a TCP conversation on a blocking socket while keeping its waits open to cancellation.
 * Connect resolves the name, opens a socket of the matching family and connects it; Send and
 * ReceiveUntil then work on that socket. Connecting and receiving wait in short poll slices, and
 * CheckCancel runs between slices and after the longer steps. Failures leave as BException,
 * stamped by ReportError with the stage and host. ReceiveUntil collects data in a growing buffer,
 * spills it to a spool once the buffer is at its maximum, and stops at a terminator near the end
 * of the data.
 */
#include "foundation/BOTTCP.h"

#include "foundation/BException.h"
#include "foundation/BMPQueue.h"
#include "foundation/BMPTask.h"
#include "foundation/BStream.h"
#include "foundation/Clock.h"
#include "foundation/ErrorTexts.h"
#include "foundation/MPDuration.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// Room a receive wants before it asks for more data.
constexpr int32_t kMinimumFreeBytes = 1000;
constexpr uint32_t kPauseTicks = 600;
constexpr auto kPauseSlice = std::chrono::milliseconds(50);
// Longest wait for data between two cancel checks.
constexpr int kReceiveSliceMs = 100;

bool IsTaskSignal(int32_t code)
{
    return code == vexil::kTaskCancelSignal || code == vexil::kTaskQuitSignal ||
           code == vexil::kTaskRestartSignal;
}

} // namespace

BOTTCP::BOTTCP(const BCFString& host, uint16_t port, BMPQueue* cancelQueue, int32_t timeoutSeconds,
               int32_t initialBuffer, int32_t maximumBuffer)
{
    SetHost(host);
    SetPort(port);
    SetCancelQueue(cancelQueue);
    SetTimeout(timeoutSeconds);
    SetBufferSizes(initialBuffer, maximumBuffer);
}

BOTTCP::~BOTTCP()
{
    Disconnect();
}

// Negative sizes become 0, and a maximum of 0 means the initial size is also the limit: (4000, 0)
// gives a buffer that never grows. Bytes still held are dropped.
void BOTTCP::SetBufferSizes(int32_t initialBuffer, int32_t maximumBuffer)
{
    mInitialBuffer = std::max<int32_t>(initialBuffer, 0);
    mMaximumBuffer = maximumBuffer == 0 ? mInitialBuffer : std::max<int32_t>(maximumBuffer, 0);
    // Swapping with an empty vector releases the old memory, which a plain resize to a smaller
    // size would keep.
    std::vector<char>().swap(mBuffer);
    mHeld = 0;
    mBuffer.resize(size_t(mInitialBuffer));
}

void BOTTCP::SetStatus(const char* text)
{
    if (mVerbose)
        mStatus = BCFString(text);
}

void BOTTCP::Log(const char* text) const
{
    if (mVerbose)
        LogMessage(BCFString(text), true);
}

// Changes the caught exception in place, so the plain rethrow that follows carries these fields
// on. A later handler that calls it again replaces the stage.
void BOTTCP::ReportError(BException& e, int32_t stage) const
{
    e.operation = stage;
    e.domain = vexil::kNetworkDomain;
    e.subjectName = mHost;
}

// A cancel callback, when set, replaces the queue altogether. On the queue, a message other than
// quit counts as a cancel whatever its code, and is consumed.
void BOTTCP::CheckCancel()
{
    if (mCancelCheck) {
        mCancelCheck();
        return;
    }
    if (!mCancelQueue)
        return;
    intptr_t w1 = 0, w2 = 0, w3 = 0;
    if (mCancelQueue->Poll(&w1, &w2, &w3) == vexil::kMPTimeoutErr)
        return;
    if (w1 == vexil::kTaskQuitCommand) {
        // The owner must still see its quit, and its job must end as a quit does.
        mCancelQueue->Notify(w1, w2, w3);
        BException::Throw(vexil::kTaskQuitSignal);
    }
    BException::Throw(vexil::kTcpCancelled);
}

void BOTTCP::PauseTenSeconds()
{
    const vexil::Clock& clock = vexil::GetClock();
    const uint32_t start = clock.Ticks();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    while (clock.Ticks() - start < kPauseTicks) {
        CheckCancel();
        std::this_thread::sleep_for(kPauseSlice);
    }
}

void BOTTCP::OpenSocket(int family)
{
    if (mSocket >= 0)
        Disconnect();
    try {
        const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            BException::Throw(fd);
        mSocket = fd;
        mSocketTimeout = mTimeoutSeconds;
        // A zero limit means no time-out to the system, which agrees with the poll loops, where
        // only a positive mSocketTimeout ends the wait.
        const timeval limit{mTimeoutSeconds, 0};
        int rc = ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (rc == 0)
            rc = ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (rc != 0)
            BException::Throw(rc);
    } catch (BException& e) {
        ReportError(e, vexil::kNetOpCreateConnection);
        throw;
    }
}

void BOTTCP::ResolveHost()
{
    SetStatus("ResolvingDomain. . . ");
    try {
        const std::string name = mHost.ToUTF8();
        // An embedded null would end the C string early, so a different, shorter name would be
        // looked up.
        if (name.empty() || name.find('\0') != std::string::npos)
            BException::Throw(vexil::kTcpHostNotFound);
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(mPort);
        if (::getaddrinfo(name.c_str(), service.c_str(), &hints, &found) != 0 || !found)
            BException::Throw(vexil::kTcpHostNotFound);
        // Frees the address list on every way out, the throws below included.
        const std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(found, ::freeaddrinfo);
        if (found->ai_addrlen > sizeof mPeer)
            BException::Throw(vexil::kTcpHostNotFound);
        std::memcpy(&mPeer, found->ai_addr, found->ai_addrlen);
        mPeerLength = found->ai_addrlen;
        // The lookup cannot be interrupted, so a cancel that came in meanwhile is noticed only
        // here.
        CheckCancel();
        Log("Resolved!!!!");
    } catch (BException& e) {
        ReportError(e, vexil::kNetOpResolveName);
        throw;
    }
}

// Counts tries, not retries: 3 means at most three, each resolving the name afresh, and values
// below 1 still give one.
void BOTTCP::Connect(int32_t attempts)
{
    attempts = std::max<int32_t>(attempts, 1);
    for (int32_t attempt = 1;; ++attempt) {
        bool socketFailed = false;
        try {
            mPeer = {};
            mPeerLength = 0;
            // The address family decides the socket's, so the name comes first.
            ResolveHost();
            socketFailed = true;
            OpenSocket(mPeer.ss_family);
            socketFailed = false;
            SetStatus("Connecting. . . ");
            const int error = ConnectSocket();
            if (error != 0) {
                Disconnect();
                BException::Throw(ConnectFailureCode(error), 0, 0, 0, error);
            }
            CheckCancel();
            Log("Connected!!!!");
            return;
        } catch (BException& e) {
            // The flag is true only around OpenSocket. Its failure is not retried and keeps its
            // own stage, while a failed lookup or connect that ends the tries is reported as a
            // connect failure.
            if (socketFailed)
                throw;
            Disconnect();
            // A cancel was taken off the owner's queue: another attempt would lose it.
            if (attempt >= attempts || e.code == vexil::kTcpCancelled || IsTaskSignal(e.code)) {
                ReportError(e, vexil::kNetOpConnect);
                throw;
            }
        }
    }
}

void BOTTCP::Disconnect()
{
    SetStatus("Disconnecting. . . ");
    if (mSocket >= 0)
        ::close(mSocket);
    mPeer = {};
    mPeerLength = 0;
    // With the descriptor marked as gone, a second call closes nothing; closing twice could hit a
    // descriptor reused elsewhere.
    mSocket = -1;
}

void BOTTCP::Send(std::string_view bytes)
{
    SetStatus("Sending. . . ");
    if (bytes.empty())
        return;
    try {
        ssize_t sent;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // signal that would end the process. Only an interrupted call is repeated.
        do
            sent = ::send(mSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        // The socket blocks, so a short count means the send was cut off. The peer then has part
        // of the data, and the connection is closed rather than continued.
        if (sent == ssize_t(bytes.size())) {
            CheckCancel();
            return;
        }
        Log("Send timed out in Send method loop. 234678");
        Disconnect();
        BException::Throw(vexil::kTimedOut);
    } catch (BException& e) {
        ReportError(e, vexil::kNetOpSend);
        throw;
    }
}

void BOTTCP::Send(ConstStr255Param text)
{
    // The first byte holds the length, so the text starts one byte later and has at most 255
    // bytes.
    if (text)
        Send(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
}

// True means the buffer could not grow. Sizes go up fourfold to the maximum: with 4000 and a
// maximum of 10000, the first call gives 10000 and the next returns true. An empty buffer stays
// empty, as four times 0 is 0.
bool BOTTCP::GrowBuffer()
{
    const int64_t capacity = int64_t(mBuffer.size());
    const int64_t grown = std::min<int64_t>(mMaximumBuffer, capacity * 4);
    if (grown <= capacity)
        return true;
    mBuffer.resize(size_t(grown));
    return false;
}

int BOTTCP::ConnectSocket()
{
    const auto connectError = [this] {
        return ::connect(mSocket, reinterpret_cast<const sockaddr*>(&mPeer), mPeerLength) == 0 ? 0 : errno;
    };
    // Without blocking, so that a host that never answers can be cancelled
    // between slices like a silent peer.
    const int flags = ::fcntl(mSocket, F_GETFL);
    // If the mode cannot be changed, one blocking connect is made instead, without cancel checks.
    // On the other paths the old flags are put back, because Send and ReceiveSome count on a
    // blocking socket.
    if (flags < 0 || ::fcntl(mSocket, F_SETFL, flags | O_NONBLOCK) < 0)
        return connectError();
    int error = connectError();
    if (error == EINPROGRESS) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        for (;;) {
            pollfd p{mSocket, POLLOUT, 0};
            const int ready = ::poll(&p, 1, kReceiveSliceMs);
            if (ready > 0) {
                // Ready for writing says only that the attempt is over; SO_ERROR tells whether it
                // succeeded, with 0, or why it failed.
                socklen_t length = sizeof error;
                if (::getsockopt(mSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
                break;
            }
            if (ready < 0 && errno != EINTR) {
                error = errno;
                break;
            }
            try {
                CheckCancel();
            } catch (...) {
                (void)::fcntl(mSocket, F_SETFL, flags);
                throw;
            }
            if (mSocketTimeout > 0 && Clock::now() - start >= std::chrono::seconds(mSocketTimeout)) {
                error = ETIMEDOUT;
                break;
            }
        }
    }
    (void)::fcntl(mSocket, F_SETFL, flags);
    return error;
}

int32_t BOTTCP::ConnectFailureCode(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return vexil::kTcpConnectionRefused;
    case ENETUNREACH:
    case ENETDOWN:
    case EHOSTUNREACH:
    case EHOSTDOWN:
        return vexil::kTcpNoNetwork;
    case ETIMEDOUT:
        return vexil::kTimedOut;
    default:
        return vexil::kTcpConnectFailed;
    }
}

// Limits the whole of one ReceiveUntil, whereas the socket's time-out starts anew with each
// ReceiveSome. A peer that sends a byte now and then escapes the time-out but not this; 0 switches
// it off.
void BOTTCP::CheckReceiveDeadline() const
{
    if (mReceiveDeadlineMs > 0 && std::chrono::steady_clock::now() >= mReceiveEnd)
        BException::Throw(vexil::kReceiveDeadlinePassed);
}

// Returns the number of bytes added behind mHeld, 0 when the peer has closed, or -1 on an error or
// time-out. It does not move mHeld; the caller does.
int32_t BOTTCP::ReceiveSome()
{
    // Short poll slices with a cancel check between them: a silent peer can
    // hold the wait no longer than the socket's time-out, and the owner's
    // cancel no longer than one slice.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        pollfd p{mSocket, POLLIN, 0};
        const int ready = ::poll(&p, 1, kReceiveSliceMs);
        if (ready > 0)
            break;
        if (ready < 0 && errno != EINTR)
            return -1;
        CheckCancel();
        CheckReceiveDeadline();
        if (mSocketTimeout > 0 && Clock::now() - start >= std::chrono::seconds(mSocketTimeout))
            return -1;
    }
    // The caller makes sure there is room: a receive of zero bytes would return 0 and look like a
    // closed connection.
    const size_t room = mBuffer.size() - size_t(mHeld);
    ssize_t n;
    do
        n = ::recv(mSocket, mBuffer.data() + mHeld, room, 0);
    while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : int32_t(n);
}

// Returns 1, 2 or 3 for the terminator found. Without a spool the data stays in mBuffer, mHeld
// bytes long; with one, everything goes to the spool and mHeld ends at 0.
int32_t BOTTCP::ReceiveUntil(BStream* spool, std::string_view t1, std::string_view t2, std::string_view t3,
                             int32_t* lineCount, int32_t minLineLength, int32_t tailWindow)
{
    if (lineCount)
        *lineCount = 0;
    SetStatus("Receiving. . . ");
    try {
        tailWindow = std::max<int32_t>(tailWindow, 0);
        const int64_t longest = int64_t(std::max({t1.size(), t2.size(), t3.size()}));
        // What a spill keeps: enough for the terminator search and one more byte.
        const int64_t keep = tailWindow + longest + 1;
        mHeld = 0;
        mReceiveEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(mReceiveDeadlineMs);
        int64_t firstHeld = 0;    // stream position of the buffer's first byte
        int64_t lastLineEnd = 0;
        int32_t found = 0;
        while (found == 0) {
            CheckCancel();
            CheckReceiveDeadline();
            // Growth is tried first. Only a buffer that cannot grow is spilled, or, without a
            // spool, refused even though some room may be left.
            if (int64_t(mBuffer.size()) - mHeld < kMinimumFreeBytes && GrowBuffer()) {
                if (!spool)
                    BException::Throw(vexil::kBufferOverflowed);
                // With a 5-byte terminator and no tail window, keep is 6: of 5000 held bytes 4994
                // are written, the last 6 move to the front, and firstHeld rises by 4994 so that
                // stream positions still hold.
                if (mHeld > keep) {
                    const int32_t spilled = int32_t(mHeld - keep);
                    spool->WriteBytes(mBuffer.data(), spilled);
                    std::memmove(mBuffer.data(), mBuffer.data() + spilled, size_t(keep));
                    mHeld = int32_t(keep);
                    firstHeld += spilled;
                }
            }
            // A buffer smaller than what a spill keeps has no room left at all.
            if (size_t(mHeld) == mBuffer.size())
                BException::Throw(vexil::kBufferOverflowed);
            const int32_t n = ReceiveSome();
            CheckCancel();
            // 0 is the peer closing: waiting on would only spin.
            if (n <= 0)
                BException::Throw(vexil::kTimedOut);
            // The new bytes already lie behind mHeld, so raising it takes in just those that fit:
            // with a limit of 10000, firstHeld 4994, mHeld 3000 and n 3000, it becomes 5006.
            // Earlier rounds passed this test, so the difference is not negative.
            if (spool && mSpoolLimit > 0 && firstHeld + mHeld + n > mSpoolLimit) {
                // Bytes up to the bound still go to the spool, none past it.
                mHeld = int32_t(mSpoolLimit - firstHeld);
                BException::Throw(vexil::kSpoolLimitReached);
            }
            // Must run before mHeld moves, since both the address and the stream position of the
            // new bytes come from the old value.
            CountLines(mBuffer.data() + mHeld, n, firstHeld + mHeld, minLineLength, lastLineEnd, lineCount);
            mHeld += n;
            found = FindTerminator(mBuffer.data(), mHeld, t1, t2, t3, tailWindow);
        }
        if (spool) {
            spool->WriteBytes(mBuffer.data(), mHeld);
            mHeld = 0;
        }
        return found;
    } catch (BException& e) {
        Disconnect();
        // What did arrive still belongs in the spool: its owner goes on with it.
        if (spool && mHeld > 0) {
            // A failing write is swallowed here so that the error which ended the receive is the
            // one reported.
            try {
                spool->WriteBytes(mBuffer.data(), mHeld);
            } catch (...) {
            }
            mHeld = 0;
        }
        ReportError(e, vexil::kNetOpReceive);
        throw;
    }
}

// Looks for a terminator ending at most window bytes before the end of the data. In "END" plus two
// line-end bytes, "END" is found at j = 2, so a window of 2 finds it and 1 does not. An earlier
// terminator wins even if a later one lies nearer the end; empty ones are skipped.
int32_t BOTTCP::FindTerminator(const char* data, int32_t length, std::string_view t1, std::string_view t2,
                               std::string_view t3, int32_t window)
{
    const std::string_view terminators[] = {t1, t2, t3};
    for (int32_t which = 0; which < 3; ++which) {
        const std::string_view t = terminators[which];
        if (t.empty())
            continue;
        for (int64_t j = 0; j <= window; ++j) {
            const int64_t end = int64_t(length) - j;
            if (end < int64_t(t.size()))
                break;
            if (std::memcmp(data + end - int64_t(t.size()), t.data(), t.size()) == 0)
                return which + 1;
        }
    }
    return 0;
}

// Counts a line at its end character if it lies more than minLineLength past the previous one;
// lastLineEnd carries that position from call to call. For "ab\r\ncd\r\n" from position 0 with
// minimum 0, the ends at 2 and 6 count and the second character of each pair does not, giving 2.
void BOTTCP::CountLines(const char* bytes, int32_t n, int64_t first, int32_t minLineLength,
                        int64_t& lastLineEnd, int32_t* count)
{
    if (!count || n <= 0)
        return;
    bool afterLineEnd = false;
    for (int32_t i = 0; i < n; ++i) {
        const bool lineEnd = bytes[i] == '\r' || bytes[i] == '\n';
        if (lineEnd) {
            const int64_t position = first + i;
            if (!afterLineEnd && position > lastLineEnd + minLineLength)
                ++*count;
            // Moved for uncounted line ends too, so short lines do not add up to a long one.
            lastLineEnd = position;
        }
        afterLineEnd = lineEnd;
    }
}
