#pragma once
// A small big-endian writer for hand-made old files: each call appends one field
// as the old layout gives it, independent of the readers under test.

#include <cstdint>
#include <string>
#include <vector>

namespace vexil::test {

struct ClassicBytes
{
    std::vector<uint8_t> b;

    ClassicBytes& I16(int32_t v) { return Put(uint32_t(v), 2); }
    ClassicBytes& I32(int64_t v) { return Put(uint32_t(v), 4); }
    ClassicBytes& Zeros(size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
    // A length byte and the text in a field of size bytes.
    ClassicBytes& Str(const std::string& text, size_t size)
    {
        b.push_back(uint8_t(text.size()));
        b.insert(b.end(), text.begin(), text.end());
        return Zeros(size - 1 - text.size());
    }
    ClassicBytes& Raw(const std::string& bytes)
    {
        b.insert(b.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // 4, 'v', 'X', 'L', kind, 0, version 1.
    ClassicBytes& Start(char kind) { return Raw(std::string("\x04vXL") + kind + '\0').I16(1); }
    size_t Size() const { return b.size(); }

private:
    ClassicBytes& Put(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
};

// 2024-03-13 and 2024-03-14 at midnight, seconds since 1904.
inline constexpr uint32_t kDay1 = 3793132800u;
inline constexpr uint32_t kDay2 = 3793219200u;

// An old quote file: header (ticker, name, type, decimals 2), lines of
// (date, close) with open = high = low = close, volume 1000, and then tail bytes.
struct OldLine
{
    uint32_t date;
    int32_t close;
};

inline ClassicBytes OldQuoteFile(const std::string& ticker, int16_t secType, const std::vector<OldLine>& lines)
{
    ClassicBytes f;
    f.Start('q');
    f.Str(ticker, 12).Str("Acme Corp", 34);
    f.I16(secType).I16(2).I16(2).I16(31).I16(int16_t(lines.size())).I16(1).Zeros(46);   // file offsets 54..64
    for (int i = 0; i < 6; ++i)
        f.Str("F" + std::to_string(i), 16);   // field names at 112
    f.Zeros(34 + 110);                        // to 352
    for (const OldLine& l : lines)
        f.I32(l.date).I32(l.close).I32(l.close).I32(l.close).I32(l.close).I32(1000).I16(0).I32(7);
    return f;
}

} // namespace vexil::test
