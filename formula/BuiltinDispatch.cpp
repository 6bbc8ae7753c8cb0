/*
 * Evaluates one call of a built-in function inside a formula's text. CallBuiltinFunction reads the
 * arguments into typed parameters, has CallFamily pick the code for the function's id, stores the
 * resulting series and writes its id into the text in place of the call. RunBuiltinFamily enters
 * at the middle step, with parameters that have already been read. Errors travel in the result
 * record, and the series store is shared by the calls of an evaluation.
 */
#include "formula/BuiltinDispatch.h"

#include "formula/BuiltinFamilies.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaPlan.h"
#include "formula/KeywordParams.h"
#include "formula/ParameterParsers.h"
#include "formula/SeriesFunctionSupport.h"

#include <utility>

using namespace vexil;

namespace {

void CallFamily(const CIndicatorData& input, int32_t previousId, int32_t id, const ParamList& params, OutRec& out,
                CCustomIndicatorEvalResultRec& result, KonstStore& konst, SeriesStore& store, BMPTask* task)
{
    // No id from 1 to 118 meets two of these conditions, so their order is free. Note that 108
    // lies among the document functions but belongs to the math family.
    if ((id >= 1 && id <= 43) || (id >= 62 && id <= 67))
        CallIndicatorBuiltin(input, id, params, out, konst, store, task);
    else if (id >= 44 && id <= 61)
        CallCandlePatternBuiltin(input, id, params, out, task);
    else if ((id >= 68 && id <= 86) || id == 108)
        CallMathBuiltin(input, id, params, out, konst, store);
    else if (id >= 87 && id <= 90)
        CallDateBuiltin(input, id, out);
    else if (id == 107 || (id >= 109 && id <= 111))
        CallDocumentBuiltin(input, id, params, out, konst, result, task);
    else if (id >= 112 && id <= 115)
        CallChangeSlope(id, params, out, store);
    else if (id >= 104 && id <= 106)
        CallCross(id, params, out, store);
    else {
        switch (id) {
        case 91:
            CallCumulate(params, out, store);
            break;
        case 92:
        case 94:
        case 100:
        case 101:
            CallHighestLowest(id, params, out, store);
            break;
        case 93:
            CallIf(params, out, store);
            break;
        case 95:
        case 98:
        case 102:
        case 103:
            CallPeakTrough(input, id, params, out, konst, task);
            break;
        case 96:
            CallReference(params, out, store);
            break;
        case 97:
            CallSummation(params, out, store);
            break;
        case 99:
            CallBarsSince(params, out, store);
            break;
        case 116:
            CallAlert(params, out, store);
            break;
        case 117:
            CallValueWhen(params, out, konst, store);
            break;
        case 118:
            // Previous is the one function here that needs previousId.
            CallPrevious(input, previousId, out, store);
            break;
        default:
            break;
        }
    }
}

bool HasKeptChar(const CCustomIndicatorEvalTextRec& text, int32_t from, int32_t to)
{
    int32_t at = 0;
    // The search leaves the position beyond the end of the range when it finds no character that
    // counts.
    NextMarkedChar(text, from, to, &at, IsKeptMark);
    return at <= to;
}

} // namespace

// Answers the id of the new series, or 0 with the error in result when the arguments are refused;
// in that case the text and the store's series list are left as the parsers left them.
int32_t CallBuiltinFunction(const CIndicatorData& input, int32_t previousId, int32_t keywordId,
                            CCustomIndicatorEvalTextRec& text, int32_t nameStart, int32_t closePos, int32_t argFirst,
                            int32_t argLast, CCustomIndicatorEvalResultRec& result,
                            CCustomIndicatorEvalKonstStore& konst, CCustomIndicatorEvalDataStoreRec& store,
                            BMPTask* task)
{
    CVoskKeywordParamList params(uint8_t(1));
    BuildKeywordParams(params, keywordId);
    if (params.empty()) {
        if (HasKeptChar(text, argFirst, argLast)) {
            result.SetError(kFormulaExtraParameter, argFirst, argLast);
            return 0;
        }
    } else {
        // Cleared so that an errorEnd still 0 after a parser has failed shows that it gave no
        // positions.
        result.errorStart = 0;
        result.errorEnd = 0;
        const CCustomIndicatorEvalContext context{input, previousId, konst, store, task};
        int32_t at = argFirst;
        for (CVoskKeywordParamRec& param : params) {
            // A negative length is taken as 0, so the parser for that kind still runs and can
            // report the parameter as missing.
            const int32_t length = std::max(GetParameterLength(text, at, argLast), int32_t(0));
            if (param.kind == kParamText)
                ParseTextParameter(param, text, at, length, result);
            else if (param.kind == kParamSeries)
                ParseSeriesParameter(param, context, text, at, length, result);
            else if (param.kind == kParamWhole || param.kind == kParamNumber)
                ParseNumberParameter(param, context, text, at, length, result);
            else
                ParseChoiceParameter(param, text, at, length, result);
            if (result.errorCode != 0) {
                // A missing parameter has no text to point at, so the whole argument range is
                // marked. Other errors keep the narrower positions their parser set.
                if (result.errorCode == kFormulaParameterMissing || result.errorEnd == 0)
                    result.SetError(result.errorCode, argFirst, argLast);
                return 0;
            }
            // Steps over the parameter and the comma behind it: a parameter of length 3 at 10 puts
            // the next one at 14.
            at += length + 1;
        }
        // The ',' after the last parameter counts as left-over text.
        if (HasKeptChar(text, at - 1, argLast)) {
            result.SetError(kFormulaExtraParameter, argFirst, argLast);
            return 0;
        }
    }

    CCustomIndicatorEvalDataArrayRec out;   // made with empty values of its own
    // A family that reports an error without positions points at the call.
    result.errorStart = nameStart;
    result.errorEnd = closePos;
    CallFamily(input, previousId, keywordId, params, out, result, konst, store, task);
    // The name is the call as written, so it must be taken before ReplaceRange overwrites that
    // text.
    if (store.nameSeries)
        out.name = GetRangeText(text, nameStart, closePos);
    const int32_t id = AddSeries(store, std::move(out));
    if (store.plan) {
        // Previous reads the line being evaluated and the document functions read
        // files that may change: their values cannot be planned ahead.
        if (keywordId == vexil::kKeywordPrevious || keywordId == 107 || (keywordId >= 109 && keywordId <= 111))
            store.plan->MarkUnplannable();
        // The parameters are moved away here, which is possible only because CallFamily has
        // finished with them.
        store.plan->RecordBuiltin(keywordId, std::move(params), id);
    }
    // The enclosing expression now finds the series id where the call stood and can use it as an
    // operand.
    ReplaceRange(text, id, nameStart, closePos);
    return id;
}

// Computes a function into out without reading text or adding a series to the store. Values that
// are missing, shared with another holder or not empty are replaced by a new vector, so results
// never land in a vector someone else still holds or behind old values.
void RunBuiltinFamily(const CIndicatorData& input, int32_t previousId, int32_t keywordId,
                      const CVoskKeywordParamList& params, CCustomIndicatorEvalDataArrayRec& out,
                      CCustomIndicatorEvalResultRec& result, CCustomIndicatorEvalKonstStore& konst,
                      CCustomIndicatorEvalDataStoreRec& store, BMPTask* task)
{
    // A record just made has empty values of its own already.
    if (!out.values || out.values.use_count() != 1 || out.GetCount() != 0)
        out.values = std::make_shared<BVector<BPrice>>(uint8_t(1));
    CallFamily(input, previousId, keywordId, params, out, result, konst, store, task);
}
