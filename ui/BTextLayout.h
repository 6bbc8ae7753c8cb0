#pragma once
// Text styles, and one line of text laid out in a style with its measurements. The
// measurements come from the installed text measurer (the toolkit's font metrics in
// the program, fixed metrics in tests), so layout arithmetic is the same in both.
// Main thread only.

#include "foundation/BCFString.h"
#include "foundation/TextMeasurer.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>
#include <optional>
#include <utility>

// A text style: font family, size in points and style bits.
using ATSUStyle = vexil::FontSpec;

// Theme fonts a style can be made from.
constexpr int16_t kThemeSystemFont = 0;
constexpr int16_t kThemeSmallSystemFont = 1;
constexpr int16_t kThemeSmallEmphasizedSystemFont = 2;
constexpr int16_t kThemeViewsFont = 3;
constexpr int16_t kThemeEmphasizedSystemFont = 4;
constexpr int16_t kThemeApplicationFont = 5;
constexpr int16_t kThemeLabelFont = 6;
constexpr int16_t kThemeToolbarFont = 108;
constexpr int16_t kThemeMiniSystemFont = 109;
constexpr int16_t kThemeCurrentPortFont = 200;

// A style of the family at size with the three style flags.
ATSUStyle CreateATSUStyle(const BCFString& fontFamily, float size, bool bold, bool italic, bool underline);
// The style of a theme font (the desktop's general font at the theme font's size and
// weight); nothing for an unknown id.
std::optional<ATSUStyle> CreateATSUStyleForThemeFont(int16_t themeFontId);
// The font's full line height: ascent + descent + leading.
float GetFontLineHeight(const ATSUStyle& font);

class BTextLayout
{
public:
    BTextLayout(const BCFString& text, const ATSUStyle& style);

    // Lays out text as one line in style (replacing the old text).
    void SetText(const BCFString& text, const ATSUStyle& style);
    const BCFString& GetText() const { return mText; }
    const ATSUStyle& GetStyle() const { return mStyle; }

    // Size of the rectangle the drawn glyphs cover, in whole pixels; 0 for an empty text.
    int16_t GetImageWidth() const;
    int16_t GetImageHeight() const;
    // Typographic width, ascent and descent (both >= 0) of the whole line.
    void GetLineMetrics(float& width, float& ascent, float& descent) const;
    // Ascent + descent.
    float GetLineHeight() const { return mMetrics.ascent + mMetrics.descent; }
    float GetTypographicWidth() const { return mMetrics.width; }

    // Where the baseline starts when the line is drawn at (x, y) with the alignment codes.
    // Horizontal: 1 centred (x less the whole width halved, truncated), -1 right, else
    // left. Vertical: -1 y is the bottom, 0 y is the top, 999 the glyphs centred on y,
    // else the ascent centred on y. Results are whole 16-bit coordinates.
    HIPoint AlignedOrigin(int16_t x, int16_t y, int16_t horizontal, int16_t vertical) const;
    // Draws the line in the painter's current pen at AlignedOrigin.
    void Draw(CGContextRef context, int16_t x, int16_t y, int16_t horizontal, int16_t vertical) const;

private:
    BCFString mText;
    ATSUStyle mStyle;
    vexil::TextMetrics mMetrics;
};

// The typographic width of text in style.
float MeasureTextWidth(const BCFString& text, const ATSUStyle& style);
// (width, height) of a block of lines split at every carriage return (13): the widest
// line's width and the sum of the lines' ascent + descent, an empty line counting as "X".
std::pair<float, float> MeasureTextBlock(const BCFString& text, const ATSUStyle& style);
