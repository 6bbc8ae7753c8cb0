/*
 * Walks an array by item number, keeping the current index and the index that Next will land on.
 * The constructor registers the cursor with its array, and ItemsInserted and ItemsRemoved then
 * shift both indexes so that a walk neither repeats nor skips surviving items. Both indexes may
 * also hold negative marker values, so each method sorts those out before doing arithmetic.
 */
#include "foundation/LArrayCursor.h"

#include "foundation/LArray.h"

LArrayCursor::LArrayCursor(const LArray& array, int32_t position) : mArray(&array)
{
    array.AttachIterator(this);
    SetPosition(position);
}

LArrayCursor::~LArrayCursor()
{
    // ArrayDied clears the pointer, so a cursor that outlives its array does not call into it
    // here.
    if (mCurrent != kDetached && mArray != nullptr)
        mArray->DetachIterator(this);
}

void LArrayCursor::SetNextAfterCurrent()
{
    // On the last item, or before the first of an empty array, there is no next: with 3 items,
    // current 3 gives kPastEnd.
    mNext = mCurrent + 1 <= mArray->GetCount() ? mCurrent + 1 : kPastEnd;
}

void LArrayCursor::SetPosition(int32_t position)
{
    if (mCurrent == kDetached)
        return;
    if (position >= 0 && position <= mArray->GetCount())
    {
        mCurrent = position;
        SetNextAfterCurrent();
    }
    else
    {
        // kFromEnd (-1) also arrives here; Previous then starts at the last item.
        mCurrent = kPastEnd;
        mNext = kPastEnd;
    }
}

bool LArrayCursor::Land(int32_t index, void* destination)
{
    mCurrent = index;
    SetNextAfterCurrent();
    return mArray->FetchItemAt(index, destination);
}

bool LArrayCursor::Next(void* destination)
{
    if (mCurrent == kDetached)
        return false;
    if (mNext < 1 || mNext > mArray->GetCount())
    {
        mCurrent = kPastEnd;
        mNext = kPastEnd;
        return false;
    }
    return Land(mNext, destination);
}

bool LArrayCursor::Previous(void* destination)
{
    int32_t target;
    switch (mCurrent)
    {
    case kDetached:
    case kBeforeFirst:
        return false;
    case kPastEnd:
        target = mArray->GetCount();
        break;
    case kRemoved:
        // After a removal mNext names the item that followed the removed one, so the predecessor
        // is one below it: removing item 3 leaves mNext 3, and Previous lands on 2.
        target = mNext == kPastEnd ? mArray->GetCount() : mNext - 1;
        break;
    default:
        target = mCurrent - 1;
        break;
    }
    if (target < 1)
    {
        mCurrent = kBeforeFirst;
        SetNextAfterCurrent();
        return false;
    }
    return Land(target, destination);
}

void LArrayCursor::ItemsInserted(int32_t n, int32_t index)
{
    if (mCurrent == kRemoved)
    {
        // Items inserted exactly at mNext push the pending item up, so Next passes over them.
        if (mNext >= index)
            mNext += n;
        return;
    }
    if (mCurrent < 0)
        return;
    if (mCurrent >= index && mCurrent != kBeforeFirst)
        mCurrent += n;
    SetNextAfterCurrent();
}

void LArrayCursor::ItemsRemoved(int32_t n, int32_t index)
{
    // The tests below treat this as the count after the removal.
    const int32_t count = mArray->GetCount();
    if (mCurrent == kRemoved)
    {
        // A second removal before the next item: the next index moves down with it.
        if (mNext >= index + n)
            mNext -= n;
        else if (mNext >= index)
            mNext = index;
        if (mNext > count)
            mNext = kPastEnd;
        return;
    }
    if (mCurrent < 0)
        return;
    // Current 5 with items 2 and 3 removed: 5 >= 2 + 2, so it becomes 3 and still names the same
    // item.
    if (mCurrent >= index + n)
    {
        mCurrent -= n;
        SetNextAfterCurrent();
    }
    else if (mCurrent >= index)
    {
        // The item after the removed run now sits at index, so Next must land there and not one
        // further.
        mCurrent = kRemoved;
        mNext = index <= count ? index : kPastEnd;
    }
    else
    {
        SetNextAfterCurrent();
    }
}

void LArrayCursor::ArrayDied()
{
    mCurrent = kDetached;
    mNext = kDetached;
    mNextIterator = nullptr;
    mArray = nullptr;
}
