#include "formula/OperatorLoops.h"

#include "formula/StoredFormulaValue.h"
#include "formula/VoskKeywordTable.h"

namespace vexil {

namespace {

// Every Do is inlined into the clones of the loops, so that rounding there uses
// the clone's instructions rather than a call per value. The arithmetic ones can
// overflow (or meet an infinity from the input), so their results are stored as
// every formula value is.
struct Multiply
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return StoredFormulaValue(l * r / BPrice::kScale);
    }
};
struct Divide
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return BPrice::Nearest(r) == 0.0 ? 0.0 : StoredFormulaValue(l / r * BPrice::kScale);
    }
};
struct Add
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return StoredFormulaValue(l + r);
    }
};
struct Subtract
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return StoredFormulaValue(l - r);
    }
};

[[gnu::always_inline]] inline double Flag(bool b)
{
    return b ? BPrice::kScale : 0.0;
}

struct LessOrEqual
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) <= BPrice::Nearest(r));
    }
};
struct GreaterOrEqual
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) >= BPrice::Nearest(r));
    }
};
struct NotEqual
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(!(BPrice::Nearest(l) == BPrice::Nearest(r)));
    }
};
struct Equal
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) == BPrice::Nearest(r));
    }
};
struct Less
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) < BPrice::Nearest(r));
    }
};
struct Greater
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) > BPrice::Nearest(r));
    }
};
struct And
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) != 0.0 && BPrice::Nearest(r) != 0.0);
    }
};
struct Or
{
    [[gnu::always_inline]] static double Do(double l, double r)
    {
        return Flag(BPrice::Nearest(l) != 0.0 || BPrice::Nearest(r) != 0.0);
    }
};

// Inlined into each form of ApplyOperatorOverRange, so it rounds as that form does.
template <class Op>
[[gnu::always_inline]] inline void Loop(double* out, const double* l, const double* r, double constant, int32_t from, int32_t to)
{
    if (l && r)
        for (int32_t i = from; i <= to; ++i)
            out[i] = Op::Do(l[i], r[i]);
    else if (l)
        for (int32_t i = from; i <= to; ++i)
            out[i] = Op::Do(l[i], constant);
    else
        for (int32_t i = from; i <= to; ++i)
            out[i] = Op::Do(constant, r[i]);
}

// One bar's value depends on the bar before, so the loop is a chain; the operator
// and the side are fixed outside it, leaving a plain arithmetic chain per bar.
template <class Op, bool kPreviousOnLeft, bool kSeries>
[[gnu::always_inline]] inline void Recur(double* out, const double* other, double constant, int32_t barFirst,
                                         int32_t from, int32_t to, int32_t begin, int32_t end, double& previous)
{
    double last = previous;
    for (int32_t j = begin; j < end; ++j) {
        const double p = j >= barFirst ? last : 0.0;
        const double x = kSeries ? other[j] : constant;
        last = j >= from && j <= to ? (kPreviousOnLeft ? Op::Do(p, x) : Op::Do(x, p)) : 0.0;
        out[j] = last;
    }
    previous = last;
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
    case kOpMultiply: return Multiply::Do(l, r);
    case kOpDivide: return Divide::Do(l, r);
    case kOpAdd: return Add::Do(l, r);
    case kOpSubtract: return Subtract::Do(l, r);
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
