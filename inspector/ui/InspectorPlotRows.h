#pragma once
// Binding rows that several plot panes share: members of an indicator's settings reached by
// position, a date field, the short price-field pop-up, the three shift controls and
// the moving-average group (2751 display type; 2760 to 2770 the average's label,
// length, colour, style and type), whose controls show only with an average and are
// read back only when they were showing.

#include "foundation/BDate.h"
#include "foundation/BDateLimits.h"
#include "foundation/BPrice.h"
#include "foundation/CharacterFilters.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorParamChoices.h"
#include "inspector/ui/InspectorBindings.h"
#include "inspector/ui/InspectorFieldFormats.h"

#include <cstddef>
#include <vector>

namespace vexil::inspector {

using PlotRow = InspectorBinding<CIndicatorSpec>;
using PlotBindings = InspectorBindings<CIndicatorSpec>;

// Calculation long n, calculation price n and line record n of an indicator's settings.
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
// Calculation byte n, display long n, display byte n and colour pair n.
inline auto CalcFlag(size_t n)
{
    return [n](CIndicatorSpec& spec) -> uint8_t& { return spec.calcParams.flags.items[n]; };
}
inline auto DisplayLong(size_t n)
{
    return [n](CIndicatorSpec& spec) -> int32_t& { return spec.displayParams.longs.items[n]; };
}
inline auto DisplayFlag(size_t n)
{
    return [n](CIndicatorSpec& spec) -> uint8_t& { return spec.displayParams.flags.items[n]; };
}
inline auto Pair(size_t n)
{
    return [n](CIndicatorSpec& spec) -> CChartDualRGBARec& { return spec.colors.items[n]; };
}

// Calculation date n as date text; an empty field for no date.
inline PlotRow CalcDateField(int32_t id, size_t n)
{
    PlotRow row = PlotBindings::Field(id, FilterDateChars, 10);
    row.format = [n](const CIndicatorSpec& spec) { return FormatFieldDate(spec.calcParams.dates.items[n]); };
    row.parse = [n](CIndicatorSpec& spec, const BCFString& text) {
        spec.calcParams.dates.items[n] = vexil::ParseTypedDateOr(text, spec.calcParams.dates.items[n]);
    };
    row.differs = [n](const CIndicatorSpec& spec, const BCFString& text) {
        return StringToDate(text) != spec.calcParams.dates.items[n];
    };
    PlotBindings::RefusePastLastDate(row);
    return row;
}

// The display type (calculation long 2) and the average's group: length long 3,
// type long 4, line record 1. The group's rows come first, so that they are read
// while the copy still holds the display type that was shown.
inline std::vector<PlotRow> MAGroupRows()
{
    using B = PlotBindings;
    const auto shown = [](const CIndicatorSpec& spec) { return spec.calcParams.longs.items[2] != 1; };
    const auto wasShown = [](const CIndicatorSpec& spec) { return spec.calcParams.longs.items[2] >= 2; };
    std::vector<PlotRow> rows;
    rows.push_back(B::Label(2760).ShownIf(shown));
    rows.push_back(B::IntField(2761, CalcLong(3), FilterDigits, 5).ShownIf(shown).ReadIf(wasShown));
    rows.push_back(B::Color(2762, Line(1)).ShownIf(shown).ReadIf(wasShown));
    rows.push_back(B::Style(2763, Line(1)).ShownIf(shown));
    rows.push_back(B::Popup(2770, CalcLong(4)).Menu(BuildMATypeMenu).ShownIf(shown).ReadIf(wasShown));
    rows.push_back(B::Popup(2751, CalcLong(2)).Menu(BuildDisplayTypeMenu));
    return rows;
}

// The price-field pop-up without volume, open interest and the change group over
// calculation long calcLong: items 1 to 4 are codes 1 to 4, items 6 to 9 codes 8 to 11
// (item 5 separates them).
PlotRow ShortPriceFieldPopup(int32_t id, size_t calcLong);

// Shift record 0: 2810 bars (digits and "-", 5 characters), 2860 amount (number
// characters, 30), 2870 unit ("%" = 1, "Pts" = 2).
std::vector<PlotRow> ShiftRows();

} // namespace vexil::inspector
