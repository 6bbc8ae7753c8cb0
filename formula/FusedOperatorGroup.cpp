/*
 * Computes series from arithmetic over series and constants, either one operator at a time or as a
 * group of linked nodes run in one pass. A node's operand is a constant, a stored series or the
 * result of another node, and the last node gives the group's result. The group run first works
 * out the range of every node, then carries short blocks of bars through all nodes in index order,
 * so a node may refer only to nodes before it. When the series read do not share one length, it
 * falls back to running whole series node by node through the single-operator function.
 */
#include "formula/FusedOperatorGroup.h"

#include "formula/OperatorLoops.h"

#include <algorithm>

namespace vexil {

namespace {

// Bars per block: every node's block of values together stays well inside the
// first-level cache for the chains formulas are written with.
constexpr int32_t kBlock = 128;

// Views the stored values in place as doubles, which holds only while an element is laid out as
// exactly one scaled double. Constants are passed through GetScaled so that both operands are in
// the same unit.
const double* Scaled(const CCustomIndicatorEvalDataArrayRec& rec)
{
    return reinterpret_cast<const double*>(rec.values->items.data());
}

double* Scaled(CCustomIndicatorEvalDataArrayRec& rec)
{
    return reinterpret_cast<double*>(rec.values->items.data());
}

// A node's stored range and the count of values its series has.
struct Span
{
    // Both ends are included and may lie outside 0..count - 1, so they are clamped before values
    // are touched; last below first means an empty range.
    int32_t first = 0;
    int32_t last = 0;
    int32_t count = 0;
};

} // namespace

// A null side stands for the constant, so at least one side must be a series.
CCustomIndicatorEvalDataArrayRec ApplyOperatorToSeries(int32_t op, const CCustomIndicatorEvalDataArrayRec* left,
                                                       const CCustomIndicatorEvalDataArrayRec* right, double constant)
{
    CCustomIndicatorEvalDataArrayRec out = RecordToFill();
    if (!left || !right) {
        const CCustomIndicatorEvalDataArrayRec& series = left ? *left : *right;
        out.first = std::max(series.first, int32_t(0));
        out.last = std::min(series.last, series.GetCount() - 1);
        InitSeriesRecToFill(out, series.GetCount(), out.first, out.last);
        ApplyOperatorOverRange(op, Scaled(out), left ? Scaled(series) : nullptr, left ? nullptr : Scaled(series),
                               constant, out.first, out.last);
        return out;
    }
    // The overlap of both ranges is stored unclamped, while from and end keep the loop inside both
    // arrays. Ranges 3..20 and 5..30 give 5..20; if right holds only 15 values, end becomes 14.
    out.first = std::max(left->first, right->first);
    out.last = std::min(left->last, right->last);
    const int32_t from = std::max(out.first, int32_t(0));
    const int32_t end = std::min({out.last, left->GetCount() - 1, right->GetCount() - 1});
    InitSeriesRecToFill(out, left->GetCount(), from, end);
    ApplyOperatorOverRange(op, Scaled(out), Scaled(*left), Scaled(*right), 0.0, from, end);
    return out;
}

int32_t FusedOperatorGroup::Append(const FusedOperatorGroup& other)
{
    // Node references are indexes within their own group, so they shift by the nodes already here:
    // with 3 present, a reference to 1 becomes 4. The returned index is that of the appended
    // group's last node, its result. The other group must not be this one, as the loop grows
    // mNodes.
    const int32_t offset = GetNodeCount();
    for (Node node : other.mNodes) {
        for (Operand* side : {&node.left, &node.right})
            if (side->kind == Operand::Kind::Node)
                side->ref += offset;
        mNodes.push_back(node);
    }
    return GetNodeCount() - 1;
}

CCustomIndicatorEvalDataArrayRec FusedOperatorGroup::Run(const CCustomIndicatorEvalKonstStore& konst,
                                                         const CCustomIndicatorEvalDataStoreRec& store) const
{
    const size_t n = mNodes.size();
    // Per node and side: the series read (null for a node or a constant) and the
    // constant's value.
    std::vector<CCustomIndicatorEvalDataArrayRec> leaves(2 * n, RecordToFill());
    std::vector<double> constants(2 * n, 0.0);
    std::vector<Span> spans(n);
    int32_t count = -1;
    for (size_t k = 0; k < n; ++k) {
        const Node& node = mNodes[k];
        Span sides[2];
        for (size_t s = 0; s < 2; ++s) {
            const Operand& operand = s == 0 ? node.left : node.right;
            if (operand.kind == Operand::Kind::Constant) {
                constants[2 * k + s] = GetConstantValue(konst, operand.ref).GetScaled();
            } else if (operand.kind == Operand::Kind::Node) {
                sides[s] = spans[size_t(operand.ref)];
            } else {
                CCustomIndicatorEvalDataArrayRec& leaf = leaves[2 * k + s];
                leaf = GetSeriesRec(store, operand.ref);
                // Series of differing lengths (or none) have ranges the one pass
                // does not follow: the operators then run one by one.
                if (!leaf.values || (count >= 0 && leaf.GetCount() != count))
                    return RunOneByOne(konst, store);
                count = leaf.GetCount();
                sides[s] = Span{leaf.first, leaf.last, leaf.GetCount()};
            }
        }
        const bool leftConstant = node.left.kind == Operand::Kind::Constant;
        const bool rightConstant = node.right.kind == Operand::Kind::Constant;
        // Same clamping as ApplyOperatorToSeries does beside a constant, so the fused and the
        // single runs arrive at the same range.
        if (leftConstant || rightConstant) {
            const Span& series = sides[leftConstant ? 1 : 0];
            spans[k] = Span{std::max(series.first, int32_t(0)), std::min(series.last, series.count - 1), series.count};
        } else {
            spans[k] = Span{std::max(sides[0].first, sides[1].first), std::min(sides[0].last, sides[1].last),
                            sides[0].count};
        }
    }

    // With every series of one length, each node's range holds its consumer's, so
    // inside the last node's range every node has its value and outside it the
    // result is 0 whatever the nodes held.
    const Span& root = spans.back();
    const int32_t from = std::max(root.first, int32_t(0));
    const int32_t end = std::min(root.last, count - 1);
    CCustomIndicatorEvalDataArrayRec out = RecordToFill();
    InitSeriesRecToFill(out, count, from, end);
    out.first = root.first;
    out.last = root.last;
    double* result = Scaled(out);
    // Kept per thread so that later runs reuse the memory. Old contents do no harm, because each
    // node writes its block before a later node reads it.
    thread_local std::vector<double> scratch;
    scratch.resize(n * size_t(kBlock));
    // With from 10 and end 300 the blocks start at 10, 138 and 266, the last one covering 35 bars.
    for (int32_t at = from; at <= end; at += kBlock) {
        const int32_t length = std::min(kBlock, end - at + 1);
        for (size_t k = 0; k < n; ++k) {
            const Node& node = mNodes[k];
            const double* sides[2] = {nullptr, nullptr};
            for (size_t s = 0; s < 2; ++s) {
                const Operand& operand = s == 0 ? node.left : node.right;
                // A node's block begins at bar `at`, while a series begins at bar 0 and is shifted
                // by `at`; index 0 then means the same bar on both sides.
                if (operand.kind == Operand::Kind::Node)
                    sides[s] = scratch.data() + size_t(operand.ref) * kBlock;
                else if (operand.kind == Operand::Kind::Series)
                    sides[s] = Scaled(leaves[2 * k + s]) + at;
            }
            // Slot 2k holds a left constant and 2k + 1 a right one; a null left pointer tells that
            // the constant is on the left.
            const double constant = constants[2 * k + (sides[0] ? 1 : 0)];
            // The last node writes straight into the result, so its values need no copy from
            // scratch.
            double* into = k + 1 == n ? result + at : scratch.data() + k * kBlock;
            ApplyOperatorOverRange(node.op, into, sides[0], sides[1], constant, 0, length - 1);
        }
    }
    return out;
}

CCustomIndicatorEvalDataArrayRec FusedOperatorGroup::RunOneByOne(const CCustomIndicatorEvalKonstStore& konst,
                                                                 const CCustomIndicatorEvalDataStoreRec& store) const
{
    // Sized before the loop, so the pointers taken to earlier results stay valid while later nodes
    // are filled.
    std::vector<CCustomIndicatorEvalDataArrayRec> made(mNodes.size(), RecordToFill());
    for (size_t k = 0; k < mNodes.size(); ++k) {
        const Node& node = mNodes[k];
        CCustomIndicatorEvalDataArrayRec leaves[2];
        const CCustomIndicatorEvalDataArrayRec* sides[2] = {nullptr, nullptr};
        double constant = 0.0;
        for (size_t s = 0; s < 2; ++s) {
            const Operand& operand = s == 0 ? node.left : node.right;
            if (operand.kind == Operand::Kind::Constant) {
                constant = GetConstantValue(konst, operand.ref).GetScaled();
            } else if (operand.kind == Operand::Kind::Node) {
                sides[s] = &made[size_t(operand.ref)];
            } else {
                leaves[s] = GetSeriesRec(store, operand.ref);
                sides[s] = &leaves[s];
            }
        }
        made[k] = ApplyOperatorToSeries(node.op, sides[0], sides[1], constant);
    }
    return made.back();
}

} // namespace vexil
