#pragma once
// What one name in a folder may take on disk. Name fields count characters; the
// file system counts the bytes of their UTF-8 form.

#include "foundation/BCFString.h"

#include <cstddef>

namespace vexil {

// The most bytes the file system takes in one name.
inline constexpr size_t kMaxNameBytes = 255;

// True when the name's form on disk (UTF-8) is no longer than kMaxNameBytes (so
// also at most that many UTF-16 units). The file layer refuses a longer name,
// never cuts it: a cut could split a character, or still leave too many bytes.
inline bool FitsNameLimit(const BCFString& name)
{
    return name.ToUTF8().size() <= kMaxNameBytes;
}

} // namespace vexil
