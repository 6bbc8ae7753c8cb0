/*
 * Gives access to the values of a quote line by field bit, finds the largest or smallest of a set
 * of them, swaps a line's byte order and formats it as text. Fields are named by one bit each, so
 * that several fit in a mask, and the six prices also have an index from 1 to 6. Loops go over the
 * indexes, turn each into its bit and fetch the value with GetField.
 */
#include "quotes/CQuoteLineRec.h"

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/CommonStrings.h"

#include <bit>

namespace {

constexpr const char* kQuotesFileTable = "Quotes File";

struct FieldNames
{
    int16_t bit;
    const char* singular;
    const char* plural;
};

// The row order is the order in which GetQuoteFieldNamesList lists the names. The strings are
// lookup keys for the localized text.
constexpr FieldNames kFieldNames[7] = {
    {vexil::kQuoteFieldDate, "Date", "Dates"},
    {vexil::kQuoteFieldOpen, "Open", "Opens"},
    {vexil::kQuoteFieldHigh, "High", "Highs"},
    {vexil::kQuoteFieldLow, "Low", "Lows"},
    {vexil::kQuoteFieldClose, "Close", "Closes"},
    {vexil::kQuoteFieldVolume, "Volume", "Volumes"},
    {vexil::kQuoteFieldOpenInterest, "Open Interest", "Open Interests"},
};

// A price of 1e16 in scaled units, as FromScaled expects; values between minus and plus this limit
// beat the start of either search.
constexpr double kExtreme = 1e16 * BPrice::kScale;

// When the mask selects no field, or zeros are skipped and nothing else is left, the start value
// comes back, so callers must expect plus or minus 1e16.
template <class Better>
BPrice Extreme(const CQuoteLineRec& line, int16_t mask, bool skipZero, double start, Better better)
{
    BPrice result = BPrice::FromScaled(start);
    for (int32_t index = 1; index <= 6; ++index)
    {
        const int16_t bit = GetQuoteFieldBitByIndex(index);
        if ((mask & bit) == 0)
            continue;
        const BPrice value = line.GetField(bit);
        if (skipZero && value.GetScaled() == 0.0)
            continue;
        if (better(value, result))
            result = value;
    }
    return result;
}

uint32_t ByteSwapped(uint32_t value)
{
    return __builtin_bswap32(value);
}

// Works on the bits as an integer. A price in foreign byte order is no meaningful number and must
// not be calculated with.
void SwapPrice(BPrice& price)
{
    price.SetScaled(std::bit_cast<double>(__builtin_bswap64(std::bit_cast<uint64_t>(price.GetScaled()))));
}

} // namespace

// Takes a single bit: a mask of several matches no case and gives a default price.
BPrice CQuoteLineRec::GetField(int16_t bit) const
{
    switch (bit)
    {
    case vexil::kQuoteFieldOpen: return open;
    case vexil::kQuoteFieldHigh: return high;
    case vexil::kQuoteFieldLow: return low;
    case vexil::kQuoteFieldClose: return close;
    case vexil::kQuoteFieldVolume: return volume;
    case vexil::kQuoteFieldOpenInterest: return openInterest;
    default: return BPrice();
    }
}

void CQuoteLineRec::SetField(int16_t bit, BPrice value)
{
    switch (bit)
    {
    case vexil::kQuoteFieldOpen: open = value; break;
    case vexil::kQuoteFieldHigh: high = value; break;
    case vexil::kQuoteFieldLow: low = value; break;
    case vexil::kQuoteFieldClose: close = value; break;
    case vexil::kQuoteFieldVolume: volume = value; break;
    case vexil::kQuoteFieldOpenInterest: openInterest = value; break;
    default: break;
    }
}

// Skipping zeros matters here for negative values: of 0 and -3 the result is then -3.
BPrice CQuoteLineRec::GetMaxOfFields(int16_t mask, bool skipZero) const
{
    return Extreme(*this, mask, skipZero, -kExtreme, [](BPrice v, BPrice r) { return v > r; });
}

BPrice CQuoteLineRec::GetMinOfFields(int16_t mask, bool skipZero) const
{
    return Extreme(*this, mask, skipZero, kExtreme, [](BPrice v, BPrice r) { return v < r; });
}

// Swapping twice restores the line, so the same call serves both directions. Nothing in the line
// records its current order; the caller must keep track.
void CQuoteLineRec::SwapBytes()
{
    date = ByteSwapped(date);
    secondWord = int32_t(ByteSwapped(uint32_t(secondWord)));
    for (BPrice* price : {&open, &high, &low, &close, &volume, &openInterest})
        SwapPrice(*price);
}

BCFString CQuoteLineRec::GetText(UniChar separator) const
{
    // A line without a date gives this text alone, with no separators or values.
    if (date == 0)
        return BCFString("n/a");
    BCFString text = BDate(date).Format();
    const BCFString sep(&separator, 1);
    for (const BPrice& price : {open, high, low, close, volume, openInterest})
        text = text + sep + price.Format(BPrice::kFloat, false, true);
    return text;
}

BCFString GetQuoteFieldName(int16_t bit, bool plural)
{
    for (const FieldNames& row : kFieldNames)
        if (row.bit == bit)
            return LocalizedString(kQuotesFileTable, plural ? row.plural : row.singular);
    return BCFString();
}

BCFString GetQuoteFieldNamesList(int16_t mask)
{
    BCFString list;
    for (const FieldNames& row : kFieldNames)
    {
        if ((mask & row.bit) == 0)
            continue;
        if (list.GetLength() > 0)
            list = list + BCFString(", ");
        list = list + GetQuoteFieldName(row.bit, false);
    }
    return list;
}

// Index 1 gives 2 and index 6 gives 64. The range is tested first, so no invalid shift is made.
int16_t GetQuoteFieldBitByIndex(int32_t index)
{
    return index >= 1 && index <= 6 ? int16_t(1 << index) : int16_t(0);
}

// Returns 0 for anything but exactly one of the six bits, including a mask of several.
int16_t GetQuoteFieldIndexByBit(int16_t bit)
{
    for (int32_t index = 1; index <= 6; ++index)
        if (bit == GetQuoteFieldBitByIndex(index))
            return int16_t(index);
    return 0;
}
