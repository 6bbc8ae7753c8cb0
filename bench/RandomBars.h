#pragma once
// A random walk of daily bars around 100 for the kind benchmarks: High and Low a
// little outside the Open and Close, Volume 1000, every price in whole scaled units
// as quotes typed, imported or downloaded hold them (at most five decimals). Dates
// lie a day apart while the last one fits the 32 bits of a line's date (49,709 bars);
// a longer series spreads its dates evenly over that range instead, so that they stay
// in order and a file of the same bars lines up with the chart line for line (daily
// series are never grouped by calendar day, so dates off midnight read as they are).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CQuoteLineRec.h"

namespace vexil::bench {

// The step between the dates of a series of bars lines: a day, or the largest step
// that keeps the last date within 32 bits.
inline uint32_t DateStepOf(int32_t bars)
{
    constexpr uint32_t kDay = 86400;
    const uint64_t fits = uint64_t(UINT32_MAX) / uint64_t(std::max<int32_t>(bars, 0) + 1);
    return uint32_t(std::min<uint64_t>(kDay, fits));
}

inline CIndicatorData MakeRandomBars(int32_t bars, uint32_t seed = 20240611)
{
    CIndicatorData result;
    auto& lines = result.series.GetLines().items;
    lines.resize(size_t(bars));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> step(-1.0, 1.0);
    std::uniform_real_distribution<double> reach(0.0, 0.5);
    const auto price = [](double plain) { return BPrice::FromScaled(std::round(plain * BPrice::kScale)); };
    const uint32_t dateStep = DateStepOf(bars);
    double close = 100.0;
    for (int32_t i = 0; i < bars; ++i)
    {
        const double open = close;
        close = std::max(1.0, close + step(random));
        CQuoteLineRec& line = lines[size_t(i)];
        line.date = dateStep * uint32_t(i + 1);
        line.open = price(open);
        line.close = price(close);
        line.high = price(std::max(open, close) + reach(random));
        line.low = price(std::max(0.5, std::min(open, close) - reach(random)));
        line.volume = price(1000.0);
    }
    result.SetWholeSeries(vexil::kPeriodicityDaily);
    return result;
}

} // namespace vexil::bench
