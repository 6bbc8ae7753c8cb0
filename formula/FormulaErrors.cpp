/*
 * Turns an evaluation's error code into a localised message through a fixed table, searched from
 * the top until a code matches.
 */
#include "formula/FormulaErrors.h"

#include "formula/CCustomIndicatorEvalResultRec.h"
#include "foundation/CommonStrings.h"
#include "indicators/engine/IndicatorParamChoices.h"

namespace {

struct ErrorMessage
{
    // Codes must be unique, since a second entry with the same code would never be reached. Texts
    // may repeat: 510 and 530 share one, so a message does not identify its code.
    int32_t code;
    // Rewording this also changes the lookup key, so the localised table must change with it.
    const char* text;
};

// The English texts are the keys of the localised table.
constexpr ErrorMessage kMessages[] = {
    {100, "Numerical value was expected"},
    {300, "Extra parameter found"},
    {301, "Required parameter not found"},
    {310, "Constant value was expected"},
    {320, "Quoted text was expected"},
    {330, "Indicator type identifier was expected"},
    {400, "Missing operator"},
    {410, "Parentheses do not match"},
    {420, "Unexpected operator"},
    {500, "Missing expression"},
    {510, "Unexpected characters"},
    {520, "Unexpected quoted text"},
    {530, "Unexpected characters"},
    {700, "Output calculation must be last line"},
    {800, "Invalid parameter or variable name"},
    {801, "Invalid name (reserved in Vosk Language)"},
    {1800, "Parameter or variable name redefined"},
    {1900, "Formula has no substance"},
    {1910, "Formula is empty"},
    {1920, "Calculation line not found"},
    {1950, "Circular File Reference"},
};

} // namespace

BCFString FormulaErrorText(const CCustomIndicatorEvalResultRec& result)
{
    for (const ErrorMessage& m : kMessages)
        if (m.code == result.errorCode)
            return LocalizedString(vexil::kIndicatorsTable, m.text);
    return BCFString();
}

BCFString FormulaErrorTextForCode(int32_t code)
{
    // Wraps the bare code in a default result so both functions use the same search.
    CCustomIndicatorEvalResultRec result;
    result.errorCode = code;
    return FormulaErrorText(result);
}
