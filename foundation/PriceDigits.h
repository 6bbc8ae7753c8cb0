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

// The first group of a whole number in the word it is stored from: its digits
// without leading zeros (bytes 0-2) and their count (byte 7), so that the store
// takes the word as it is and the count is one shift away.
constexpr std::array<uint64_t, 1000> MakeLeadGroups()
{
    std::array<uint64_t, 1000> leads{};
    for (size_t n = 0; n < leads.size(); ++n)
        leads[n] = (kDigitGroups[n] >> 32 & 0xFFFFFF) | (kDigitGroups[n] >> 24 & 0xFF) << 56;
    return leads;
}
inline constexpr std::array<uint64_t, 1000> kLeadGroups = MakeLeadGroups();

inline int LeadCount(uint64_t lead)
{
    return int(lead >> 56);
}

// The last group of six places: its three digits with leading zeros (bytes 0-2)
// and four times its trailing zero digits (byte 7). Added to the first group's
// word from kDigitGroups, the top byte is the index of kPlacesLengths' columns
// (no byte below carries into it: digits and counts sum to less than 0x80).
constexpr std::array<uint64_t, 1000> MakeLastPlaces()
{
    std::array<uint64_t, 1000> lasts{};
    for (size_t n = 0; n < lasts.size(); ++n)
        lasts[n] = (kDigitGroups[n] & 0xFFFFFF) | (kDigitGroups[n] >> 56) * 4 << 56;
    return lasts;
}
inline constexpr std::array<uint64_t, 1000> kLastPlaces = MakeLastPlaces();

// Stores the low bytes of chars (first byte first) at out and returns out + size;
// all eight bytes are stored.
inline char* PutChars(char* out, uint64_t chars, int size)
{
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(out, &chars, 8);
    return out + size;
}

// WriteWholeDigits for a billion and more.
char* WriteLongWholeDigits(char* out, uint64_t whole, char marker);

