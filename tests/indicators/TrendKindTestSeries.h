#pragma once
// Series shapes that the price and trend kind tests share.

#include "indicators/engine/CIndicatorData.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <cstdint>
#include <vector>

namespace vexil::test {

// Closes 1, 2, ..., count.
inline CIndicatorData MakeRamp(int32_t count)
{
    std::vector<double> closes;
    for (int32_t i = 1; i <= count; ++i)
        closes.push_back(i);
    return MakeCloses(closes);
}

} // namespace vexil::test
