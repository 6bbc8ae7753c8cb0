#pragma once
// A process-wide pool of the line vectors of large result series that no one holds
// any more. Lines of a million bars take 56 MB, which the allocator maps afresh for
// every new vector and unmaps on free, so a new indicator (a chart opened again, a
// nested indicator, the next worker of a scan) would first-touch ~13,700 pages
// before writing a single value; drawing from this pool it writes into pages that
// are already mapped. Only vectors moved out of a series that nothing else holds
// are ever given, so no reader can see them rewritten. Long quote files are read
// over its vectors too, and the read cache gives back the lines of the files it
// drops.
//
// The pool is bounded: in bytes (beyond the bound the longest-unused vectors are
// freed first; the bound grows with the largest series given or asked for, so that
// one very long series is kept too), in time (a vector unused for a while is freed at
// the next call), and by the machine's memory (when little is available nothing is
// kept). Thread-safe.

#include "quotes/CQuoteLineRec.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace vexil {

class LineRecycler
{
public:
    using Lines = std::vector<CQuoteLineRec>;
    using Clock = std::chrono::steady_clock;

    struct Limits
    {
        // Vectors of fewer bytes are not kept: the allocator serves them from memory
        // it already has mapped. Above a few hundred kilobytes it maps them afresh
        // (or trims and regrows its heap), and a chart of 10,000 bars (560 KB) paid
        // more for that first touch than for its calculation.
        size_t minBytes = size_t(256) << 10;
        // Bytes held at most, or twice the largest vector given or asked for when
        // that is more (a long series' input and result lines), up to ceilingBytes
        // (0: the bound stays maxBytes).
        size_t maxBytes = size_t(512) << 20;
        size_t ceilingBytes = 0;
        // A vector unused this long is freed.
        Clock::duration maxIdle = std::chrono::seconds(60);
        // While the machine has fewer bytes available, nothing is kept.
        uint64_t pressureBytes = 0;
    };
    // Bytes the machine has available (0: unknown, taken as plenty).
    using AvailableMemory = std::function<uint64_t()>;

    explicit LineRecycler(Limits limits, AvailableMemory available = {});
    LineRecycler(const LineRecycler&) = delete;
    LineRecycler& operator=(const LineRecycler&) = delete;

    // The pool every result storage and long quote-file read draws from: at most 512 MiB
    // and at most a sixteenth of the machine's memory, or twice the largest series up to
    // an eighth of it; nothing kept while less than an eighth of it is available.
    static LineRecycler& Shared();

    // Makes room for count lines in lines, keeping its lines; the caller fills all
    // count. Fresh room of 2 MiB and more is advised to the kernel for transparent
    // huge pages before anything touches it (first touching a 2 MiB page costs about
    // what one 4 KiB page does), then mapped in with one call rather than a page
    // fault per page. Where the kernel says no, the advice is simply not taken.
    static void Reserve(Lines& lines, size_t count);

    // Keeps lines (their contents and size as they are) when they are large enough
    // and the bounds allow; frees them otherwise. The caller's vector is left empty.
    void Give(Lines&& lines);
    // Held lines whose capacity holds count lines without being far larger, the
    // best fitting first; an empty vector when none fits. Size and contents are
    // what they were given with.
    Lines Take(size_t count);
    // Frees every held vector (memory pressure, or a test's fresh start).
    void Release();

    // Whether lines of that capacity are far larger than count lines need: they are
    // not handed out (nor kept) for it, so that one very long series does not pin
    // its memory for, or stand in for, many short ones.
    static bool FarTooLarge(size_t capacity, size_t count) { return capacity > 2 * count + 65536; }

    size_t GetHeldBytes() const;
    // The bound of the bytes held, as the largest series so far sets it.
    size_t GetBoundBytes() const;
    // Vectors handed back out by Take so far.
    int64_t GetReuseCount() const;

private:
    struct Entry
    {
        Lines lines;
        Clock::time_point given;
    };

    // Mutex held: moves entries idle too long into freed (freed after the unlock,
    // so that unmapping tens of megabytes never holds other threads up).
    void DropIdleLocked(Clock::time_point now, std::vector<Lines>& freed);
    // Mutex held: whether the machine has little memory available (asked at most
    // once a second).
    bool UnderPressureLocked(Clock::time_point now);
    // Mutex held: notes a vector of that many bytes in use; the bound it sets.
    size_t BoundLocked(size_t seenBytes);

    const Limits mLimits;
    const AvailableMemory mAvailable;
    mutable std::mutex mMutex;
    std::vector<Entry> mHeld;   // oldest given first
    size_t mHeldBytes = 0;
    size_t mLargestBytes = 0;
    int64_t mReuses = 0;
    Clock::time_point mLastProbe;
    bool mLastPressure = false;
};

} // namespace vexil
