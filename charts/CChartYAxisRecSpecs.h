#pragma once
// The settings of one value axis: decimals, side, scale, range mode and range, the
// pads above and below the data, and the gridlines. Streamed as 49 bytes.

#include "foundation/BPrice.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

namespace vexil {
// Decimal places chosen by the axis's indicators.
inline constexpr int16_t kAutomaticDecimals = 999;
// Value-axis locations.
enum : int16_t
{
    kYAxisLeft = 1,
    kYAxisRight = 2,
    kYAxisBothSides = 3,
    kYAxisHidden = 5,
};
// Range modes.
enum : int16_t
{
    kYRangeVisibleBars = 1,
    kYRangeAllData = 2,
    kYRangeFixed = 3,
};
} // namespace vexil

class CChartYAxisRecSpecs
{
public:
    int16_t decimals = vexil::kAutomaticDecimals;
    int16_t location = vexil::kYAxisRight;
    uint8_t logScale = 0;
    int16_t rangeMode = vexil::kYRangeVisibleBars;
    BPrice topPad;
    int16_t topPadType = 2;
    BPrice maximum;
    int16_t settingWord = 1;         // carried along; nothing in the model reads it
    BPrice bottomPad;
    int16_t bottomPadType = 2;
    BPrice minimum;
    int16_t gridFrequency = 4;
    int16_t gridStyle = 1;

    // LoadDefaults(999).
    CChartYAxisRecSpecs();
    explicit CChartYAxisRecSpecs(BStream& stream);

    // Decimals as given; every other field its default, read from the preferences
    // "ChartYALocation" ... "ChartYAGridStyle" where present.
    void LoadDefaults(int16_t decimalPlaces);
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
    // The int16 fields and the flag exactly, the four prices at whole scaled units.
    bool IsEqual(const CChartYAxisRecSpecs& other) const;
};

template <>
struct vexil::StreamMinSize<CChartYAxisRecSpecs>
{
    static constexpr int32_t value = 49;
};
