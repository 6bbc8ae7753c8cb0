// Feeds arbitrary bytes, as a peer's reply over a loopback connection, to the
// network client's receive loop. The first bytes choose the receive: whether it
// spools, the buffer sizes (small ones cut the reply into many receives), the tail
// window, the shortest counted line and up to three terminators; the rest is the
// reply, after which the peer closes. The receive must end with the number of a
// terminator that does end what arrived, or with the client's own errors (the peer
// closed first, or a full buffer); every byte that arrived is held or spooled, in
// order, and the line count is no more than the line ends that arrived.

#include "foundation/BException.h"
#include "foundation/BOTTCP.h"
#include "foundation/BVectorStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Replies longer than this would no longer fit the loopback socket's buffers
// before the client reads, and add nothing.
constexpr size_t kMaxReply = 1 << 15;
constexpr int32_t kBufferSizes[] = {0, 1, 7, 64, 1000, 1024, 4096, 16384};

int Listener(uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    port = ntohs(address.sin_port);
    return fd;
}

// Takes a byte (0 past the end).
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string Text(size_t length)
    {
        length = std::min(length, size - at);
        std::string text(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return text;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint16_t port = 0;
    static const int listener = Listener(port);

    Reader input{data, size};
    const uint8_t flags = input.Byte();
    const bool spooled = (flags & 1) != 0;
    const int32_t initial = kBufferSizes[(flags >> 1) & 7];
    const int32_t maximum = kBufferSizes[(flags >> 4) & 7];
    const int32_t window = input.Byte() % 8;
    const int32_t minLineLength = input.Byte() % 16;
    std::string terminators[3];
    for (std::string& t : terminators)
        t = input.Text(input.Byte() % 9);
    const std::string reply = input.Text(kMaxReply);

    BOTTCP client(BCFString("127.0.0.1"), port, nullptr, 5, initial, maximum);
    client.SetVerbose(0);
    client.Connect(1);
    const int peer = ::accept(listener, nullptr, nullptr);
    if (peer < 0)
        std::abort();
    if (!reply.empty() &&
        ::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL) != ssize_t(reply.size()))
        std::abort();
    ::close(peer);

    BVectorStream spool;
    int32_t lines = -1;
    int32_t found = 0;
    int32_t code = 0;
    try {
        found = client.ReceiveUntil(spooled ? &spool : nullptr, terminators[0], terminators[1], terminators[2],
                                    &lines, minLineLength, window);
    } catch (const BException& e) {
        code = e.GetCode();
    }
    std::string arrived;
    if (spooled)
        arrived.assign(reinterpret_cast<const char*>(spool.GetData().items.data()), spool.GetData().items.size());
    arrived.append(client.GetBuffer(), size_t(client.GetReceivedLength()));
    if (reply.compare(0, arrived.size(), arrived) != 0 || arrived.size() > reply.size())
        std::abort();
    if (lines < 0 || lines > int32_t(std::count_if(arrived.begin(), arrived.end(),
                                                   [](char c) { return c == '\r' || c == '\n'; })))
        std::abort();
    const int32_t atEnd = BOTTCP::FindTerminator(arrived.data(), int32_t(arrived.size()), terminators[0],
                                                 terminators[1], terminators[2], window);
    switch (code) {
    case 0:
        // A terminator ends what arrived, and a spooled reply leaves nothing held.
        if (found < 1 || found > 3 || found != atEnd || (spooled && client.GetReceivedLength() != 0))
            std::abort();
        break;
    case vexil::kTimedOut:
        // The peer closed: everything it sent arrived, with no terminator at its end.
        if (arrived != reply || atEnd != 0)
            std::abort();
        break;
    case vexil::kBufferOverflowed:
        break;
    default:
        std::abort();
    }
    return 0;
}
