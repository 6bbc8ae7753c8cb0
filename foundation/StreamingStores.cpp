/*
 * Copies a block, streaming its whole 64-byte destination lines where the processor allows and
 * using memcpy elsewhere.
 */
#include "foundation/StreamingStores.h"

#include <algorithm>

namespace vexil {

void StreamCopy(void* to, const void* from, size_t bytes)
{
    char* out = static_cast<char*>(to);
    const char* in = static_cast<const char*>(from);
#if VEXIL_STREAMING_STORES
    constexpr size_t kBlock = 64;
    // The negated address modulo 64 is the distance to the next line: 48 past a boundary gives 16,
    // an aligned address 0.
    const size_t head = std::min(bytes, size_t(-reinterpret_cast<uintptr_t>(out) & (kBlock - 1)));
    std::memcpy(out, in, head);
    out += head;
    in += head;
    bytes -= head;
    for (; bytes >= kBlock; bytes -= kBlock, out += kBlock, in += kBlock)
        for (size_t i = 0; i < kBlock; i += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
#endif
    std::memcpy(out, in, bytes);
}

} // namespace vexil
