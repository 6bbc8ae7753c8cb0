/*
 * Owns one memory handle: copying duplicates it, moving leaves the source null, and destruction
 * disposes it. Copy assignment replaces the held handle through AssignCopy, move assignment and
 * StreamIn through Adopt. Comparison looks at alias target paths, not at the handles' own bytes.
 */
#include "foundation/StHandle.h"

#include "foundation/AliasRecord.h"
#include "foundation/BCFString.h"
#include "foundation/BException.h"
#include "foundation/BStream.h"

#include <utility>

namespace
{
// A duplicate of h (null for null); a failing copy throws its status.
Handle Duplicate(Handle h)
{
    if (!h)
        return nullptr;
    // HandToHand overwrites the variable it is given with the new handle, so it gets a local and h
    // stays with its owner.
    Handle copy = h;
    BException::ThrowIfOSErr(HandToHand(&copy));
    return copy;
}
} // namespace

StHandle::StHandle(Handle h, bool copy) : mHandle(copy ? Duplicate(h) : h) {}

StHandle::StHandle(const StHandle& other) : mHandle(Duplicate(other.mHandle)) {}

StHandle::StHandle(StHandle&& other) noexcept : mHandle(std::exchange(other.mHandle, nullptr)) {}

StHandle& StHandle::operator=(const StHandle& other)
{
    if (this != &other)
        AssignCopy(other.mHandle);
    return *this;
}

StHandle& StHandle::operator=(StHandle&& other) noexcept
{
    if (this != &other)
        Adopt(std::exchange(other.mHandle, nullptr));
    return *this;
}

StHandle::~StHandle()
{
    DisposeHandle(mHandle);
    mHandle = nullptr;
}

Handle StHandle::Release()
{
    return std::exchange(mHandle, nullptr);
}

// Duplicating comes before disposing, so that a copy that throws leaves the old handle in place.
void StHandle::AssignCopy(Handle h)
{
    // The old handle goes even when it is h itself: its duplicate replaces it.
    Handle copy = Duplicate(h);
    DisposeHandle(mHandle);
    mHandle = copy;
}

void StHandle::Adopt(Handle h)
{
    // Adopting the handle already held must do nothing, or it would be disposed and then kept.
    if (h != mHandle)
    {
        DisposeHandle(mHandle);
        mHandle = h;
    }
}

void StHandle::StreamIn(BStream& stream)
{
    Handle h = nullptr;
    stream.ReadHandle(&h);
    Adopt(h);
}

void StHandle::StreamOut(BStream& stream) const
{
    stream.WriteHandle(mHandle);
}

bool StHandle::operator<(const StHandle& other) const
{
    return GetAliasTargetPath(mHandle).IsLessThan(GetAliasTargetPath(other.mHandle), false, false);
}

bool StHandle::operator==(const StHandle& other) const
{
    return GetAliasTargetPath(mHandle).IsEqual(GetAliasTargetPath(other.mHandle), false);
}

Handle NewHandleOrThrow(Handle& out, int32_t size, bool throwOnFail)
{
    out = NewHandle(size);
    if (!out && throwOnFail)
        BException::Throw(vexil::kMemFullErr);
    return out;
}
