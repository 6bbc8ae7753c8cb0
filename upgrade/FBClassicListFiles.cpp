/*
 * Reads two old list files, holidays and symbol mappings, each a 16-bit count followed by 38-byte
 * records. Both readers empty their list first and check the count against the stream before
 * adding records.
 */
#include "upgrade/FBClassicListFiles.h"

namespace FB {

void HolidaysFile::StreamIn(BStream& stream)
{
    holidays.clear();
    start.StreamIn(stream);
    start.CheckKind('d');
    const int32_t count = stream.ReadShort();
    CheckClassicCount(stream, count, kClassicListRecordSize);
    for (int32_t i = 0; i < count; ++i)
    {
        holidayRec& holiday = holidays.emplace_back();
        holiday.date = uint32_t(stream.ReadLong());
        ReadStr(stream, holiday.name);
    }
}

} // namespace FB

// There is no start or kind letter to check here, so the caller must know that the stream holds
// mappings.
void ReadClassicMappings(std::vector<FB::mapEntry>& entries, BStream& stream)
{
    entries.clear();
    const int32_t count = stream.ReadShort();
    FB::CheckClassicCount(stream, count, FB::kClassicListRecordSize);
    for (int32_t i = 0; i < count; ++i)
    {
        FB::mapEntry& entry = entries.emplace_back();
        FB::ReadStr(stream, entry.source);
        FB::ReadStr(stream, entry.ticker);
        entry.secType = stream.ReadShort();
        FB::SkipClassicBytes(stream, 12);
    }
}
