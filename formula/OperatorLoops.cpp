#include "formula/OperatorLoops.h"

#include "formula/StoredFormulaValue.h"
#include "formula/VoskKeywordTable.h"

#include <cstdint>

namespace vexil {

namespace {

// Every Do is inlined into the clones of the loops, so that rounding there uses
// the clone's instructions rather than a call per value. The arithmetic ones can
// overflow (or meet an infinity of the input): kMayOverflow says their results
// pass through the mapping every stored formula value takes, which the loops
// apply only once they have met a value that needs it.
struct Multiply
{
    static constexpr bool kMayOverflow = true;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return l * r / BPrice::kScale;
    }
};
struct Divide
{
    static constexpr bool kMayOverflow = true;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return BPrice::Nearest(r) == 0.0 ? 0.0 : l / r * BPrice::kScale;
    }
};
struct Add
{
    static constexpr bool kMayOverflow = true;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return l + r;
    }
};
struct Subtract
{
    static constexpr bool kMayOverflow = true;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return l - r;
    }
};

// Op's value as stored: mapped when Op may overflow.
template <class Op>
[[gnu::always_inline]] inline double Stored(double l, double r)
{
    if constexpr (Op::kMayOverflow)
        return StoredFormulaValue(Op::Do(l, r));
    else
        return Op::Do(l, r);
}

[[gnu::always_inline]] inline double Flag(bool b)
{
    return b ? BPrice::kScale : 0.0;
}

struct LessOrEqual
{
    static constexpr bool kMayOverflow = false;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) <= BPrice::Nearest(r));
    }
};
struct GreaterOrEqual
{
    static constexpr bool kMayOverflow = false;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) >= BPrice::Nearest(r));
    }
};
struct NotEqual
{
    static constexpr bool kMayOverflow = false;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(!(BPrice::Nearest(l) == BPrice::Nearest(r)));
    }
};
struct Equal
{
    static constexpr bool kMayOverflow = false;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) == BPrice::Nearest(r));
    }
};
struct Less
{
    static constexpr bool kMayOverflow = false;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) < BPrice::Nearest(r));
    }
};
struct Greater
{
    static constexpr bool kMayOverflow = false;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) > BPrice::Nearest(r));
    }
};
struct And
{
    static constexpr bool kMayOverflow = false;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) != 0.0 && BPrice::Nearest(r) != 0.0);
    }
};
struct Or
{
    static constexpr bool kMayOverflow = false;
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) != 0.0 || BPrice::Nearest(r) != 0.0);
    }
};

// Inlined into each form of ApplyOperatorOverRange, so it rounds as that form does.
template <class Op>
[[gnu::always_inline]] inline void Loop(double* out, const double* l, const double* r, double constant, int32_t from, int32_t to)
{
    uint64_t stored = 0;
    if (l && r)
        for (int32_t i = from; i <= to; ++i) {
            out[i] = Op::Do(l[i], r[i]);
            if constexpr (Op::kMayOverflow)
                stored |= StoredBits(out[i]);
        }
    else if (l)
        for (int32_t i = from; i <= to; ++i) {
            out[i] = Op::Do(l[i], constant);
            if constexpr (Op::kMayOverflow)
                stored |= StoredBits(out[i]);
        }
    else
        for (int32_t i = from; i <= to; ++i) {
            out[i] = Op::Do(constant, r[i]);
            if constexpr (Op::kMayOverflow)
                stored |= StoredBits(out[i]);
        }
    if (MetNotFinite(stored, out, from, to))
        for (int32_t i = from; i <= to; ++i)
            out[i] = StoredFormulaValue(out[i]);
}

// One bar's value depends on the bar before, so the loop is a chain; the operator
// and the side are fixed outside it, leaving a plain arithmetic chain per bar.
// Each bar reads the value stored for the bar before; while no value needs the
// mapping it is the value itself, so the chain runs without it (the check rides
// beside the chain, off its path) and only a run that met one is made again with
// the mapping on the chain.
template <class Op, bool kPreviousOnLeft, bool kSeries, bool kMapped>
[[gnu::always_inline]] inline uint64_t RecurAs(double* out, const double* other, double constant, int32_t barFirst,
                                               int32_t from, int32_t to, int32_t begin, int32_t end, double& previous)
{
    uint64_t stored = 0;
    double last = previous;
    for (int32_t j = begin; j < end; ++j) {
        const double p = j >= barFirst ? last : 0.0;
        const double x = kSeries ? other[j] : constant;
        if constexpr (kMapped)
            last = j >= from && j <= to ? (kPreviousOnLeft ? Stored<Op>(p, x) : Stored<Op>(x, p)) : 0.0;
        else
            last = j >= from && j <= to ? (kPreviousOnLeft ? Op::Do(p, x) : Op::Do(x, p)) : 0.0;
        out[j] = last;
        if constexpr (Op::kMayOverflow && !kMapped)
            stored |= StoredBits(last);
    }
    previous = last;
    return stored;
}

