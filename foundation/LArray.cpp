/*
 * Stores fixed-size items back to back in a byte vector and copies them as raw bytes, so no
 * constructors or destructors of the item type run. Adding grows the allocation before the tail
 * moves up, removing moves the tail down before the allocation shrinks, and both then tell the
 * cursors linked from the array. mIsSorted decides whether searches bisect or scan, so it must be
 * cleared by whatever may break the order; Sort sets it again. Searches and sorts hold the lock
 * while the comparator runs, so adding or removing items from inside a comparison is refused.
 */
#include "foundation/LArray.h"

#include "foundation/LArrayCursor.h"
#include "foundation/LComparator.h"
#include "foundation/LLongComparator.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Locks an array for the span of a search or sort.
class StArrayLock
{
public:
    // Works on a const array because the lock count is mutable; the destructor releases the lock
    // on every return path and when a comparator throws.
    explicit StArrayLock(const LArray& array) : mArray(array) { mArray.Lock(); }
    ~StArrayLock() { mArray.Unlock(); }

private:
    const LArray& mArray;
};

} // namespace

LArray::LArray(int32_t itemSize, std::unique_ptr<LComparator> comparator, bool keepSorted)
    : mItemSize(itemSize > 0 ? itemSize : 1), mOwnedComparator(std::move(comparator)), mKeepSorted(keepSorted)
{
    // mComparator is the pointer used for all comparisons; mOwnedComparator only keeps a given
    // comparator alive, while the shared ones are not owned.
    if (mOwnedComparator)
        mComparator = mOwnedComparator.get();
    else if (mItemSize == 4)
        mComparator = LLongComparator::SharedInstance();
    else
        mComparator = LComparator::SharedInstance();
}

LArray::~LArray()
{
    for (LArrayCursor* cursor = mIterators; cursor != nullptr;)
    {
        // The link is read before ArrayDied, so the walk does not depend on what that call leaves
        // in the cursor.
        LArrayCursor* next = cursor->mNextIterator;
        cursor->ArrayDied();
        cursor = next;
    }
}

void LArray::Unlock() const
{
    // An Unlock without a matching Lock is ignored, so the count never drops below 0.
    if (mLockCount > 0)
        --mLockCount;
}

void LArray::AttachIterator(LArrayCursor* cursor) const
{
    cursor->mNextIterator = mIterators;
    mIterators = cursor;
}

void LArray::DetachIterator(LArrayCursor* cursor) const
{
    // link points at the pointer that leads to the current cursor, either mIterators or the
    // previous cursor's link, so the first cursor is unlinked like any other.
    for (LArrayCursor** link = &mIterators; *link != nullptr; link = &(*link)->mNextIterator)
        if (*link == cursor)
        {
            *link = cursor->mNextIterator;
            cursor->mNextIterator = nullptr;
            return;
        }
}

void LArray::ItemsInserted(int32_t n, int32_t index) const
{
    for (LArrayCursor* cursor = mIterators; cursor != nullptr; cursor = cursor->mNextIterator)
        cursor->ItemsInserted(n, index);
}

void LArray::ItemsRemoved(int32_t n, int32_t index) const
{
    for (LArrayCursor* cursor = mIterators; cursor != nullptr; cursor = cursor->mNextIterator)
        cursor->ItemsRemoved(n, index);
}

void LArray::CopyItemOut(int32_t index, void* destination, int32_t size) const
{
    std::memcpy(destination, Slot(index), size_t(size));
}

void LArray::CopyItemIn(int32_t index, const void* source, int32_t size)
{
    std::memcpy(Slot(index), source, size_t(size));
}

void LArray::SetAllocation(int64_t bytes)
{
    // Allocation sizes are answered as int32_t, so a larger request is treated like exhausted
    // memory.
    if (bytes < 0 || bytes > INT32_MAX)
        throw std::bad_alloc();
    mItems.resize(size_t(bytes));
}

