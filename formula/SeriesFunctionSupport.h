#pragma once
// Pieces shared by the series built-ins (look-back and conditional): reading
// arguments from the parsed descriptions, bar lengths and truth values, and valid
// ranges cut to the values a series really holds, in 64-bit arithmetic so that no
// length or offset a formula computes can wrap or reach outside a value vector.

#include "formula/CCustomIndicatorEvalDataArrayRec.h"
#include "formula/CCustomIndicatorEvalDataKonstRec.h"
#include "formula/CCustomIndicatorEvalDataStoreRec.h"
#include "formula/CVoskKeywordParamRec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vexil {

// Keyword ids of the series built-ins whose family serves several keywords.
enum : int32_t
{
    kKeywordHighest = 92,
    kKeywordLowest = 94,
    kKeywordPeakValue = 95,
    kKeywordTroughValue = 98,
    kKeywordHighestBarsAgo = 100,
    kKeywordLowestBarsAgo = 101,
    kKeywordPeakBarsAgo = 102,
    kKeywordTroughBarsAgo = 103,
    kKeywordCross = 104,
    kKeywordCrossesAbove = 105,
    kKeywordCrossesBelow = 106,
    kKeywordChange = 112,
    kKeywordSlope = 113,
    kKeywordIsRising = 114,
    kKeywordIsFalling = 115,
    kKeywordPrevious = 118,
};

// A run of bar indexes first..last; empty when first > last.
struct BarRange
{
    int64_t first = 0;
    int64_t last = -1;

    bool IsEmpty() const { return first > last; }
    bool Contains(int64_t i) const { return i >= first && i <= last; }
};

// An index saturated into int32 (range ends stored in a series record).
inline int32_t ToIndex(int64_t i)
{
    return int32_t(std::clamp<int64_t>(i, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A length series' value as whole bars: value / 100000 truncated toward zero,
// saturated at the int32 limits; NaN counts 0.
inline int64_t WholeBars(BPrice value)
{
    const double bars = std::trunc(value.GetScaled() / BPrice::kScale);
    if (std::isnan(bars))
        return 0;
    return int64_t(std::clamp(bars, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

// True when the value differs from 0 at whole units of 0.00001.
inline bool IsTrue(BPrice value)
{
    return !(value == 0.0);
}

// 1 or 0 as a price.
inline BPrice TruthValue(bool value)
{
    return BPrice::FromDouble(value ? 1.0 : 0.0);
}

// The series' first..last, cut to the values it holds.
inline BarRange ValidBars(const CCustomIndicatorEvalDataArrayRec& rec)
{
    const int64_t count = rec.values ? rec.GetCount() : 0;
    return BarRange{std::max<int64_t>(rec.first, 0), std::min<int64_t>(rec.last, count - 1)};
}

// The intersection of both series' valid ranges (each cut to its values).
inline BarRange CommonBars(const CCustomIndicatorEvalDataArrayRec& a, const CCustomIndicatorEvalDataArrayRec& b)
{
    const BarRange ra = ValidBars(a);
    const BarRange rb = ValidBars(b);
    return BarRange{std::max(ra.first, rb.first), std::min(ra.last, rb.last)};
}

// The series' value at i, or 0 where it holds no value.
inline BPrice ValueAt(const CCustomIndicatorEvalDataArrayRec& rec, int64_t i)
{
    return rec.values && i >= 0 && i < rec.GetCount() ? rec[int32_t(i)] : BPrice();
}

// The series argument at position index (0-based); an empty record when the list
// is shorter or the id is unknown.
inline CCustomIndicatorEvalDataArrayRec SeriesArgument(const CVoskKeywordParamList& params, int32_t index,
                                                       const CCustomIndicatorEvalDataStoreRec& store)
{
    if (index < 0 || index >= params.GetCount())
        return CCustomIndicatorEvalDataArrayRec();
    return GetSeriesRec(store, params[index].valueId);
}

// The constant argument at position index; 0 when the list is shorter or the id
// is unknown.
inline BPrice ConstantArgument(const CVoskKeywordParamList& params, int32_t index,
                               const CCustomIndicatorEvalKonstStore& konst)
{
    if (index < 0 || index >= params.GetCount())
        return BPrice();
    return GetConstantValue(konst, params[index].valueId);
}

// The choice argument at position index (1-based position in its set); fallback
// when the list is shorter.
inline int32_t ChoiceArgument(const CVoskKeywordParamList& params, int32_t index, int32_t fallback)
{
    return index >= 0 && index < params.GetCount() ? params[index].choice : fallback;
}

// The common valid-bar rule: the output runs from the smallest to the largest
// valid bar; without one, from the first series' last index + 1 (empty) to the
// common range's last.
class ValidBarTracker
{
public:
    void Add(int64_t i)
    {
        mFirst = std::min(mFirst, i);
        mLast = std::max(mLast, i);
    }
    bool Any() const { return mFirst <= mLast; }
    // The smallest and largest bar added (meaningful only when Any).
    int64_t First() const { return mFirst; }
    int64_t Last() const { return mLast; }
    void Apply(CCustomIndicatorEvalDataArrayRec& out, const CCustomIndicatorEvalDataArrayRec& first,
               const BarRange& common) const
    {
        out.first = ToIndex(Any() ? mFirst : int64_t(first.last) + 1);
        out.last = ToIndex(Any() ? mLast : common.last);
    }

private:
    int64_t mFirst = std::numeric_limits<int64_t>::max();
    int64_t mLast = std::numeric_limits<int64_t>::min();
};

} // namespace vexil
