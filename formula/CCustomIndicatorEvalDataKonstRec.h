#pragma once
// The constant store of one formula evaluation: numbered constants, ids from
// 100001 upward, never removed during the evaluation.

#include "containers/BVectorSorted.h"
#include "foundation/BPrice.h"

#include <cstdint>

struct CCustomIndicatorEvalDataKonstRec
{
    int32_t id = 0;
    BPrice value;

    friend bool operator<(const CCustomIndicatorEvalDataKonstRec& a, const CCustomIndicatorEvalDataKonstRec& b)
    {
        return a.id < b.id;
    }
    friend bool operator==(const CCustomIndicatorEvalDataKonstRec& a, const CCustomIndicatorEvalDataKonstRec& b)
    {
        return a.id == b.id;
    }
};

using CCustomIndicatorEvalKonstStore = BVectorSorted<CCustomIndicatorEvalDataKonstRec>;

namespace vexil {
inline constexpr int32_t kFirstConstantId = 100001;
inline constexpr int32_t kLastConstantId = 999999;
// True for 100000..999999, the constant-id range of the marks.
inline bool IsConstantId(int32_t id) { return id >= 100000 && id <= kLastConstantId; }
} // namespace vexil

// Stores `value` under the id 100001 + the number of constants held; returns it.
int32_t AddConstant(CCustomIndicatorEvalKonstStore& store, BPrice value);
// The value of constant `id`; 0 when absent.
BPrice GetConstantValue(const CCustomIndicatorEvalKonstStore& store, int32_t id);
