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
#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>
#include <vector>

class BMPTask;

namespace vexil {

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
    };
    Kind kind = Kind::Constant;
    int32_t code = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t id = 0;
    BPrice value;
    CVoskKeywordParamList params{uint8_t(1)};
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
    void RecordBuiltin(int32_t keywordId, const CVoskKeywordParamList& params, int32_t id);
    void RecordOutput(int32_t id);
    // The formula does something that depends on the data (Previous, another
    // document): it cannot be run as a plan.
    void MarkUnplannable() { mPlannable = false; }
    bool IsPlannable() const { return mPlannable; }

    // Runs every step over `input` into the caller's fresh stores, appending the
    // output lines to result.outputSeries. False (stores then undefined) when a step
    // does not land on the id it had when recorded. A queued cancel, quit or
    // restart on the task propagates as its BException.
    bool Run(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result, CCustomIndicatorEvalKonstStore& konst,
             CCustomIndicatorEvalDataStoreRec& store, BMPTask* task) const;

    const std::vector<FormulaPlanStep>& GetSteps() const { return mSteps; }

private:
    void Add(FormulaPlanStep step);

    std::vector<FormulaPlanStep> mSteps;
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
