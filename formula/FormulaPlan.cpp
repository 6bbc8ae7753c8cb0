#include "formula/FormulaPlan.h"

#include "formula/BuiltinDispatch.h"
#include "formula/FusedOperatorGroup.h"
#include "formula/KeptConstantSeries.h"
#include "formula/OperatorLoops.h"
#include "formula/StoredFormulaValue.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BMPTask.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vexil {

namespace {

double* ScaledValues(BVector<BPrice>& values)
{
    return reinterpret_cast<double*>(values.items.data());
}

// The series result of an operator with at least one series operand.
int32_t RunOperator(const FormulaPlanStep& step, const CCustomIndicatorEvalKonstStore& konst,
                    CCustomIndicatorEvalDataStoreRec& store)
{
    const bool leftConstant = IsConstantId(step.left);
    const bool rightConstant = IsConstantId(step.right);
    const CCustomIndicatorEvalDataArrayRec l = GetSeriesRec(store, leftConstant ? step.right : step.left);
    if (leftConstant || rightConstant) {
        const double constant = GetConstantValue(konst, leftConstant ? step.left : step.right).GetScaled();
        return AddSeries(store, ApplyOperatorToSeries(step.code, leftConstant ? nullptr : &l,
                                                      leftConstant ? &l : nullptr, constant));
    }
    const CCustomIndicatorEvalDataArrayRec r = GetSeriesRec(store, step.right);
    return AddSeries(store, ApplyOperatorToSeries(step.code, &l, &r, 0.0));
}

int32_t RunNegate(const FormulaPlanStep& step, CCustomIndicatorEvalDataStoreRec& store)
{
    const CCustomIndicatorEvalDataArrayRec rec = GetSeriesRec(store, step.left);
    CCustomIndicatorEvalDataArrayRec out = RecordToFill();
    out.first = rec.first;
    out.last = rec.last;
    InitSeriesRecToFill(out, rec.GetCount(), 0, rec.GetCount() - 1);
    const double* from = ScaledValues(*rec.values);
    double* to = ScaledValues(*out.values);
    for (int32_t k = 0; k < rec.GetCount(); ++k)
        to[k] = StoredFormulaValue(from[k] * -1.0);
    return AddSeries(store, out);
}

} // namespace

int32_t AddRecordedConstant(CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                            BPrice value)
{
    const int32_t id = AddConstant(konst, value);
    if (store.plan)
        store.plan->RecordConstant(id, value);
    return id;
}

int32_t AddRecordedConstantSeries(CCustomIndicatorEvalDataStoreRec& store, BPrice value, const CIndicatorData& input)
{
    const int32_t id = AddConstantSeries(store, value, input);
    if (store.plan)
        store.plan->RecordConstantSeries(id, value);
    return id;
}

int32_t GetRecordedPriceFieldSeries(CCustomIndicatorEvalDataStoreRec& store, int16_t bit, const CIndicatorData& input)
{
    const int32_t id = GetPriceFieldSeries(store, bit, input);
    if (store.plan)
        store.plan->RecordPriceField(bit, id);
    return id;
}

void FormulaPlan::RecordConstant(int32_t id, BPrice value)
{
    Add({FormulaPlanStep::Kind::Constant, 0, 0, 0, id, value});
}

void FormulaPlan::RecordPriceField(int16_t bit, int32_t id)
{
    mPriceFields |= uint32_t(uint16_t(bit));
    Add({FormulaPlanStep::Kind::PriceField, bit, 0, 0, id, BPrice()});
}

void FormulaPlan::RecordConstantSeries(int32_t id, BPrice value)
{
    Add({FormulaPlanStep::Kind::ConstantSeries, 0, 0, 0, id, value});
}

void FormulaPlan::RecordLineSlot(int32_t id)
{
    Add({FormulaPlanStep::Kind::LineSlot, 0, 0, 0, id, BPrice()});
}

void FormulaPlan::RecordOperator(int32_t op, int32_t left, int32_t right, int32_t id)
{
    Add({FormulaPlanStep::Kind::Operator, op, left, right, id, BPrice()});
}

void FormulaPlan::RecordNegate(int32_t source, int32_t id)
{
    Add({FormulaPlanStep::Kind::Negate, 0, source, 0, id, BPrice()});
}

void FormulaPlan::RecordBuiltin(int32_t keywordId, CVoskKeywordParamList params, int32_t id)
{
    FormulaPlanStep step{FormulaPlanStep::Kind::Builtin, keywordId, 0, 0, id, BPrice()};
    step.params = std::move(params);
    Add(std::move(step));
}

