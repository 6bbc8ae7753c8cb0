#include "formula/PlannedPreviousLine.h"

#include "formula/FormulaPlan.h"
#include "formula/OperatorLoops.h"
#include "formula/SeriesFunctionSupport.h"
#include "foundation/BMPTask.h"

#include <algorithm>
#include <limits>

namespace vexil {

namespace {

// A value's stored range as the bars go: from `first` to `last`, or to the bar
// itself when that comes first and atBar is set; `count` values.
struct Reach
{
    int32_t first = 0;
    int32_t last = 0;
    bool atBar = false;
    int32_t count = 0;
};

// A walk's per-node table: a line holds a handful of nodes, so the table sits
// on the stack unless the line is long; a walk makes several per evaluation.
template <class T>
class PreviousLineTable
{
public:
    PreviousLineTable(size_t count, T fill)
    {
        if (count > kInline) {
            mMore.assign(count, fill);
            mData = mMore.data();
        } else {
            std::fill_n(mInline, count, fill);
        }
    }
    PreviousLineTable(const PreviousLineTable&) = delete;
    PreviousLineTable& operator=(const PreviousLineTable&) = delete;

    T& operator[](size_t i) { return mData[i]; }
    const T& operator[](size_t i) const { return mData[i]; }

private:
    static constexpr size_t kInline = 17;   // two operands each of eight nodes, and the value
    T mInline[kInline] = {};
    std::vector<T> mMore;
    T* mData = mInline;
};

} // namespace

std::optional<PlannedPreviousLine> PlannedPreviousLine::FromSteps(const std::vector<FormulaPlanStep>& steps,
                                                                  int32_t valueId)
{
    using Kind = FormulaPlanStep::Kind;
    PlannedPreviousLine line;
    line.mEffects.reserve(steps.size());
    line.mNodes.reserve(steps.size());
    // A line holds a handful of nodes: their ids are looked up in the nodes
    // themselves (the newest first, as a later node with the same id replaces one).
    const auto operand = [&](int32_t id) {
        if (IsConstantId(id))
            return Operand{Operand::Kind::Constant, id};
        for (size_t k = line.mNodes.size(); k-- > 0;)
            if (line.mNodes[k].id == id)
                return Operand{Operand::Kind::Node, int32_t(k)};
        return Operand{Operand::Kind::Stored, id};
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
            if (AddSeries(store, RecordToFill()) != effect.id)
                return 0;
        }
    }

