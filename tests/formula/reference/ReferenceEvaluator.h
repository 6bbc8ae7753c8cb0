/*
 * Declares a formula evaluator made of free functions that share their state through arguments.
 * The text record carries one mark per character, the constant and series stores hold the values,
 * and the result record carries the error. An evaluation step adds its value to a store, gets an
 * id back and writes that id over the characters it came from, so later steps read the id in place
 * of the text. Callers detect failure through result.errorCode, not through the returned id.
 */
#pragma once
// The formula evaluator as it worked before prepared formulas ran as plans: text
// passes on every evaluation, one whole series per operator. Kept unchanged,
// under its own names, as the reference the plan must match value for value and
// error for error.

#include "formula/CCustomIndicatorEvalDataKonstRec.h"
#include "formula/CCustomIndicatorEvalDataStoreRec.h"
#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/CVoskKeywordParamRec.h"
#include "formula/FormulaScanner.h"
#include "formula/ParameterParsers.h"
#include "indicators/engine/CIndicatorData.h"

class BMPTask;

void ReferenceEvaluateFormula(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result,
                              const BCFString& formula, const BVector<BPrice>* parameters, BMPTask* task);
bool ReferenceCheckFileReferences(const BCFString& formula, const CCustomIndicatorFileRefList& path);
int32_t ReferenceEvaluateCalcLine(const CIndicatorData& input, CCustomIndicatorEvalTextRec& text, int32_t first,
                                  int32_t last, CCustomIndicatorEvalResultRec& result,
                                  CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                                  BMPTask* task);
// Evaluates first..last, both inclusive, and returns the id of its value, or 0 with an error set.
// The marks of the range are rewritten on the way, so the same text record cannot be evaluated
// afresh afterwards. result.errorCode must be 0 on entry, because nested steps stop as soon as
// they see it set.
int32_t ReferenceEvaluateExpression(const CIndicatorData& input, int32_t previousId, CCustomIndicatorEvalTextRec& text,
                                    int32_t first, int32_t last, CCustomIndicatorEvalResultRec& result,
                                    CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                                    BMPTask* task);
int32_t ReferenceApplyOperator(int32_t op, CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last,
                               int32_t left, int32_t right, CCustomIndicatorEvalKonstStore& konst,
                               CCustomIndicatorEvalDataStoreRec& store, BMPTask* task);
// leftEnd is the last position of the left operand. Positions first + 1..leftEnd must be marked
// consumed already, since they are not written again.
int32_t ReferenceApplyOperatorToRun(int32_t op, CCustomIndicatorEvalTextRec& text, int32_t first, int32_t leftEnd,
                                    int32_t last, int32_t left, int32_t right, CCustomIndicatorEvalKonstStore& konst,
                                    CCustomIndicatorEvalDataStoreRec& store, BMPTask* task);
// Returns the position of the first opening parenthesis that goes past the nesting limit, or -1.
// Nothing is marked, so it can run ahead of an evaluation.
int32_t ReferenceFindTooDeepParenthesis(const CCustomIndicatorEvalTextRec& text, int32_t first, int32_t last);
int32_t ReferenceCallBuiltinFunction(const CIndicatorData& input, int32_t previousId, int32_t keywordId,
                                     CCustomIndicatorEvalTextRec& text, int32_t nameStart, int32_t closePos,
                                     int32_t argFirst, int32_t argLast, CCustomIndicatorEvalResultRec& result,
                                     CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                                     BMPTask* task);
int32_t ReferenceGetParameterLength(const CCustomIndicatorEvalTextRec& text, int32_t start, int32_t end);
// The number and series parsers take the text as non-const and so can rewrite its marks, while the
// text and choice parsers get it read-only.
void ReferenceParseNumberParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalContext& context,
                                   CCustomIndicatorEvalTextRec& text, int32_t start, int32_t length,
                                   CCustomIndicatorEvalResultRec& result);
void ReferenceParseSeriesParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalContext& context,
                                   CCustomIndicatorEvalTextRec& text, int32_t start, int32_t length,
                                   CCustomIndicatorEvalResultRec& result);
void ReferenceParseTextParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalTextRec& text, int32_t start,
                                 int32_t length, CCustomIndicatorEvalResultRec& result);
// Highest, Lowest and their bars-ago as a plain scan of every window.
void ReferenceCallHighestLowest(int32_t id, const CVoskKeywordParamList& params, CCustomIndicatorEvalDataArrayRec& out,
                                CCustomIndicatorEvalDataStoreRec& store);
void ReferenceParseChoiceParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalTextRec& text,
                                   int32_t start, int32_t length, CCustomIndicatorEvalResultRec& result);
