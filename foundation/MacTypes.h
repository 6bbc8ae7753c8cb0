#pragma once
// The small scalar and record types the system's interfaces are written in.
// Widths are fixed because file formats depend on them.

#include <cstdint>

using SInt8 = int8_t;
using UInt8 = uint8_t;
using SInt16 = int16_t;
using UInt16 = uint16_t;
using SInt32 = int32_t;
using UInt32 = uint32_t;
using SInt64 = int64_t;
using UInt64 = uint64_t;

using UniChar = uint16_t;   // one UTF-16 code unit
using CFIndex = int32_t;    // lengths and indices in code units
using OSType = uint32_t;    // four-character code, stored big-endian
using OSStatus = int32_t;
using OSErr = int16_t;
using Size = int32_t;

using Str255 = unsigned char[256];        // length byte, then up to 255 bytes
using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;
using ConstStr255Param = const unsigned char*;

struct CFRange
{
    CFIndex location = 0;
    CFIndex length = 0;
};

constexpr CFIndex kCFNotFound = -1;

// Builds a four-character code from its text, as 'VXLq' would be written.
constexpr OSType FourCharCode(const char (&c)[5])
{
    return (OSType(uint8_t(c[0])) << 24) | (OSType(uint8_t(c[1])) << 16) |
           (OSType(uint8_t(c[2])) << 8) | OSType(uint8_t(c[3]));
}