// Writes whole with marker between groups of three digits (none when marker is
// 0) at out; returns the end. Up to eight bytes past the end may be written:
// each group is stored with what its word holds past its digits, which the next
// store or the caller's room covers, and that is cheaper than masking them off.
inline char* WriteWholeDigits(char* out, uint64_t whole, char marker)
{
    if (whole < 1000)
    {
        const uint64_t lead = kLeadGroups[whole];
        return PutChars(out, lead, LeadCount(lead));
    }
    const bool marked = marker != 0;
    if (whole < 1000000)
    {
        // Two groups: the usual volume.
        const auto small = uint32_t(whole);
        const uint32_t high = small / 1000;
        const uint64_t highLead = kLeadGroups[high];
        char* p = PutChars(out, highLead, LeadCount(highLead));
        *p = marker;
        return PutChars(p + int(marked), kDigitGroups[small - high * 1000], 3);
    }
    if (whole >= 1000000000)
        return WriteLongWholeDigits(out, whole, marker);
    const auto small = uint32_t(whole);
    const uint64_t top = kLeadGroups[small / 1000000];
    char* p = PutChars(out, top, LeadCount(top));
    *p = marker;
    p = PutChars(p + int(marked), kDigitGroups[small / 1000 % 1000], 3);
    *p = marker;
    return PutChars(p + int(marked), kDigitGroups[small % 1000], 3);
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

// How many bytes the decimal marker and the six places take when at most
// maxDrop (the first index, 0..6) trailing zeros go, by the trailing zeros of the
// places' two groups (their words' top bytes): the last group's times four plus
// the first group's. 0 when every place goes, marker included.
constexpr std::array<std::array<uint8_t, 16>, 7> MakePlacesLengths()
{
    std::array<std::array<uint8_t, 16>, 7> lengths{};
    for (int maxDrop = 0; maxDrop <= 6; ++maxDrop)
        for (int last = 0; last <= 3; ++last)
            for (int first = 0; first <= 3; ++first)
            {
                const int zeros = last == 3 ? 3 + first : last;
                const int shown = 6 - std::min(zeros, maxDrop);
                lengths[size_t(maxDrop)][size_t(last * 4 + first)] = uint8_t(shown > 0 ? shown + 1 : 0);
            }
    return lengths;
}
inline constexpr std::array<std::array<uint8_t, 16>, 7> kPlacesLengths = MakePlacesLengths();
// The index of kPlacesLengths' rows for places that are all zeros.
inline constexpr size_t kAllZeroPlaces = 3 * 4 + 3;

// FormatSixPlaces writes fewer units than this itself, so that twice them still
// fit in a signed 64-bit integer.
inline constexpr double kMaxSixPlacesUnits = 4.5e18;

// |units| rounded half away from zero, given twice them or them, for |units| below
// kMaxSixPlacesUnits:
// the truncation of the exact 2|units| is floor(2|units|), and one more halved is
// floor(|units| + 1/2), with no test of the rest.
inline uint64_t RoundTwiceMagnitude(double twiceAbsUnits)
{
    return (uint64_t(int64_t(twiceAbsUnits)) + 1) >> 1;
}
inline uint64_t RoundMagnitude(double absUnits)
{
    return RoundTwiceMagnitude(absUnits * 2.0);
}

// The digits of magnitude (units of a millionth) with six places, of which the
// trailing zeros placesLengths lets go, at out; returns the end. Up to twelve
// bytes past the end may be written.
inline char* WriteSixPlaces(char* out, uint64_t magnitude, const uint8_t* placesLengths, char thousandsMarker,
                            char decimalMarker)
{
    const uint64_t whole = magnitude / 1000000;
    const auto fraction = uint32_t(magnitude - whole * 1000000);
    char* p = WriteWholeDigits(out, whole, thousandsMarker);
    // A whole number whose places all go (a volume, most often) has no places to
    // write; the test costs other prices one comparison.
    if (fraction == 0 && placesLengths[kAllZeroPlaces] == 0)
        return p;
    const uint64_t high = kDigitGroups[fraction / 1000];
    const uint64_t low = kLastPlaces[fraction % 1000];
    const int length = placesLengths[(high + low) >> 56];
    // The marker and both groups are stored whatever stays: dropped places land
    // past the end, in the caller's room.
    *p = decimalMarker;
    PutChars(p + 1, high, 3);
    PutChars(p + 4, low, 3);
    return p + length;
}

// FormatSixPlaces for units below zero or from kMaxSixPlacesUnits on (or not a
// number), out of line: the sign's test and stores stay off the path of the
// prices nearly every long text holds.
char* FormatOtherSixPlaces(char* out, double units, const uint8_t* placesLengths, char thousandsMarker,
                           bool parentheses, char decimalMarker);

// Format's bytes of scaled with six places, of which at most maxDrop trailing
// zeros go (the trimmed codes that nearly every long text uses; placesLengths is
// kPlacesLengths[maxDrop]), written at out with up to twelve bytes past the end;
// null from kMaxSixPlacesUnits on, which the staged path writes. decimalMarker
// must not be a digit or '-'; thousandsMarker 0 is none.
inline char* FormatSixPlaces(char* out, double scaled, const uint8_t* placesLengths, char thousandsMarker,
                             bool parentheses, char decimalMarker)
{
    // Twice the units in one product: doubling is exact, so scaled x 20 is the
    // units doubled, which the rounding wants, and is below twice the bound just
    // when the units are below it. Doubles from +0 up order as their bits do, and
    // any with the sign bit (or not a number) lies above the bound's: one integer
    // comparison keeps the common units, at least 0 and below the bound, here.
    const double twiceUnits = scaled * 20.0;
    if (std::bit_cast<uint64_t>(twiceUnits) < std::bit_cast<uint64_t>(2.0 * kMaxSixPlacesUnits)) [[likely]]
        return WriteSixPlaces(out, RoundTwiceMagnitude(twiceUnits), placesLengths, thousandsMarker, decimalMarker);
    return FormatOtherSixPlaces(out, scaled * 10.0, placesLengths, thousandsMarker, parentheses, decimalMarker);
}

// How many trailing zeros of six places decimals lets go (0 for a fixed six),
// when FormatSixPlaces can write them with decimalMarker; -1 otherwise (other
// fixed places, or a marker that could be taken for a sign or a digit).
inline int GetSixPlacesMaxDrop(int16_t decimals, char decimalMarker)
{
    if ((decimalMarker >= '0' && decimalMarker <= '9') || decimalMarker == '-')
        return -1;
    if (decimals == 6 || decimals == -6)
        return 0;
    if (decimals >= 0 && decimals <= 9)
        return -1;
    return decimals >= -5 && decimals <= -1 ? 6 + decimals : 6;
}

} // namespace vexil::price_digits
