#pragma once
// A colour of four float components, as charts, legends and colour buttons keep it.
// Portable: engines build and store colours without any window system.

#include "foundation/BCFString.h"
#include "foundation/StreamMinSize.h"

#include <cstdint>

class BStream;

// A colour in 16-bit components (0 to 65535), as colour buttons show it.
struct RGBColor
{
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

// Components run from 0.0 to 1.0; alpha 1.0 is opaque. A plain value.
struct BRGBAColorRec
{
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    // Equal when all four components compare equal as floats.
    bool operator==(const BRGBAColorRec& other) const = default;

    // Each of red, green, blue times 65535, truncated; alpha is dropped. Components
    // outside 0..1 saturate at the ends.
    RGBColor ToRGBColor() const;

    // Stream form: red, green, blue, alpha as four big-endian IEEE floats (16 bytes).
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    // Sets opaque black (0, 0, 0, 1), then takes each of the numbers "Red", "Green",
    // "Blue", "Alpha" present in the dictionary stored under key. False, the colour left
    // opaque black, when the key is absent.
    bool LoadFromPreferences(const BCFString& key);

    // The component-wise average of a and b, alpha included.
    static BRGBAColorRec Blend(const BRGBAColorRec& a, const BRGBAColorRec& b);
    // Each component (a + b x weight) / (weight + 1), in double precision, alpha included.
    static BRGBAColorRec Mix(const BRGBAColorRec& a, const BRGBAColorRec& b, float weight);
    // Red, green and blue each become |c - 1|; alpha kept.
    static BRGBAColorRec Inverse(const BRGBAColorRec& color);
    // Inverse with alpha 0.15.
    static BRGBAColorRec InverseTranslucent(const BRGBAColorRec& color);
    // Red, green and blue all become their mean; alpha kept.
    static BRGBAColorRec Gray(const BRGBAColorRec& color);
};

// Opaque black, the colour of text that was given none.
inline constexpr BRGBAColorRec kOpaqueBlack{0, 0, 0, 1};
// Opaque white.
inline constexpr BRGBAColorRec kOpaqueWhite{1, 1, 1, 1};
// An opaque grey with red, green and blue all at level (0 black to 1 white).
inline constexpr BRGBAColorRec OpaqueGrey(float level) { return BRGBAColorRec{level, level, level, 1.0f}; }

template <> struct vexil::StreamMinSize<BRGBAColorRec> { static constexpr int32_t value = 16; };
