#pragma once
// The result of one formula evaluation: the error code with the positions of the
// offending text, the formula's constants, its output lines, and the documents
// the formula refers to.

#include "containers/BVector.h"
#include "containers/BVectorSorted.h"
#include "formula/CCustomIndicatorEvalDataArrayRec.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "indicators/engine/CIndicatorData.h"

#include <cstdint>
#include <vector>

namespace vexil {
// Kinds of a referenced document.
enum : int32_t
{
    kFormulaRefCustomIndicator = 0,   // file type 'VXLf', "Custom Indicators" folder
    kFormulaRefTradingSystem = 1,     // file type 'VXLs', "Trading Systems" folder
};
} // namespace vexil

// A document named in a formula. Ordered by kind, then by name ignoring case.
struct CCustomIndicatorFileRefRec
{
    int32_t kind = vexil::kFormulaRefCustomIndicator;
    BCFString name;

    friend bool operator<(const CCustomIndicatorFileRefRec& a, const CCustomIndicatorFileRefRec& b)
    {
        return a.kind != b.kind ? a.kind < b.kind : a.name.IsLessThan(b.name, false, false);
    }
    friend bool operator==(const CCustomIndicatorFileRefRec& a, const CCustomIndicatorFileRefRec& b)
    {
        return a.kind == b.kind && a.name.IsEqual(b.name, false);
    }
};

// Documents without duplicates, in their order.
using CCustomIndicatorFileRefList = BVectorSorted<CCustomIndicatorFileRefRec>;

class CCustomIndicatorEvalResultRec
{
public:
    // Code and positions 0, every list empty, reference collection off.
    CCustomIndicatorEvalResultRec();
    // The same with the reference-collection flag given: while set, documents
    // named in the formula are only recorded, never opened.
    explicit CCustomIndicatorEvalResultRec(uint8_t collectReferences);

    int32_t errorCode = 0;    // 0 none; >0 a formula error; -3000 an empty input range
    int32_t errorStart = 0;   // first offending position, UTF-16 units
    int32_t errorEnd = 0;     // last offending position, included

    BVector<BCFString> constantNames{uint8_t(1)};        // as written, statement order
    BVector<BCFString> constantUpperNames{uint8_t(1)};
    BVector<BPrice> constantValues{uint8_t(1)};          // after the parameter override
    BVector<BCFString> outputNames{uint8_t(1)};          // as written; empty for the unnamed output
    BVector<BCFString> outputUpperNames{uint8_t(1)};
    std::vector<CIndicatorData> outputSeries;            // one per output name, values in Close
    // Set by a caller that reads output values only: a prepared formula's plan then
    // gives each output line as its values (shared, never copied) in outputValues
    // instead of building whole quote lines, and leaves outputSeries empty. Value i
    // is what Close of line i would hold (0 past the values held); first and last
    // are the range outputSeries would have. An evaluation from the text ignores it.
    uint8_t valuesOnly = 0;
    std::vector<CCustomIndicatorEvalDataArrayRec> outputValues;

    uint8_t collectReferences = 0;
    CCustomIndicatorFileRefList references{uint8_t(0)};   // documents named by the formula

    // Sets the code and both positions.
    void SetError(int32_t code, int32_t start, int32_t end);
};
