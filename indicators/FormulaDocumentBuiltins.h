#pragma once
// The formula functions that run another document of the user: "CustInd" (107)
// and "ScanCriteria" (109) a custom indicator's line, "Position" (110) and
// "TradeTaken" (111) a trading system's position and orders.

#include "formula/BuiltinFamilies.h"

#include <cstdint>

namespace vexil {

// Finds the named document (never joined into a path), runs it over the input
// with the call's numbers as its first input values (a number equal to the
// not-given mark is left out and the later ones move up) and fills out. A
// document not found leaves out as it is (the caller made it zero); a document
// being evaluated further up this thread sets the circular-reference error.
// Task signals pass on.
void RunDocumentBuiltin(const CIndicatorData& input, int32_t id, const ParamList& params, OutRec& out,
                        const KonstStore& konst, CCustomIndicatorEvalResultRec& result, BMPTask* task);

} // namespace vexil
