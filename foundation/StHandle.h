#pragma once
// StHandle: the owner of one memory handle. Copies duplicate the bytes; the
// destructor disposes the handle. As an alias holder it orders by the full
// path of its target, ignoring case.

#include "foundation/Handles.h"
#include "foundation/MacTypes.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

class StHandle
{
public:
    StHandle() = default;
    // Holds h itself, or a duplicate of it when copy is set (null stays null).
    StHandle(Handle h, bool copy);
    // Holds a duplicate of other's handle; a failing duplicate throws BException.
    StHandle(const StHandle& other);
    StHandle(StHandle&& other) noexcept;
    StHandle& operator=(const StHandle& other);
    StHandle& operator=(StHandle&& other) noexcept;
    ~StHandle();

    // The held handle (null when none); ownership stays here.
    Handle Get() const { return mHandle; }
    // Gives up ownership: the caller must dispose the returned handle.
    Handle Release();
    // Holds a duplicate of h (null for null); the old handle is disposed.
    void AssignCopy(Handle h);
    // Holds h itself without copying; the old handle is disposed when it differs.
    void Adopt(Handle h);
    bool IsNull() const { return mHandle == nullptr; }

    // Stream form: int32 byte count (-1 for null), then the bytes.
    void StreamIn(BStream& stream);
    void StreamOut(BStream& stream) const;

    // Alias order: the full target paths, compared ignoring case.
    bool operator<(const StHandle& other) const;
    bool operator==(const StHandle& other) const;

private:
    Handle mHandle = nullptr;
};

// NewHandle of size bytes into out; when that fails and throwOnFail is set,
// throws BException with the memory status (-108). Returns the handle.
Handle NewHandleOrThrow(Handle& out, int32_t size, bool throwOnFail);

namespace vexil
{
template <>
struct StreamMinSize<StHandle>
{
    static constexpr int32_t value = 4;
};
} // namespace vexil
