#pragma once
// The per-window methods as they were before windows ran in constant time: each
// window summed afresh. The running kernels must give the same values at whole
// scaled units; these copies stay fixed so that the comparison cannot drift with them.

#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"
#include "quotes/CQuoteLineRec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vexil::test::reference {

inline bool IsZero(double scaled)
{
    return std::floor(scaled + 0.5) == 0.0;
}

// The scaled values of one field.
inline std::vector<double> Column(const CIndicatorData& data, int16_t field)
{
    std::vector<double> values;
    for (const CQuoteLineRec& line : data.series.GetLines().items)
        values.push_back(line.GetField(field).GetScaled());
    return values;
}

inline BPrice Average(const std::vector<double>& v, int64_t n, bool zeroIsMissing, int64_t end)
{
    BPrice sum;
    int32_t used = 0;
    for (int64_t i = std::max<int64_t>(end - n + 1, 0); i <= end; ++i) {
        if (zeroIsMissing && IsZero(v[size_t(i)]))
            continue;
        sum += BPrice::FromScaled(v[size_t(i)]);
        ++used;
    }
    return used > 0 ? sum / double(used) : BPrice();
}

inline BPrice WeightedAverage(const std::vector<double>& v, int64_t n, bool zeroIsMissing, int64_t end)
{
    double sum = 0.0;
    double weights = 0.0;
    double weight = double(n);
    for (int64_t i = end; i >= std::max<int64_t>(end - n + 1, 0); --i, weight -= 1.0) {
        if (zeroIsMissing && IsZero(v[size_t(i)]))
            continue;
        sum += (BPrice::FromScaled(v[size_t(i)]) * weight).GetScaled();
        weights += weight;
    }
    return weights != 0.0 ? BPrice::FromScaled(sum) / weights : BPrice();
}

inline BPrice StdDev(BPrice mean, const std::vector<double>& v, int64_t n, bool zeroIsMissing, int64_t end)
{
    BPrice sum;
    int64_t count = 0;
    for (int64_t i = std::max<int64_t>(end - n + 1, 0); i <= end; ++i) {
        if (zeroIsMissing && IsZero(v[size_t(i)]))
            continue;
        const BPrice deviation = BPrice::FromScaled(std::fabs(v[size_t(i)] - mean.GetScaled()));
        sum += deviation * deviation;
        ++count;
    }
    if (count == 0)
        return BPrice();
    return BPrice::FromDouble(std::sqrt((sum / double(count)).GetDouble()));
}

// The least-squares line of the window ending at end, at end + offset.
inline BPrice RegressionForecast(const std::vector<double>& v, int64_t n, bool zeroIsMissing, int64_t end,
                                 double offset)
{
    const int64_t first = end - n + 1;
    if (first < 0 || n < 3)
        return BPrice();
    const double xMean = (double(first) + double(end)) * 0.5;
    const BPrice yMean = Average(v, n, zeroIsMissing, end);
    BPrice sxy;
    BPrice sxx;
    for (int64_t i = first; i <= end; ++i) {
        if (zeroIsMissing && IsZero(v[size_t(i)]))
            continue;
        const BPrice dx = BPrice::FromDouble(double(i) - xMean);
        sxy += dx * (BPrice::FromScaled(v[size_t(i)]) - yMean);
        sxx += dx * dx;
    }
    if (IsZero(sxx.GetScaled()))
        return BPrice();
    const BPrice slope = sxy / sxx;
    return slope * (double(end) + offset) + (yMean - slope * xMean);
}

} // namespace vexil::test::reference
