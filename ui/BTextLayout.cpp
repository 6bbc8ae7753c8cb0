/*
 * Measures one line of text in a style and turns an anchor point with two alignment codes into the
 * start of its baseline. SetText, which the constructor also uses, asks the shared measurer once
 * and keeps the answer; sizes, alignment and drawing all work from that stored result. The free
 * functions make styles and measure lines or blocks, the latter by building a temporary layout for
 * each line.
 */
#include "ui/BTextLayout.h"

#include "containers/BVector.h"
#include "ui/QtStrings.h"
#include "ui/QtTextMeasurer.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

struct ThemeFont
{
    int16_t id;
    float size;
    uint8_t style;
};

// Sizes and weights of the theme fonts.
constexpr ThemeFont kThemeFonts[] = {
    {kThemeSystemFont, 13, 0},
    {kThemeSmallSystemFont, 11, 0},
    {kThemeSmallEmphasizedSystemFont, 11, vexil::kFontBold},
    {kThemeViewsFont, 12, 0},
    {kThemeEmphasizedSystemFont, 13, vexil::kFontBold},
    {kThemeApplicationFont, 13, 0},
    {kThemeLabelFont, 10, 0},
    {kThemeToolbarFont, 11, 0},
    // Condensed where the family has it: six toolbar labels share a window 320 wide.
    {kThemeMiniSystemFont, 9, vexil::kFontCondensed},
};

} // namespace

ATSUStyle CreateATSUStyle(const BCFString& fontFamily, float size, bool bold, bool italic, bool underline)
{
    ATSUStyle style;
    style.family = fontFamily;
    style.size = size;
    style.style = uint8_t((bold ? vexil::kFontBold : 0) | (italic ? vexil::kFontItalic : 0) |
                          (underline ? vexil::kFontUnderline : 0));
    return style;
}

std::optional<ATSUStyle> CreateATSUStyleForThemeFont(int16_t themeFontId)
{
    // This id has no row in the table: the style follows the application's current font. The size
    // comes from QFontInfo because a QFont set in points reports a pixel size of -1.
    if (themeFontId == kThemeCurrentPortFont) {
        const QFont font = QApplication::font();
        return CreateATSUStyle(vexil::ToBCFString(font.family()), float(QFontInfo(font).pixelSize()), font.bold(),
                               font.italic(), font.underline());
    }
    const auto* theme = std::find_if(std::begin(kThemeFonts), std::end(kThemeFonts),
                                     [themeFontId](const ThemeFont& f) { return f.id == themeFontId; });
    if (theme == std::end(kThemeFonts))
        return std::nullopt;
    ATSUStyle style;
    style.family = vexil::ToBCFString(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    style.size = theme->size;
    style.style = theme->style;
    return style;
}

float GetFontLineHeight(const ATSUStyle& font)
{
    // Ascent, descent and leading belong to the font, so an empty text will do. Leading is
    // included here, while BTextLayout::GetLineHeight leaves it out.
    const vexil::TextMetrics m = vexil::GetTextMeasurer().Measure(BCFString(), font);
    return m.ascent + m.descent + m.leading;
}

BTextLayout::BTextLayout(const BCFString& text, const ATSUStyle& style)
{
    SetText(text, style);
}

void BTextLayout::SetText(const BCFString& text, const ATSUStyle& style)
{
    mText = text;
    mStyle = style;
    mMetrics = vexil::GetTextMeasurer().Measure(text, style);
}

int16_t BTextLayout::GetImageWidth() const
{
    if (mMetrics.imageWidth <= 0)
        return 0;
    // Rounds outward to whole pixels: with left 0.6 and width 3.0 the glyphs touch pixels 0 to 3,
    // and ceil(3.6) - floor(0.6) = 4. Rounding the width alone would give 3.
    return int16_t(std::ceil(mMetrics.imageLeft + mMetrics.imageWidth) - std::floor(mMetrics.imageLeft));
}

int16_t BTextLayout::GetImageHeight() const
{
    if (mMetrics.imageHeight <= 0)
        return 0;
    return int16_t(std::ceil(mMetrics.imageTop + mMetrics.imageHeight) - std::floor(mMetrics.imageTop));
}

void BTextLayout::GetLineMetrics(float& width, float& ascent, float& descent) const
{
    width = mMetrics.width;
    ascent = mMetrics.ascent;
    descent = mMetrics.descent;
}

HIPoint BTextLayout::AlignedOrigin(int16_t x, int16_t y, int16_t horizontal, int16_t vertical) const
{
    int32_t left = x;
    // With x = 100 and a width of 25.8, centring gives 100 - 25 / 2 = 88 in whole numbers, and
    // right alignment gives 75.
    if (horizontal == 1)
        left -= int16_t(int32_t(mMetrics.width)) / 2;
    else if (horizontal == -1)
        left -= int32_t(mMetrics.width);
    int32_t baseline = y;
    // Take ascent 11.5, descent 3.4 and imageTop -9. The baseline moves from y by -3 for code -1,
    // by floor(10 * 0.5) = 5 for 999, by 12 for 0 and by floor(12 * 0.5) = 6 for other codes.
    if (vertical == -1)
        baseline -= int32_t(mMetrics.descent);
    else if (vertical == 999)
        baseline += int32_t(std::floor((1.0f - mMetrics.imageTop) * 0.5f));
    else if (vertical == 0)
        baseline += int32_t(mMetrics.ascent + 1);
    else
        baseline += int32_t(std::floor((mMetrics.ascent + 0.5f) * 0.5f));
    // The sums are made in 32 bits and narrowed only here, so the results have to fit 16 bits.
    return HIPoint{float(int16_t(left)), float(int16_t(baseline))};
}

void BTextLayout::Draw(CGContextRef context, int16_t x, int16_t y, int16_t horizontal, int16_t vertical) const
{
    if (context == nullptr || mText.GetLength() == 0)
        return;
    const HIPoint origin = AlignedOrigin(x, y, horizontal, vertical);
    // Saving keeps the font change from reaching later drawing on the same painter. drawText takes
    // the point as the left end of the baseline, which is what AlignedOrigin returns.
    context->save();
    context->setFont(vexil::QtTextMeasurer::ToQFont(mStyle));
    context->drawText(QPointF(origin.x, origin.y), vexil::ToQString(mText));
    context->restore();
}

float MeasureTextWidth(const BCFString& text, const ATSUStyle& style)
{
    return BTextLayout(text, style).GetTypographicWidth();
}

std::pair<float, float> MeasureTextBlock(const BCFString& text, const ATSUStyle& style)
{
    float width = 0;
    float height = 0;
    const BCFString x("X");
    for (const BCFString& line : text.Split(13).items) {
        // An empty line still takes a full line's height.
        const BTextLayout layout(line.GetLength() == 0 ? x : line, style);
        width = std::max(width, layout.GetTypographicWidth());
        height += layout.GetLineHeight();
    }
    return {width, height};
}
