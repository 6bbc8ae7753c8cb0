#pragma once
// A dynamic array of fixed-size items numbered 1..count, optionally kept in
// comparator order, whose registered cursors survive insertions and removals made
// while they walk it (a listener removing itself while being notified).

#include "foundation/LComparator.h"

#include <cstdint>
#include <memory>
#include <vector>

class LArrayCursor;

class LArray
{
public:
    // As an index argument: the last item.
    static constexpr int32_t kIndexLast = 0x7FFFFFFF;
    // As a search result: no such item.
    static constexpr int32_t kIndexBad = 0;

    // Empty and sorted. A given comparator is owned; without one the shared
    // LLongComparator serves 4-byte items and the shared LComparator any other size.
    explicit LArray(int32_t itemSize, std::unique_ptr<LComparator> comparator = nullptr, bool keepSorted = false);
    // Detaches every registered cursor (they then answer nothing).
    ~LArray();
    LArray(const LArray&) = delete;
    LArray& operator=(const LArray&) = delete;

    // Size arguments of 0 below mean the item size; index arguments of kIndexLast mean
    // the last item. While the array is locked, changes that add or remove items are
    // refused and answer 0 or false.

    // Bytes per item (every item has it).
    int32_t GetItemSize() const { return mItemSize; }
    int32_t GetItemSizeAt(int32_t) const { return mItemSize; }
    // Number of items; they are numbered 1..count.
    int32_t GetCount() const { return mCount; }
    // Whether the items are known to be in comparator order (searches then bisect).
    bool IsSorted() const { return mIsSorted; }
    // Whether every insertion goes to its sorted place.
    bool IsKeptSorted() const { return mKeepSorted; }
    bool IsLocked() const { return mLockCount > 0; }
    // The comparator in use (owned or shared).
    const LComparator* GetComparator() const { return mComparator; }

    // Copies item index out; false when index is not 1..count.
    bool FetchItemAt(int32_t index, void* destination) const;
    // As FetchItemAt; when size differs from the item size copies the smaller and
    // answers it in size; size becomes 0 for an invalid index.
    bool FetchItemAtWithSize(int32_t index, void* destination, int32_t& size) const;
    // Index of an equal item, 0 when none: bisection while sorted, else the first equal.
    int32_t IndexOfItem(const void* item, int32_t size = 0) const;
    // With keep-sorted: inserted at its sorted place; otherwise after the last item
    // (the array is then no longer known to be sorted). Answers the new index, 0 if refused.
    int32_t AppendItem(const void* item, int32_t size = 0);
    // Inserts n copies of item (zero bytes when item is null) at index; beyond count
    // means count + 1, <= 0 means 1. With keep-sorted a null item is refused and the
    // sorted place is used. Answers the index used, 0 if refused.
    int32_t InsertItemsAt(int32_t n, int32_t index, const void* item, int32_t size = 0);
    // Removes up to n items from index; nothing for an invalid index.
    void RemoveItemsAt(int32_t n, int32_t index);
    // Copies the last item out and removes it; false when empty.
    bool RemoveLastItem(void* destination);
    // As RemoveLastItem with the size handling of FetchItemAtWithSize.
    bool RemoveLastItemWithSize(void* destination, int32_t& size);
    // Overwrites up to n items from index with item; with keep-sorted removes them and
    // inserts n copies at the sorted place. Answers the index, 0 when refused.
    int32_t AssignItemsAt(int32_t n, int32_t index, const void* item, int32_t size = 0);
    // Exchanges two items; refused with keep-sorted or invalid indexes.
    void SwapItems(int32_t a, int32_t b);
    // Moves an item, shifting those between; refused with keep-sorted, invalid indexes
    // or from == to.
    void MoveItem(int32_t from, int32_t to);
    // Removes the item IndexOfItem finds; answers whether one was removed.
    bool RemoveItem(const void* item, int32_t size = 0);
    // Address of the item in the buffer, nullptr for an invalid index; valid until the
    // next change (lock the array to hold it).
    void* GetItemPtr(int32_t index);
    const void* GetItemPtr(int32_t index) const;
    // Sets the allocation to hold count + n items (n >= 0; nothing while locked).
    void Reserve(int32_t n);
    // Shell sort in comparator order (not stable); nothing when already sorted.
    void Sort();
    // IndexOfItem by key.
    int32_t IndexOfKey(const void* key) const;
    // The index at which item belongs (before an equal one); kIndexLast when the
    // array is not sorted or item is null.
    int32_t InsertIndexOf(const void* item, int32_t size = 0) const;
    // InsertIndexOf by key.
    int32_t InsertIndexOfKey(const void* key) const;

    // Nested locks; the buffer does not move while the count is above 0.
    void Lock() const { ++mLockCount; }
    void Unlock() const;

    // Bytes allocated for items (at least count x item size).
    int32_t GetAllocation() const { return int32_t(mItems.size()); }

private:
    friend class LArrayCursor;

    void AttachIterator(LArrayCursor* cursor) const;
    void DetachIterator(LArrayCursor* cursor) const;
    void ItemsInserted(int32_t n, int32_t index) const;
    void ItemsRemoved(int32_t n, int32_t index) const;

    int32_t Resolve(int32_t index) const { return index == kIndexLast ? mCount : index; }
    bool IsValid(int32_t index) const { return index >= 1 && index <= mCount; }
    uint8_t* Slot(int32_t index) { return mItems.data() + int64_t(index - 1) * mItemSize; }
    const uint8_t* Slot(int32_t index) const { return mItems.data() + int64_t(index - 1) * mItemSize; }
    int32_t SizeOf(int32_t size) const { return size == 0 ? mItemSize : size; }
    void CopyItemOut(int32_t index, void* destination, int32_t size) const;
    void CopyItemIn(int32_t index, const void* source, int32_t size);
    void SetAllocation(int64_t bytes);
    void AdjustAllocation(int32_t deltaItems);
    void ShiftItems(int32_t first, int32_t last, int32_t deltaIndex);
    void StoreNewItems(int32_t n, int32_t index, const void* item, int32_t size);
    int32_t Bisect(const void* item, int32_t size, bool byKey, int32_t& lastMiddle, int32_t& lastResult) const;

    int32_t mItemSize;
    int32_t mCount = 0;
    std::vector<uint8_t> mItems;   // its size is the allocation
    mutable int32_t mLockCount = 0;
    mutable LArrayCursor* mIterators = nullptr;
    std::unique_ptr<LComparator> mOwnedComparator;
    LComparator* mComparator;
    bool mIsSorted = true;
    bool mKeepSorted;
};
