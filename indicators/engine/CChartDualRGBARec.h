#pragma once
// A pair of colours for one chart element: the first for dark chart backgrounds,
// the second for light ones. Stored as eight big-endian floats (32 bytes).

#include "containers/BVector.h"
#include "foundation/BRGBAColorRec.h"
#include "foundation/StreamMinSize.h"
#include "indicators/engine/UnorderedRecordTraits.h"

class BCFString;
class BStream;

class CChartDualRGBARec
{
public:
    BRGBAColorRec dark{0.0f, 0.0f, 0.0f, 1.0f};    // used on a dark background
    BRGBAColorRec light{0.0f, 0.0f, 0.0f, 1.0f};   // used on a light background

    // Both halves opaque black.
    CChartDualRGBARec() = default;
    CChartDualRGBARec(const BRGBAColorRec& darkColor, const BRGBAColorRec& lightColor)
        : dark(darkColor), light(lightColor)
    {
    }

    // A background is light when red + green + blue, summed in float, exceeds 1.4
    // (alpha plays no part; exactly 1.4 is dark).
    static bool IsLightColor(const BRGBAColorRec& background);
    // The light half on a light background, else the dark half; with replaceIfSame a
    // choice equal to the background (all four components) becomes its inverse.
    BRGBAColorRec GetColorForBackground(const BRGBAColorRec& background, bool replaceIfSame) const;
    // Stores color into the half the background selects; the other half stays.
    void SetColorForBackground(const BRGBAColorRec& color, const BRGBAColorRec& background);
    // Both halves equal component by component; a NaN component equals nothing.
    bool IsEqual(const CChartDualRGBARec& other) const;
    // The dark half from the colour preference prefix + "Black", the light half from
    // prefix + "White"; an absent one becomes opaque black. True when "White" was there.
    bool LoadFromPrefs(const BCFString& prefix);

    // Dark red, green, blue, alpha, then the light half; 32 bytes.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);
};

// Lists keep their order: no item is less than another.
template <>
struct vexil::VectorTraits<CChartDualRGBARec> : vexil::UnorderedRecordTraits<CChartDualRGBARec>
{
};

template <>
struct vexil::StreamMinSize<CChartDualRGBARec>
{
    static constexpr int32_t value = 32;
};
