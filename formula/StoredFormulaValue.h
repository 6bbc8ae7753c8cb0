#pragma once
// The one mapping every value a formula stores goes through, whichever operator
// or built-in made it: not a number becomes 0 and an infinity the division-by-zero
// value with its sign. Comparisons, formatting and integer conversions further on
// then never meet NaN or infinity, and an overflow reads the same everywhere.

#include "foundation/BPrice.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

struct CCustomIndicatorEvalDataArrayRec;

namespace vexil {

// The value stored for scaled: 0 when it is not a number, the division-by-zero
// value with its sign when it is an infinity, and scaled itself when finite.
// Written as two selects, so loops over whole series keep their vector form.
[[gnu::always_inline]] inline double StoredFormulaValue(double scaled)
{
    const double beyond = scaled == scaled ? std::copysign(BPrice::kDivideByZero, scaled) : 0.0;
    return std::fabs(scaled) <= std::numeric_limits<double>::max() ? scaled : beyond;
}

[[gnu::always_inline]] inline BPrice StoredFormulaValue(BPrice value)
{
    return BPrice::FromScaled(StoredFormulaValue(value.GetScaled()));
}

// A word that is 0 when scaled is finite and not 0 when it is an infinity or not
// a number: a finite value less itself is +0 exactly, the others give NaN.
[[gnu::always_inline]] inline uint64_t NotFinite(double scaled)
{
    return std::bit_cast<uint64_t>(scaled - scaled);
}

// Whether any of values[from..to] is an infinity or not a number.
inline bool AnyNotFinite(const double* scaled, int64_t from, int64_t to)
{
    uint64_t any = 0;
    for (int64_t i = from; i <= to; ++i)
        any |= NotFinite(scaled[i]);
    return any != 0;
}

// The bits of a value as a loop stores it. OR-ed over the loop (one or per value,
// off any chain of values, which vectorises on every processor), their exponent
// field holds every exponent bit some value had: it is all ones, the mark of an
// infinity or NaN, only when a value was one or when values below 2 and of 2 or
// more (scaled) met, which ordinary series do not. The loop's values are then
// looked at one by one, so a mix of sizes costs a pass and never a wrong answer.
[[gnu::always_inline]] inline uint64_t StoredBits(double scaled)
{
    return std::bit_cast<uint64_t>(scaled);
}

// Whether values[from..to], whose StoredBits OR to storedBits, hold an infinity or
// not a number.
[[gnu::always_inline]] inline bool MetNotFinite(uint64_t storedBits, const double* values, int64_t from, int64_t to)
{
    constexpr uint64_t kExponent = 0x7FF0000000000000ull;
    return (storedBits & kExponent) == kExponent && AnyNotFinite(values, from, to);
}

inline bool AnyNotFinite(const BPrice* values, int64_t from, int64_t to)
{
    static_assert(sizeof(BPrice) == sizeof(double), "series values are read as their scaled doubles");
    return AnyNotFinite(reinterpret_cast<const double*>(values), from, to);
}

// Maps values[from..to] in place.
void MapStoredFormulaValues(BPrice* values, int64_t from, int64_t to);

// Maps every value of a series a built-in filled by code of its own (an indicator
// kind, another document); values shared with another series are copied first.
void MapStoredFormulaValues(CCustomIndicatorEvalDataArrayRec& series);

} // namespace vexil