    // Series read from the store, by node and side (and the line's value last).
    const size_t nodes = mNodes.size();
    PreviousLineTable<const BPrice*> stored(2 * nodes + 1, nullptr);
    PreviousLineTable<Reach> reach(2 * nodes + 1, Reach{});
    // Constants by node and side, looked up once rather than at every bar.
    PreviousLineTable<double> constants(2 * nodes + 1, 0.0);
    const auto bind = [&](const Operand& operand, size_t at) {
        if (operand.kind == Operand::Kind::Constant)
            constants[at] = GetConstantValue(konst, operand.ref).GetScaled();
        if (operand.kind != Operand::Kind::Stored)
            return true;
        const CCustomIndicatorEvalDataArrayRec rec = GetSeriesRec(store, operand.ref);
        // A series of another length has ranges this walk does not follow.
        if (!rec.values || rec.GetCount() != n)
            return false;
        stored[at] = rec.values->items.data();
        reach[at] = Reach{rec.first, rec.last, false, n};
        return true;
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

    // Each node's range at bar j ends at j or at a fixed bar, whichever comes
    // first (only Previous ends at the bar itself), so whether an operator is
    // computed at a bar comes down to one fixed interval, found here once.
    const int32_t barFirst = std::max(input.first, int32_t(0));
    PreviousLineTable<Reach> nodeReach(nodes, Reach{});
    PreviousLineTable<int32_t> from(nodes, 0);
    PreviousLineTable<int32_t> to(nodes, -1);
    const auto reachOf = [&](const Operand& operand, size_t at) {
        return operand.kind == Operand::Kind::Node ? nodeReach[size_t(operand.ref)] : reach[at];
    };
    for (size_t k = 0; k < nodes; ++k) {
        const Node& node = mNodes[k];
        switch (node.kind) {
        case Node::Kind::Previous:
            nodeReach[k] = Reach{barFirst, std::numeric_limits<int32_t>::max(), true, n};
            break;
        case Node::Kind::Spread:
            nodeReach[k] = Reach{0, n - 1, false, n};
            break;
        case Node::Kind::Negate:
            nodeReach[k] = reachOf(node.left, 2 * k);
            break;
        case Node::Kind::Operator: {
            const bool leftConstant = node.left.kind == Operand::Kind::Constant;
            const bool rightConstant = node.right.kind == Operand::Kind::Constant;
            if (leftConstant || rightConstant) {
                const Reach s = leftConstant ? reachOf(node.right, 2 * k + 1) : reachOf(node.left, 2 * k);
                nodeReach[k] = Reach{std::max(s.first, int32_t(0)), std::min(s.last, s.count - 1), s.atBar, s.count};
                from[k] = nodeReach[k].first;
                to[k] = nodeReach[k].last;
            } else {
                const Reach l = reachOf(node.left, 2 * k);
                const Reach r = reachOf(node.right, 2 * k + 1);
                nodeReach[k] = Reach{std::max(l.first, r.first), std::min(l.last, r.last), l.atBar || r.atBar, l.count};
                from[k] = std::max(nodeReach[k].first, int32_t(0));
                to[k] = std::min({nodeReach[k].last, l.count - 1, r.count - 1});
            }
            break;
        }
        }
    }

    CCustomIndicatorEvalDataArrayRec out = RecordToFill();
    InitSeriesRecToFill(out, n, 0, n - 1);
    double* const written = reinterpret_cast<double*>(out.values->items.data());
    const auto finish = [&] {
        out.first = input.first;
        out.last = input.last;
        // The value is always a series here (a node, or a price field or earlier line).
        if (mValue.kind != Operand::Kind::Constant) {
            const Reach last = reachOf(mValue, 2 * nodes);
            out.first = std::max(last.first, input.first);
            out.last = std::max(last.atBar ? std::min(n - 1, last.last) : last.last, input.last);
        }
        return AddSeries(store, out);
    };

    // The usual line, `Previous op something` (or the other way round), as one
    // chain over the bars; the cancel check every block of bars.
    if (nodes == 2 && mNodes[0].kind == Node::Kind::Previous && mNodes[1].kind == Node::Kind::Operator &&
        mValue.kind == Operand::Kind::Node && mValue.ref == 1) {
        const Node& line = mNodes[1];
        const bool previousOnLeft = line.left.kind == Operand::Kind::Node;
        const Operand& other = previousOnLeft ? line.right : line.left;
        const size_t otherAt = previousOnLeft ? 3 : 2;
        if (other.kind != Operand::Kind::Node) {
            constexpr int32_t kBarsPerCheck = 4096;
            const double* series = other.kind == Operand::Kind::Stored
                                       ? reinterpret_cast<const double*>(stored[otherAt])
                                       : nullptr;
            double previous = 0.0;
            for (int32_t begin = 0; begin < n; begin += kBarsPerCheck) {
                if (task)
                    task->CheckForCommand();
                RunPreviousRecurrence(line.op, previousOnLeft, written, series, constants[otherAt], barFirst, from[1],
                                      to[1], begin, std::min(n, begin + kBarsPerCheck), previous);
            }
            return finish();
        }
    }

    // Every operand read the same way, at[j * step]: a node's value or a constant
    // stands still (step 0), a stored series moves with the bar; no choice per read.
    PreviousLineTable<double> values(nodes, 0.0);
    struct Read
    {
        const double* at = nullptr;
        int32_t step = 0;
    };
    PreviousLineTable<Read> reads(2 * nodes + 1, Read{});
    const auto readOf = [&](const Operand& operand, size_t at) {
        switch (operand.kind) {
        case Operand::Kind::Node: return Read{&values[size_t(operand.ref)], 0};
        case Operand::Kind::Constant: return Read{&constants[at], 0};
        case Operand::Kind::Stored: break;
        }
        return Read{reinterpret_cast<const double*>(stored[at]), 1};
    };
    for (size_t k = 0; k < nodes; ++k) {
        reads[2 * k] = readOf(mNodes[k].left, 2 * k);
        reads[2 * k + 1] = readOf(mNodes[k].right, 2 * k + 1);
    }
    reads[2 * nodes] = readOf(mValue, 2 * nodes);
    const auto valueOf = [&](size_t at, int32_t j) { return reads[at].at[j * reads[at].step]; };
    double previous = 0.0;   // the line's value one bar before; 0 before the first
    for (int32_t j = 0; j < n; ++j) {
        if (task)
            task->CheckForCommand();
        for (size_t k = 0; k < nodes; ++k) {
            const Node& node = mNodes[k];
            switch (node.kind) {
            case Node::Kind::Previous:
                values[k] = j >= barFirst ? previous : 0.0;
                break;
            case Node::Kind::Spread:
                values[k] = node.value;
                break;
            case Node::Kind::Negate:
                values[k] = valueOf(2 * k, j) * -1.0;
                break;
            case Node::Kind::Operator:
                values[k] = j >= from[k] && j <= to[k]
                                ? ApplyOperatorToValues(node.op, valueOf(2 * k, j), valueOf(2 * k + 1, j))
                                : 0.0;
                break;
            }
        }
        previous = valueOf(2 * nodes, j);
        written[j] = previous;
    }
    return finish();
}

} // namespace vexil
