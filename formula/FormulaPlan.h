#pragma once
// What evaluating one formula does, written down once: the constants, price
// fields, operators and built-in calls that the text evaluation performed, in its
// order, so that later evaluations run them over whole series without reading the
// text again. The plan is filled while the text evaluation runs (the evaluator
// calls the Record… operations through the series store) and is immutable after.

#include "formula/CCustomIndicatorEvalDataKonstRec.h"
#include "formula/CCustomIndicatorEvalDataStoreRec.h"
#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/CVoskKeywordParamRec.h"
#include "formula/FusedOperatorGroup.h"
#include "formula/PlannedPreviousLine.h"
#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>
#include <vector>

class BMPTask;

namespace vexil {

class KeptConstantSeries;
class ResultStorage;

// One step of a plan. Ids are those the text evaluation gave; running the steps in
// order gives the very same ids, as both stores number their entries by arrival.
struct FormulaPlanStep
{
    enum class Kind : uint8_t
    {
        Constant,         // value -> constant id
        PriceField,       // quote-field bit `code` -> its series (made on first use)
        ConstantSeries,   // value on every input line -> series id
        LineSlot,         // the previous-value series of a calculation line
        Operator,         // operator `code` over left and right -> id
        Negate,           // series left times -1 -> series id
        Builtin,          // keyword `code` over params -> series id
        Output,           // series left becomes the next output line
        Absorbed,         // an operator computed inside a later fused one: keeps the numbering
        PreviousLine,     // a line reading its previous value, walked bar by bar -> id
    };
    Kind kind = Kind::Constant;
    int32_t code = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t id = 0;
    BPrice value;
    CVoskKeywordParamList params{uint8_t(1)};
    int32_t group = -1;   // an operator: its fused group, or -1 to run alone; a line: its walk
};

class FormulaPlan
{
public:
    // ---- Recording (the text evaluation calls these) ----
    void RecordConstant(int32_t id, BPrice value);
    void RecordPriceField(int16_t bit, int32_t id);
    void RecordConstantSeries(int32_t id, BPrice value);
    void RecordLineSlot(int32_t id);
    void RecordOperator(int32_t op, int32_t left, int32_t right, int32_t id);
    void RecordNegate(int32_t source, int32_t id);
    void RecordBuiltin(int32_t keywordId, CVoskKeywordParamList params, int32_t id);
    void RecordOutput(int32_t id);
    // A line that reads its previous value: `line` holds the steps of its last
    // bar's evaluation, which gave `valueId`; the line's series is `id`. A line
    // that cannot be walked bar by bar makes the formula unplannable.
    void RecordPreviousLine(const FormulaPlan& line, int32_t valueId, int32_t id);
    // The formula does something a plan cannot repeat (a document read, a line
    // with Previous that cannot be walked bar by bar): it is never run as a plan.
    void MarkUnplannable() { mPlannable = false; }
    bool IsPlannable() const { return mPlannable; }
    // Once recorded: joins each operator whose value only feeds the next operator
    // into that one, so the chain runs as one pass with the same values.
    void Fuse();

    // Runs every step over `input` into the caller's fresh stores, appending the
    // output lines to result.outputSeries (their lines from `outputs` when given).
    // False (stores then undefined) when a step does not land on the id it had when
    // recorded. A queued cancel, quit or restart on the task propagates as its
    // BException.
    // With `constants`, constant series come from it rather than being filled anew.
    bool Run(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result, CCustomIndicatorEvalKonstStore& konst,
             CCustomIndicatorEvalDataStoreRec& store, BMPTask* task, ResultStorage* outputs = nullptr,
             KeptConstantSeries* constants = nullptr) const;

    const std::vector<FormulaPlanStep>& GetSteps() const { return mSteps; }

private:
    void Add(FormulaPlanStep step);

    std::vector<FormulaPlanStep> mSteps;
    std::vector<FusedOperatorGroup> mGroups;
    std::vector<PlannedPreviousLine> mPreviousLines;
    // The quote fields the steps read: made together at the first one's step.
    uint32_t mPriceFields = 0;
    bool mPlannable = true;
};

// The store operations of the text evaluation that also write their step into
// the store's plan when one is being recorded.
int32_t AddRecordedConstant(CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                            BPrice value);
int32_t AddRecordedConstantSeries(CCustomIndicatorEvalDataStoreRec& store, BPrice value, const CIndicatorData& input);
int32_t GetRecordedPriceFieldSeries(CCustomIndicatorEvalDataStoreRec& store, int16_t bit,
                                    const CIndicatorData& input);

} // namespace vexil
