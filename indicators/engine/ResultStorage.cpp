#include "indicators/engine/ResultStorage.h"

#include <algorithm>
#include <atomic>

namespace vexil {

namespace {

// Whether only the storage holds series. The acquire fence pairs with the release
// of the last other holder, so its reads of the lines are over before we write.
bool OnlyHeldHere(const CQuoteLineSeries& series)
{
    if (series.GetHolderCount() != 1)
        return false;
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

// A held capacity this much above the need (in lines) is given back rather than
// kept, so that one very long series does not pin its memory for short ones.
bool FarTooLarge(size_t capacity, size_t count)
{
    return capacity > 2 * count + 65536;
}

} // namespace

CQuoteLineSeries ResultStorage::Take(int32_t count)
{
    const size_t wanted = size_t(std::max(count, 0));
    std::lock_guard lock(mMutex);
    // Prefer a free series that already holds enough lines: it needs no growth.
    CQuoteLineSeries* best = nullptr;
    for (CQuoteLineSeries& held : mHeld) {
        if (!OnlyHeldHere(held))
            continue;
        const size_t capacity = held.GetLines().items.capacity();
        if (!best || (capacity >= wanted && best->GetLines().items.capacity() < wanted))
            best = &held;
    }
    if (best) {
        std::vector<CQuoteLineRec>& items = best->GetLines().items;
        if (FarTooLarge(items.capacity(), wanted))
            std::vector<CQuoteLineRec>().swap(items);
        items.resize(wanted);
        return *best;
    }
    CQuoteLineSeries made;
    made.GetLines().items.resize(wanted);
    ++mAllocations;
    if (mHeld.size() < kMaxHeld)
        mHeld.push_back(made);
    return made;
}

int32_t ResultStorage::GetAllocationCount() const
{
    std::lock_guard lock(mMutex);
    return mAllocations;
}

void ResultStorage::ReleaseUnused()
{
    std::lock_guard lock(mMutex);
    std::erase_if(mHeld, [](const CQuoteLineSeries& held) { return OnlyHeldHere(held); });
}

} // namespace vexil
