#include "formula/FormulaPlan.h"

#include "formula/BuiltinDispatch.h"
#include "formula/VoskKeywordTable.h"
#include "foundation/BMPTask.h"

#include <algorithm>
#include <memory>

namespace vexil {

namespace {

// The operators over plain scaled values, each the exact arithmetic of the text
// evaluation (a zero divisor gives 0, truth is a nearest unit other than 0), so a
// plan gives the same bits. Written per operator so every loop is branch-free.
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

static_assert(sizeof(BPrice) == sizeof(double), "series values are read as their scaled doubles");

double* Scaled(BVector<BPrice>& values)
{
    return reinterpret_cast<double*>(values.items.data());
}

// out[i] = l[i] op r[i] over from..to; a null side is the constant.
template <class Op>
void Loop(double* out, const double* l, const double* r, double constant, int32_t from, int32_t to)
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

void ApplyOverRange(int32_t op, double* out, const double* l, const double* r, double constant, int32_t from,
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
    default: break;   // an unknown operator leaves zeros, as the text evaluation does
    }
}

// The series result of an operator with at least one series operand: the same
// ranges and zeros outside them as the text evaluation.
int32_t RunOperator(const FormulaPlanStep& step, const CCustomIndicatorEvalKonstStore& konst,
                    CCustomIndicatorEvalDataStoreRec& store)
{
    const bool leftConstant = IsConstantId(step.left);
    const bool rightConstant = IsConstantId(step.right);
    const CCustomIndicatorEvalDataArrayRec l = GetSeriesRec(store, leftConstant ? step.right : step.left);
    CCustomIndicatorEvalDataArrayRec out;
    if (leftConstant || rightConstant) {
        const double constant = GetConstantValue(konst, leftConstant ? step.left : step.right).GetScaled();
        out.first = std::max(l.first, int32_t(0));
        out.last = std::min(l.last, l.GetCount() - 1);
        InitSeriesRecToFill(out, l.GetCount(), out.first, out.last);
        const double* series = Scaled(*l.values);
        ApplyOverRange(step.code, Scaled(*out.values), leftConstant ? nullptr : series,
                       leftConstant ? series : nullptr, constant, out.first, out.last);
    } else {
        const CCustomIndicatorEvalDataArrayRec r = GetSeriesRec(store, step.right);
        out.first = std::max(l.first, r.first);
        out.last = std::min(l.last, r.last);
        const int32_t from = std::max(out.first, int32_t(0));
        const int32_t end = std::min({out.last, l.GetCount() - 1, r.GetCount() - 1});
        InitSeriesRecToFill(out, l.GetCount(), from, end);
        ApplyOverRange(step.code, Scaled(*out.values), Scaled(*l.values), Scaled(*r.values), 0.0, from, end);
    }
    return AddSeries(store, out);
}

int32_t RunNegate(const FormulaPlanStep& step, CCustomIndicatorEvalDataStoreRec& store)
{
    const CCustomIndicatorEvalDataArrayRec rec = GetSeriesRec(store, step.left);
    CCustomIndicatorEvalDataArrayRec out;
    out.first = rec.first;
    out.last = rec.last;
    InitSeriesRecToFill(out, rec.GetCount(), 0, rec.GetCount() - 1);
    const double* from = Scaled(*rec.values);
    double* to = Scaled(*out.values);
    for (int32_t k = 0; k < rec.GetCount(); ++k)
        to[k] = from[k] * -1.0;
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

void FormulaPlan::RecordBuiltin(int32_t keywordId, const CVoskKeywordParamList& params, int32_t id)
{
    FormulaPlanStep step{FormulaPlanStep::Kind::Builtin, keywordId, 0, 0, id, BPrice()};
    step.params = params;
    Add(std::move(step));
}

void FormulaPlan::RecordOutput(int32_t id)
{
    Add({FormulaPlanStep::Kind::Output, 0, id, 0, id, BPrice()});
}

void FormulaPlan::Add(FormulaPlanStep step)
{
    mSteps.push_back(std::move(step));
}

bool FormulaPlan::Run(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result,
                      CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                      BMPTask* task) const
{
    using Kind = FormulaPlanStep::Kind;
    for (const FormulaPlanStep& step : mSteps) {
        int32_t id = step.id;
        switch (step.kind) {
        case Kind::Constant:
            id = AddConstant(konst, step.value);
            break;
        case Kind::PriceField:
            id = GetPriceFieldSeries(store, int16_t(step.code), input);
            break;
        case Kind::ConstantSeries:
            id = AddConstantSeries(store, step.value, input);
            break;
        case Kind::LineSlot: {
            // Only Previous reads the slot, and a formula with Previous has no plan:
            // the slot just keeps the numbering of the series.
            if (task)
                task->CheckForCommand();
            CCustomIndicatorEvalDataArrayRec slot;
            slot.values = nullptr;
            id = AddSeries(store, slot);
            break;
        }
        case Kind::Operator:
            if (task)
                task->CheckForCommand();
            id = RunOperator(step, konst, store);
            break;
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
            result.outputSeries.push_back(MakeOutputData(store, step.left, input));
            break;
        }
        if (id != step.id)
            return false;
    }
    return true;
}

} // namespace vexil
