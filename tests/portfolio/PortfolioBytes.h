/*
 * Tests build the expected bytes of a portfolio file by chaining calls, as each appender returns
 * the object itself, and then read the bytes field. Numbers of more than one byte go through U, so
 * the byte order is settled in one place. StreamOf and BytesOf cross between such vectors and a
 * BVectorStream. ZeroFingerprint blanks the header bytes that FileHeader writes as zeros, so that
 * a written file can be compared with a built one.
 */
#pragma once
// A small independent big-endian writer for the portfolio byte fixtures.

#include "foundation/BVectorStream.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vexil::test {

struct BigEndian
{
    std::vector<uint8_t> bytes;

    // Appends the low n bytes of value, highest first: U(0x0102, 4) gives 00 00 01 02. Higher bits
    // are dropped silently, and n must not exceed 8, as a wider shift is undefined.
    BigEndian& U(uint64_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            bytes.push_back(uint8_t(value >> (8 * i)));
        return *this;
    }
    BigEndian& Double(double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        return U(bits, 8);
    }
    BigEndian& Text(const std::string& utf8)
    {
        // The length counts UTF-8 bytes, not characters; an empty text is four zero bytes.
        U(utf8.size(), 4);
        bytes.insert(bytes.end(), utf8.begin(), utf8.end());
        return *this;
    }
    BigEndian& Raw(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // Long file header with a zero fingerprint.
    BigEndian& FileHeader(const char* type, uint32_t version = 1)
    {
        // The header takes 4 + 4 + 4 + 8 = 20 bytes, which puts the fingerprint at offsets 12 to
        // 19, the range ZeroFingerprint clears.
        Raw({'V', 'X', 'L', 'a'});
        Raw({uint8_t(type[0]), uint8_t(type[1]), uint8_t(type[2]), uint8_t(type[3])});
        return U(version, 4).U(0, 8);
    }
    // The column a default constructor makes, with the given kind and name.
    BigEndian& Column(int32_t kind, const std::string& name = "")
    {
        U(uint32_t(kind), 4).Text(name);
        // From here on the size is fixed at 10 + 40 + 80 + 40 + 40 = 210 bytes, each empty text
        // being its four-byte length.
        for (int i = 0; i < 10; ++i)
            U(0, 1);
        for (int i = 0; i < 10; ++i)
            U(0, 4);
        for (int i = 0; i < 10; ++i)
            Double(0.0);
        for (int i = 0; i < 10; ++i)
            U(0, 4);
        for (int i = 0; i < 10; ++i)
            Text("");
        return *this;
    }
    // Always 20 bytes: a length byte, 17 symbol bytes padded with zeros, and the type. The symbol
    // must fit in the 17.
    BigEndian& Ticker(const std::string& symbol, int16_t secType)
    {
        U(symbol.size(), 1);
        for (size_t i = 0; i < 17; ++i)
            U(i < symbol.size() ? uint8_t(symbol[i]) : 0, 1);
        return U(uint16_t(secType), 2);
    }
};

inline std::vector<uint8_t> BytesOf(const BVectorStream& s)
{
    const auto& data = s.GetData().items;
    return std::vector<uint8_t>(data.begin(), data.end());
}

inline BVectorStream StreamOf(const std::vector<uint8_t>& bytes)
{
    BVectorStream s;
    s.WriteBytes(bytes.data(), int32_t(bytes.size()));
    s.SetPosition(0);
    return s;
}

// The written fingerprint is the stream's own; fixtures carry zeros there.
inline std::vector<uint8_t> ZeroFingerprint(std::vector<uint8_t> bytes)
{
    for (size_t i = 12; i < 20 && i < bytes.size(); ++i)
        bytes[i] = 0;
    return bytes;
}

} // namespace vexil::test
