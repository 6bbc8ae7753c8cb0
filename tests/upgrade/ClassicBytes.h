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


// 31.4159265359 and 2.5 as old 8-byte numbers.
inline const std::string kN8Pi("\x00\x01\x31\x41\x59\x26\x53\x59", 8);
inline const std::string kN8TwoAndHalf("\x00\x00\x25\x00\x00\x00\x00\x00", 8);

// An old custom indicator ('g') or scan ('e') with a description, window bounds
// (10, 20, 300, 400) and a formula.
inline ClassicBytes OldFormulaFile(char kind, const std::string& description, const std::string& formula)
{
    ClassicBytes f;
    f.Start(kind);
    if (kind == 'g')
        f.Zeros(4 + 16 + 22 + 2 + 170 + 40 + 34 + 8 + 92).Str(description, 102).I16(10).I16(20).I16(300).I16(400);
    else
        f.Zeros(34).Str(description, 102).I16(10).I16(20).I16(300).I16(400).Zeros(10);
    f.I16(int16_t(formula.size())).Zeros(290).Raw(formula);
    return f;
}

// An old trading system: rule types 1, 1, 13, 13 with two formulas, the given
// order type with trigger 2.5 (type 1, basis 3), a loss stop of 31.4159265359
// percent, and a lock when password is not empty.
inline ClassicBytes OldTradingSystem(int16_t orderType, const std::string& password, const std::string& enter,
                                     const std::string& exit)
{
    ClassicBytes f;
    f.Start('z').Zeros(856).Str("Breakout", 102).I16(5).I16(6).I16(500).I16(700).I16(0);   // 864..974
    f.I16(1).I16(1).I16(13).I16(13).I16(int16_t(enter.size())).I16(int16_t(exit.size())).I16(0).I16(0);
    f.I16(orderType).I16(2).Raw(kN8TwoAndHalf).I16(1).I16(3).I16(1).I16(4);   // 992..1010
    f.I16(1).Raw(kN8Pi).I16(1);                                                  // loss 1012
    f.I16(0).Zeros(8).I16(2);                                                    // profit 1024
    f.I16(0).Zeros(8).I16(2).I16(0).Zeros(8).I16(2);                             // trailing 1036
    f.I16(0).I16(0).Zeros(8).I16(2);                                             // inactivity 1060
    f.I16(password.empty() ? 0 : 1).Str(password, 32).Zeros(500);                // 1074..1608
    return f.Raw(enter).Raw(exit);
}

} // namespace vexil::test

namespace vexil::test {

// An old portfolio ('vXLt'): sort slot 1 on old column 4 descending, formats 2,
// 0x0083 and 0x0186, one Trade Data column (option 10) and, without headerOnly,
// rows "ibm" (with trade 1) and "AAPL"; the trade holds 100 shares at 12.5 and
// a custom value of 0.5.
inline ClassicBytes OldPortfolio(bool withRows)
{
    ClassicBytes f;
    f.Start('t').Zeros(96);
    f.I16(4).I16(2).Zeros(6).Zeros(4 * 10);                                     // sort slots at 104
    f.Zeros(12).I16(2).I16(0x0083).I16(0x0186).Zeros(2);                      // formats at 166
    f.I16(withRows ? 2 : 0).Zeros(8).I16(withRows ? 1 : 0).Zeros(4).I16(1);   // counts, 1 column
    f.Zeros(150);                                                             // block 0
    f.I16(10).Zeros(24).I16(10).Zeros(8).Str("", 32).I16(0).Zeros(2).Str("", 34).Zeros(44);
    f.Zeros(19 * 150 + 1016);
    if (!withRows)
        return f.I16(0).I16(0);
    f.Str("ibm", 12).I16(1).I16(1).Zeros(14);
    f.Str("AAPL", 12).I16(1).I16(0).Zeros(14);
    f.I32(kDay1).Raw(std::string("\x02\x10\x00\x00", 4)).Raw(std::string("\x01\x12\x50\x00", 4)).Zeros(4);
    f.Zeros(2).I32(0).Zeros(8).Raw(std::string("\x7F\x50\x00\x00", 4)).Str("bought", 102).Zeros(4);
    return f.Raw(std::string("\x00\x10\x00\x00", 4)).Zeros(156);
}

} // namespace vexil::test
