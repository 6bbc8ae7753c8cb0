#pragma once
// A chain of formula operators whose intermediate values feed only the next
// operator, run as one pass over the bars: each block of bars goes through every
// operator while it is still in the processor's cache, instead of each operator
// writing and the next reading a whole series. The values, ranges and zeros are
// those of running the operators one by one.

#include "formula/CCustomIndicatorEvalDataArrayRec.h"
#include "formula/CCustomIndicatorEvalDataKonstRec.h"
#include "formula/CCustomIndicatorEvalDataStoreRec.h"

#include <cstdint>
#include <vector>

namespace vexil {

class FusedOperatorGroup
{
public:
    struct Operand
    {
        enum class Kind : uint8_t
        {
            Node,       // ref: index of an earlier node of the group
            Series,     // ref: series id in the store
            Constant,   // ref: constant id
        };
        Kind kind = Kind::Series;
        int32_t ref = 0;
    };
    struct Node
    {
        int32_t op = 0;   // a binary operator, at least one operand not a constant
        Operand left;
        Operand right;
    };

    // Nodes come in evaluation order; the last one is the group's result.
    void AddNode(const Node& node) { mNodes.push_back(node); }
    // Appends every node of `other`, its node references moved along; returns the
    // index its result now has.
    int32_t Append(const FusedOperatorGroup& other);
    int32_t GetNodeCount() const { return int32_t(mNodes.size()); }

    // The series of the last node, as the operators one after the other give it.
    CCustomIndicatorEvalDataArrayRec Run(const CCustomIndicatorEvalKonstStore& konst,
                                         const CCustomIndicatorEvalDataStoreRec& store) const;

private:
    CCustomIndicatorEvalDataArrayRec RunOneByOne(const CCustomIndicatorEvalKonstStore& konst,
                                                 const CCustomIndicatorEvalDataStoreRec& store) const;

    std::vector<Node> mNodes;
};

// The series of operator `op` with at least one series side: `left` or `right`
// null is the constant `constant` on that side. Ranges: with a constant, the
// series' range cut to its values; else the intersection of both, the values
// written over its part inside both series. Zeros everywhere else.
CCustomIndicatorEvalDataArrayRec ApplyOperatorToSeries(int32_t op, const CCustomIndicatorEvalDataArrayRec* left,
                                                       const CCustomIndicatorEvalDataArrayRec* right, double constant);

} // namespace vexil
