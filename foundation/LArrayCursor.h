#pragma once
// A cursor over an LArray that stays right while items are inserted or removed
// during the walk. Lives on the caller's stack and must end before its array,
// unless the array's destructor detached it.

#include <cstdint>

class LArray;

class LArrayCursor
{
public:
    // Special positions besides item numbers 1..count.
    static constexpr int32_t kBeforeFirst = 0;
    static constexpr int32_t kPastEnd = -2;
    static constexpr int32_t kRemoved = -4;    // the current item was removed
    static constexpr int32_t kDetached = -6;   // the array was destroyed
    // As a start position: past the end, for loops that walk backwards.
    static constexpr int32_t kFromEnd = -1;

    // Registers with the array and moves to position (see SetPosition).
    explicit LArrayCursor(const LArray& array, int32_t position = kBeforeFirst);
    // Unregisters unless detached.
    ~LArrayCursor();
    LArrayCursor(const LArrayCursor&) = delete;
    LArrayCursor& operator=(const LArrayCursor&) = delete;

    // 0: before the first item; 1..count: that item is current; -1 or beyond count:
    // past the end. A detached cursor does not move.
    void SetPosition(int32_t position);
    // Steps to the next item and copies it out; false at the end or when detached.
    bool Next(void* destination);
    // Steps back one item and copies it out; false before the first item or when detached.
    bool Previous(void* destination);
    // The current item number, or one of the special positions.
    int32_t GetCurrentIndex() const { return mCurrent; }

private:
    friend class LArray;

    void ItemsInserted(int32_t n, int32_t index);
    void ItemsRemoved(int32_t n, int32_t index);
    void ArrayDied();
    void SetNextAfterCurrent();
    bool Land(int32_t index, void* destination);

    LArrayCursor* mNextIterator = nullptr;
    const LArray* mArray;
    int32_t mCurrent = kBeforeFirst;
    int32_t mNext = kPastEnd;
};
