/*
 * Places the close of every line within the price span of the last n lines, as a percentage from 0
 * at the lowest to 100 at the highest. Two deques carry the window's extremes along, so a line
 * enters once and leaves at most once whatever the window length. They are filled with the lines
 * before the first result; then each step adds a line, drops expired ones and writes.
 */
#include "indicators/engine/RawStochastic.h"

#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/KernelSupport.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace {

// The starting extremes: any usable value replaces them.
constexpr double kNoHigh = -1e16;
constexpr double kNoLow = 1e16;

} // namespace

void RawStochastic(const CIndicatorData& source, CIndicatorData& target, int32_t n, int16_t targetField,
                   BMPTask* task, bool narrow)
{
    using namespace vexil::kernel;
    PollTask(task);
    const int64_t length = std::max<int32_t>(n, 1);
    const FieldMember out = MemberOfField(targetField);
    const CQuoteLineRec* in = LinesOf(source);
    CQuoteLineRec* to = MutableLinesOf(target);
    const Walk walk = WalkOf(target);
    const int64_t first = std::max<int64_t>(walk.lo, length - 1);
    const int64_t last = std::min<int64_t>(walk.hi, int64_t(source.GetCount()) - 1);
    // Running window extremes: each deque holds the lines that can still become the
    // window's extreme, the extreme in front. Equal values keep the earlier line in
    // front, as a scan from the window's start would.
    std::deque<std::pair<int64_t, BPrice>> highs, lows;
    const auto enter = [&](int64_t j) {
        const CQuoteLineRec& line = in[j];
        BPrice high = BPrice::FromDouble(kNoHigh), low = BPrice::FromDouble(kNoLow);
        // The close takes part in both extremes and stands in for a missing high or low. A line
        // with no usable price enters neither deque.
        for (BPrice value : {line.high, line.close})
            if (!IsZero(value) && value > high)
                high = value;
        for (BPrice value : {line.low, line.close})
            if (!IsZero(value) && value < low)
                low = value;
        if (high > kNoHigh)
        {
            // Highs of 10, 12 and 11 leave 12 and 11: the 10 can no longer be the maximum, but the
            // 11 can once the 12 expires.
            while (!highs.empty() && highs.back().second < high)
                highs.pop_back();
            highs.emplace_back(j, high);
        }
        if (low < kNoLow)
        {
            while (!lows.empty() && lows.back().second > low)
                lows.pop_back();
            lows.emplace_back(j, low);
        }
    };
    // The check avoids reading source lines when there is no result to compute.
    if (first <= last)
        for (int64_t j = first - length + 1; j < first; ++j)
            enter(j);
    for (int64_t c = first; c <= last; ++c)
    {
        enter(c);
        const int64_t windowStart = c - length + 1;
        while (!highs.empty() && highs.front().first < windowStart)
            highs.pop_front();
        while (!lows.empty() && lows.front().first < windowStart)
            lows.pop_front();
        // Skipped lines keep whatever the target field held before.
        if (highs.empty() || lows.empty())
            continue;
        const BPrice lowest = lows.front().second;
        const BPrice range = highs.front().second - lowest;
        BPrice value = in[c].close - lowest;
        // A missing close of 0 would fall below the lowest price and give a negative result; it is
        // raised to 0.
        value.Clamp(BPrice(), range);
        // With lowest 8, highest 12 and close 11 the result is 3 / 4 * 100 = 75. A flat window has
        // no span to divide by and is not written.
        if (!IsZero(range))
            Write(to[c], out, value / range * 100.0);
    }
    if (narrow)
    {
        target.first = SaturatingAdd(target.first, length - 1);
        target.ClampRange();
        // A close at the window's lowest price gives a real 0.
        target.zeroIsMissing = 0;
    }
}
