#pragma once
// Binding rows that several plot panes share: members of a specification reached by
// position, the short price-field pop-up and the three shift controls.

#include "indicators/engine/CIndicatorSpec.h"
#include "inspector/ui/InspectorBindings.h"

#include <cstddef>
#include <vector>

namespace vexil::inspector {

using PlotRow = InspectorBinding<CIndicatorSpec>;
using PlotBindings = InspectorBindings<CIndicatorSpec>;

// Calculation long n, calculation price n and line record n of the specification.
inline auto CalcLong(size_t n)
{
    return [n](CIndicatorSpec& spec) -> int32_t& { return spec.calcParams.longs.items[n]; };
}
inline auto CalcPrice(size_t n)
{
    return [n](CIndicatorSpec& spec) -> BPrice& { return spec.calcParams.prices.items[n]; };
}
inline auto Line(size_t n)
{
    return [n](CIndicatorSpec& spec) -> CIndicatorLineRec& { return spec.lines.items[n]; };
}

// The price-field pop-up without volume, open interest and the change group over
// calculation long calcLong: items 1 to 4 are codes 1 to 4, items 6 to 9 codes 8 to 11
// (item 5 separates them).
PlotRow ShortPriceFieldPopup(int32_t id, size_t calcLong);

// Shift record 0: 2810 bars (digits and "-", 5 characters), 2860 amount (number
// characters, 30), 2870 unit ("%" = 1, "Pts" = 2).
std::vector<PlotRow> ShiftRows();

} // namespace vexil::inspector
