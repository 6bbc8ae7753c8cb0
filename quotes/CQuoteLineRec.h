#pragma once
// One trading day of a quote file: date, a word carried along, and six prices
// (0 = absent). 56 bytes, stored in files as one raw big-endian block.

#include "containers/BVector.h"
#include "foundation/BPrice.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BCFString;

namespace vexil {
// Quote field bits: date, then the six price columns (index 1..6).
enum : int16_t
{
    kQuoteFieldDate = 1,
    kQuoteFieldOpen = 2,
    kQuoteFieldHigh = 4,
    kQuoteFieldLow = 8,
    kQuoteFieldClose = 16,
    kQuoteFieldVolume = 32,
    kQuoteFieldOpenInterest = 64,
};
// The named column sets of a quote file.
inline constexpr int16_t kQuoteColumnsOHLC = 30;
inline constexpr int16_t kQuoteColumnsOHLCV = 62;
inline constexpr int16_t kQuoteColumnsOHLCVI = 126;
} // namespace vexil

class CQuoteLineRec
{
public:
    uint32_t date = 0;   // seconds since 1904, at midnight; 0 = no line
    int32_t secondWord = 0;   // carried along unchanged
    BPrice open, high, low, close, volume, openInterest;

    // Every field 0.
    void Clear() { *this = CQuoteLineRec(); }
    // The price of bit 2..64; 0 for any other bit.
    BPrice GetField(int16_t bit) const;
    // Stores into bit 2..64; any other bit changes nothing.
    void SetField(int16_t bit, BPrice value);
    // Largest / smallest of the masked prices (zeros skipped when asked) by the rounded
    // comparison; -1e16 / +1e16 (plain value) when none qualifies.
    BPrice GetMaxOfFields(int16_t mask, bool skipZero) const;
    BPrice GetMinOfFields(int16_t mask, bool skipZero) const;
    // Reverses the byte order of every field (host <-> file order).
    void SwapBytes();
    // "n/a" for date 0; else the date, then each price after separator (up to six
    // decimals, trailing zeros dropped).
    BCFString GetText(UniChar separator) const;

    // Lines order and compare by date alone (unsigned).
    friend bool operator<(const CQuoteLineRec& a, const CQuoteLineRec& b) { return a.date < b.date; }
    friend bool operator==(const CQuoteLineRec& a, const CQuoteLineRec& b) { return a.date == b.date; }
};

static_assert(sizeof(CQuoteLineRec) == 56, "quote lines are 56-byte records in files");

template <>
struct vexil::StreamMinSize<CQuoteLineRec>
{
    static constexpr int32_t value = 56;
};

// "Open" / "Opens" ... of bit 1..64 (localised); "" for any other bit.
BCFString GetQuoteFieldName(int16_t bit, bool plural);
// Singular names of the mask's bits in bit order, joined by ", ".
BCFString GetQuoteFieldNamesList(int16_t mask);
// Column index 1..6 to bit 2..64 and back; 0 otherwise.
int16_t GetQuoteFieldBitByIndex(int32_t index);
int16_t GetQuoteFieldIndexByBit(int16_t bit);
