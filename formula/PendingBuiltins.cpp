// The families that run indicator kinds, candlestick patterns and other
// documents are installed by indicators/; until they are, their calls answer a
// zero series over the input's range. The reference recording of the document
// functions stays here, since the circular-reference check relies on it even
// when nothing can run a document.

#include "formula/BuiltinFamilies.h"
#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaDocuments.h"
#include "formula/FormulaErrors.h"
#include "formula/KindBuiltinFamilies.h"
#include "formula/StoredFormulaValue.h"
#include "foundation/InstalledSeam.h"

namespace vexil {
namespace {

class PendingKindBuiltins final : public KindBuiltinFamilies
{
public:
    void CallIndicator(const CIndicatorData& input, int32_t, const ParamList&, OutRec& out, KonstStore&, SeriesStore&,
                       BMPTask*) override
    {
        InitSeriesRecFromData(out, input);
    }
    void CallCandlePattern(const CIndicatorData& input, int32_t, const ParamList&, OutRec& out, BMPTask*) override
    {
        InitSeriesRecFromData(out, input);
    }
    void CallDocument(const CIndicatorData&, int32_t, const ParamList&, OutRec&, KonstStore&,
                      CCustomIndicatorEvalResultRec&, BMPTask*) override
    {
    }
};

InstalledSeam<KindBuiltinFamilies, PendingKindBuiltins> gFamilies;

} // namespace

KindBuiltinFamilies& GetKindBuiltinFamilies() { return gFamilies.Get(); }

void SetKindBuiltinFamilies(KindBuiltinFamilies* families) { gFamilies.Set(families); }

} // namespace vexil

void CallIndicatorBuiltin(CIndicatorData input, int32_t id, const ParamList& params, OutRec& out, KonstStore& konst,
                          SeriesStore& store, BMPTask* task)
{
    vexil::GetKindBuiltinFamilies().CallIndicator(input, id, params, out, konst, store, task);
    vexil::MapStoredFormulaValues(out);
}

void CallCandlePatternBuiltin(CIndicatorData input, int32_t id, const ParamList& params, OutRec& out, BMPTask* task)
{
    vexil::GetKindBuiltinFamilies().CallCandlePattern(input, id, params, out, task);
}

void CallDocumentBuiltin(CIndicatorData input, int32_t id, const ParamList& params, OutRec& out, KonstStore& konst,
                         CCustomIndicatorEvalResultRec& result, BMPTask* task)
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
    if (vexil::IsDocumentBeingEvaluated(reference)) {
        result.errorCode = vexil::kFormulaCircularReference;
        return;
    }
    vexil::GetKindBuiltinFamilies().CallDocument(input, id, params, out, konst, result, task);
    vexil::MapStoredFormulaValues(out);
}
