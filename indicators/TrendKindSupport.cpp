/*
 * Two guards for the trend kinds, one against reading a bar outside a result and one against
 * indexing calculation parameters that a spec does not hold yet.
 */
#include "indicators/TrendKindSupport.h"

#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorLegends.h"

namespace vexil {

BColorString MakeBarValueText(const CIndicatorSpec& spec, int32_t bar, const CIndicatorData& result,
                              const BRGBAColorRec& background, int16_t decimals)
{
    if (bar < 0 || bar >= result.GetCount())
        return BColorString();
    return MakeValueText(spec, result.series[bar], background, decimals);
}

void EnsureCalcPricesAndDates(CIndicatorSpec& spec, int32_t priceCount, int32_t dateCount)
{
    // Grows only: a spec with 2 prices asked for 5 keeps its 2 and gains 3 zeros, and one with 6
    // stays as it is.
    while (spec.calcParams.prices.GetCount() < priceCount)
        spec.calcParams.prices.push_back(BPrice());
    while (spec.calcParams.dates.GetCount() < dateCount)
        spec.calcParams.dates.push_back(BDate());
}

} // namespace vexil
