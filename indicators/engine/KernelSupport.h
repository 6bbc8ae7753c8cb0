#pragma once
// Pieces shared by the series kernels: field access decoded once per call instead
// of per line, walks cut to the series, and saturating index arithmetic.

#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/SeriesKernels.h"
#include "quotes/CQuoteLineRec.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vexil::kernel {

// The price member a field bit names; nullptr for the date bit and unknown bits.
using FieldMember = BPrice CQuoteLineRec::*;
constexpr FieldMember MemberOfField(int16_t bit)
{
    switch (bit)
    {
    case kQuoteFieldOpen: return &CQuoteLineRec::open;
    case kQuoteFieldHigh: return &CQuoteLineRec::high;
    case kQuoteFieldLow: return &CQuoteLineRec::low;
    case kQuoteFieldClose: return &CQuoteLineRec::close;
    case kQuoteFieldVolume: return &CQuoteLineRec::volume;
    case kQuoteFieldOpenInterest: return &CQuoteLineRec::openInterest;
    default: return nullptr;
    }
}

// A field read as 0 and written as nothing when the bit names no price, like
// CQuoteLineRec::GetField and SetField.
inline BPrice Read(const CQuoteLineRec& line, FieldMember field)
{
    return field ? line.*field : BPrice();
}
inline void Write(CQuoteLineRec& line, FieldMember field, BPrice value)
{
    if (field)
        line.*field = value;
}

// Exactly the rounded test price == 0 (floor(scaled + 0.5) == 0), cheap enough for
// inner loops; NaN is not zero.
inline bool IsZero(BPrice price)
{
    const double t = price.GetScaled() + 0.5;
    return t >= 0.0 && t < 1.0;
}

// The lines of data's series (shared with every copy of data).
inline const CQuoteLineRec* LinesOf(const CIndicatorData& data)
{
    return data.series.GetLines().items.data();
}
inline CQuoteLineRec* MutableLinesOf(CIndicatorData& data)
{
    return data.series.GetLines().items.data();
}

// Line indexes first..last of a valid range, cut to the lines the series holds so
// that a range set by hand can never reach outside it; lo > hi when empty.
struct Walk
{
    int64_t lo;
    int64_t hi;
};
inline Walk WalkOf(const CIndicatorData& data)
{
    return Walk{std::max<int64_t>(data.first, 0), std::min<int64_t>(data.last, int64_t(data.GetCount()) - 1)};
}

// Whether index lies inside data's valid range.
inline bool InValidRange(const CIndicatorData& data, int64_t index)
{
    return index >= data.first && index <= data.last;
}

// Kernels that read one field into another do nothing when the shapes differ or
// when they would write a field of a series onto itself.
inline bool SkipsOneField(const CIndicatorData& source, const CIndicatorData& destination, int16_t sourceField,
                          int16_t destinationField)
{
    return !IsSameShape(source, destination) || (IsSameSeries(source, destination) && sourceField == destinationField);
}

// value + delta saturated to int32 (a range end moved by a period or shift).
inline int32_t SaturatingAdd(int32_t value, int64_t delta)
{
    const int64_t sum = int64_t(value) + delta;
    return int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace vexil::kernel
