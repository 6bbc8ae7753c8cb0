#pragma once
// The formula operators over plain scaled values, each the exact arithmetic of the
// text evaluation (a zero divisor gives 0, truth is a nearest unit other than 0),
// so that a plan, fused or not, gives the same bits. Written per operator so every
// loop is branch-free.

#include "foundation/BPrice.h"

#include <cstdint>

namespace vexil {

static_assert(sizeof(BPrice) == sizeof(double), "series values are read as their scaled doubles");

// Truth and comparisons round to whole units with floor: a library call on the
// baseline processor, one instruction with SSE4.1, four values at once with AVX2.
// Loops that round over whole series are built in each form and the processor
// picks one at load time; floor is exact in all of them and nothing is fused or
// reassociated, so the values are the same bits. Put on a definition only: on
// a declaration every caller would make a chooser of its own. clang 14 leaves the
// clones undefined at link time, so its builds (the test build) take the baseline
// form only.
#if defined(__x86_64__) && !defined(__SSE4_1__) && !defined(__clang__)
#define VX_ROUNDING_CLONES __attribute__((target_clones("avx2", "sse4.1", "default")))
#else
#define VX_ROUNDING_CLONES
#endif

// Whether `op` is one of the twelve binary operators (kOpMultiply..kOpOr).
bool IsBinaryOperator(int32_t op);

// out[i] = l[i] op r[i] for i in from..to; a null side reads `constant` instead.
// An unknown operator writes nothing.
void ApplyOperatorOverRange(int32_t op, double* out, const double* l, const double* r, double constant, int32_t from,
                            int32_t to);

// l op r for one pair of values, as ApplyOperatorOverRange gives it; 0 for an
// unknown operator.
double ApplyOperatorToValues(int32_t op, double l, double r);

// The line `Previous op other` (previousOnLeft) or `other op Previous` over bars
// begin..end - 1: at bar j, p is `previous` from barFirst on and 0 before it, the
// bar's value is p op other[j] (or `constant` when other is null) for j in
// from..to and 0 elsewhere; it is written to out[j] and becomes `previous`.
void RunPreviousRecurrence(int32_t op, bool previousOnLeft, double* out, const double* other, double constant,
                           int32_t barFirst, int32_t from, int32_t to, int32_t begin, int32_t end, double& previous);

} // namespace vexil
