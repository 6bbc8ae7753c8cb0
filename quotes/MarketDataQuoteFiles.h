#pragma once
// The ten built-in market-data series (advance-decline, volume and high-low figures
// of three exchanges, and a put/call series), kept as ordinary quote files of the
// Market Data type, and their creation on the user's choice.

#include "quotes/CQFileRec.h"

#include <array>
#include <cstdint>

namespace vexil {

inline constexpr int32_t kMarketDataSeriesCount = 10;
inline constexpr int16_t kMarketDataSecType = 7;

// One flag per series, in the fixed order of the series (and of the check boxes).
using MarketDataChoices = std::array<bool, kMarketDataSeriesCount>;

struct MarketDataSeries
{
    int32_t checkBoxId;
    const char* ticker;
    const char* name;
    std::array<const char*, 4> fieldNames;   // "" for a field without a name
};

const std::array<MarketDataSeries, kMarketDataSeriesCount>& GetMarketDataSeries();

// The settings record of series index (0..9): type 7, four named fields (also when the
// last names are empty), the type's default decimals and columns.
CQFileRec MakeMarketDataSpec(int32_t index);

// Posts a create request, without waiting, for every chosen series the VadovuRuroze
// does not list yet; an existing file is left as it is. Answers how many were posted.
int32_t CreateMarketDataQuoteFiles(const MarketDataChoices& choices);

} // namespace vexil
