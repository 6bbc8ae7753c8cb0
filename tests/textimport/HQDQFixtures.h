#pragma once
// Hand-made HQ and DQ documents: a small big-endian writer that lays out each record
// field by field as the format gives it, independent of the code under test.

#include "tests/quotes/QuoteDatabaseFixture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vexil::test {

// 2024-03-13 and 2024-03-14, seconds since 1904.
inline constexpr uint32_t kMarch13 = 3793132800u;
inline constexpr uint32_t kMarch14 = 3793219200u;

struct StoredLine
{
    int16_t fileIndex;
    uint32_t date;
    int32_t open, high, low, close, volume, openInterest;
};

// 370 bytes: tag (4, type code, 0), version 1020, Str255 message, three counts, 100 zeros.
inline void PutDocHeader(std::vector<uint8_t>& b, const char* type, const std::string& message, int16_t records,
                         int16_t lines, int16_t heads)
{
    b.push_back(4);
    b.insert(b.end(), type, type + 4);
    b.push_back(0);
    PutBE(b, 1020, 2);
    PutPString(b, message, 256);
    PutBE(b, uint16_t(records), 2);
    PutBE(b, uint16_t(lines), 2);
    PutBE(b, uint16_t(heads), 2);
    b.insert(b.end(), 100, 0);
}

// 28 bytes: Str11 ticker, type, 0, decimals, 10 zeros.
inline void PutDQTicker(std::vector<uint8_t>& b, const std::string& ticker, int16_t secType, int16_t decimals)
{
    PutPString(b, ticker, 12);
    PutBE(b, uint16_t(secType), 2);
    PutBE(b, 0, 2);
    PutBE(b, uint16_t(decimals), 2);
    b.insert(b.end(), 10, 0);
}

// 104 bytes: Str11 ticker, Str33 name, type, decimals, display decimals, column
// bits, line count, 1, 46 zeros.
inline void PutQFile(std::vector<uint8_t>& b, const std::string& ticker, const std::string& name, int16_t secType,
                     int16_t decimals, int16_t display, int16_t columnBits, int16_t lineCount)
{
    PutPString(b, ticker, 12);
    PutPString(b, name, 34);
    for (int16_t v : {secType, decimals, display, columnBits, lineCount, int16_t(1)})
        PutBE(b, uint16_t(v), 2);
    b.insert(b.end(), 46, 0);
}

// 132 bytes: file index, six Str15 names, 34 zeros.
inline void PutColumnHead(std::vector<uint8_t>& b, int16_t fileIndex, const std::array<std::string, 6>& names)
{
    PutBE(b, uint16_t(fileIndex), 2);
    for (const std::string& name : names)
        PutPString(b, name, 16);
    b.insert(b.end(), 34, 0);
}

// 36 bytes: file index, date, open, high, low, close, volume, 0, open interest, 4 zeros.
inline void PutStoredLine(std::vector<uint8_t>& b, const StoredLine& l)
{
    PutBE(b, uint16_t(l.fileIndex), 2);
    PutBE(b, l.date, 4);
    for (int32_t v : {l.open, l.high, l.low, l.close, l.volume})
        PutBE(b, uint32_t(v), 4);
    PutBE(b, 0, 2);
    PutBE(b, uint32_t(l.openInterest), 4);
    b.insert(b.end(), 4, 0);
}

inline std::vector<uint8_t> DQDocument(const std::string& message,
                                       const std::vector<std::tuple<std::string, int16_t, int16_t>>& tickers,
                                       const std::vector<StoredLine>& lines)
{
    std::vector<uint8_t> b;
    PutDocHeader(b, "vXLi", message, int16_t(tickers.size()), int16_t(lines.size()), 0);
    for (const auto& [ticker, secType, decimals] : tickers)
        PutDQTicker(b, ticker, secType, decimals);
    for (const StoredLine& line : lines)
        PutStoredLine(b, line);
    return b;
}

inline std::string AsText(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

} // namespace vexil::test
