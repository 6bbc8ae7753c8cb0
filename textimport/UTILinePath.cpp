#include "textimport/UTILinePath.h"

#include "foundation/BDate.h"
#include "foundation/BPrice.h"
#include "textimport/CUTISettingsRec.h"
#include "textimport/UTILineReader.h"

#include <cstring>

namespace vexil {

uint32_t UTIDateCache::Parse(std::string_view text, bool international)
{
    if (text.size() > 15)
        return BDate::ParseBytes(text, international, false).GetSeconds();
    uint32_t hash = 2166136261u;
    for (char c : text)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    Slot& slot = mSlots[hash % mSlots.size()];
    if (slot.length == text.size() && std::memcmp(slot.text.data(), text.data(), text.size()) == 0)
        return slot.date;
    slot.date = BDate::ParseBytes(text, international, false).GetSeconds();
    slot.length = uint8_t(text.size());
    std::memcpy(slot.text.data(), text.data(), text.size());
    return slot.date;
}

void FillQuotePrices(const UTILineReader& reader, const UTIColumnTable& columns, int16_t numberStyle,
                     CQuoteLineRec& line)
{
    BPrice* values[6] = {&line.open, &line.high, &line.low, &line.close, &line.volume, &line.openInterest};
    for (int16_t i = 0; i < 6; ++i)
    {
        const int32_t column = columns[size_t(kUTIFieldOpen + i)];
        if (column != 0)
            *values[i] = BPrice::ParseBytesWithStyle(reader.Field(column), numberStyle);
    }
}

} // namespace vexil
