/*
 * Keeps released line buffers so that a later request of similar size can reuse one instead of
 * allocating. Give appends a buffer and Take hands out the closest fit; both first drop entries
 * idle too long. The sizes passing through them set how many bytes may be held, and low system
 * memory empties the store on the next Give that gets that far. One mutex guards all of this
 * state, and the methods ending in Locked expect it to be held.
 */
#include "quotes/LineRecycler.h"

#include "foundation/HugePages.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace vexil {

namespace {

// Capacity, not size, is what the buffer occupies, and it stays the same when the vector is moved.
size_t BytesOf(const LineRecycler::Lines& lines)
{
    return lines.capacity() * sizeof(CQuoteLineRec);
}

// Gives 0 when either query fails, and Shared then leaves the default limits alone.
uint64_t PhysicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
}

// The kernel's estimate of memory available without swapping; 0 when unknown.
uint64_t AvailableFromSystem()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    std::string unit;
    // A line such as "MemAvailable: 2048 kB" yields 2097152 bytes; getline swallows the unit so
    // the next read starts at a key.
    while (meminfo >> key >> kilobytes) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:")
            return kilobytes * 1024;
    }
    return 0;
}

} // namespace

LineRecycler::LineRecycler(Limits limits, AvailableMemory available)
    : mLimits(limits), mAvailable(std::move(available))
{
}

LineRecycler& LineRecycler::Shared()
{
    // Never destroyed: storages released during static destruction still give to it.
    static LineRecycler* const shared = [] {
        Limits limits;
        const uint64_t physical = PhysicalMemory();
        // With 16 GiB of memory, maxBytes is at most 1 GiB, the ceiling is 2 GiB, and pressure
        // begins below 2 GiB available.
        if (physical > 0) {
            limits.maxBytes = size_t(std::min<uint64_t>(limits.maxBytes, physical / 16));
            limits.ceilingBytes = size_t(physical / 8);
            limits.pressureBytes = physical / 8;
        }
        return new LineRecycler(limits, &AvailableFromSystem);
    }();
    return *shared;
}

void LineRecycler::Give(Lines&& lines)
{
    Lines given = std::move(lines);
    // The caller's vector ends up empty whether or not the buffer is kept.
    lines = Lines();
    const size_t bytes = BytesOf(given);
    if (bytes < mLimits.minBytes)
        return;
    // Declared before the lock and so destroyed after it: the buffers are freed once the mutex is
    // released, and other threads do not wait for that.
    std::vector<Lines> freed;
    std::lock_guard lock(mMutex);
    const size_t bound = BoundLocked(bytes);
    // Besides refusing what can never fit, this makes the eviction loop below end: with everything
    // dropped mHeldBytes is 0 and bytes alone is within the bound.
    if (bytes > bound) {
        freed.push_back(std::move(given));
        return;
    }
    const Clock::time_point now = Clock::now();
    DropIdleLocked(now, freed);
    if (UnderPressureLocked(now)) {
        for (Entry& entry : mHeld)
            freed.push_back(std::move(entry.lines));
        mHeld.clear();
        mHeldBytes = 0;
        freed.push_back(std::move(given));
        return;
    }
    // The longest unused go first to make room.
    size_t drop = 0;
    // With a bound of 100, held buffers of 40, 30 and 20 and a new one of 50, only the 40 goes, as
    // 50 + 50 just fits.
    while (mHeldBytes + bytes > bound) {
        mHeldBytes -= BytesOf(mHeld[drop].lines);
        freed.push_back(std::move(mHeld[drop].lines));
        ++drop;
    }
    mHeld.erase(mHeld.begin(), mHeld.begin() + std::ptrdiff_t(drop));
    // Appending keeps mHeld ordered oldest first, which both eviction and DropIdleLocked rely on.
    mHeld.push_back(Entry{std::move(given), now});
    mHeldBytes += bytes;
}

LineRecycler::Lines LineRecycler::Take(size_t count)
{
    std::vector<Lines> freed;
    Lines taken;
    std::lock_guard lock(mMutex);
    // Called only to record the size wanted, so the bound has already grown when that storage is
    // given back.
    BoundLocked(count * sizeof(CQuoteLineRec));
    DropIdleLocked(Clock::now(), freed);
    auto best = mHeld.end();
    for (auto it = mHeld.begin(); it != mHeld.end(); ++it) {
        const size_t capacity = it->lines.capacity();
        // A smaller buffer would have to reallocate, and a far larger one would tie up memory for
        // little use.
        if (capacity < count || FarTooLarge(capacity, count))
            continue;
        if (best == mHeld.end() || capacity < best->lines.capacity())
            best = it;
    }
    if (best != mHeld.end()) {
        taken = std::move(best->lines);
        mHeldBytes -= BytesOf(taken);
        mHeld.erase(best);
        ++mReuses;
    }
    // Empty when nothing fitted, leaving the allocation to the caller.
    return taken;
}

void LineRecycler::Release()
{
    std::vector<Entry> freed;
    std::lock_guard lock(mMutex);
    // Swapped out under the lock, then freed after it is released.
    freed.swap(mHeld);
    mHeldBytes = 0;
}

size_t LineRecycler::GetHeldBytes() const
{
    std::lock_guard lock(mMutex);
    return mHeldBytes;
}

size_t LineRecycler::GetBoundBytes() const
{
    std::lock_guard lock(mMutex);
    return std::max(mLimits.maxBytes, std::min(mLimits.ceilingBytes, 2 * mLargestBytes));
}

size_t LineRecycler::BoundLocked(size_t seenBytes)
{
    mLargestBytes = std::max(mLargestBytes, seenBytes);
    // With maxBytes 256 and ceilingBytes 1024, a largest size of 100 gives 256, 300 gives 600 and
    // 700 gives 1024.
    return std::max(mLimits.maxBytes, std::min(mLimits.ceilingBytes, 2 * mLargestBytes));
}

void LineRecycler::Reserve(Lines& lines, size_t count)
{
    ReserveAdvised(lines, count, true);
}

int64_t LineRecycler::GetReuseCount() const
{
    std::lock_guard lock(mMutex);
    return mReuses;
}

void LineRecycler::DropIdleLocked(Clock::time_point now, std::vector<Lines>& freed)
{
    // Entries are in the order given, so the idle ones lead.
    size_t drop = 0;
    while (drop < mHeld.size() && now - mHeld[drop].given >= mLimits.maxIdle) {
        mHeldBytes -= BytesOf(mHeld[drop].lines);
        freed.push_back(std::move(mHeld[drop].lines));
        ++drop;
    }
    mHeld.erase(mHeld.begin(), mHeld.begin() + std::ptrdiff_t(drop));
}

bool LineRecycler::UnderPressureLocked(Clock::time_point now)
{
    if (mLimits.pressureBytes == 0 || !mAvailable)
        return false;
    // Probes at most once a second and otherwise repeats the last answer, as Give may run often; a
    // default mLastProbe means no probe has happened yet.
    if (mLastProbe != Clock::time_point() && now - mLastProbe < std::chrono::seconds(1))
        return mLastPressure;
    mLastProbe = now;
    const uint64_t available = mAvailable();
    // An available figure of 0 means unknown and does not count as pressure.
    mLastPressure = available != 0 && available < mLimits.pressureBytes;
    return mLastPressure;
}

} // namespace vexil
