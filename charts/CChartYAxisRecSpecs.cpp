/*
 * Holds one axis's settings as plain values that can be filled from the preferences or a stream,
 * written back, and compared. The stream form has no version or field tags, so the order of the
 * calls in StreamOut and StreamIn is the format itself.
 */
#include "charts/CChartYAxisRecSpecs.h"

#include "foundation/BStream.h"
#include "foundation/BUPrefs.h"

CChartYAxisRecSpecs::CChartYAxisRecSpecs()
{
    LoadDefaults(vexil::kAutomaticDecimals);
}

// The preferences are not consulted here, since StreamIn sets all thirteen fields.
CChartYAxisRecSpecs::CChartYAxisRecSpecs(BStream& stream)
{
    StreamIn(stream);
}

// Each preference-backed field gets its fallback before the load, whose result is mostly ignored,
// so an absent key leaves the fallback standing.
void CChartYAxisRecSpecs::LoadDefaults(int16_t decimalPlaces)
{
    decimals = decimalPlaces;
    location = vexil::kYAxisRight;
    BUPrefs::LoadShort(BCFString("ChartYALocation"), location);
    bool logarithmic = false;
    // The setting may be stored as a boolean or as a number. The number is tried only when the
    // boolean load fails, and any nonzero value turns the logarithmic scale on.
    if (!BUPrefs::LoadBoolean(BCFString("ChartYALogScaleIfPrices"), logarithmic))
    {
        int16_t number = 0;
        if (BUPrefs::LoadShort(BCFString("ChartYALogScaleIfPrices"), number))
            logarithmic = number != 0;
    }
    logScale = logarithmic ? 1 : 0;
    rangeMode = vexil::kYRangeVisibleBars;
    topPad = BPrice();
    BUPrefs::LoadPrice(BCFString("ChartYAMaxPadAmt"), topPad);
    topPadType = 2;
    BUPrefs::LoadShort(BCFString("ChartYAMaxPadType"), topPadType);
    // The range ends have no preference; CChartYAxisRec::RecomputeRange fills them in.
    maximum = BPrice();
    settingWord = 1;
    bottomPad = BPrice();
    BUPrefs::LoadPrice(BCFString("ChartYAMinPadAmt"), bottomPad);
    bottomPadType = 2;
    BUPrefs::LoadShort(BCFString("ChartYAMinPadType"), bottomPadType);
    minimum = BPrice();
    gridFrequency = 4;
    BUPrefs::LoadShort(BCFString("ChartYAGridFreq"), gridFrequency);
    gridStyle = 1;
    BUPrefs::LoadShort(BCFString("ChartYAGridStyle"), gridStyle);
}

// Eight shorts, one flag byte and four doubles make 16 + 1 + 32 = 49 bytes, the number
// StreamMinSize declares. Prices go out as scaled values, which StreamIn restores with SetScaled.
void CChartYAxisRecSpecs::StreamOut(BStream& stream) const
{
    stream.WriteShort(decimals);
    stream.WriteShort(location);
    stream.WriteBytes(&logScale, 1);
    stream.WriteShort(rangeMode);
    stream.WriteDouble(topPad.GetScaled());
    stream.WriteShort(topPadType);
    stream.WriteDouble(maximum.GetScaled());
    stream.WriteShort(settingWord);
    stream.WriteDouble(bottomPad.GetScaled());
    stream.WriteShort(bottomPadType);
    stream.WriteDouble(minimum.GetScaled());
    stream.WriteShort(gridFrequency);
    stream.WriteShort(gridStyle);
}

void CChartYAxisRecSpecs::StreamIn(BStream& stream)
{
    decimals = stream.ReadShort();
    location = stream.ReadShort();
    stream.ReadBytes(&logScale, 1);
    rangeMode = stream.ReadShort();
    topPad.SetScaled(stream.ReadDouble());
    topPadType = stream.ReadShort();
    maximum.SetScaled(stream.ReadDouble());
    settingWord = stream.ReadShort();
    bottomPad.SetScaled(stream.ReadDouble());
    bottomPadType = stream.ReadShort();
    minimum.SetScaled(stream.ReadDouble());
    gridFrequency = stream.ReadShort();
    gridStyle = stream.ReadShort();
}

// The maximum and minimum count as well, so settings with identical choices differ once
// RecomputeRange has given them different ranges.
bool CChartYAxisRecSpecs::IsEqual(const CChartYAxisRecSpecs& other) const
{
    return decimals == other.decimals && location == other.location && logScale == other.logScale &&
           rangeMode == other.rangeMode && topPad == other.topPad && topPadType == other.topPadType &&
           maximum == other.maximum && settingWord == other.settingWord && bottomPad == other.bottomPad &&
           bottomPadType == other.bottomPadType && minimum == other.minimum &&
           gridFrequency == other.gridFrequency && gridStyle == other.gridStyle;
}
