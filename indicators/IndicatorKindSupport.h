#pragma once
// Small pieces that several indicator kinds share.

#include "foundation/BColorString.h"
#include "indicators/engine/IndicatorFactory.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

class CIndicatorData;
class CIndicatorLineRec;
class CIndicatorSpec;
struct BRGBAColorRec;

namespace vexil {

// Sets the line's colours to (dark, light) and its drop-line colours to the same
// two with alpha 0.5.
void SetLineAndDropColors(CIndicatorLineRec& line, const BRGBAColorRec& dark, const BRGBAColorRec& light);
// Appends default entries (a default line, longs 0, shift {0, 0, 1}) until spec
// has at least the counts given, so a copy made from another kind's data can be
// indexed safely.
void EnsureKindLayout(CIndicatorSpec& spec, int32_t lineCount, int32_t longCount, int32_t shiftCount);
// Appends zero calculation prices and null calculation dates until spec holds at
// least the counts given, so a copy made from another kind's data can be indexed.
void EnsureCalcPricesAndDates(CIndicatorSpec& spec, int32_t priceCount, int32_t dateCount);
// The display-type readout (MakeValueText) of result line bar; empty for a bar
// outside the result.
BColorString MakeBarValueText(const CIndicatorSpec& spec, int32_t bar, const CIndicatorData& result,
                              const BRGBAColorRec& background, int16_t decimals);
// The Close of result line bar formatted with decimals and thousands separators, in
// the colour of spec's line 0 for the background; empty for a bar outside the result.
BColorString MakeCloseValueText(const CIndicatorSpec& spec, int32_t bar, const CIndicatorData& result,
                                const BRGBAColorRec& background, int16_t decimals);

// Clamps the calculation longs at indexes (those present) into 1..9999 in the order
// given and stops at the first that changes: one call repairs at most one value, so a
// caller that needs all of them repaired calls again while the answer is true.
bool ClampFirstChangedLong(CIndicatorSpec& spec, std::initializer_list<int32_t> indexes);

// The factory row of a kind set up by its default constructor and copied through
// its copy-from-any-spec constructor.
template <class Kind>
IndicatorKindEntry DefaultConstructedKind(bool ownTask)
{
    IndicatorKindEntry entry;
    entry.typeCode = Kind::kTypeCode;
    entry.ownTask = ownTask;
    entry.create = [](const CIndicatorIdentityRec&) -> std::shared_ptr<CIndicatorSpec> {
        return std::make_shared<Kind>();
    };
    entry.copy = [](const CIndicatorSpec& source) -> std::shared_ptr<CIndicatorSpec> {
        return std::make_shared<Kind>(source);
    };
    return entry;
}

} // namespace vexil
