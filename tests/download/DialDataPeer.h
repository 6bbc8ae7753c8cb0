#pragma once
// A stand-in for the quote service on an ephemeral loopback port: it speaks the
// log-in script (each prompt the last bytes it writes), records every line the
// client sends, answers the capture command with the reply it is given, and can
// misbehave in the ways the session must survive. Plain C++ and POSIX sockets.

#include "tests/foundation/LoopbackSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vexil::test {

class DialDataPeer
{
public:
    enum class Fault
    {
        None,
        WrongAccount,    // withholds "FOR HISTORY" and closes
        SilentAtStart,   // never sends "Username: "
        Stall,           // sends nothing after the capture command until stopped
        CloseMidReply,   // sends half the reply, then closes
        Paced,           // the reply in small pieces with pauses
        NoEndText,       // the reply, then closes without the end text
        Trickle,         // the reply, then one byte every 100 ms, never the end text
    };

    // Serves connections one after another until destroyed; expectedAccount is the
    // account line (without CR) that gets "FOR HISTORY".
    DialDataPeer(std::string expectedAccount, std::string reply, Fault fault = Fault::None)
        : mAccount(std::move(expectedAccount)), mReply(std::move(reply)), mFault(fault)
    {
        mListen = OpenLoopbackListener(4, port);
        mThread = std::thread([this] { Serve(); });
    }
    ~DialDataPeer()
    {
        mStop.store(true);
        mThread.join();
        ::close(mListen);
    }

    std::vector<std::string> Lines()
    {
        std::lock_guard lock(mMutex);
        return mLines;
    }
    // The connections served so far.
    int Conversations() const { return mConversations.load(); }
    void SetReply(std::string reply)
    {
        std::lock_guard lock(mMutex);
        mReply = std::move(reply);
    }

    uint16_t port = 0;

private:
    void Serve()
    {
        while (!mStop.load())
        {
            pollfd p{mListen, POLLIN, 0};
            if (::poll(&p, 1, 50) != 1)
                continue;
            const int fd = ::accept(mListen, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++mConversations;
            Converse(fd);
            ::close(fd);
        }
    }

    // One line up to CR (the CR dropped); false when the client went or we stop.
    bool ReadLine(int fd, std::string& line)
    {
        line.clear();
        while (!mStop.load())
        {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) != 1)
                continue;
            char c = 0;
            if (::recv(fd, &c, 1, 0) != 1)
                return false;
            if (c == '\r')
                return true;
            line += c;
        }
        return false;
    }
    bool Record(int fd, std::string& line)
    {
        if (!ReadLine(fd, line))
            return false;
        std::lock_guard lock(mMutex);
        mLines.push_back(line);
        return true;
    }
    static void Write(int fd, std::string_view bytes)
    {
        while (!bytes.empty())
        {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            bytes.remove_prefix(size_t(n));
        }
    }
    void WaitForStopOrClose(int fd)
    {
        std::string ignored;
        while (ReadLine(fd, ignored))
        {
        }
    }

    void Converse(int fd)
    {
        std::string line;
        if (!Record(fd, line))
            return;
        if (mFault == Fault::SilentAtStart)
            return WaitForStopOrClose(fd);
        Write(fd, "\r\nWelcome\r\nUsername: ");
        if (!Record(fd, line))
            return;
        Write(fd, "\r\nPassword: ");
        if (!Record(fd, line))
            return;
        Write(fd, "\r\nACCOUNT PLEASE -");
        if (!Record(fd, line))
            return;
        if (line != mAccount || mFault == Fault::WrongAccount)
            return;
        Write(fd, "\r\nREADY FOR HISTORY\r\n");
        while (Record(fd, line))
        {
            if (line == "BYE")
            {
                Write(fd, "\r\nTYPE C TO CONTINUE");
                break;
            }
            Write(fd, "\r\nBYE");
        }
        if (!Record(fd, line))
            return;
        std::string reply;
        {
            std::lock_guard lock(mMutex);
            reply = mReply;
        }
        switch (mFault)
        {
        case Fault::Stall:
            return WaitForStopOrClose(fd);
        case Fault::CloseMidReply:
            Write(fd, reply.substr(0, reply.size() / 2));
            return;
        case Fault::NoEndText:
            Write(fd, reply);
            return;
        case Fault::Trickle:
            Write(fd, reply);
            // Bounded: a test's deadline ends it long before.
            for (int i = 0; i < 300 && !mStop.load(); ++i)
            {
                if (::send(fd, "x", 1, MSG_NOSIGNAL) <= 0)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return;
        case Fault::Paced:
            for (size_t at = 0; at < reply.size(); at += 40)
            {
                Write(fd, std::string_view(reply).substr(at, 40));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            break;
        default:
            Write(fd, reply);
            break;
        }
        Write(fd, "END\r");
        WaitForStopOrClose(fd);
    }

    std::string mAccount;
    std::string mReply;
    Fault mFault;
    int mListen = -1;
    std::atomic<bool> mStop{false};
    std::atomic<int> mConversations{0};
    std::mutex mMutex;
    std::vector<std::string> mLines;
    std::thread mThread;
};

} // namespace vexil::test
