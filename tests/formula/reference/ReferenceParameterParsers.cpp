/*
 * Turns the text of one formula parameter into the value its record holds. The length function
 * measures a parameter up to its comma, and each parser takes such a start and length, storing
 * either a value in the record or an error in the result. Number and series parameters are
 * evaluated as expressions, while quoted texts and choices are scanned directly from the marked
 * characters. A parameter left out takes the same route in all four parsers: LeaveOut decides
 * between the default and the missing-parameter error.
 */
#include "tests/formula/reference/ReferenceEvaluator.h"

#include "formula/ParameterParsers.h"

#include "formula/FormulaErrors.h"
#include "formula/FormulaExpression.h"
#include "formula/KeywordParams.h"

#include <algorithm>
#include <cmath>

using namespace vexil;

namespace {

// Ranges here are inclusive, so a length of 0 gives start - 1, an empty range.
int32_t ParamLast(int32_t start, int32_t length) { return start + length - 1; }

// A left-out parameter: its default when optional, else 301 without positions.
bool LeaveOut(const CVoskKeywordParamRec& param, CCustomIndicatorEvalResultRec& result)
{
    // Clears the missing-expression code left by the evaluation; without this an optional
    // parameter would still be reported as an error.
    result.errorCode = 0;
    if (param.optional)
        return true;
    result.errorCode = kFormulaParameterMissing;
    return false;
}

// value / 100000 truncated toward zero, then held to the bounds (NaN counts 0).
double WholeNumberInRange(BPrice value, const CVoskKeywordParamRec& param)
{
    double n = std::trunc(value.GetScaled() / BPrice::kScale);
    // std::max and std::min would both hand a NaN first argument straight back, so it has to go
    // before the bounds are applied.
    if (std::isnan(n))
        n = 0.0;
    // Without a range of its own the parameter is held to 1 to 32000: 0 becomes 1 and 40000
    // becomes 32000.
    const double low = param.hasRange ? param.minimum : 1.0;
    const double high = param.hasRange ? param.maximum : 32000.0;
    return std::min(std::max(n, low), high);
}

} // namespace

// Gives -1 for an empty range, 0 when no kept character remains, and otherwise the count up to the
// comma or the end. With start 5 and end 12, a comma at 8 gives 3 (positions 5 to 7) and no comma
// gives 8. A comma right at start also gives 0.
int32_t ReferenceGetParameterLength(const CCustomIndicatorEvalTextRec& text, int32_t start, int32_t end)
{
    if (end < start)
        return -1;
    int32_t kept = 0;
    NextMarkedChar(text, start, end, &kept, IsKeptMark);
    if (kept > end)
        return 0;
    const int32_t comma = FindCharAtDepth(text, ',', start, end, true, IsPlainMark);
    return comma < 0 ? end - start + 1 : comma - start;
}

void ReferenceParseNumberParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalContext& context,
                          CCustomIndicatorEvalTextRec& text, int32_t start, int32_t length,
                          CCustomIndicatorEvalResultRec& result)
{
    const int32_t last = ParamLast(start, length);
    const int32_t id = ReferenceEvaluateExpression(context.input, context.previousId, text, start, last, result, context.konst,
                                          context.store, context.task);
    // Errors other than a missing expression stay in the result exactly as the evaluation set
    // them.
    if (result.errorCode != 0 && result.errorCode != kFormulaMissingExpression)
        return;
    if (result.errorCode == kFormulaMissingExpression) {
        // The default is stored as it stands; it does not pass through WholeNumberInRange.
        if (LeaveOut(param, result))
            param.valueId = AddConstant(context.konst, param.kind == kParamNumber
                                                           ? param.defaultNumber
                                                           : BPrice::FromDouble(param.defaultInteger));
        return;
    }
    // A number must be known before any bar is looked at, so an expression that yields a series is
    // refused.
    if (!IsConstantId(id)) {
        result.SetError(kFormulaConstantExpected, start, last);
        return;
    }
    // A plain number keeps the constant the evaluation made. Other kinds get a new constant
    // holding the whole number, so 14.7 is stored as 14 if the bounds allow it.
    if (param.kind == kParamNumber)
        param.valueId = id;
    else
        param.valueId = AddConstant(context.konst,
                                    BPrice::FromDouble(WholeNumberInRange(GetConstantValue(context.konst, id), param)));
}

void ReferenceParseSeriesParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalContext& context,
                          CCustomIndicatorEvalTextRec& text, int32_t start, int32_t length,
                          CCustomIndicatorEvalResultRec& result)
{
    const int32_t id = ReferenceEvaluateExpression(context.input, context.previousId, text, start, ParamLast(start, length),
                                          result, context.konst, context.store, context.task);
    if (result.errorCode != 0 && result.errorCode != kFormulaMissingExpression)
        return;
    if (result.errorCode == kFormulaMissingExpression) {
        if (!LeaveOut(param, result))
            return;
        // The sign of defaultSeries selects its meaning: zero or more is a price field, and a
        // negative value is a constant with its sign turned, so -20 stands for a series of 20.
        if (param.defaultSeries >= 0)
            param.valueId =
                GetPriceFieldSeries(context.store, static_cast<int16_t>(param.defaultSeries), context.input);
        else
            param.valueId = AddConstantSeries(context.store, BPrice::FromDouble(-double(param.defaultSeries)),
                                              context.input);
        return;
    }
    // On success valueId names a series, never a constant: a constant result is spread into a
    // series first.
    param.valueId = IsConstantId(id)
                        ? AddConstantSeries(context.store, GetConstantValue(context.konst, id), context.input)
                        : id;
}

void ReferenceParseTextParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalTextRec& text, int32_t start,
                        int32_t length, CCustomIndicatorEvalResultRec& result)
{
    const int32_t last = ParamLast(start, length);
    int32_t open = 0;
    const UniChar c = NextMarkedChar(text, start, last, &open, IsKeptMark);
    // A position past the end means that no kept character was found, so the parameter is blank.
    if (open > last) {
        if (LeaveOut(param, result))
            param.text = param.defaultText;
        return;
    }
    // One past the end stands for "no closing quote" until the loop finds one.
    int32_t close = last + 1;
    if (c == '"') {
        for (int32_t i = open + 1; i <= last; ++i) {
            if (IsKeptMark(text.marks[i]) && text.upper[i] == '"') {
                close = i;
                break;
            }
        }
    }
    int32_t after = 0;
    // The comma expression runs only once both quotes are known to exist. It looks for a kept
    // character behind the closing quote, so "ab" followed by x is refused.
    if (c != '"' || close > last || (NextMarkedChar(text, close + 1, last, &after, IsKeptMark), after <= last)) {
        result.SetError(kFormulaQuotedTextExpected, start, last);
        return;
    }
    // Leaves out the quotes themselves: with them at 0 and 3 the text is positions 1 to 2.
    param.text = GetRangeText(text, open + 1, close - 1);
}

void ReferenceParseChoiceParameter(CVoskKeywordParamRec& param, const CCustomIndicatorEvalTextRec& text, int32_t start,
                          int32_t length, CCustomIndicatorEvalResultRec& result)
{
    const int32_t last = ParamLast(start, length);
    int32_t kept = 0;
    NextMarkedChar(text, start, last, &kept, IsKeptMark);
    if (kept > last) {
        if (LeaveOut(param, result))
            param.choice = param.defaultInteger;
        return;
    }
    BVector<BCFString> longNames(uint8_t(1));
    BVector<BCFString> aliases(uint8_t(1));
    GetKeywordChoiceNames(param.kind, longNames, aliases);
    int32_t s = 0, e = 0, next = 0;
    // Names are tried in list order, each long name before its alias, and the first match wins.
    // The alias list may be the shorter one, hence the count check.
    for (int32_t p = 0; p < longNames.GetCount(); ++p) {
        if (FindWholeWord(text, longNames[p], start, last, s, e, next) ||
            (p < aliases.GetCount() && FindWholeWord(text, aliases[p], start, last, s, e, next))) {
            // Choices count from 1, so the second name in the list gives 2.
            param.choice = p + 1;
            return;
        }
    }
    result.SetError(kFormulaChoiceExpected, start, last);
}
