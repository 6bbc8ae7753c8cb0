#pragma once
// Runs one call of a built-in function: reads its arguments against the
// function's parameter descriptions, hands them to the family that computes
// it, and writes the result series over the whole call text.

#include "formula/CCustomIndicatorEvalDataKonstRec.h"
#include "formula/CCustomIndicatorEvalDataStoreRec.h"
#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/CVoskKeywordParamRec.h"
#include "formula/FormulaScanner.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>

class BMPTask;

// Calls function `keywordId` (1..118) whose name starts at nameStart and whose
// ')' is at closePos; the arguments are argFirst..argLast. Returns the id of the
// new series written over nameStart..closePos, or 0 with the result's error set
// (300 and 301 over the argument text). A family's own error is returned with
// the stored series' id.
int32_t CallBuiltinFunction(const CIndicatorData& input, int32_t previousId, int32_t keywordId,
                            CCustomIndicatorEvalTextRec& text, int32_t nameStart, int32_t closePos, int32_t argFirst,
                            int32_t argLast, CCustomIndicatorEvalResultRec& result,
                            CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                            BMPTask* task);
// The family of `keywordId` over already parsed arguments, filling `out` (the
// computing half of CallBuiltinFunction, for callers that parsed the call before).
void RunBuiltinFamily(const CIndicatorData& input, int32_t previousId, int32_t keywordId,
                      const CVoskKeywordParamList& params, CCustomIndicatorEvalDataArrayRec& out,
                      CCustomIndicatorEvalResultRec& result, CCustomIndicatorEvalKonstStore& konst,
                      CCustomIndicatorEvalDataStoreRec& store, BMPTask* task);
