#pragma once
// A formula read once and kept as a plan of whole-series steps, for evaluating the
// same text over many tickers. The text evaluation runs once, over a small sample,
// when the formula is prepared, and stays the judge of meaning and errors; a
// formula it reports an error for, one that reads other documents, or one whose
// line with Previous holds more than operators, signs, price fields, constants
// and earlier lines, is evaluated from its text every time.
// Immutable once made: several threads may evaluate one prepared formula at once.

#include "containers/BVector.h"
#include "formula/CCustomIndicatorEvalResultRec.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

class BMPTask;

namespace vexil {

class FormulaPlan;
class KeptConstantSeries;
class ResultStorage;

class PreparedFormula
{
public:
    // Parameter j, when given, replaces the value of constant j (as EvaluateFormula).
    PreparedFormula(const BCFString& formula, const BVector<BPrice>* parameters);
    ~PreparedFormula();

    // Exactly what EvaluateFormula gives for the same text, parameters and input:
    // values, output and constant lists, error code and positions. The caller
    // creates `result` fresh.
    void Evaluate(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result, BMPTask* task) const;
    // Whether evaluations run the plan rather than the text.
    bool HasPlan() const { return mPlan != nullptr; }
    // Prepares and evaluates once, as a prepared formula that no one keeps (what
    // EvaluateFormula does): the same outcome as Evaluate, without what only later
    // evaluations would use.
    static void EvaluateOnce(const BCFString& formula, const BVector<BPrice>* parameters, const CIndicatorData& input,
                             CCustomIndicatorEvalResultRec& result, BMPTask* task);

private:
    // once: the formula is evaluated once at most, so keeps no output lines for later.
    PreparedFormula(const BCFString& formula, const BVector<BPrice>* parameters, bool once);
    // Evaluate up to the names and positions the plan leaves: true when the plan
    // ran (the shape is then the caller's to give), false when the result is
    // complete (an error, or the text decided).
    bool RunPlan(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result, BMPTask* task) const;
    void EvaluateText(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result, BMPTask* task) const;

    BCFString mFormula;
    std::optional<BVector<BPrice>> mParameters;
    std::shared_ptr<const FormulaPlan> mPlan;
    // The recorded evaluation's result without its series: names, constants and
    // the positions it left behind, which do not depend on the data.
    CCustomIndicatorEvalResultRec mShape;
    // Output lines kept for the next evaluations once their callers let them go,
    // so evaluating ticker after ticker writes into memory already mapped.
    std::shared_ptr<ResultStorage> mOutputs;
    // Evaluations begun: the first takes its lines from the thread's storage for
    // first evaluations (a formula evaluated once would keep nothing of its own),
    // the later ones use mOutputs.
    mutable std::atomic<uint32_t> mEvaluations{0};
    // The plan's constant series, filled once per series length.
    std::unique_ptr<KeptConstantSeries> mConstants;
};

} // namespace vexil
