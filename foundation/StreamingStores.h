#pragma once
// Stores that go past the caches, for large blocks written once and read later.
//
// A streaming store gathers whole 64-byte lines in write-combining buffers and
// writes them to memory without reading them in first and without pushing other
// data out of the caches. Whether that beats ordinary stores depends on the
// processor: some read every line an ordinary store misses before writing it (the
// traffic of a large result then triples), others see that the whole line is
// written and skip the read, and then streaming is slower still (measured in
// bench/RecalculationBench: HandLinesStream and CopyLinesStream against HandLines
// and CopyLines). A store that writes part of a line that streaming stores are
// filling costs far more than either: write a line one way only.
//
// Streaming stores are weakly ordered, even on x86: a release store or unlocking a
// mutex is an ordinary store that may become visible before them. The writing thread
// calls StreamFence after its last streaming store and before handing the data to any
// other thread; its own later loads see them without one.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define VEXIL_STREAMING_STORES 1
#else
#define VEXIL_STREAMING_STORES 0
#endif

namespace vexil {

// Writes the 8 bytes bits at to (8-byte aligned) past the caches.
inline void StreamWord(void* to, uint64_t bits)
{
#if VEXIL_STREAMING_STORES
    _mm_stream_si64(static_cast<long long*>(to), static_cast<long long>(bits));
#else
    std::memcpy(to, &bits, sizeof bits);
#endif
}

// Writes value at to (8-byte aligned) past the caches, bit for bit.
inline void StreamDouble(double* to, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    StreamWord(to, bits);
}

// Orders every streaming store this thread made before every store it makes after:
// the hand-over point of streamed data.
inline void StreamFence()
{
#if VEXIL_STREAMING_STORES
    _mm_sfence();
#endif
}

// Copies bytes from from to to (the two must not overlap), the whole 64-byte blocks
// of to past the caches and its ragged ends with ordinary stores. Does not fence.
void StreamCopy(void* to, const void* from, size_t bytes);

} // namespace vexil
