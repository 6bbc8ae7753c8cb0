#pragma once
// Hand-made quote files for the tests of the read cache and the VadovuRuroze: the
// bytes are laid out field by field here, not produced by the quote-file writer.

#include "tests/quotes/QuoteDatabaseFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexil::test {

// 2005-01-03, 2005-01-04 and 2005-01-05 at midnight, seconds since 1904.
inline constexpr uint32_t kJan3 = 0xBDFE3B80u;
inline constexpr uint32_t kJan4 = kJan3 + 86400;
inline constexpr uint32_t kJan5 = kJan4 + 86400;
// 12.5 and 13.25 as scaled prices (value x 100000) in IEEE-754 bits.
inline constexpr uint64_t kPrice12_5 = 0x413312D000000000ull;
inline constexpr uint64_t kPrice13_25 = 0x413437C800000000ull;

struct FixtureLine
{
    uint32_t date;
    uint64_t closeBits;
};

// One 56-byte quote line: date, second word, Open .. Open Interest (only Close set).
inline void PutLine(std::vector<uint8_t>& bytes, const FixtureLine& line, int32_t secondWord = 0)
{
    PutBE(bytes, line.date, 4);         // date, seconds since 1904
    PutBE(bytes, uint32_t(secondWord), 4);   // second word
    PutBE(bytes, 0, 8);                 // Open
    PutBE(bytes, 0, 8);                 // High
    PutBE(bytes, 0, 8);                 // Low
    PutBE(bytes, line.closeBits, 8);    // Close
    PutBE(bytes, 0, 8);                 // Volume
    PutBE(bytes, 0, 8);                 // Open Interest
}

inline std::vector<uint8_t> QuoteFileBytes(const std::string& ticker, int16_t secType, const std::string& name,
                                           const std::vector<FixtureLine>& lines)
{
    std::vector<uint8_t> bytes;
    PutBE(bytes, 0x56584C61, 4);        // creator 'VXLa'
    PutBE(bytes, 0x56584C71, 4);        // file type 'VXLq'
    PutBE(bytes, 1000000, 4);           // version
    PutPString(bytes, ticker, 18);      // ticker: length byte + 17
    PutBE(bytes, uint16_t(secType), 2); // security type
    PutPString(bytes, name, 50);        // security name: length byte + 49
    PutBE(bytes, 0, 2);                 // named-field count
    PutBE(bytes, 999, 2);               // decimal places: the type's default
    PutBE(bytes, 0, 2);                 // column bits: the type's default
    bytes.insert(bytes.end(), 6 * 26, 0);   // six empty field names
    bytes.push_back(0);                 // duplicates flag
    PutBE(bytes, lines.size(), 4);      // line count N
    PutBE(bytes, lines.size() * 56, 4); // byte size N x 56
    for (const FixtureLine& line : lines)
        PutLine(bytes, line);
    return bytes;
}

} // namespace vexil::test