void LArray::AdjustAllocation(int32_t deltaItems)
{
    const int64_t newBytes = (int64_t(mCount) + deltaItems) * mItemSize;
    const int64_t allocated = int64_t(mItems.size());
    if (newBytes > allocated)
    {
        try
        {
            // Growth at least doubles the allocation, so repeated appends rarely reallocate: a
            // full array of ten 4-byte items has 40 bytes, and adding one makes 40 + max(40, 4) =
            // 80.
            SetAllocation(std::min<int64_t>(allocated + std::max(allocated, int64_t(deltaItems) * mItemSize), INT32_MAX));
        }
        catch (const std::bad_alloc&)
        {
            // The spare room is optional: when doubling fails, the exact size is tried, and only a
            // failure of that reaches the caller, with mCount still unchanged.
            SetAllocation(newBytes);
        }
        // Only the INT32_MAX cap can leave the allocation short here, and SetAllocation then
        // throws.
        if (int64_t(mItems.size()) < newBytes)
            SetAllocation(newBytes);
    }
    else if (deltaItems < 0)
    {
        // Gives back just the bytes of the removed items, so spare room made by Reserve or by
        // doubling is kept.
        SetAllocation(allocated + int64_t(deltaItems) * mItemSize);
    }
    mCount += deltaItems;
}

void LArray::ShiftItems(int32_t first, int32_t last, int32_t deltaIndex)
{
    if (first > last)
        return;
    // The source and target ranges overlap when the shift is shorter than the run, so this has to
    // be memmove.
    std::memmove(Slot(first + deltaIndex), Slot(first), size_t(int64_t(last - first + 1) * mItemSize));
}

void LArray::StoreNewItems(int32_t n, int32_t index, const void* item, int32_t size)
{
    for (int32_t i = 0; i < n; ++i)
    {
        // Clearing first means a short item is padded with zeros: 2 bytes stored in a 4-byte slot
        // leave its last 2 bytes 0. A null item leaves the whole slot 0.
        std::memset(Slot(index + i), 0, size_t(mItemSize));
        if (item != nullptr)
            CopyItemIn(index + i, item, std::min(size, mItemSize));
    }
}

bool LArray::FetchItemAt(int32_t index, void* destination) const
{
    index = Resolve(index);
    if (!IsValid(index))
        return false;
    CopyItemOut(index, destination, mItemSize);
    return true;
}

bool LArray::FetchItemAtWithSize(int32_t index, void* destination, int32_t& size) const
{
    index = Resolve(index);
    if (!IsValid(index))
    {
        size = 0;
        return false;
    }
    // size goes in as the caller's room and comes out as the bytes copied: for 4-byte items, 0 or
    // 10 becomes 4 and 2 stays 2.
    size = std::min(SizeOf(size), mItemSize);
    CopyItemOut(index, destination, size);
    return true;
}

