/*
 * Helpers with which indicator kinds repair their settings, fill up their layout after a copy from
 * another kind, colour their lines and make readout text. They work directly on the specification
 * passed in and keep no state.
 */
#include "indicators/IndicatorKindSupport.h"

#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorLegends.h"

namespace vexil {

bool ClampFirstChangedLong(CIndicatorSpec& spec, std::initializer_list<int32_t> indexes)
{
    // With longs {0, 20000} and both indexes given, the first call turns 0 into 1, the second
    // 20000 into 9999, and the third returns false.
    for (int32_t index : indexes)
        if (index < spec.calcParams.longs.GetCount() && ClampToRange(spec.calcParams.longs[index], 1, 9999))
            return true;
    return false;
}

void EnsureKindLayout(CIndicatorSpec& spec, int32_t lineCount, int32_t longCount, int32_t shiftCount)
{
    // Grows but never shrinks: entries beyond the counts, and the values already present, stay as
    // they are.
    if (spec.lines.GetCount() < lineCount)
        ResizeLineRecs(spec.lines, lineCount, CIndicatorLineRec());
    while (spec.calcParams.longs.GetCount() < longCount)
        spec.calcParams.longs.push_back(0);
    while (spec.shifts.GetCount() < shiftCount)
        spec.shifts.push_back(CIndicatorShiftRec());
}

void SetLineAndDropColors(CIndicatorLineRec& line, const BRGBAColorRec& dark, const BRGBAColorRec& light)
{
    CIndicatorLineRec::SetColors(line.line, dark, light);
    // The alpha of dark and light is not carried over; 0.5 replaces it.
    CIndicatorLineRec::SetColors(line.dropLine, BRGBAColorRec{dark.red, dark.green, dark.blue, 0.5f},
                                 BRGBAColorRec{light.red, light.green, light.blue, 0.5f});
}

BColorString MakeCloseValueText(const CIndicatorSpec& spec, int32_t bar, const CIndicatorData& result,
                                const BRGBAColorRec& background, int16_t decimals)
{
    BColorString text;
    // The bar may come from outside the result, so it is tested before it indexes the series.
    if (bar < 0 || bar >= result.GetCount())
        return text;
    text.AppendColored(result.series[bar].close.Format(decimals, true, false),
                       GetLineColorAt(spec, 0, background));
    return text;
}

BColorString MakeBarValueText(const CIndicatorSpec& spec, int32_t bar, const CIndicatorData& result,
                              const BRGBAColorRec& background, int16_t decimals)
{
    if (bar < 0 || bar >= result.GetCount())
        return BColorString();
    return MakeValueText(spec, result.series[bar], background, decimals);
}

void EnsureCalcPricesAndDates(CIndicatorSpec& spec, int32_t priceCount, int32_t dateCount)
{
    // Existing prices and dates keep their values, as in EnsureKindLayout.
    while (spec.calcParams.prices.GetCount() < priceCount)
        spec.calcParams.prices.push_back(BPrice());
    while (spec.calcParams.dates.GetCount() < dateCount)
        spec.calcParams.dates.push_back(BDate());
}

} // namespace vexil
