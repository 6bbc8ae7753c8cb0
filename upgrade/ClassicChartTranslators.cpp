#include "upgrade/ClassicChartTranslators.h"

#include "charts/CChartYAxisRecSpecs.h"
#include "indicators/engine/CIndicatorLineRec.h"

#include <cstdlib>

namespace vexil {

void ConvertClassicLineStyle(IndicatorLineStyle& style, const uint8_t* pattern, const BRGBAColorRec& background,
                             bool secondStyle)
{
    const auto word = [&](int i) { return uint16_t((pattern[2 * i] << 8) | pattern[2 * i + 1]); };
    const BRGBAColorRec colour{word(0) / 65535.0f, word(1) / 65535.0f, word(2) / 65535.0f, 1.0f};
    style.colors.SetColorForBackground(colour, background);
    style.adornmentColors.SetColorForBackground(colour, background);
    const int16_t code = int16_t(word(3));
    if (code >= 1 && code <= 9)
    {
        const double widths[] = {1, 1, 2, 2, 3, 3};
        style.width = BPrice::FromDouble(code <= 6 ? widths[code - 1] : secondStyle ? kDropLineFillWidth : 3.0);
    }
    else if (code >= 10 && code <= 16)
    {
        style.width = BPrice::FromDouble(code <= 12 ? 1.0 : 0.0);
        static constexpr int32_t kStyles[] = {17, 16, 15, 17, 16, 15, 14};
        style.adornment = kStyles[code - 10];
    }
}

void ConvertClassicAxisRec(const FB::cwAxisRec& old, CChartYAxisRecSpecs& axis)
{
    axis.decimals = old.decimals <= 5 ? old.decimals : 3;
    axis.location = old.location;
    axis.logScale = uint8_t(old.logScale & 0xFF);
    axis.rangeMode = old.scaleMode == 3 ? 2 : old.scaleMode == 2 ? 3 : 1;
    const double divisor = std::abs(double(old.priceMultiplier));
    axis.maximum = BPrice::FromDouble(old.maximum) / divisor;
    axis.minimum = BPrice::FromDouble(old.minimum) / divisor;
    axis.gridFrequency = old.gridFrequency;
}

} // namespace vexil
