#pragma once
// The digit writing behind FormatPriceBytes and PriceByteWriter, inline so that a
// long text's line loop writes its prices without a call per price.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vexil::price_digits {

// What a number of three digits (0..999) writes, in one word: its three digits
// with leading zeros (bytes 0-2), its digit count without them (byte 3), those
// digits (bytes 4-6) and its trailing zero digits (byte 7; 3 for 0). One load
// replaces a division and a count per group of digits.
constexpr std::array<uint64_t, 1000> MakeDigitGroups()
{
    std::array<uint64_t, 1000> groups{};
    for (uint32_t n = 0; n < 1000; ++n)
    {
        const uint64_t d0 = '0' + n / 100, d1 = '0' + n / 10 % 10, d2 = '0' + n % 10;
        const uint64_t count = n >= 100 ? 3 : (n >= 10 ? 2 : 1);
        const uint64_t shown = count == 3 ? d0 | d1 << 8 | d2 << 16 : (count == 2 ? d1 | d2 << 8 : d2);
        const uint64_t zeros = n == 0 ? 3 : (n % 100 == 0 ? 2 : (n % 10 == 0 ? 1 : 0));
        groups[n] = d0 | d1 << 8 | d2 << 16 | count << 24 | shown << 32 | zeros << 56;
    }
    return groups;
}
inline constexpr std::array<uint64_t, 1000> kDigitGroups = MakeDigitGroups();

inline uint64_t PaddedGroup(uint64_t group)
{
    return group & 0xFFFFFF;
}
inline int GroupCount(uint64_t group)
{
    return int(group >> 24 & 0xFF);
}
inline uint64_t ShownGroup(uint64_t group)
{
    return group >> 32 & 0xFFFFFF;
}
inline int GroupZeros(uint64_t group)
{
    return int(group >> 56);
}

// Stores the low bytes of chars (first byte first) at out and returns out + size;
// all eight bytes are stored.
inline char* PutChars(char* out, uint64_t chars, int size)
{
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(out, &chars, 8);
    return out + size;
}

// WriteWholeDigits for a million and more.
char* WriteLongWholeDigits(char* out, uint64_t whole, char marker);

// Writes whole with marker between groups of three digits (none when marker is
// 0) at out; returns the end. Up to eight bytes past the end may be written.
inline char* WriteWholeDigits(char* out, uint64_t whole, char marker)
{
    if (whole < 1000)
    {
        const uint64_t group = kDigitGroups[whole];
        return PutChars(out, ShownGroup(group), GroupCount(group));
    }
    if (whole >= 1000000)
        return WriteLongWholeDigits(out, whole, marker);
    const uint64_t high = kDigitGroups[whole / 1000];
    const uint64_t low = PaddedGroup(kDigitGroups[whole % 1000]);
    const int count = GroupCount(high);
    if (marker == 0)
        return PutChars(out, ShownGroup(high) | low << (8 * count), count + 3);
    return PutChars(out, ShownGroup(high) | uint64_t(uint8_t(marker)) << (8 * count) | low << (8 * count + 8),
                    count + 4);
}

// units rounded half away from zero as std::round does, without the library
// call: below 9e18 (checked by the caller) the integer part converts exactly and
// the rest is exact. The rest of a price is as likely below a half as above it,
// so the step is added without a branch the processor would guess wrong half
// the time.
inline int64_t RoundUnits(double units)
{
    const int64_t truncated = int64_t(units);
    const double rest = units - double(truncated);
    return truncated + int64_t(rest >= 0.5) - int64_t(rest <= -0.5);
}

inline uint64_t Magnitude(int64_t value)
{
    return value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
}

// Format's bytes of scaled with six places, of which at most maxDrop trailing
// zeros go (the trimmed codes that nearly every long text uses), written at out
// with up to eight bytes past the end; null past 64-bit units, which the staged
// path writes. decimalMarker must not be a digit or '-'; thousandsMarker 0 is none.
inline char* FormatSixPlaces(char* out, double scaled, int maxDrop, char thousandsMarker, bool parentheses,
                             char decimalMarker)
{
    const double units = scaled * 10.0;
    if (!(std::fabs(units) < 9.0e18))
        return nullptr;
    const int64_t signedUnits = RoundUnits(units);
    const bool negative = signedUnits < 0;
    const uint64_t magnitude = Magnitude(signedUnits);
    const uint64_t whole = magnitude / 1000000;
    const uint32_t fraction = uint32_t(magnitude - whole * 1000000);
    char* p = out;
    if (negative)
        *p++ = parentheses ? '(' : '-';
    p = WriteWholeDigits(p, whole, thousandsMarker);
    const uint64_t high = kDigitGroups[fraction / 1000];
    const uint64_t low = kDigitGroups[fraction % 1000];
    // The trailing zeros of the six places (all six for none).
    const int zeros = GroupZeros(low) + (GroupZeros(low) == 3 ? GroupZeros(high) : 0);
    const int shown = 6 - std::min(zeros, maxDrop);
    if (shown > 0)
    {
        // Dropped zeros land past the end, in the room the caller gives.
        *p++ = decimalMarker;
        p = PutChars(p, PaddedGroup(high) | PaddedGroup(low) << 24, shown);
    }
    if (negative && parentheses)
        *p++ = ')';
    return p;
}

} // namespace vexil::price_digits
