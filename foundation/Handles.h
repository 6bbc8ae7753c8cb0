#pragma once
// Relocatable memory blocks ("handles"): a pointer to a small block that owns a
// byte vector and a lock flag. Status results use the platform's memory codes.

#include "foundation/MacTypes.h"

#include <vector>

namespace vexil {

// The block a Handle points to. While locked, its bytes never move.
struct HandleBlock
{
    std::vector<char> bytes;
    bool locked = false;
};

inline constexpr OSErr kMemFullErr = -108;   // not enough memory
inline constexpr OSErr kNilHandleErr = -109; // a null handle was given
inline constexpr int8_t kHandleLockedBit = int8_t(0x80);

} // namespace vexil

using Handle = vexil::HandleBlock*;
using Ptr = char*;

// A new zero-filled handle of size bytes; null when size is negative or memory
// runs out.
Handle NewHandle(Size size);
// Same as NewHandle: every new handle is zero-filled.
Handle NewHandleClear(Size size);
// Frees the handle; null is allowed.
void DisposeHandle(Handle h);
// The handle's byte count; 0 for null.
Size GetHandleSize(Handle h);
// Resizes (new bytes are 0). Returns 0, -109 for null, -108 for a negative size,
// for memory exhaustion or for growing a locked handle beyond its reserved room.
OSErr SetHandleSize(Handle h, Size size);
// The first byte of the handle's contents (valid while it is not resized); null
// for a null or empty handle.
char* HandleBytes(Handle h);
// Lock and unlock; null is ignored.
void HLock(Handle h);
void HUnlock(Handle h);
// The state byte: kHandleLockedBit when locked, 0 otherwise (also for null).
int8_t HGetState(Handle h);
// Restores a state byte from HGetState.
void HSetState(Handle h, int8_t state);
// Replaces *h by a new unlocked duplicate of it (the original is kept by the
// caller). Returns 0, -109 for null, -108 when memory runs out (then *h is unchanged).
OSErr HandToHand(Handle* h);
// A new pointer block of size bytes (zero-filled); null when size is negative
// or memory runs out. Free with DisposePtr.
Ptr NewPtr(Size size);
// Frees a block from NewPtr; null is allowed.
void DisposePtr(Ptr p);

// Keeps a handle locked while it lives; unlocks only what it locked itself.
class StLockedHandle
{
public:
    explicit StLockedHandle(Handle h);
    ~StLockedHandle();
    StLockedHandle(const StLockedHandle&) = delete;
    StLockedHandle& operator=(const StLockedHandle&) = delete;

    // Unlocks the handle held so far (when this holder locked it), then locks
    // the new one unless it is null or already locked.
    void Lock(Handle h);

private:
    Handle mHandle = nullptr;
    bool mLockedByMe = false;
};

// Owns one handle (null allowed) and disposes it at the end.
class StHandleHolder
{
public:
    // Takes ownership of h.
    explicit StHandleHolder(Handle h = nullptr);
    // Allocates size bytes; on failure throws LException (memory status) when
    // throwOnFailure is set, else holds null. tryTemporaryMemory has no other heap to try.
    explicit StHandleHolder(Size size, bool throwOnFailure = true, bool tryTemporaryMemory = false);
    // Holds a duplicate of the other's handle (null stays null); throws LException on failure.
    StHandleHolder(const StHandleHolder& other);
    // Duplicates first (a failure throws and leaves this unchanged), then frees the old handle.
    StHandleHolder& operator=(const StHandleHolder& other);
    ~StHandleHolder();

    // A new duplicate of h, or null for null; throws LException on failure.
    static Handle Duplicate(Handle h);
    // Frees the held handle (unless it is h) and takes ownership of h.
    void Adopt(Handle h);
    // Gives up ownership; the caller frees the returned handle.
    Handle Release();
    Handle Get() const { return mHandle; }

private:
    Handle mHandle = nullptr;
};

// Owns one pointer block.
class StPointerBlock
{
public:
    // Allocates size bytes (zero-filled; clear is kept for callers that ask for
    // it). On failure throws LException -108 when throwOnFailure is set, else holds null.
    explicit StPointerBlock(Size size, bool throwOnFailure = true, bool clear = false);
    ~StPointerBlock();
    StPointerBlock(const StPointerBlock&) = delete;
    StPointerBlock& operator=(const StPointerBlock&) = delete;

    Ptr Get() const { return mPointer; }

private:
    Ptr mPointer = nullptr;
};
