#include "formula/PlannedPreviousLine.h"

#include "formula/FormulaPlan.h"
#include "formula/OperatorLoops.h"
#include "formula/SeriesFunctionSupport.h"
#include "foundation/BMPTask.h"

#include <algorithm>
#include <unordered_map>

namespace vexil {

namespace {

// A value's stored range and the count of values its series has.
struct Span
{
    int32_t first = 0;
    int32_t last = 0;
    int32_t count = 0;
};

// One side of an operator at a bar.
struct Side
{
    bool constant = false;
    double value = 0.0;
    Span span;
};

double Apply(int32_t op, const Side& l, const Side& r)
{
    return ApplyOperatorToValues(op, l.value, r.value);
}

} // namespace

std::optional<PlannedPreviousLine> PlannedPreviousLine::FromSteps(const std::vector<FormulaPlanStep>& steps,
                                                                  int32_t valueId)
{
    using Kind = FormulaPlanStep::Kind;
    PlannedPreviousLine line;
    std::unordered_map<int32_t, int32_t> nodeOf;
    const auto operand = [&](int32_t id) {
        if (IsConstantId(id))
            return Operand{Operand::Kind::Constant, id};
        const auto found = nodeOf.find(id);
        return found == nodeOf.end() ? Operand{Operand::Kind::Stored, id}
                                     : Operand{Operand::Kind::Node, found->second};
    };
    for (const FormulaPlanStep& step : steps) {
        Node node;
        node.id = step.id;
        switch (step.kind) {
        case Kind::Constant:
            line.mEffects.push_back(Effect{true, step.id, step.value, 0});
            continue;
        case Kind::PriceField:
            line.mEffects.push_back(Effect{false, step.id, BPrice(), int16_t(step.code)});
            continue;
        case Kind::ConstantSeries:
            node.kind = Node::Kind::Spread;
            node.value = step.value.GetScaled();
            break;
        case Kind::Operator:
            if (!IsBinaryOperator(step.code) || (IsConstantId(step.left) && IsConstantId(step.right)))
                return std::nullopt;
            node.kind = Node::Kind::Operator;
            node.op = step.code;
            node.left = operand(step.left);
            node.right = operand(step.right);
            break;
        case Kind::Negate:
            node.kind = Node::Kind::Negate;
            node.left = operand(step.left);
            break;
        case Kind::Builtin:
            if (step.code != kKeywordPrevious)
                return std::nullopt;
            node.kind = Node::Kind::Previous;
            break;
        default:
            return std::nullopt;
        }
        line.mEffects.push_back(Effect{false, step.id, BPrice(), 0});
        nodeOf[step.id] = int32_t(line.mNodes.size());
        line.mNodes.push_back(node);
    }
    line.mValue = operand(valueId);
    return line;
}

std::vector<int32_t> PlannedPreviousLine::GetStoredReads() const
{
    std::vector<int32_t> reads;
    for (const Node& node : mNodes) {
        if (node.kind != Node::Kind::Operator && node.kind != Node::Kind::Negate)
            continue;
        if (node.left.kind == Operand::Kind::Stored)
            reads.push_back(node.left.ref);
        if (node.kind == Node::Kind::Operator && node.right.kind == Operand::Kind::Stored)
            reads.push_back(node.right.ref);
    }
    if (mValue.kind == Operand::Kind::Stored)
        reads.push_back(mValue.ref);
    return reads;
}

int32_t PlannedPreviousLine::Run(const CIndicatorData& input, CCustomIndicatorEvalKonstStore& konst,
                                 CCustomIndicatorEvalDataStoreRec& store, BMPTask* task) const
{
    const int32_t n = input.GetCount();
    if (n <= 0)
        return 0;
    for (const Effect& effect : mEffects) {
        if (effect.constant) {
            if (AddConstant(konst, effect.value) != effect.id)
                return 0;
        } else if (effect.field != 0) {
            GetPriceFieldSeries(store, effect.field, input);
        } else {
            // The last bar's series: only their numbering matters afterwards.
            CCustomIndicatorEvalDataArrayRec placeholder;
            placeholder.values = nullptr;
            if (AddSeries(store, placeholder) != effect.id)
                return 0;
        }
    }

    // Series read from the store, by node and side (and the line's value last).
    const size_t nodes = mNodes.size();
    std::vector<CCustomIndicatorEvalDataArrayRec> stored(2 * nodes + 1);
    const auto bind = [&](const Operand& operand, size_t at) {
        if (operand.kind != Operand::Kind::Stored)
            return true;
        stored[at] = GetSeriesRec(store, operand.ref);
        // A series of another length has ranges this walk does not follow.
        return stored[at].values && stored[at].GetCount() == n;
    };
    for (size_t k = 0; k < nodes; ++k) {
        const Node& node = mNodes[k];
        if ((node.kind == Node::Kind::Operator || node.kind == Node::Kind::Negate) && !bind(node.left, 2 * k))
            return 0;
        if (node.kind == Node::Kind::Operator && !bind(node.right, 2 * k + 1))
            return 0;
    }
    if (!bind(mValue, 2 * nodes))
        return 0;

    const int32_t barFirst = std::max(input.first, int32_t(0));
    std::vector<double> values(nodes, 0.0);
    std::vector<Span> spans(nodes);
    const auto side = [&](const Operand& operand, size_t at, int32_t j) {
        switch (operand.kind) {
        case Operand::Kind::Node: return Side{false, values[size_t(operand.ref)], spans[size_t(operand.ref)]};
        case Operand::Kind::Constant: return Side{true, GetConstantValue(konst, operand.ref).GetScaled(), Span{}};
        case Operand::Kind::Stored: break;
        }
        const CCustomIndicatorEvalDataArrayRec& rec = stored[at];
        return Side{false, rec[j].GetScaled(), Span{rec.first, rec.last, n}};
    };
    CCustomIndicatorEvalDataArrayRec out;
    InitSeriesRecToFill(out, n, 0, n - 1);
    BPrice* written = out.values->items.data();
    double previous = 0.0;   // the line's value one bar before; 0 before the first
    Span last;
    for (int32_t j = 0; j < n; ++j) {
        if (task)
            task->CheckForCommand();
        for (size_t k = 0; k < nodes; ++k) {
            const Node& node = mNodes[k];
            switch (node.kind) {
            case Node::Kind::Previous:
                // The bar's own range ends at the bar: from its first line on, the
                // previous value; before it, 0.
                spans[k] = Span{barFirst, j, n};
                values[k] = j >= barFirst ? previous : 0.0;
                break;
            case Node::Kind::Spread:
                spans[k] = Span{0, n - 1, n};
                values[k] = node.value;
                break;
            case Node::Kind::Negate: {
                const Side s = side(node.left, 2 * k, j);
                spans[k] = s.span;
                values[k] = s.value * -1.0;
                break;
            }
            case Node::Kind::Operator: {
                const Side l = side(node.left, 2 * k, j);
                const Side r = side(node.right, 2 * k + 1, j);
                int32_t from = 0;
                int32_t end = 0;
                if (l.constant || r.constant) {
                    const Span& s = l.constant ? r.span : l.span;
                    spans[k] = Span{std::max(s.first, int32_t(0)), std::min(s.last, s.count - 1), s.count};
                    from = spans[k].first;
                    end = spans[k].last;
                } else {
                    spans[k] = Span{std::max(l.span.first, r.span.first), std::min(l.span.last, r.span.last),
                                    l.span.count};
                    from = std::max(spans[k].first, int32_t(0));
                    end = std::min({spans[k].last, l.span.count - 1, r.span.count - 1});
                }
                values[k] = j >= from && j <= end ? Apply(node.op, l, r) : 0.0;
                break;
            }
            }
        }
        const Side value = side(mValue, 2 * nodes, j);
        previous = value.value;
        written[j] = BPrice::FromScaled(previous);
        last = value.span;
    }
    out.first = input.first;
    out.last = input.last;
    // The value is always a series here (a node, or a price field or earlier line).
    if (mValue.kind != Operand::Kind::Constant) {
        out.first = std::max(last.first, input.first);
        out.last = std::max(last.last, input.last);
    }
    return AddSeries(store, out);
}

} // namespace vexil
