#pragma once
// A blocking TCP client for a line-oriented text dialogue: resolves a host (IPv4
// or IPv6), connects with a number of attempts, sends text and receives until
// the data ends with one of up to three terminators, counting lines and, for
// long answers, spooling into a stream. Between steps it polls its owner's
// command queue so that a cancel or quit interrupts the dialogue. Failures are
// BException stamped with the stage (kNetOp...), domain 9888 and the host name.
// Waits for data in slices of at most 100 ms so that a cancel is seen quickly
// even while the peer is silent. Used on one thread only.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class BException;
class BMPQueue;
class BStream;

namespace vexil {

// Error codes of the client (timed out 94500 and buffer overflowed 94501 are in
// foundation/BException.h).
inline constexpr int32_t kTcpCancelled = 94502;
// A received reply reached the bound set for its spool.
inline constexpr int32_t kSpoolLimitReached = 94503;
// A receive outlasted the whole time it was given (a peer that trickles bytes
// never trips the idle time-out).
inline constexpr int32_t kReceiveDeadlinePassed = 94504;
inline constexpr int32_t kTcpHostNotFound = 98765;
// A connection that failed, in words a user can act on; the system's error number
// (errno) rides in the exception's extra field.
inline constexpr int32_t kTcpConnectionRefused = 98766;
inline constexpr int32_t kTcpNoNetwork = 98767;
inline constexpr int32_t kTcpConnectFailed = 98768;

} // namespace vexil

class BOTTCP
{
public:
    // Closed, verbose, with these settings (maximumBuffer 0 = initialBuffer); the
    // initial buffer is allocated, nothing is connected. cancelQueue may be null
    // and must outlive the client.
    BOTTCP(const BCFString& host, uint16_t port, BMPQueue* cancelQueue, int32_t timeoutSeconds,
           int32_t initialBuffer, int32_t maximumBuffer);
    // Disconnects.
    ~BOTTCP();
    BOTTCP(const BOTTCP&) = delete;
    BOTTCP& operator=(const BOTTCP&) = delete;

    const BCFString& GetHost() const { return mHost; }
    void SetHost(const BCFString& host) { mHost = host; }
    void SetPort(uint16_t port) { mPort = port; }
    // The queue polled for commands between steps; null polls nothing.
    void SetCancelQueue(BMPQueue* queue) { mCancelQueue = queue; }
    // The owner's own check, run in place of the queue poll between steps and
    // between wait slices; it ends the step by throwing. Empty: the queue poll.
    void SetCancelCheck(std::function<void()> check) { mCancelCheck = std::move(check); }
    // Drops the buffer and its data, stores the sizes in bytes (maximum 0 =
    // initial; negative sizes count as 0) and allocates the initial buffer.
    void SetBufferSizes(int32_t initialBuffer, int32_t maximumBuffer);
    // Send and receive time-out in whole seconds; 0 waits without limit.
    int32_t GetTimeout() const { return mTimeoutSeconds; }
    // Applies from the next connection: an open socket keeps the time-out it
    // was opened with.
    void SetTimeout(int32_t seconds) { mTimeoutSeconds = seconds; }
    // The descriptor, -1 when closed.
    int32_t GetSocket() const { return mSocket; }
    // The most bytes ReceiveUntil writes to its spool; 0 (the default) sets no bound.
    void SetSpoolLimit(int64_t bytes) { mSpoolLimit = bytes; }
    // The longest a ReceiveUntil may take as a whole, in milliseconds from its start,
    // however steadily bytes arrive; 0 (the default) sets no bound.
    void SetReceiveDeadline(int64_t milliseconds) { mReceiveDeadlineMs = milliseconds; }
    // Verbose keeps a status text per step and logs connection milestones.
    void SetVerbose(uint8_t verbose) { mVerbose = verbose; }
    // The last step's status text (kept only when verbose).
    const BCFString& GetStatus() const { return mStatus; }

