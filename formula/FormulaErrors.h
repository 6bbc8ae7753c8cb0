#pragma once
// Error codes of formula evaluation and their messages. A code travels in the
// evaluation result with the first and last position of the text at fault.

#include "foundation/BCFString.h"

#include <cstdint>

class CCustomIndicatorEvalResultRec;

namespace vexil {
enum : int32_t
{
    kFormulaNumberExpected = 100,
    kFormulaExtraParameter = 300,
    kFormulaParameterMissing = 301,
    kFormulaConstantExpected = 310,
    kFormulaQuotedTextExpected = 320,
    kFormulaChoiceExpected = 330,
    kFormulaMissingOperator = 400,
    kFormulaParentheses = 410,
    kFormulaUnexpectedOperator = 420,
    kFormulaMissingExpression = 500,
    kFormulaUnexpectedCharacters = 510,
    kFormulaUnexpectedQuotedText = 520,
    kFormulaUnknownName = 530,
    kFormulaOutputNotLast = 700,
    kFormulaInvalidName = 800,
    kFormulaReservedName = 801,
    kFormulaNameRedefined = 1800,
    kFormulaNoSubstance = 1900,
    kFormulaEmpty = 1910,
    kFormulaNoCalculationLine = 1920,
    kFormulaCircularReference = 1950,
    kFormulaEmptyInputRange = -3000,   // no message; callers treat it as success
};
} // namespace vexil

// The localised message of the result's code (table "Indicators"); empty for a
// code without one (0, -3000 and any unknown code).
BCFString FormulaErrorText(const CCustomIndicatorEvalResultRec& result);
// FormulaErrorText of a result holding only `code`.
BCFString FormulaErrorTextForCode(int32_t code);
