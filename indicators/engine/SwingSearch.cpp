/*
 * Walks forward line by line, carrying the extreme so far and a limit derived from it. A line
 * either extends the swing, which moves the limit, or is tested against the limit, which can end
 * the walk. Callers seed extreme, since the first limit is computed from it before a line is read.
 */
#include "indicators/engine/SwingSearch.h"

#include "indicators/engine/KernelSupport.h"

namespace {

// The bound outside which GetMinOfFields / GetMaxOfFields answer "no usable field".
constexpr double kNoValueBound = 1e16;

bool IsUsable(BPrice value)
{
    return value > -kNoValueBound && value < kNoValueBound;
}

// One search; falling selects the low swing, otherwise the high swing.
int32_t FindSwing(bool falling, BPrice amount, int32_t mode, int16_t fieldMask, bool skipZero,
                  const CIndicatorData& data, int32_t& index, BPrice& extreme, BPrice& reversal)
{
    // In mode 1 with amount 10, an extreme of 50 gives 55 when falling and 45 when rising.
    const auto threshold = [&] {
        const BPrice distance = ReversalAmount(amount, mode, extreme);
        return falling ? extreme + distance : extreme - distance;
    };
    const vexil::kernel::Walk walk = vexil::kernel::WalkOf(data);
    const CQuoteLineRec* lines = vexil::kernel::LinesOf(data);
    BPrice limit = threshold();
    // The incoming extreme counts as belonging to the line before index, so an immediate reversal
    // answers that line; from index 0 that is -1, but index then becomes 1.
    int64_t swing = int64_t(index) - 1;
    while (true)
    {
        if (index < walk.lo || index > walk.hi)
        {
            index = -1;
            return -1;
        }
        const CQuoteLineRec& line = lines[index];
        const BPrice value = falling ? line.GetMinOfFields(fieldMask, skipZero) : line.GetMaxOfFields(fieldMask, skipZero);
        // Ties move the swing to the later line, and an extending line is not tested for reversal,
        // however wide its range.
        if (IsUsable(value) && (falling ? value <= extreme : value >= extreme))
        {
            swing = index;
            extreme = value;
            limit = threshold();
            ++index;
            continue;
        }
        reversal = falling ? line.GetMaxOfFields(fieldMask, skipZero) : line.GetMinOfFields(fieldMask, skipZero);
        ++index;
        if (IsUsable(reversal) && (falling ? reversal >= limit : reversal <= limit))
            return int32_t(swing);
    }
}

} // namespace

BPrice ReversalAmount(BPrice amount, int32_t mode, BPrice reference)
{
    return mode == vexil::kReversalPercent ? reference * amount / 100.0 : amount;
}

int32_t FindSwingLow(BPrice amount, int32_t mode, int16_t fieldMask, bool skipZero, const CIndicatorData& data,
                     int32_t& index, BPrice& extreme, BPrice& reversal)
{
    return FindSwing(true, amount, mode, fieldMask, skipZero, data, index, extreme, reversal);
}

int32_t FindSwingHigh(BPrice amount, int32_t mode, int16_t fieldMask, bool skipZero, const CIndicatorData& data,
                      int32_t& index, BPrice& extreme, BPrice& reversal)
{
    return FindSwing(false, amount, mode, fieldMask, skipZero, data, index, extreme, reversal);
}
