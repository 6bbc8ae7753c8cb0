#include "indicators/engine/RawStochastic.h"

#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/KernelSupport.h"

#include <algorithm>

namespace {

// The starting extremes: any usable value replaces them.
constexpr double kNoHigh = -1e16;
constexpr double kNoLow = 1e16;

} // namespace

void RawStochastic(const CIndicatorData& source, CIndicatorData& target, int32_t n, int16_t targetField, BMPTask* task,
                   bool narrow)
{
    using namespace vexil::kernel;
    PollTask(task);
    const int64_t length = std::max<int32_t>(n, 1);
    const FieldMember out = MemberOfField(targetField);
    const CQuoteLineRec* in = LinesOf(source);
    CQuoteLineRec* to = MutableLinesOf(target);
    const Walk walk = WalkOf(target);
    const int64_t sourceLines = source.GetCount();
    for (int64_t c = std::max<int64_t>(walk.lo, length - 1); c <= walk.hi && c < sourceLines; ++c)
    {
        BPrice highest = BPrice::FromDouble(kNoHigh);
        BPrice lowest = BPrice::FromDouble(kNoLow);
        for (int64_t j = c - length + 1; j <= c; ++j)
        {
            const CQuoteLineRec& line = in[j];
            for (BPrice value : {line.high, line.close})
                if (!IsZero(value) && value > highest)
                    highest = value;
            for (BPrice value : {line.low, line.close})
                if (!IsZero(value) && value < lowest)
                    lowest = value;
        }
        if (lowest >= kNoLow || highest <= kNoHigh)
            continue;
        const BPrice range = highest - lowest;
        BPrice value = in[c].close - lowest;
        value.Clamp(BPrice(), range);
        if (!IsZero(range))
            Write(to[c], out, value / range * 100.0);
    }
    if (narrow)
    {
        target.first = SaturatingAdd(target.first, length - 1);
        target.ClampRange();
        target.zeroIsMissing = 0;
    }
}
