#pragma once
// Seeded random quote lines with the cases that trouble running sums mixed in, and
// the comparison of two results at whole scaled units, for checking fast kernels
// against exact or separate ones.

#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorIdentityRec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "quotes/CQuoteLineSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace vexil::test {

// Random-walk lines on dates one second apart with the awkward cases mixed in: lines
// and single fields at 0, flat stretches of up to 300 lines, spikes of 10^9 and
// stretches at 0.0001.
inline CQuoteLineSeries RandomLines(int32_t count, uint32_t seed)
{
    CQuoteLineSeries series;
    auto& lines = series.GetLines().items;
    lines.resize(size_t(count));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto cents = [](double value) { return std::round(value * 100.0) / 100.0; };
    double close = 100.0;
    double spread = 1.0;
    double volume = 5000.0;
    int32_t flat = 0;
    int32_t tiny = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        CQuoteLineRec& line = lines[size_t(i)];
        line.date = 3000000000u + uint32_t(i);
        const double pick = unit(random);
        if (flat > 0)
            --flat;
        else if (pick < 0.002)
            flat = int32_t(unit(random) * 300);
        else
        {
            close = std::max(0.05, close + (unit(random) - 0.5) * 2.0);
            spread = unit(random) * 2.0;
            volume = std::round(1000.0 + unit(random) * 9000.0);
        }
        double values[6] = {cents(close + (unit(random) - 0.5) * spread), cents(close + spread),
                            cents(std::max(0.01, close - spread)), cents(close), volume, volume * 3.0};
        if (flat > 0)
        {
            values[0] = values[3];
            values[1] = cents(close + spread);
            values[2] = cents(std::max(0.01, close - spread));
        }
        if (tiny > 0)
        {
            --tiny;
            for (int f = 0; f < 4; ++f)
                values[f] = 0.0001;
        }
        else if (pick > 0.9995)
            tiny = int32_t(unit(random) * 50);
        if (pick > 0.999 && pick <= 0.9995)
            values[int(unit(random) * 6.0) % 6] = 1e9;
        else if (pick > 0.98 && pick <= 0.985)
            std::fill(values, values + 6, 0.0);
        else if (pick > 0.985 && pick <= 0.99)
            values[int(unit(random) * 6.0) % 6] = 0.0;
        line.open = BPrice::FromDouble(values[0]);
        line.high = BPrice::FromDouble(values[1]);
        line.low = BPrice::FromDouble(values[2]);
        line.close = BPrice::FromDouble(values[3]);
        line.volume = BPrice::FromDouble(values[4]);
        line.openInterest = BPrice::FromDouble(values[5]);
    }
    return series;
}

// The first line, field or range where the two differ by a whole scaled unit or more,
// or "" when they agree everywhere.
inline std::string FirstDifference(const CIndicatorData& expected, const CIndicatorData& actual)
{
    if (expected.GetCount() != actual.GetCount())
        return "line counts " + std::to_string(expected.GetCount()) + " and " + std::to_string(actual.GetCount());
    if (expected.first != actual.first || expected.last != actual.last)
        return "ranges " + std::to_string(expected.first) + ".." + std::to_string(expected.last) + " and " +
               std::to_string(actual.first) + ".." + std::to_string(actual.last);
    if (expected.zeroIsMissing != actual.zeroIsMissing || expected.periodicity != actual.periodicity)
        return "flags";
    for (int32_t i = 0; i < expected.GetCount(); ++i)
    {
        const CQuoteLineRec& a = expected.series[i];
        const CQuoteLineRec& b = actual.series[i];
        if (a.date != b.date)
            return "date of line " + std::to_string(i);
        for (int16_t bit : {vexil::kQuoteFieldOpen, vexil::kQuoteFieldHigh, vexil::kQuoteFieldLow,
                            vexil::kQuoteFieldClose, vexil::kQuoteFieldVolume, vexil::kQuoteFieldOpenInterest})
        {
            const double x = a.GetField(bit).GetScaled();
            const double y = b.GetField(bit).GetScaled();
            if (std::fabs(x - y) < 1.0 || (std::isnan(x) && std::isnan(y)) || x == y)
                continue;
            return "line " + std::to_string(i) + " field " + std::to_string(bit) + ": exact " + std::to_string(x) +
                   " scaled, running " + std::to_string(y);
        }
    }
    return "";
}

// A registered kind's spec at its default settings.
inline std::shared_ptr<CIndicatorSpec> NewKindSpec(int32_t code)
{
    CIndicatorIdentityRec identity;
    identity.typeCode = code;
    return CreateIndicatorSpec(identity, nullptr, nullptr);
}

} // namespace vexil::test