// Binary search that also reports its last probe, from which the insertion index follows when
// nothing matches. A negative result means the probed item sorts before the one sought. Among
// equal items it answers whichever it probes first.
int32_t LArray::Bisect(const void* item, int32_t size, bool byKey, int32_t& lastMiddle, int32_t& lastResult) const
{
    int32_t low = 1;
    int32_t high = mCount;
    lastMiddle = 0;
    lastResult = 0;
    while (low <= high)
    {
        const int32_t middle = low + (high - low) / 2;
        const int32_t result = byKey ? mComparator->CompareToKey(Slot(middle), mItemSize, item)
                                     : mComparator->Compare(Slot(middle), item, mItemSize, size);
        lastMiddle = middle;
        lastResult = result;
        if (result == 0)
            return middle;
        if (result < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return kIndexBad;
}

int32_t LArray::IndexOfItem(const void* item, int32_t size) const
{
    if (item == nullptr)
        return kIndexBad;
    StArrayLock lock(*this);
    size = SizeOf(size);
    if (mIsSorted)
    {
        int32_t middle, result;
        return Bisect(item, size, false, middle, result);
    }
    for (int32_t i = 1; i <= mCount; ++i)
        if (mComparator->IsEqualTo(Slot(i), item, mItemSize, size))
            return i;
    return kIndexBad;
}

int32_t LArray::IndexOfKey(const void* key) const
{
    StArrayLock lock(*this);
    if (mIsSorted)
    {
        int32_t middle, result;
        return Bisect(key, 0, true, middle, result);
    }
    for (int32_t i = 1; i <= mCount; ++i)
        if (mComparator->IsEqualToKey(Slot(i), mItemSize, key))
            return i;
    return kIndexBad;
}

int32_t LArray::InsertIndexOf(const void* item, int32_t size) const
{
    if (!mIsSorted || item == nullptr)
        return kIndexLast;
    if (mCount == 0)
        return 1;
    StArrayLock lock(*this);
    int32_t middle, result;
    Bisect(item, SizeOf(size), false, middle, result);
    // The last probe is next to the gap. In 10, 20, 30, looking for 25 probes 2 and then 3, where
    // 30 is greater, so the answer is 3; looking for 35 also ends at 3 but with a negative result,
    // so the answer is 4.
    return result < 0 ? middle + 1 : middle;
}

int32_t LArray::InsertIndexOfKey(const void* key) const
{
    if (!mIsSorted || key == nullptr)
        return kIndexLast;
    if (mCount == 0)
        return 1;
    StArrayLock lock(*this);
    int32_t middle, result;
    Bisect(key, 0, true, middle, result);
    return result < 0 ? middle + 1 : middle;
}

int32_t LArray::AppendItem(const void* item, int32_t size)
{
    if (mKeepSorted)
        return InsertItemsAt(1, kIndexLast, item, size);
    if (IsLocked())
        return kIndexBad;
    AdjustAllocation(1);
    // AdjustAllocation has already raised mCount, so mCount is now the index of the new item.
    StoreNewItems(1, mCount, item, SizeOf(size));
    mIsSorted = false;
    ItemsInserted(1, mCount);
    return mCount;
}

int32_t LArray::InsertItemsAt(int32_t n, int32_t index, const void* item, int32_t size)
{
    if (IsLocked() || n < 1)
        return kIndexBad;
    if (mKeepSorted)
    {
        if (item == nullptr)
            return kIndexBad;
        // InsertIndexOf gives a real place only in a sorted array, so any pending sort must come
        // first.
        Sort();
        index = InsertIndexOf(item, size);
    }
    else if (mCount > 0)
    {
        // An item placed by index may break the order that searches bisect on.
        mIsSorted = false;
    }
    // This also turns kIndexLast into count + 1, so inserting at the last item appends after it
    // rather than before it.
    if (index > mCount)
        index = mCount + 1;
    if (index < 1)
        index = 1;
    if (int64_t(mCount) + n > INT32_MAX / 2)
        throw std::bad_alloc();
    // AdjustAllocation changes mCount, but the shift needs the old last index. Inserting 2 items
    // at index 2 of 3 moves items 2..3 to 4..5 and frees slots 2..3.
    const int32_t oldCount = mCount;
    AdjustAllocation(n);
    ShiftItems(index, oldCount, n);
    StoreNewItems(n, index, item, SizeOf(size));
    ItemsInserted(n, index);
    return index;
}

void LArray::RemoveItemsAt(int32_t n, int32_t index)
{
    index = Resolve(index);
    if (IsLocked() || !IsValid(index) || n < 1)
        return;
    n = std::min(n, mCount - index + 1);
    // The tail has to move down before AdjustAllocation cuts bytes off the end. Removing 2 items
    // at index 2 of 5 moves items 4..5 to 2..3.
    ShiftItems(index + n, mCount, -n);
    AdjustAllocation(-n);
    ItemsRemoved(n, index);
}

bool LArray::RemoveLastItem(void* destination)
{
    int32_t size = mItemSize;
    return RemoveLastItemWithSize(destination, size);
}

bool LArray::RemoveLastItemWithSize(void* destination, int32_t& size)
{
    if (IsLocked() || mCount == 0)
    {
        size = 0;
        return false;
    }
    FetchItemAtWithSize(mCount, destination, size);
    RemoveItemsAt(1, mCount);
    return true;
}

int32_t LArray::AssignItemsAt(int32_t n, int32_t index, const void* item, int32_t size)
{
    index = Resolve(index);
    if (!IsValid(index) || n < 1)
        return kIndexBad;
    if (mKeepSorted)
    {
        // Refuse before removing anything, so a refused insertion loses no items.
        if (IsLocked() || item == nullptr)
            return kIndexBad;
        RemoveItemsAt(n, index);
        return InsertItemsAt(n, index, item, size);
    }
    // Overwriting in place changes neither the count nor the buffer's address, so it is allowed
    // while locked; n is cut to the items that exist from index on.
    StoreNewItems(std::min(n, mCount - index + 1), index, item, SizeOf(size));
    if (item != nullptr)
        mIsSorted = false;
    return index;
}

void LArray::SwapItems(int32_t a, int32_t b)
{
    a = Resolve(a);
    b = Resolve(b);
    if (mKeepSorted || !IsValid(a) || !IsValid(b))
        return;
    // swap_ranges requires ranges that do not overlap, so an item is not swapped with itself.
    if (a != b)
        std::swap_ranges(Slot(a), Slot(a) + mItemSize, Slot(b));
    mIsSorted = false;
}

void LArray::MoveItem(int32_t from, int32_t to)
{
    from = Resolve(from);
    to = Resolve(to);
    if (mKeepSorted || !IsValid(from) || !IsValid(to) || from == to)
        return;
    // The shift overwrites the slot at from, so the item is saved first. Moving 2 to 4 shifts
    // items 3..4 down to 2..3 and then stores the saved item at 4.
    std::vector<uint8_t> buffer(Slot(from), Slot(from) + mItemSize);
    if (from < to)
        ShiftItems(from + 1, to, -1);
    else
        ShiftItems(to, from - 1, 1);
    CopyItemIn(to, buffer.data(), mItemSize);
    mIsSorted = false;
}

bool LArray::RemoveItem(const void* item, int32_t size)
{
    if (IsLocked())
        return false;
    const int32_t index = IndexOfItem(item, size);
    if (index == kIndexBad)
        return false;
    RemoveItemsAt(1, index);
    return true;
}

void* LArray::GetItemPtr(int32_t index)
{
    index = Resolve(index);
    return IsValid(index) ? Slot(index) : nullptr;
}

const void* LArray::GetItemPtr(int32_t index) const
{
    index = Resolve(index);
    return IsValid(index) ? Slot(index) : nullptr;
}

void LArray::Reserve(int32_t n)
{
    if (n < 0 || IsLocked())
        return;
    // n counts from the current items, not from the current allocation, so a small n can also
    // shrink the allocation, though never below the existing items.
    SetAllocation((int64_t(mCount) + n) * mItemSize);
}

void LArray::Sort()
{
    if (mIsSorted || mCount < 2)
    {
        mIsSorted = true;
        return;
    }
    StArrayLock lock(*this);
    int32_t gap = 1;
    if (mCount >= 18)
    {
        // Picks the starting gap from 4, 13, 40 and so on. For 100 items the bound is 100 / 9 =
        // 11, so the gap goes from 4 to 13 and stops.
        gap = 4;
        while (gap < mCount / 9)
            gap = 3 * gap + 1;
    }
    std::vector<uint8_t> item(static_cast<size_t>(mItemSize));
    for (;;)
    {
        // Insertion sort over items gap apart: the saved item moves down past larger ones. The
        // strict < 0 stops at an equal item, which also ends the scan sooner.
        for (int32_t i = gap + 1; i <= mCount; ++i)
        {
            CopyItemOut(i, item.data(), mItemSize);
            int32_t j = i;
            while (j > gap && mComparator->Compare(item.data(), Slot(j - gap), mItemSize, mItemSize) < 0)
            {
                std::memcpy(Slot(j), Slot(j - gap), size_t(mItemSize));
                j -= gap;
            }
            CopyItemIn(j, item.data(), mItemSize);
        }
        if (gap == 1)
            break;
        // Integer division steps back through the same series, 13 to 4 to 1, and the pass with gap
        // 1 is the one that guarantees full order.
        gap /= 3;
    }
    mIsSorted = true;
}
