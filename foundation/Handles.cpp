/*
 * Allocates, resizes, locks and frees the blocks behind Handle and Ptr, turning failed allocations
 * into null or a status code. The lock is a plain flag in the block, with no count of nested
 * locks, so StLockedHandle remembers whether it set the flag and clears it only then.
 * StHandleHolder and StPointerBlock free their block in the destructor and can report failure as
 * an LException instead.
 */
#include "foundation/Handles.h"

#include "foundation/LException.h"

#include <cstring>
#include <exception>
#include <new>

Handle NewHandle(Size size)
{
    if (size < 0)
        return nullptr;
    try {
        auto* h = new vexil::HandleBlock;
        try {
            // Growing a vector by resize value-initialises the new bytes, which is what makes the
            // handle zero-filled.
            h->bytes.resize(size_t(size));
        } catch (...) {
            // h is still a raw pointer here, so a failed resize has to free it before the outer
            // catch answers null.
            delete h;
            throw;
        }
        return h;
    } catch (const std::exception&) {
        return nullptr;
    }
}

Handle NewHandleClear(Size size)
{
    return NewHandle(size);
}

void DisposeHandle(Handle h)
{
    delete h;
}

Size GetHandleSize(Handle h)
{
    return h ? Size(h->bytes.size()) : 0;
}

OSErr SetHandleSize(Handle h, Size size)
{
    if (!h)
        return vexil::kNilHandleErr;
    // A locked block must not move, so it may only grow within the room it has.
    if (size < 0 || (h->locked && size_t(size) > h->bytes.capacity()))
        return vexil::kMemFullErr;
    try {
        // Shrinking, or growing within capacity(), does not reallocate, so the bytes of a locked
        // block stay where they are.
        h->bytes.resize(size_t(size));
    } catch (const std::exception&) {
        return vexil::kMemFullErr;
    }
    return 0;
}

char* HandleBytes(Handle h)
{
    return h && !h->bytes.empty() ? h->bytes.data() : nullptr;
}

void HLock(Handle h)
{
    if (h)
        h->locked = true;
}

void HUnlock(Handle h)
{
    if (h)
        h->locked = false;
}

int8_t HGetState(Handle h)
{
    return h && h->locked ? vexil::kHandleLockedBit : int8_t(0);
}

void HSetState(Handle h, int8_t state)
{
    // Writes the flag either way: a saved state of 0 unlocks a handle that was locked in the
    // meantime.
    if (h)
        h->locked = (state & vexil::kHandleLockedBit) != 0;
}

OSErr HandToHand(Handle* h)
{
    if (!h || !*h)
        return vexil::kNilHandleErr;
    Handle copy = NewHandle(GetHandleSize(*h));
    if (!copy)
        return vexil::kMemFullErr;
    // data() of an empty vector may be null, and memcpy must not be given a null pointer even for
    // 0 bytes.
    if (!copy->bytes.empty())
        std::memcpy(copy->bytes.data(), (*h)->bytes.data(), copy->bytes.size());
    *h = copy;
    return 0;
}

Ptr NewPtr(Size size)
{
    if (size < 0)
        return nullptr;
    // Size 0 still allocates one byte, and the trailing () zero-fills the block.
    return new (std::nothrow) char[size_t(size) > 0 ? size_t(size) : 1]();
}

void DisposePtr(Ptr p)
{
    delete[] p;
}

StLockedHandle::StLockedHandle(Handle h)
{
    Lock(h);
}

StLockedHandle::~StLockedHandle()
{
    if (mLockedByMe)
        HUnlock(mHandle);
}

void StLockedHandle::Lock(Handle h)
{
    if (mLockedByMe)
        HUnlock(mHandle);
    mHandle = h;
    mLockedByMe = false;
    // A handle that is already locked stays the business of whoever locked it: of two nested
    // holders, only the outer one unlocks.
    if (h && !(HGetState(h) & vexil::kHandleLockedBit)) {
        HLock(h);
        mLockedByMe = true;
    }
}

StHandleHolder::StHandleHolder(Handle h) : mHandle(h)
{
}

StHandleHolder::StHandleHolder(Size size, bool throwOnFailure, bool /*tryTemporaryMemory*/)
    : mHandle(NewHandle(size))
{
    if (!mHandle && throwOnFailure)
        ThrowLException(vexil::kMemFullErr);
}

StHandleHolder::StHandleHolder(const StHandleHolder& other) : mHandle(Duplicate(other.mHandle))
{
}

StHandleHolder& StHandleHolder::operator=(const StHandleHolder& other)
{
    if (this != &other) {
        Handle copy = Duplicate(other.mHandle);
        DisposeHandle(mHandle);
        mHandle = copy;
    }
    return *this;
}

StHandleHolder::~StHandleHolder()
{
    DisposeHandle(mHandle);
}

Handle StHandleHolder::Duplicate(Handle h)
{
    if (!h)
        return nullptr;
    // HandToHand replaces only the local h, so the caller's handle is untouched and the duplicate
    // is what gets returned.
    const OSErr status = HandToHand(&h);
    if (status != 0)
        ThrowLException(status);
    return h;
}

void StHandleHolder::Adopt(Handle h)
{
    if (h != mHandle)
        DisposeHandle(mHandle);
    mHandle = h;
}

Handle StHandleHolder::Release()
{
    Handle h = mHandle;
    // Clearing the member keeps the destructor from freeing a handle that now belongs to the
    // caller.
    mHandle = nullptr;
    return h;
}

StPointerBlock::StPointerBlock(Size size, bool throwOnFailure, bool /*clear*/) : mPointer(NewPtr(size))
{
    if (!mPointer && throwOnFailure)
        ThrowLException(vexil::kMemFullErr);
}

StPointerBlock::~StPointerBlock()
{
    DisposePtr(mPointer);
}
