/*
 * Connects the formula registry's interface to the functions that run indicator kinds, candlestick
 * patterns and documents, handing each call on unchanged through an object without data of its
 * own.
 */
#include "indicators/FormulaKindBuiltins.h"

#include "indicators/FormulaDocumentBuiltins.h"
#include "indicators/FormulaIndicatorBuiltins.h"

namespace vexil {

void FormulaKindBuiltins::CallIndicator(const CIndicatorData& input, int32_t id, const ParamList& params,
                                        OutRec& out, KonstStore& konst, SeriesStore& store, BMPTask* task)
{
    RunIndicatorBuiltin(input, id, params, out, konst, store, task);
}

void FormulaKindBuiltins::CallCandlePattern(const CIndicatorData& input, int32_t id, const ParamList& params,
                                            OutRec& out, BMPTask* task)
{
    RunCandlePatternBuiltin(input, id, params, out, task);
}

void FormulaKindBuiltins::CallDocument(const CIndicatorData& input, int32_t id, const ParamList& params,
                                       OutRec& out, KonstStore& konst, CCustomIndicatorEvalResultRec& result,
                                       BMPTask* task)
{
    RunDocumentBuiltin(input, id, params, out, konst, result, task);
}

void RegisterFormulaKindBuiltins()
{
    // The registry receives a pointer, so the object must outlive this call. A repeated call
    // installs the same object again.
    static FormulaKindBuiltins families;
    SetKindBuiltinFamilies(&families);
}

} // namespace vexil
