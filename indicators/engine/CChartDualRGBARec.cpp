/*
 * Chooses between two colours by background brightness, and loads, compares and streams the pair.
 * Reading and writing a colour share one brightness test, so both reach the same half for a given
 * background.
 */
#include "indicators/engine/CChartDualRGBARec.h"

#include "foundation/BCFString.h"
#include "foundation/BStream.h"

bool CChartDualRGBARec::IsLightColor(const BRGBAColorRec& background)
{
    // Summed in float, compared as a double: 0.5 + 0.5 + 0.4 stays just below 1.4.
    const float sum = background.red + background.green + background.blue;
    return double(sum) > 1.4;
}

BRGBAColorRec CChartDualRGBARec::GetColorForBackground(const BRGBAColorRec& background, bool replaceIfSame) const
{
    const BRGBAColorRec& chosen = IsLightColor(background) ? light : dark;
    if (replaceIfSame && chosen == background)
        return BRGBAColorRec::Inverse(background);
    return chosen;
}

// The conditional yields the member itself, so the assignment changes this object: background 0.5,
// 0.5, 0.5 sums to 1.5 and selects light.
void CChartDualRGBARec::SetColorForBackground(const BRGBAColorRec& color, const BRGBAColorRec& background)
{
    (IsLightColor(background) ? light : dark) = color;
}

bool CChartDualRGBARec::IsEqual(const CChartDualRGBARec& other) const
{
    return dark == other.dark && light == other.light;
}

bool CChartDualRGBARec::LoadFromPrefs(const BCFString& prefix)
{
    // A separate statement, so the light half is loaded even when this one reports failure.
    dark.LoadFromPreferences(prefix + BCFString("Black"));
    return light.LoadFromPreferences(prefix + BCFString("White"));
}

void CChartDualRGBARec::StreamOut(BStream& stream) const
{
    dark.StreamOut(stream);
    light.StreamOut(stream);
}

void CChartDualRGBARec::StreamIn(BStream& stream)
{
    dark.StreamIn(stream);
    light.StreamIn(stream);
}
