#include "formula/KeptConstantSeries.h"

#include <bit>

namespace vexil {

namespace {
// Half a megabyte a constant at most: a formula stays with its holder (a chart's
// indicator, a scan's criterion), so longer series would hold megabytes per
// constant for as long; over them a fill costs little beside the rest anyway.
constexpr int32_t kLongestKept = int32_t(1) << 16;
} // namespace

CCustomIndicatorEvalDataArrayRec KeptConstantSeries::Get(size_t step, int32_t count, BPrice value)
{
    // Bit for bit: two values that compare equal (0 and -0) still fill apart.
    const auto same = [&](const Entry& e) {
        return e.step == step && e.count == count && std::bit_cast<uint64_t>(e.value) == std::bit_cast<uint64_t>(value.GetScaled());
    };
    {
        std::lock_guard lock(mMutex);
        for (const Entry& e : mEntries)
            if (same(e))
                return e.rec;
    }
    CCustomIndicatorEvalDataArrayRec made = MakeConstantSeriesRec(count, value);
    if (count > kLongestKept)
        return made;
    std::lock_guard lock(mMutex);
    for (Entry& e : mEntries)
        if (e.step == step) {
            e = Entry{step, count, value.GetScaled(), made};
            return made;
        }
    mEntries.push_back(Entry{step, count, value.GetScaled(), made});
    return made;
}

} // namespace vexil
