/*
 * Builds an evaluation result and records an error as one step, the code together with both ends
 * of its text.
 */
#include "formula/CCustomIndicatorEvalResultRec.h"

CCustomIndicatorEvalResultRec::CCustomIndicatorEvalResultRec() = default;

CCustomIndicatorEvalResultRec::CCustomIndicatorEvalResultRec(uint8_t collectReferences)
    : collectReferences(collectReferences)
{
}

void CCustomIndicatorEvalResultRec::SetError(int32_t code, int32_t start, int32_t end)
{
    errorCode = code;
    errorStart = start;
    errorEnd = end;
}
