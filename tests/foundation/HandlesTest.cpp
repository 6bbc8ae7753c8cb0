/*
 * Checks the handle functions and the classes that lock or own handles. A lock guard must leave a
 * handle's lock state as it found it, and a holder must copy, release and adopt handles without
 * freeing one twice. Size changes report failure through a status code and keep the old size.
 */
#include "foundation/Handles.h"

#include "foundation/LException.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Handles, LockedHandleUnlocksOnlyWhatItLocked)
{
    struct Case
    {
        bool lockedBefore;
        int8_t stateAfter;
    };
    // A handle that was locked before the guard stays locked after it; only a lock taken by the
    // guard itself is undone.
    const Case cases[] = {{true, vexil::kHandleLockedBit}, {false, 0}};
    for (const Case& c : cases) {
        Handle h = NewHandle(4);
        if (c.lockedBefore)
            HLock(h);
        {
            StLockedHandle lock(h);
            EXPECT_EQ(HGetState(h), vexil::kHandleLockedBit);
        }
        EXPECT_EQ(HGetState(h), c.stateAfter);
        DisposeHandle(h);
    }

    Handle a = NewHandle(1), b = NewHandle(1);
    {
        StLockedHandle lock(a);
        lock.Lock(b); // moving on releases the first
        EXPECT_EQ(HGetState(a), 0);
        EXPECT_EQ(HGetState(b), vexil::kHandleLockedBit);
        lock.Lock(nullptr);
    }
    EXPECT_EQ(HGetState(b), 0);
    DisposeHandle(a);
    DisposeHandle(b);
}

TEST(Handles, HolderOwnershipAndCopies)
{
    StHandleHolder holder(3);
    std::memcpy(HandleBytes(holder.Get()), "abc", 3);
    Handle original = holder.Get();
    StHandleHolder& self = holder;
    // Self-assignment must keep the handle; freeing the old one before copying would leave nothing
    // to copy from.
    holder = self;
    EXPECT_EQ(holder.Get(), original);

    StHandleHolder copy(holder);
    // A copy gets its own block with the same bytes, so each holder can free its own.
    ASSERT_NE(copy.Get(), original);
    EXPECT_EQ(std::memcmp(HandleBytes(copy.Get()), "abc", 3), 0);

    StHandleHolder empty(nullptr);
    copy = empty;
    EXPECT_EQ(copy.Get(), nullptr);

    Handle released = holder.Release();
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(released, original); // the holder's end frees nothing now
    holder.Adopt(released);
    holder.Adopt(released); // the same handle is kept, not freed
    EXPECT_EQ(GetHandleSize(holder.Get()), 3);

    // The second argument chooses how a failed allocation shows: true throws, false leaves the
    // holder with null.
    EXPECT_THROW(StHandleHolder(-1, true), LException);
    EXPECT_EQ(StHandleHolder(-1, false).Get(), nullptr);
    EXPECT_EQ(StPointerBlock(-1, false).Get(), nullptr);
    EXPECT_THROW(StPointerBlock(-1, true), LException);
    // The third argument asks for cleared memory, checked here at the last of the 8 bytes.
    StPointerBlock block(8, true, true);
    EXPECT_EQ(block.Get()[7], 0);
}

TEST(Handles, Sizes)
{
    struct Case
    {
        Size from, to;
        bool lock;
        OSErr status;
        Size result;
    };
    // A failed change keeps the old size of 4. Shrinking a locked handle from 4 to 2 still works,
    // because the block can stay where it is.
    const Case cases[] = {
        {4, 9, false, 0, 9}, {4, 0, false, 0, 0}, {4, -1, false, -108, 4}, {4, 2, true, 0, 2},
        {4, 1 << 20, true, -108, 4}, // a locked block cannot move to grow
    };
    for (const Case& c : cases) {
        Handle h = NewHandle(c.from);
        if (c.lock)
            HLock(h);
        EXPECT_EQ(SetHandleSize(h, c.to), c.status);
        EXPECT_EQ(GetHandleSize(h), c.result);
        DisposeHandle(h);
    }
    // A null handle is reported by status when resized and has size 0 when asked; a negative size
    // gives no handle at all.
    EXPECT_EQ(SetHandleSize(nullptr, 1), -109);
    EXPECT_EQ(GetHandleSize(nullptr), 0);
    EXPECT_EQ(NewHandle(-1), nullptr);
}
