#pragma once
// Cuts a call's argument text into parameters and reads each one by its kind
// into its description: numbers and series are evaluated as expressions, texts
// must be one quoted text, choices one keyword of their set.

#include "formula/CCustomIndicatorEvalDataKonstRec.h"
#include "formula/CCustomIndicatorEvalDataStoreRec.h"
#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/CVoskKeywordParamRec.h"
#include "formula/FormulaScanner.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>

class BMPTask;

// What evaluating a parameter expression needs.
struct CCustomIndicatorEvalContext
{
    const CIndicatorData& input;
    int32_t previousId;                       // the current line's previous-value series
    CCustomIndicatorEvalKonstStore& konst;
    CCustomIndicatorEvalDataStoreRec& store;
    BMPTask* task;                            // may be null
};

// Length of the leading parameter of start..end: -1 when end < start, 0 when
// only removed characters, else the distance to the first plain ',' outside
// parentheses opened in the range, or the whole range.
int32_t GetParameterLength(const CCustomIndicatorEvalTextRec& text, int32_t start, int32_t end);

// The parsers read start..start + length - 1. A left-out parameter takes its
// default when optional, else sets 301 (without positions). 310, 320 and 330
// carry the parameter's range; an expression's own error keeps its positions.

// Kinds 1 (whole number: truncated, then clamped) and 2 (number): a constant id.
void ParseNumberParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalContext& context,
                          CCustomIndicatorEvalTextRec& text, int32_t start, int32_t length,
                          CCustomIndicatorEvalResultRec& result);
// Kind 3: a series id; a constant becomes a constant series.
void ParseSeriesParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalContext& context,
                          CCustomIndicatorEvalTextRec& text, int32_t start, int32_t length,
                          CCustomIndicatorEvalResultRec& result);
// Kind 4: the upper-case text between the quotes.
void ParseTextParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalTextRec& text, int32_t start,
                        int32_t length, CCustomIndicatorEvalResultRec& result);
// Kinds 5..17: the 1-based position of the first keyword of the set found.
void ParseChoiceParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalTextRec& text, int32_t start,
                          int32_t length, CCustomIndicatorEvalResultRec& result);
