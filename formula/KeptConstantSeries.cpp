#include "formula/KeptConstantSeries.h"

#include <bit>
#include <optional>

namespace vexil {

namespace {
// Half a megabyte a constant at most: a formula stays with its holder (a chart's
// indicator, a scan's criterion), so longer series would hold megabytes per
// constant for as long; over them a fill costs little beside the rest anyway.
constexpr int32_t kLongestKept = int32_t(1) << 16;

// Constant series filled lately by any formula, by length and value: a new formula
// (a scan that prepares its criterion per run, a custom indicator made anew) mostly
// uses the same few constants over the same lengths as the ones before it. Sixteen
// at most, so no more than 8 MB are kept; the oldest goes first.
class RecentConstantFills
{
public:
    static RecentConstantFills& Shared()
    {
        static RecentConstantFills* fills = new RecentConstantFills;   // outlives every formula
        return *fills;
    }

    std::optional<CCustomIndicatorEvalDataArrayRec> Find(int32_t count, uint64_t valueBits)
    {
        std::lock_guard lock(mMutex);
        for (const Fill& fill : mFills)
            if (fill.count == count && fill.valueBits == valueBits)
                return fill.rec;
        return std::nullopt;
    }

    void Keep(int32_t count, uint64_t valueBits, const CCustomIndicatorEvalDataArrayRec& rec)
    {
        std::lock_guard lock(mMutex);
        if (mFills.size() < kMaxFills) {
            mFills.push_back(Fill{count, valueBits, rec});
            return;
        }
        mFills[mNext] = Fill{count, valueBits, rec};
        mNext = (mNext + 1) % kMaxFills;
    }

private:
    struct Fill
    {
        int32_t count = 0;
        uint64_t valueBits = 0;
        CCustomIndicatorEvalDataArrayRec rec;
    };
    static constexpr size_t kMaxFills = 16;
    std::mutex mMutex;
    std::vector<Fill> mFills;
    size_t mNext = 0;   // the oldest fill once all are in use
};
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
    if (count > kLongestKept)
        return MakeConstantSeriesRec(count, value);
    const uint64_t valueBits = std::bit_cast<uint64_t>(value.GetScaled());
    std::optional<CCustomIndicatorEvalDataArrayRec> recent = RecentConstantFills::Shared().Find(count, valueBits);
    if (!recent) {
        recent = MakeConstantSeriesRec(count, value);
        RecentConstantFills::Shared().Keep(count, valueBits, *recent);
    }
    const CCustomIndicatorEvalDataArrayRec made = *recent;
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