    // Waits ten seconds (600 ticks of the clock seam) in short slices, polling
    // the cancel queue after each; a command ends it as CheckCancel does.
    void PauseTenSeconds();
    // Resolves and connects, up to attempts tries (fewer than 1 count as 1) with
    // no pause between. The last failure is thrown with stage 3; a failure to
    // make the socket (stage 1), a cancel and the task signals end at once.
    void Connect(int32_t attempts);
    // Closes the connection if open; never throws.
    void Disconnect();
    // Sends the bytes in one call (an empty text sends nothing) and then polls
    // for a cancel. Fewer bytes sent: disconnects and throws 94500. Stage 4.
    void Send(std::string_view bytes);
    // The same for a length-prefixed text.
    void Send(ConstStr255Param text);
    // Receives until the data ends with t1, t2 or t3 (empty ones are skipped),
    // followed by at most tailWindow further bytes; returns 1..3, the first in
    // that order that matches. Lines ending in CR/LF longer than minLineLength
    // are counted into *lineCount (if given). With a spool stream the data is
    // written there as it comes and the buffer is empty at the end; without
    // one a full buffer throws 94501; a failed receive still leaves every
    // byte that arrived in the spool. A peer that closes, a time-out or an
    // error throws 94500 (the time-out counts from the last byte received); a
    // pending command 94502 (quit: 9112). A reply that would take the spool past
    // its limit throws 94503, the spool holding exactly the limit; one that outlasts
    // the receive deadline throws 94504, the spool holding what arrived. Every failure
    // disconnects first. Stage 5.
    int32_t ReceiveUntil(BStream* spool, std::string_view t1, std::string_view t2 = {},
                         std::string_view t3 = {}, int32_t* lineCount = nullptr,
                         int32_t minLineLength = 0, int32_t tailWindow = 0);

    // The received bytes (without a spool) and how many there are.
    const char* GetBuffer() const { return mBuffer.data(); }
    int32_t GetReceivedLength() const { return mHeld; }
    // The buffer's current capacity in bytes.
    int32_t GetBufferCapacity() const { return int32_t(mBuffer.size()); }

    // 1..3 for the first of t1, t2, t3 (empty ones skipped) whose bytes end the
    // data exactly or 1..window bytes before its end; 0 when none does.
    static int32_t FindTerminator(const char* data, int32_t length, std::string_view t1,
                                  std::string_view t2, std::string_view t3, int32_t window);
    // Counts line ends in bytes[0..n), whose first byte is at stream position
    // first: a CR or LF not directly after another CR or LF of these bytes
    // counts when its position exceeds lastLineEnd + minLineLength; every CR or
    // LF moves lastLineEnd to its position. Nothing happens without count.
    static void CountLines(const char* bytes, int32_t n, int64_t first, int32_t minLineLength,
                           int64_t& lastLineEnd, int32_t* count);

private:
    void OpenSocket(int family);
    void ResolveHost();
    void CheckCancel();
    void ReportError(BException& e, int32_t stage) const;
    void SetStatus(const char* text);
    void Log(const char* text) const;
    bool GrowBuffer();
    int32_t ReceiveSome();
    // Throws 94504 once the ReceiveUntil under way has outlasted its deadline.
    void CheckReceiveDeadline() const;
    // connect() in wait slices with the cancel check between them; 0 or the
    // system's error number (ETIMEDOUT when the time-out passed).
    int ConnectSocket();
    // The client's code for a connect failure's system error number.
    static int32_t ConnectFailureCode(int error);

    int32_t mSocket = -1;
    sockaddr_storage mPeer{};
    socklen_t mPeerLength = 0;
    BCFString mHost;
    uint16_t mPort = 0;
    BMPQueue* mCancelQueue = nullptr;
    std::function<void()> mCancelCheck;
    int32_t mSocketTimeout = 0;   // the time-out the open socket was made with
    std::vector<char> mBuffer;
    int32_t mInitialBuffer = 0;
    int32_t mMaximumBuffer = 0;
    int32_t mHeld = 0;
    int64_t mSpoolLimit = 0;
    int64_t mReceiveDeadlineMs = 0;
    std::chrono::steady_clock::time_point mReceiveEnd{};   // of the ReceiveUntil under way
    int32_t mTimeoutSeconds = 0;
    uint8_t mVerbose = 1;
    BCFString mStatus;
};
