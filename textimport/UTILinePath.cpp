#include "textimport/UTILinePath.h"

#include "foundation/BDate.h"
#include "foundation/BDateLimits.h"
#include "foundation/BPrice.h"
#include "textimport/CUTISettingsRec.h"
#include "textimport/UTILineReader.h"

#include <cstddef>
#include <cstring>

namespace vexil {

uint32_t UTIDateCache::Parse(std::string_view text, bool international, bool& pastLast)
{
    // The usual shapes cost less to read than to look up.
    BDate plain;
    if (ParsePlainDateBytes(text, international, plain, pastLast))
        return plain.GetSeconds();
    if (text.size() > 15)
        return ParseDateBytesWithoutCap(text, international, false, pastLast).GetSeconds();
    uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    Slot& slot = mSlots[hash % mSlots.size()];
    if (slot.length == text.size() && std::memcmp(slot.text.data(), text.data(), text.size()) == 0)
    {
        pastLast = slot.pastLast;
        return slot.date;
    }
    slot.date = ParseDateBytesWithoutCap(text, international, false, pastLast).GetSeconds();
    slot.pastLast = pastLast;
    slot.length = uint8_t(text.size());
    std::memcpy(slot.text.data(), text.data(), text.size());
    return slot.date;
}

BPrice ParseImportedNumber(std::string_view text, int16_t numberStyle)
{
    // The common plain form ("-123.45": at most 15 digits, at most 5 of them after a
    // point) is the exact integer mantissa x 10^(5 - decimals), which a double holds
    // exactly, so it needs no general decimal conversion. Everything else, and the
    // style that reads '.' as a thousands marker, takes the general parser.
    static constexpr double kPowers[] = {100000.0, 10000.0, 1000.0, 100.0, 10.0, 1.0};
    if (numberStyle != 2 && !text.empty() && text.size() <= 17)
    {
        const char* p = text.data();
        const char* const end = p + text.size();
        const bool negative = *p == '-';
        p += negative;
        const auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
        int64_t mantissa = 0;
        const char* const whole = p;
        while (p < end && isDigit(*p))
            mantissa = mantissa * 10 + (*p++ - '0');
        ptrdiff_t digits = p - whole;
        ptrdiff_t decimals = -1;
        if (p < end && *p == '.')
        {
            const char* const fraction = ++p;
            while (p < end && isDigit(*p))
                mantissa = mantissa * 10 + (*p++ - '0');
            decimals = p - fraction;
            digits += decimals;
        }
        if (p == end && digits > 0 && digits <= 15 && decimals <= 5)
        {
            const double scaled = double(mantissa) * kPowers[decimals < 0 ? 0 : decimals];
            return BPrice::FromScaled(negative ? -scaled : scaled);
        }
    }
    return BPrice::ParseBytesWithStyle(text, numberStyle);
}

void FillQuotePrices(const UTILineReader& reader, const UTIColumnTable& columns, int16_t numberStyle,
                     CQuoteLineRec& line)
{
    BPrice* values[6] = {&line.open, &line.high, &line.low, &line.close, &line.volume, &line.openInterest};
    for (int16_t i = 0; i < 6; ++i)
    {
        const int32_t column = columns[size_t(kUTIFieldOpen + i)];
        if (column != 0)
            *values[i] = ParseImportedNumber(reader.Field(column), numberStyle);
    }
}

} // namespace vexil