void FormulaPlan::RecordOutput(int32_t id)
{
    Add({FormulaPlanStep::Kind::Output, 0, id, 0, id, BPrice()});
}

namespace {

bool IsFusable(const FormulaPlanStep& step)
{
    return step.kind == FormulaPlanStep::Kind::Operator && IsBinaryOperator(step.code) &&
           !(IsConstantId(step.left) && IsConstantId(step.right));
}

// Whether some operator that can be fused reads the value of another one: only
// then are two joined. Values are marked by their ids' offsets from
// kFirstSeriesId in one word; an id beyond it answers true, unsure.
bool MayJoinOperators(const std::vector<FormulaPlanStep>& steps)
{
    uint64_t made = 0;
    for (const FormulaPlanStep& step : steps) {
        if (!IsFusable(step))
            continue;
        for (const int32_t operand : {step.left, step.right}) {
            if (operand < kFirstSeriesId || operand >= kPriceFieldSeriesBase)
                continue;
            if (operand - kFirstSeriesId >= 64 || (made >> (operand - kFirstSeriesId) & 1) != 0)
                return true;
        }
        if (step.id < kFirstSeriesId || step.id - kFirstSeriesId >= 64)
            return true;
        made |= uint64_t(1) << (step.id - kFirstSeriesId);
    }
    return false;
}

} // namespace

void FormulaPlan::Fuse()
{
    using Kind = FormulaPlanStep::Kind;
    using Operand = FusedOperatorGroup::Operand;
    // Most formulas are done here, without the tables below.
    if (!MayJoinOperators(mSteps))
        return;
    // Only an operator's own value can be fused into its reader, and those are
    // computed series, numbered from kFirstSeriesId by arrival: counts and waiting
    // groups are kept in flat tables by that number, up to the highest one.
    int32_t span = 0;
    for (const FormulaPlanStep& step : mSteps)
        if (step.kind == Kind::Operator && step.id >= kFirstSeriesId && step.id < kPriceFieldSeriesBase)
            span = std::max(span, step.id - kFirstSeriesId + 1);
    const auto slot = [span](int32_t id) -> int32_t {
        return id >= kFirstSeriesId && id < kFirstSeriesId + span ? id - kFirstSeriesId : -1;
    };
    // How often each value is read, and whether every read is an operand of an
    // operator that can be fused.
    struct Reads
    {
        int32_t count = 0;
        bool onlyFused = true;
    };
    std::vector<Reads> reads(static_cast<size_t>(span));
    const auto read = [&](int32_t id, bool fused) {
        const int32_t at = slot(id);
        if (at < 0)
            return;
        ++reads[size_t(at)].count;
        reads[size_t(at)].onlyFused = reads[size_t(at)].onlyFused && fused;
    };
    for (const FormulaPlanStep& step : mSteps) {
        switch (step.kind) {
        case Kind::Operator:
            read(step.left, IsFusable(step));
            read(step.right, IsFusable(step));
            break;
        case Kind::Negate:
        case Kind::Output:
            read(step.left, false);
            break;
        case Kind::PreviousLine:
            for (const int32_t id : mPreviousLines[size_t(step.group)].GetStoredReads())
                read(id, false);
            break;
        case Kind::Builtin:
            for (const CVoskKeywordParamRec& param : step.params)
                read(param.valueId, false);
            break;
        default:
            break;
        }
    }
    // Groups still waiting for the operator that reads their value, by that value's
    // slot, with the steps they hold. A chain hands its group on to the next
    // operator by moving it, so a long chain is gathered in linear time.
    struct Pending
    {
        FusedOperatorGroup group;
        std::vector<size_t> steps;
        bool waiting = false;
    };
    std::vector<Pending> pending(static_cast<size_t>(span));
    for (size_t i = 0; i < mSteps.size(); ++i) {
        FormulaPlanStep& step = mSteps[i];
        if (!IsFusable(step))
            continue;
        Pending made;
        const auto operand = [&](int32_t id) {
            if (IsConstantId(id))
                return Operand{Operand::Kind::Constant, id};
            const int32_t at = slot(id);
            if (at < 0 || !pending[size_t(at)].waiting)
                return Operand{Operand::Kind::Series, id};
            Pending& found = pending[size_t(at)];
            found.waiting = false;
            int32_t node = 0;
            if (made.group.GetNodeCount() == 0) {
                made.group = std::move(found.group);
                made.steps = std::move(found.steps);
                node = made.group.GetNodeCount() - 1;
            } else {
                node = made.group.Append(found.group);
                made.steps.insert(made.steps.end(), found.steps.begin(), found.steps.end());
            }
            found = Pending();
            return Operand{Operand::Kind::Node, node};
        };
        const Operand left = operand(step.left);
        const Operand right = operand(step.right);
        made.group.AddNode({step.code, left, right});
        made.steps.push_back(i);
        const int32_t own = slot(step.id);
        if (own >= 0 && reads[size_t(own)].count == 1 && reads[size_t(own)].onlyFused) {
            made.waiting = true;
            pending[size_t(own)] = std::move(made);
            continue;
        }
        if (made.group.GetNodeCount() == 1)
            continue;
        step.group = int32_t(mGroups.size());
        mGroups.push_back(std::move(made.group));
        made.steps.pop_back();
        for (const size_t absorbed : made.steps)
            mSteps[absorbed].kind = Kind::Absorbed;
    }
}

