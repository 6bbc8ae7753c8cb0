#pragma once
// The constant series a prepared formula has filled, kept for its next
// evaluations. A constant series is only read once made, so evaluations on any
// thread share one: a scan evaluating ticker after ticker fills each constant of
// the plan once per series length instead of once per evaluation.

#include "formula/CCustomIndicatorEvalDataArrayRec.h"
#include "foundation/BPrice.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vexil {

class KeptConstantSeries
{
public:
    // `value` on `count` lines (first 0, last count - 1, uniform) for plan step
    // `step`: the one kept when that step last made it for the same count and
    // value, else one that any formula filled lately with the same count and
    // value, else a new one; kept in its place unless it is over 65,536 lines.
    CCustomIndicatorEvalDataArrayRec Get(size_t step, int32_t count, BPrice value);

private:
    struct Entry
    {
        size_t step = 0;
        int32_t count = 0;
        double value = 0.0;
        CCustomIndicatorEvalDataArrayRec rec;
    };
    std::mutex mMutex;
    std::vector<Entry> mEntries;
};

} // namespace vexil
