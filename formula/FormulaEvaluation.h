#pragma once
// Runs a whole formula over one input series: splits it into constant
// statements, calculation lines and the output expression, evaluates the lines
// in order and returns the output lines as series, or an error code with the
// positions of the offending text.

#include "containers/BVector.h"
#include "formula/CCustomIndicatorEvalDataKonstRec.h"
#include "formula/CCustomIndicatorEvalDataStoreRec.h"
#include "formula/CCustomIndicatorEvalResultRec.h"
#include "formula/FormulaScanner.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>

class BMPTask;
namespace vexil {
class FormulaPlan;
}

// One calculation line of a formula.
struct CCustomIndicatorEvalCalcLineRec
{
    BCFString upperName;    // empty for the unnamed final output
    BCFString name;         // as written
    int32_t first = 0;      // the expression's first and last position
    int32_t last = -1;
    uint8_t output = 0;     // 1: an output line ('#' or the final output)
    int32_t valueId = 0;    // 0 until evaluated
    int32_t statement = 0;  // index of its statement
};

// Evaluates `formula` over `input` into `result` (which the caller creates
// fresh). Parameter j, when given, replaces the value of constant j. Keeps at
// most five constants and five output lines. A queued cancel, quit or restart
// on the task propagates as its BException.
void EvaluateFormula(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result, const BCFString& formula,
                     const BVector<BPrice>* parameters, BMPTask* task);
// The text evaluation behind EvaluateFormula (which runs a prepared plan where it
// can); with `plan`, every step it takes is also written into the plan, and the
// output series are left out (a recording keeps only its steps).
void EvaluateFormulaText(const CIndicatorData& input, CCustomIndicatorEvalResultRec& result,
                         const BCFString& formula, const BVector<BPrice>* parameters, BMPTask* task,
                         vexil::FormulaPlan* plan);
// The documents `formula` itself names (by CustInd, ScanCriteria, Position,
// TradeTaken or their short forms), found without opening any of them.
CCustomIndicatorFileRefList CollectFileReferences(const BCFString& formula);
// True when following the documents named by `formula` (through the installed
// reader) leads back to a document on `path`. Failures count as no circle.
bool CheckFileReferences(const BCFString& formula, const CCustomIndicatorFileRefList& path);
// The value id of one calculation line over first..last; 0 on error. A line
// that calls Previous is evaluated once per input line.
int32_t EvaluateCalcLine(const CIndicatorData& input, CCustomIndicatorEvalTextRec& text, int32_t first,
                         int32_t last, CCustomIndicatorEvalResultRec& result, CCustomIndicatorEvalKonstStore& konst,
                         CCustomIndicatorEvalDataStoreRec& store, BMPTask* task);
