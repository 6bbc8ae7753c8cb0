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

CQuoteLineSeries ResultStorage::Choose(size_t wanted)
{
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
        return *best;
    }
    CQuoteLineSeries made;
    if (mRecycler) {
        made.GetLines().items = mRecycler->Take(wanted);
        if (made.GetLines().items.capacity() > 0)
            ++mRecycled;
    }
    ++mAllocations;
    if (mHeld.size() < kMaxHeld)
        mHeld.push_back(made);
    return made;
}

CQuoteLineSeries ResultStorage::Take(int32_t count)
{
    const size_t wanted = size_t(std::max(count, 0));
    CQuoteLineSeries taken = Choose(wanted);
    SizeLines(taken.GetLines().items, wanted);
    return taken;
}

CQuoteLineSeries ResultStorage::TakeCopyOf(const CQuoteLineSeries& source)
{
    const std::vector<CQuoteLineRec>& lines = source.GetLines().items;
    CQuoteLineSeries taken = Choose(lines.size());
    LineRecycler::Reserve(taken.GetLines().items, lines.size());
    // Over lines already there a copy; beyond them each line made as a copy.
    taken.GetLines().items.assign(lines.begin(), lines.end());
    return taken;
}

CQuoteLineSeries ResultStorage::TakeDatedLines(const CQuoteLineSeries& source)
{
    CQuoteLineSeries taken = Choose(source.GetLines().items.size());
    WriteDatedLines(taken.GetLines().items, source.GetLines().items);
    return taken;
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

void SizeLines(std::vector<CQuoteLineRec>& items, size_t count)
{
    LineRecycler::Reserve(items, count);
    items.resize(count);
}

void WriteDatedLines(std::vector<CQuoteLineRec>& items, const std::vector<CQuoteLineRec>& dated)
{
    const size_t wanted = dated.size();
    const size_t kept = std::min(items.size(), wanted);
    items.resize(kept);
    LineRecycler::Reserve(items, wanted);
    // The date is read before its line is cleared: items may be dated itself.
    for (size_t i = 0; i < kept; ++i) {
        const uint32_t date = dated[i].date;
        items[i] = CQuoteLineRec();
        items[i].date = date;
    }
    for (size_t i = kept; i < wanted; ++i)
        items.emplace_back().date = dated[i].date;
}

} // namespace vexil
