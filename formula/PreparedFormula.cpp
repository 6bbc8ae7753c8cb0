#include "formula/PreparedFormula.h"

#include "formula/FormulaErrors.h"
#include "formula/FormulaEvaluation.h"
#include "formula/FormulaPlan.h"
#include "formula/KeptConstantSeries.h"
#include "foundation/BDate.h"
#include "foundation/BException.h"
#include "foundation/BMPTask.h"
#include "indicators/engine/ResultStorage.h"
#include "quotes/CQuoteLineSeries.h"

#include <utility>

namespace vexil {

namespace {

// Three lines for the recording run: its values are thrown away, only the steps
// are kept, so any short valid series serves.
CIndicatorData RecordingInput()
{
    CQuoteLineSeries lines;
    for (const uint32_t day : {1u, 2u, 3u}) {
        CQuoteLineRec line;
        line.date = day * BDate::kSecondsPerDay;
        line.open = line.high = line.low = line.close = line.volume = BPrice::FromDouble(double(day));
        lines.GetLines().items.push_back(line);
    }
    CIndicatorData input;
    input.Set(lines, 0, 2, 1, kPeriodicityDaily);
    return input;
}

// Output lines of formulas evaluated for the first time on this thread (a scan or
// a custom indicator that makes a new formula per ticker): taken from lines the
// previous results let go of, so a new formula writes into memory already mapped.
// Lines this thread no longer needs go on to the shared recycler, whose bounds
// then apply, so the thread itself keeps at most the one set it just reused.
ResultStorage& FirstEvaluationOutputs()
{
    thread_local ResultStorage outputs;
    return outputs;
}

} // namespace

PreparedFormula::PreparedFormula(const BCFString& formula, const BVector<BPrice>* parameters)
    : PreparedFormula(formula, parameters, false)
{
}

PreparedFormula::PreparedFormula(const BCFString& formula, const BVector<BPrice>* parameters, bool once)
    : mFormula(formula)
{
    if (parameters)
        mParameters = *parameters;
    auto plan = std::make_shared<FormulaPlan>();
    CCustomIndicatorEvalResultRec recorded;
    try {
        // Made once per thread: the lines are shared by copies, and sharing them
        // between threads would make every recording touch one reference count.
        thread_local const CIndicatorData recordingInput = RecordingInput();
        EvaluateFormulaText(recordingInput, recorded, mFormula, parameters, nullptr, plan.get());
    } catch (const BException&) {
        return;
    }
    if (recorded.errorCode != 0 || !plan->IsPlannable())
        return;
    recorded.outputSeries.clear();
    plan->Fuse();
    mShape = std::move(recorded);
    mPlan = std::move(plan);
    if (!once)
        mOutputs = std::make_shared<ResultStorage>();
    mConstants = std::make_unique<KeptConstantSeries>();
}

PreparedFormula::~PreparedFormula() = default;

void PreparedFormula::EvaluateText(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result,
                                   BMPTask* task) const
{
    EvaluateFormulaText(input, result, mFormula, mParameters ? &*mParameters : nullptr, task, nullptr);
}

namespace {

// The names, constants and positions a plan leaves as the recording left them:
// copied from a kept formula, moved from one evaluated once.
template <class Shape>
void GiveShape(Shape&& shape, CCustomIndicatorEvalResultRec& result)
{
    result.errorStart = shape.errorStart;
    result.errorEnd = shape.errorEnd;
    result.constantNames = std::forward<Shape>(shape).constantNames;
    result.constantUpperNames = std::forward<Shape>(shape).constantUpperNames;
    result.constantValues = std::forward<Shape>(shape).constantValues;
    const size_t outputs = size_t(shape.outputNames.GetCount());
    result.outputNames = std::forward<Shape>(shape).outputNames;
    result.outputUpperNames = std::forward<Shape>(shape).outputUpperNames;
    while (result.outputSeries.size() > outputs)
        result.outputSeries.pop_back();
    while (result.outputValues.size() > outputs)
        result.outputValues.pop_back();
}

} // namespace

void PreparedFormula::Evaluate(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result,
                               BMPTask* task) const
{
    if (RunPlan(input, result, task))
        GiveShape(mShape, result);
}

void PreparedFormula::EvaluateOnce(const BCFString& formula, const BVector<BPrice>* parameters,
                                   const CIndicatorData& input, CCustomIndicatorEvalResultRec& result, BMPTask* task)
{
    PreparedFormula prepared(formula, parameters, true);
    if (prepared.RunPlan(input, result, task))
        GiveShape(std::move(prepared.mShape), result);
}

bool PreparedFormula::RunPlan(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result,
                              BMPTask* task) const
{
    if (!mPlan || result.collectReferences) {
        EvaluateText(input, result, task);
        return false;
    }
    if (task)
        task->CheckForCommand();
    result.errorStart = 0;
    result.errorEnd = mFormula.GetLength() - 1;
    if (input.last + 1 == input.first) {
        result.errorCode = kFormulaEmptyInputRange;
        return false;
    }
    const bool first = mEvaluations.fetch_add(1, std::memory_order_relaxed) == 0;
    ResultStorage* const outputs = first ? &FirstEvaluationOutputs() : mOutputs.get();
    CCustomIndicatorEvalKonstStore konst(uint8_t(0));
    CCustomIndicatorEvalDataStoreRec store;
    store.series = BVectorSorted<CCustomIndicatorEvalDataArrayRec>(uint8_t(0));
    // Steps add about one entry each, and the quote fields one each: with room for
    // them the stores do not move their records (and their shared values) as they grow.
    const size_t steps = mPlan->GetSteps().size();
    store.series.items.reserve(steps + 8);
    konst.items.reserve(steps);
    const bool ran = mPlan->Run(input, result, konst, store, task, outputs, mConstants.get());
    if (first)
        outputs->ReleaseUnused();
    if (!ran) {
        // A step that lands elsewhere than recorded means the plan does not fit
        // this evaluation: the text decides.
        result.outputSeries.clear();
        result.outputValues.clear();
        EvaluateText(input, result, task);
        return false;
    }
    return true;
}

} // namespace vexil
