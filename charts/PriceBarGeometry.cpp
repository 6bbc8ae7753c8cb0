#include "charts/PriceBarGeometry.h"

#include "foundation/BRGBAColorRec.h"
#include "indicators/engine/CChartDualRGBARec.h"

#include <algorithm>

namespace vexil {

PriceBarSizes PriceBarSizesForSpacing(int16_t barSpacing)
{
    const int16_t width = barSpacing < 8 ? 1 : barSpacing < 20 ? 2 : barSpacing < 45 ? 3 : 4;
    return PriceBarSizes{width, int16_t(barSpacing <= 15 ? 1 : 2), int16_t(barSpacing <= 25 ? 1 : 2)};
}

int16_t CandleBodyWidth(int16_t barSpacing)
{
    int16_t odd = int16_t(barSpacing / 2);
    if (odd % 2 == 0)
        ++odd;
    return std::max<int16_t>(1, std::min<int16_t>(barSpacing, odd));
}

bool CandleIsHollow(const BRGBAColorRec& candle, const BRGBAColorRec& background)
{
    static constexpr BRGBAColorRec kOpaqueWhite{1, 1, 1, 1};
    return candle == background || (candle == kOpaqueWhite && CChartDualRGBARec::IsLightColor(background));
}

} // namespace vexil
