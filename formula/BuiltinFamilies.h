#pragma once
// The families of built-in functions. The dispatch parses a call's arguments into
// the descriptions, then hands them to the family of the keyword id; the family
// fills the output record (one value per input line, first and last valid
// index). `id` is the keyword id 1..118. The input is a copy sharing its lines.

#include "formula/CCustomIndicatorEvalDataArrayRec.h"
#include "formula/CCustomIndicatorEvalDataKonstRec.h"
#include "formula/CCustomIndicatorEvalDataStoreRec.h"
#include "formula/CVoskKeywordParamRec.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>

class BMPTask;
class CCustomIndicatorEvalResultRec;

using ParamList = CVoskKeywordParamList;
using OutRec = CCustomIndicatorEvalDataArrayRec;
using KonstStore = CCustomIndicatorEvalKonstStore;
using SeriesStore = CCustomIndicatorEvalDataStoreRec;

// Ids 1..43 and 62..67: indicators and price-bar patterns.
void CallIndicatorBuiltin(CIndicatorData input, int32_t id, const ParamList& params, OutRec& out,
                          KonstStore& konst, SeriesStore& store, BMPTask* task);
// Ids 44..61: candlestick patterns.
void CallCandlePatternBuiltin(CIndicatorData input, int32_t id, const ParamList& params, OutRec& out, BMPTask* task);
// Ids 68..86 and 108: math functions.
void CallMathBuiltin(CIndicatorData input, int32_t id, const ParamList& params, OutRec& out, KonstStore& konst,
                     SeriesStore& store);
// Ids 87..90: date functions.
void CallDateBuiltin(CIndicatorData input, int32_t id, OutRec& out);
// Id 91 "Cumulate".
void CallCumulate(const ParamList& params, OutRec& out, SeriesStore& store);
// Ids 92, 94, 100, 101: highest and lowest values and their bars-ago.
void CallHighestLowest(int32_t id, const ParamList& params, OutRec& out, SeriesStore& store);
// Id 93 "If".
void CallIf(const ParamList& params, OutRec& out, SeriesStore& store);
// Ids 95, 98, 102, 103: peaks and troughs.
void CallPeakTrough(CIndicatorData input, int32_t id, const ParamList& params, OutRec& out, KonstStore& konst,
                    BMPTask* task);
// Id 96 "Reference".
void CallReference(const ParamList& params, OutRec& out, SeriesStore& store);
// Id 97 "Summation".
void CallSummation(const ParamList& params, OutRec& out, SeriesStore& store);
// Id 99 "BarsSince".
void CallBarsSince(const ParamList& params, OutRec& out, SeriesStore& store);
// Ids 104..106: crosses.
void CallCross(int32_t id, const ParamList& params, OutRec& out, SeriesStore& store);
// Ids 107, 109..111: functions reading other documents.
void CallDocumentBuiltin(CIndicatorData input, int32_t id, const ParamList& params, OutRec& out, KonstStore& konst,
                         CCustomIndicatorEvalResultRec& result, BMPTask* task);
// Ids 112..115: change and slope.
void CallChangeSlope(int32_t id, const ParamList& params, OutRec& out, SeriesStore& store);
// Id 116 "Alert".
void CallAlert(const ParamList& params, OutRec& out, SeriesStore& store);
// Id 117 "ValueWhen".
void CallValueWhen(const ParamList& params, OutRec& out, KonstStore& konst, SeriesStore& store);
// Id 118 "Previous": the current line's previous-value series.
void CallPrevious(CIndicatorData input, int32_t previousId, OutRec& out, SeriesStore& store);
