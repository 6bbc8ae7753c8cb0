// The families that run indicator kinds, candlestick patterns and other
// documents arrive with the indicator kinds; until then their calls answer a
// zero series over the input's range. The reference recording of the document
// functions is complete, since the circular-reference check relies on it.

#include "formula/BuiltinFamilies.h"
#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaDocuments.h"
#include "formula/FormulaErrors.h"

void CallIndicatorBuiltin(CIndicatorData input, int32_t, const ParamList&, OutRec& out, KonstStore&, SeriesStore&,
                          BMPTask*)
{
    InitSeriesRecFromData(out, input);
}

void CallCandlePatternBuiltin(CIndicatorData input, int32_t, const ParamList&, OutRec& out, BMPTask*)
{
    InitSeriesRecFromData(out, input);
}

void CallDocumentBuiltin(CIndicatorData input, int32_t id, const ParamList& params, OutRec& out, KonstStore&,
                         CCustomIndicatorEvalResultRec& result, BMPTask*)
{
    InitSeriesRecFromData(out, input);
    CCustomIndicatorFileRefRec reference;
    reference.kind = id == 107 || id == 109 ? vexil::kFormulaRefCustomIndicator : vexil::kFormulaRefTradingSystem;
    if (!params.empty())
        reference.name = params[0].text;
    result.references.Insert(reference);
    if (result.collectReferences)
        return;
    // A document already being evaluated further up this thread's chain would
    // run forever.
    if (vexil::IsDocumentBeingEvaluated(reference))
        result.errorCode = vexil::kFormulaCircularReference;
}
