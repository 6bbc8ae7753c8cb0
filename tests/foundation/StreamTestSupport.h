#pragma once
// Small helpers for stream tests: hand-written bytes in, written bytes out, and
// the code of a thrown BException.

#include "foundation/BException.h"
#include "foundation/BVectorStream.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vexil::test {

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const BVectorStream& s)
{
    const auto& v = s.GetData().items;
    return Bytes(v.begin(), v.end());
}

// A stream holding bytes, positioned at its start.
inline BVectorStream StreamOf(const Bytes& bytes)
{
    BVectorStream s;
    s.WriteBytes(bytes.data(), int32_t(bytes.size()));
    s.Rewind();
    return s;
}

// The code of the BException f throws; 0 when it throws none.
inline int32_t ThrownCode(const std::function<void()>& f)
{
    try {
        f();
    } catch (const BException& e) {
        return e.code;
    }
    return 0;
}

} // namespace vexil::test
