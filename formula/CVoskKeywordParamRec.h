#pragma once
// The description of one parameter of a built-in function and, once the call's
// argument text is parsed, its value. The dispatch owns a list of these for one
// call; the built-in families read the parsed values from it.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BPrice.h"

#include <cstdint>

namespace vexil {
// Parameter kinds; 5 to 17 are the choice sets.
enum : int32_t
{
    kParamWhole = 1,
    kParamNumber = 2,
    kParamSeries = 3,
    kParamText = 4,
    kParamFirstChoice = 5,
    kParamLastChoice = 17,
};
// Which result field holds the parsed value.
enum : int32_t
{
    kParamValueId = 0,
    kParamValueText = 1,
    kParamValueChoice = 2,
};
} // namespace vexil

struct CVoskKeywordParamRec
{
    int32_t kind = vexil::kParamWhole;   // 1..17
    uint8_t optional = 0;                // 1: may be left empty, then takes its default
    int32_t defaultInteger = 0;          // kind 1 value; kinds 5..17 the 1-based choice
    BPrice defaultNumber;                // kind 2
    BCFString defaultText;               // kind 4
    int32_t defaultSeries = 16;          // kind 3: >= 0 a quote-field bit; < 0 constant series of |value|
    uint8_t hasRange = 0;                // kind 1: clamp to minimum..maximum instead of 1..32000
    int32_t minimum = 1;
    int32_t maximum = 32000;
    int32_t valueForm = vexil::kParamValueId;
    int32_t valueId = 0;                 // kinds 1..3: constant (100000..999999) or series id
    BCFString text;                      // kind 4: the text between the quotes
    int32_t choice = 0;                  // kinds 5..17: 1-based position in the set

    friend bool operator==(const CVoskKeywordParamRec&, const CVoskKeywordParamRec&) = default;
};

// Descriptions keep their call order; they are never sorted, so no ordering is
// defined between them.
template <>
struct vexil::VectorTraits<CVoskKeywordParamRec>
{
    static bool Equal(const CVoskKeywordParamRec& a, const CVoskKeywordParamRec& b) { return a == b; }
    static bool Less(const CVoskKeywordParamRec&, const CVoskKeywordParamRec&) { return false; }
};

// The ordered descriptions of one call.
using CVoskKeywordParamList = BVector<CVoskKeywordParamRec>;
