#pragma once
// Text measurement as layout arithmetic needs it. The window framework installs the
// toolkit's font metrics; tests and engines without windows get fixed metrics.

#include "foundation/BCFString.h"

#include <cstdint>

namespace vexil {

// Style bits of a font.
constexpr uint8_t kFontBold = 1;
constexpr uint8_t kFontItalic = 2;
constexpr uint8_t kFontUnderline = 4;
constexpr uint8_t kFontCondensed = 32;
constexpr uint8_t kFontExtended = 64;

struct FontSpec
{
    BCFString family;
    float size = 12.0f;   // points
    uint8_t style = 0;    // kFont... bits
};

// Measurements of one line of text, in pixels; the baseline is at y = 0 and y grows
// downwards.
struct TextMetrics
{
    float width = 0;     // typographic width (advance)
    float ascent = 0;    // above the baseline, >= 0
    float descent = 0;   // below the baseline, >= 0
    float leading = 0;   // extra space between lines, >= 0
    // The rectangle the drawn glyphs cover.
    float imageLeft = 0;
    float imageTop = 0;
    float imageWidth = 0;
    float imageHeight = 0;
};

class TextMeasurer
{
public:
    virtual ~TextMeasurer();
    // Measures text as one line in font; an empty text has width 0 but the font's
    // ascent and descent.
    virtual TextMetrics Measure(const BCFString& text, const FontSpec& font) const = 0;
};

// The installed measurer; by default a FixedTextMeasurer. Main thread only.
const TextMeasurer& GetTextMeasurer();
// Installs a measurer the caller keeps alive until it is replaced; nullptr restores the default.
void SetTextMeasurer(const TextMeasurer* measurer);

// Every UTF-16 unit is 6 px wide at size 10, ascent 8, descent 2, no leading, all
// scaled linearly with the size; the image is the box from the ascent to the descent
// over the width. Style bits do not change anything.
class FixedTextMeasurer : public TextMeasurer
{
public:
    TextMetrics Measure(const BCFString& text, const FontSpec& font) const override;
};

} // namespace vexil