void FormulaPlan::RecordPreviousLine(const FormulaPlan& line, int32_t valueId, int32_t id)
{
    std::optional<PlannedPreviousLine> planned = PlannedPreviousLine::FromSteps(line.GetSteps(), valueId);
    if (!planned || !line.mGroups.empty()) {
        MarkUnplannable();
        return;
    }
    FormulaPlanStep step{FormulaPlanStep::Kind::PreviousLine, 0, 0, 0, id, BPrice()};
    step.group = int32_t(mPreviousLines.size());
    mPreviousLines.push_back(std::move(*planned));
    Add(std::move(step));
}

void FormulaPlan::Add(FormulaPlanStep step)
{
    // Room for the steps of most formulas at once, kept within a kilobyte (a block
    // the allocator serves from its per-thread cache); growing moves each step
    // and its parameter list.
    if (mSteps.empty())
        mSteps.reserve(12);
    mSteps.push_back(std::move(step));
}

bool FormulaPlan::Run(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result,
                      CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                      BMPTask* task, ResultStorage* outputs, KeptConstantSeries* constants) const
{
    using Kind = FormulaPlanStep::Kind;
    for (const FormulaPlanStep& step : mSteps) {
        int32_t id = step.id;
        switch (step.kind) {
        case Kind::Constant:
            id = AddConstant(konst, step.value);
            break;
        case Kind::PriceField:
            // Every field the formula reads is made at the first: one pass over
            // the input lines instead of one per field.
            if ((store.priceFieldsMade & uint32_t(step.code)) == 0)
                MakePriceFieldSeries(store, mPriceFields, input);
            id = GetPriceFieldSeries(store, int16_t(step.code), input);
            break;
        case Kind::ConstantSeries:
            id = constants ? AddSeries(store, constants->Get(size_t(&step - mSteps.data()), input.GetCount(), step.value))
                           : AddConstantSeries(store, step.value, input);
            break;
        case Kind::LineSlot: {
            // Only Previous reads the slot, and a planned line with Previous keeps
            // its previous values itself: the slot just keeps the numbering.
            if (task)
                task->CheckForCommand();
            id = AddSeries(store, RecordToFill());
            break;
        }
        case Kind::Operator:
            if (task)
                task->CheckForCommand();
            id = step.group < 0 ? RunOperator(step, konst, store)
                                : AddSeries(store, mGroups[size_t(step.group)].Run(konst, store));
            break;
        case Kind::PreviousLine:
            id = mPreviousLines[size_t(step.group)].Run(input, konst, store, task);
            break;
        case Kind::Absorbed: {
            if (task)
                task->CheckForCommand();
            id = AddSeries(store, RecordToFill());
            break;
        }
        case Kind::Negate:
            id = RunNegate(step, store);
            break;
        case Kind::Builtin: {
            if (task)
                task->CheckForCommand();
            CCustomIndicatorEvalDataArrayRec out;
            RunBuiltinFamily(input, 0, step.code, step.params, out, result, konst, store, task);
            id = AddSeries(store, out);
            break;
        }
        case Kind::Output:
            if (result.valuesOnly)
                result.outputValues.push_back(MakeOutputValues(store, step.left, input));
            else
                result.outputSeries.push_back(MakeOutputData(store, step.left, input, outputs));
            break;
        }
        if (id != step.id)
            return false;
    }
    return true;
}

} // namespace vexil
