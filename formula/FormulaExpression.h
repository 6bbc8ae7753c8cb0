#pragma once
// Reduces one range of a scanned formula to a single value id (a constant or a
// series of the evaluation stores) by collapsing calls, price fields, truth
// words, parentheses, numbers, signs and binary operators in place.

#include "formula/CCustomIndicatorEvalDataKonstRec.h"
#include "formula/CCustomIndicatorEvalDataStoreRec.h"
#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaScanner.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>

class BMPTask;

namespace vexil {
// Deepest nesting of parentheses and calls a formula may use; the '(' past it
// is reported as unmatched so crafted text cannot exhaust the stack.
inline constexpr int32_t kMaxFormulaNesting = 100;
} // namespace vexil

// The value id of first..last, written over the range; 0 with the result's
// error code and positions set. previousId is the current line's
// previous-value series. Throws the task's signal when one is queued.
int32_t EvaluateExpression(const CIndicatorData& input, int32_t previousId, CCustomIndicatorEvalTextRec& text,
                           int32_t first, int32_t last, CCustomIndicatorEvalResultRec& result,
                           CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                           BMPTask* task);
// Applies operator `op` (2001..2012) to two value ids, writes the new id over
// first..last (left operand's start to right operand's end) and returns it.
// Series results cover the intersection of the operands' ranges, 0 elsewhere.
int32_t ApplyOperator(int32_t op, CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last, int32_t left,
                      int32_t right, CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                      BMPTask* task);
// ApplyOperator for a range whose first..leftEnd is already the left operand's
// run (its id at first, consumed after it): only leftEnd + 1..last is rewritten.
int32_t ApplyOperatorToRun(int32_t op, CCustomIndicatorEvalTextRec& text, int32_t first, int32_t leftEnd,
                           int32_t last, int32_t left, int32_t right, CCustomIndicatorEvalKonstStore& konst,
                           CCustomIndicatorEvalDataStoreRec& store, BMPTask* task);
// The position of the first plain '(' nested deeper than kMaxFormulaNesting in
// first..last; -1 when none.
int32_t FindTooDeepParenthesis(const CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last);
