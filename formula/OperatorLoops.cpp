#include "formula/OperatorLoops.h"

#include "formula/VoskKeywordTable.h"

namespace vexil {

namespace {

struct Multiply
{
    static double Do(double l, double r) { return l * r / BPrice::kScale; }
};
struct Divide
{
    static double Do(double l, double r) { return BPrice::Nearest(r) == 0.0 ? 0.0 : l / r * BPrice::kScale; }
};
struct Add
{
    static double Do(double l, double r) { return l + r; }
};
struct Subtract
{
    static double Do(double l, double r) { return l - r; }
};

double Flag(bool b)
{
    return b ? BPrice::kScale : 0.0;
}

struct LessOrEqual
{
    static double Do(double l, double r) { return Flag(BPrice::Nearest(l) <= BPrice::Nearest(r)); }
};
struct GreaterOrEqual
{
    static double Do(double l, double r) { return Flag(BPrice::Nearest(l) >= BPrice::Nearest(r)); }
};
struct NotEqual
{
    static double Do(double l, double r) { return Flag(!(BPrice::Nearest(l) == BPrice::Nearest(r))); }
};
struct Equal
{
    static double Do(double l, double r) { return Flag(BPrice::Nearest(l) == BPrice::Nearest(r)); }
};
struct Less
{
    static double Do(double l, double r) { return Flag(BPrice::Nearest(l) < BPrice::Nearest(r)); }
};
struct Greater
{
    static double Do(double l, double r) { return Flag(BPrice::Nearest(l) > BPrice::Nearest(r)); }
};
struct And
{
    static double Do(double l, double r) { return Flag(BPrice::Nearest(l) != 0.0 && BPrice::Nearest(r) != 0.0); }
};
struct Or
{
    static double Do(double l, double r) { return Flag(BPrice::Nearest(l) != 0.0 || BPrice::Nearest(r) != 0.0); }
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

} // namespace vexil
