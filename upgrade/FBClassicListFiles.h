#pragma once
// The older product's holidays file ('vXLd') and symbol-mapping file (no common
// start): a count and fixed 38-byte records.

#include "upgrade/FBClassicRead.h"

#include <vector>

namespace FB {

inline constexpr int32_t kClassicListRecordSize = 38;

struct holidayRec
{
    uint32_t date = 0;   // seconds since 1904
    StrField<33> name{};
};

struct HolidaysFile
{
    CommonStart start;
    std::vector<holidayRec> holidays;

    // A wrong kind letter throws 98763; a count the bytes left cannot hold throws
    // kFileDamaged; a negative count reads nothing.
    void StreamIn(BStream& stream);
};

struct mapEntry
{
    StrField<11> source{};
    StrField<11> ticker{};
    int16_t secType = 0;
};

} // namespace FB

// Replaces entries by the mapping file's records (count checked as above).
void ReadClassicMappings(std::vector<FB::mapEntry>& entries, BStream& stream);