template <class Op, bool kPreviousOnLeft, bool kSeries>
[[gnu::always_inline]] inline void Recur(double* out, const double* other, double constant, int32_t barFirst,
                                         int32_t from, int32_t to, int32_t begin, int32_t end, double& previous)
{
    const double before = previous;
    const uint64_t stored =
        RecurAs<Op, kPreviousOnLeft, kSeries, false>(out, other, constant, barFirst, from, to, begin, end, previous);
    if (MetNotFinite(stored, out, begin, end - 1)) {
        previous = before;
        RecurAs<Op, kPreviousOnLeft, kSeries, true>(out, other, constant, barFirst, from, to, begin, end, previous);
    }
}

template <class Op>
[[gnu::always_inline]] inline void RecurOn(bool previousOnLeft, double* out, const double* other, double constant,
                                           int32_t barFirst, int32_t from, int32_t to, int32_t begin, int32_t end,
                                           double& previous)
{
    if (previousOnLeft && other)
        Recur<Op, true, true>(out, other, constant, barFirst, from, to, begin, end, previous);
    else if (previousOnLeft)
        Recur<Op, true, false>(out, other, constant, barFirst, from, to, begin, end, previous);
    else if (other)
        Recur<Op, false, true>(out, other, constant, barFirst, from, to, begin, end, previous);
    else
        Recur<Op, false, false>(out, other, constant, barFirst, from, to, begin, end, previous);
}

} // namespace

bool IsBinaryOperator(int32_t op)
{
    return op >= kOpMultiply && op <= kOpOr;
}

VX_ROUNDING_CLONES void ApplyOperatorOverRange(int32_t op, double* out, const double* l, const double* r, double constant, int32_t from,
                            int32_t to)
{
    switch (op) {
    case kOpMultiply: Loop<Multiply>(out, l, r, constant, from, to); break;
    case kOpDivide: Loop<Divide>(out, l, r, constant, from, to); break;
    case kOpAdd: Loop<Add>(out, l, r, constant, from, to); break;
    case kOpSubtract: Loop<Subtract>(out, l, r, constant, from, to); break;
    case kOpLessOrEqual: Loop<LessOrEqual>(out, l, r, constant, from, to); break;
    case kOpGreaterOrEqual: Loop<GreaterOrEqual>(out, l, r, constant, from, to); break;
    case kOpNotEqual: Loop<NotEqual>(out, l, r, constant, from, to); break;
    case kOpEqual: Loop<Equal>(out, l, r, constant, from, to); break;
    case kOpLess: Loop<Less>(out, l, r, constant, from, to); break;
    case kOpGreater: Loop<Greater>(out, l, r, constant, from, to); break;
    case kOpAnd: Loop<And>(out, l, r, constant, from, to); break;
    case kOpOr: Loop<Or>(out, l, r, constant, from, to); break;
    default: break;
    }
}

VX_ROUNDING_CLONES double ApplyOperatorToValues(int32_t op, double l, double r)
{
    switch (op) {
    case kOpMultiply: return Stored<Multiply>(l, r);
    case kOpDivide: return Stored<Divide>(l, r);
    case kOpAdd: return Stored<Add>(l, r);
    case kOpSubtract: return Stored<Subtract>(l, r);
    case kOpLessOrEqual: return LessOrEqual::Do(l, r);
    case kOpGreaterOrEqual: return GreaterOrEqual::Do(l, r);
    case kOpNotEqual: return NotEqual::Do(l, r);
    case kOpEqual: return Equal::Do(l, r);
    case kOpLess: return Less::Do(l, r);
    case kOpGreater: return Greater::Do(l, r);
    case kOpAnd: return And::Do(l, r);
    case kOpOr: return Or::Do(l, r);
    default: return 0.0;
    }
}

VX_ROUNDING_CLONES void RunPreviousRecurrence(int32_t op, bool previousOnLeft, double* out, const double* other,
                                              double constant, int32_t barFirst, int32_t from, int32_t to,
                                              int32_t begin, int32_t end, double& previous)
{
#define VX_RECUR(Op) RecurOn<Op>(previousOnLeft, out, other, constant, barFirst, from, to, begin, end, previous)
    switch (op) {
    case kOpMultiply: VX_RECUR(Multiply); break;
    case kOpDivide: VX_RECUR(Divide); break;
    case kOpAdd: VX_RECUR(Add); break;
    case kOpSubtract: VX_RECUR(Subtract); break;
    case kOpLessOrEqual: VX_RECUR(LessOrEqual); break;
    case kOpGreaterOrEqual: VX_RECUR(GreaterOrEqual); break;
    case kOpNotEqual: VX_RECUR(NotEqual); break;
    case kOpEqual: VX_RECUR(Equal); break;
    case kOpLess: VX_RECUR(Less); break;
    case kOpGreater: VX_RECUR(Greater); break;
    case kOpAnd: VX_RECUR(And); break;
    case kOpOr: VX_RECUR(Or); break;
    default:
        // An unknown operator gives 0 at every bar, as one value at a time does.
        for (int32_t j = begin; j < end; ++j)
            out[j] = 0.0;
        previous = end > begin ? 0.0 : previous;
        break;
    }
#undef VX_RECUR
}

} // namespace vexil
