/*
 * Runs the formula functions that take their values from another document. The first parameter
 * names a custom indicator or trading system, which is found, checked against the documents
 * already being evaluated, and calculated over the same input bars with the remaining parameters
 * as its values. ValueOf then picks one number per bar from the calculated line, according to the
 * function's id.
 */
#include "indicators/FormulaDocumentBuiltins.h"

#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaDocuments.h"
#include "formula/FormulaErrors.h"
#include "formula/KeywordParams.h"
#include "formula/SeriesFunctionSupport.h"
#include "foundation/AliasRecord.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/DocumentSearch.h"
#include "indicators/SignedPrices.h"
#include "indicators/TradingSystemDocument.h"

namespace vexil {
namespace {

constexpr int32_t kCustInd = 107;
constexpr int32_t kScanCriteria = 109;
constexpr int32_t kPosition = 110;
constexpr int32_t kMaxValues = 5;

// 1 a long entry, -1 a short entry, 2 a long exit, -2 a short exit; the later
// of a bar's two orders decides.
BPrice TradeTaken(const CQuoteLineRec& line)
{
    int32_t code = 0;
    BPrice price;
    // The high byte of secondWord goes with openInterest and the low byte with high. With
    // secondWord 0x0201 and openInterest -50, the code is 2 and the price -50: bit 0 is clear, so
    // this is an exit, and the negative price makes it a long exit, 2.
    if (!(line.openInterest == 0.0)) {
        code = (line.secondWord >> 8) & 0xFF;
        price = line.openInterest;
    } else if (!(line.high == 0.0)) {
        code = line.secondWord & 0xFF;
        price = line.high;
    } else {
        return BPrice();
    }
    if ((code & 1) != 0)
        return BPrice::FromDouble(price > 0.0 ? 1 : -1);
    return BPrice::FromDouble(price < 0.0 ? 2 : -2);
}

BPrice ValueOf(int32_t id, const CQuoteLineRec& line)
{
    switch (id) {
    case kCustInd: return line.volume;
    case kScanCriteria: return BPrice::FromDouble(line.volume == 0.0 ? 0 : 1);
    case kPosition: return vexil::PriceSign(line.close);
    // Any id not listed above lands here, matching RunDocumentBuiltin, which treats every id but
    // kCustInd and kScanCriteria as a trading system.
    default: return TradeTaken(line);
    }
}

} // namespace

void RunDocumentBuiltin(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                        const KonstStore& konst, CCustomIndicatorEvalResultRec& result, BMPTask* task)
{
    const bool system = id != kCustInd && id != kScanCriteria;
    CCustomIndicatorFileRefRec reference;
    reference.kind = system ? kFormulaRefTradingSystem : kFormulaRefCustomIndicator;
    // Without parameters the name stays empty, FindFormulaDocument returns an empty alias, and the
    // function ends with out untouched and no error code set.
    reference.name = params.GetCount() > 0 ? params[0].text : BCFString();
    const StHandle alias = FindFormulaDocument(reference);
    if (alias.IsNull())
        return;
    // The name may have carried our extension: the document itself must not be
    // on this thread's chain either.
    CCustomIndicatorFileRefRec found = reference;
    found.name = WithoutDocumentExtension(GetAliasTargetName(alias.Get()),
                                          system ? kTradingSystemFileType : kCustomIndicatorFileType);
    if (IsDocumentBeingEvaluated(found)) {
        result.errorCode = kFormulaCircularReference;
        return;
    }

    BPrice values[kMaxValues];
    int32_t count = 0;
    const BPrice notGiven = BPrice::FromDouble(kParamNotGiven);
    // Parameter 0 is the document's name, so values start at 1; those beyond the fifth are
    // ignored, which keeps count within the array.
    for (int32_t i = 1; i <= kMaxValues && i < params.GetCount(); ++i) {
        const BPrice value = ConstantArgument(params, i, konst);
        if (!(value == notGiven))
            values[count++] = value;
    }
    // Positions and orders need only the system's signals, not its chart series.
    const CIndicatorData calculated =
        system ? CTradingSystemIndicatorSpec(alias, count, values).CalculateSignals(input, task)
               : CCustomIndicatorSpec(alias.Get(), count, values).Calculate(input, task);

    InitSeriesRecFromData(out, calculated);
    // Values are copied bar by bar by index, so a result with another number of bars cannot be
    // matched to the input and the series stays as InitSeriesRecFromData left it.
    if (calculated.GetCount() != input.GetCount())
        return;
    BVector<BPrice>& series = *out.values;
    for (int32_t i = 0; i < calculated.GetCount(); ++i)
        series[i] = ValueOf(id, calculated.series[i]);
}

} // namespace vexil
