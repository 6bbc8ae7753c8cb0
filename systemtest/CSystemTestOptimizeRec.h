#pragma once
// The formula-parameter values of a system test, one per parameter of its
// trading system: the values of single and batch runs (the start values of
// an optimise run), and the end values and steps of an optimise run.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"

#include <cstdint>

class BStream;

class CSystemTestOptimizeRec
{
public:
    BVector<BPrice> Values{uint8_t(1)};
    BVector<BPrice> End{uint8_t(1)};
    BVector<BPrice> Step{uint8_t(1)};

    // Five zeros in each vector.
    CSystemTestOptimizeRec();

    // Each vector as its duplicates byte, int32 count and the scaled doubles.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    // "Length: 10-30/5, Level: 2-2/0" with ranges, "Length: 10, Level: 2"
    // without, for the first count parameters (a missing value counts as 0).
    BCFString GetParameterText(int32_t count, const BVector<BCFString>& names, bool withRange) const;

    // Pads the three vectors to count values: a missing value is the default
    // of that position, a missing end the value, a missing step 0. A test kept
    // from before the system gained a parameter then runs it at its default.
    void PadTo(int32_t count, const BVector<BPrice>& defaults);
};

namespace vexil {
// The value at position i of a parameter vector; 0 past its end.
inline BPrice ParamValueAt(const BVector<BPrice>& v, int32_t i) { return i < v.GetCount() ? v[i] : BPrice(); }
} // namespace vexil
