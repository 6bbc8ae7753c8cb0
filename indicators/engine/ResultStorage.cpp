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

} // namespace

ResultStorage::ResultStorage(LineRecycler* recycler) : mRecycler(recycler)
{
}

ResultStorage::~ResultStorage()
{
    ReleaseUnused();
}

void ResultStorage::FillNewLocked(CQuoteLineSeries& made, size_t wanted)
{
    std::vector<CQuoteLineRec>& items = made.GetLines().items;
    if (mRecycler) {
        items = mRecycler->Take(wanted);
        if (items.capacity() > 0)
            ++mRecycled;
    }
    items.resize(wanted);
}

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
        if (LineRecycler::FarTooLarge(items.capacity(), wanted)) {
            if (mRecycler) {
                mRecycler->Give(std::move(items));
                items = mRecycler->Take(wanted);
            } else {
                std::vector<CQuoteLineRec>().swap(items);
            }
        }
        items.resize(wanted);
        return *best;
    }
    CQuoteLineSeries made;
    FillNewLocked(made, wanted);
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

int32_t ResultStorage::GetRecycledCount() const
{
    std::lock_guard lock(mMutex);
    return mRecycled;
}

void ResultStorage::ReleaseUnused()
{
    std::lock_guard lock(mMutex);
    std::erase_if(mHeld, [this](CQuoteLineSeries& held) {
        if (!OnlyHeldHere(held))
            return false;
        // Moved out while no one else can reach them: the recycler's next taker is
        // the only writer these lines will have.
        if (mRecycler)
            mRecycler->Give(std::move(held.GetLines().items));
        return true;
    });
}

std::shared_ptr<void> ResultStorage::TakeKept(int32_t tag)
{
    std::lock_guard lock(mMutex);
    const auto found = std::find_if(mKept.begin(), mKept.end(), [tag](const auto& kept) { return kept.first == tag; });
    if (found == mKept.end())
        return nullptr;
    std::shared_ptr<void> taken = std::move(found->second);
    mKept.erase(found);
    return taken;
}

void ResultStorage::PutKept(int32_t tag, std::shared_ptr<void> kept)
{
    std::shared_ptr<void> dropped;   // released outside the lock
    std::lock_guard lock(mMutex);
    const auto found = std::find_if(mKept.begin(), mKept.end(), [tag](const auto& entry) { return entry.first == tag; });
    if (found != mKept.end()) {
        dropped = std::move(found->second);
        mKept.erase(found);
    } else if (mKept.size() == kMaxKept) {
        dropped = std::move(mKept.front().second);
        mKept.erase(mKept.begin());
    }
    if (kept)
        mKept.emplace_back(tag, std::move(kept));
}

} // namespace vexil
