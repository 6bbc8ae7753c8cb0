#include "ui/QtTextMeasurer.h"

#include "ui/QtStrings.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace vexil {

QFont QtTextMeasurer::ToQFont(const FontSpec& font)
{
    QFont qfont(ToQString(font.family));
    // Our layouts are measured in pixels with one point to a pixel, so a font's size is a
    // pixel size; a point size would grow with the screen's resolution and outrun the layout.
    qfont.setPixelSize(std::max(1, int(std::lround(font.size > 0 ? font.size : 12.0f))));
    qfont.setBold((font.style & kFontBold) != 0);
    qfont.setItalic((font.style & kFontItalic) != 0);
    qfont.setUnderline((font.style & kFontUnderline) != 0);
    if (font.style & kFontCondensed)
        qfont.setStretch(QFont::Condensed);
    else if (font.style & kFontExtended)
        qfont.setStretch(QFont::Expanded);
    return qfont;
}

TextMetrics QtTextMeasurer::Measure(const BCFString& text, const FontSpec& font) const
{
    const QFontMetricsF metrics(ToQFont(font));
    const QString qtext = ToQString(text);
    TextMetrics result;
    result.width = float(metrics.horizontalAdvance(qtext));
    result.ascent = float(metrics.ascent());
    result.descent = float(metrics.descent());
    result.leading = float(std::max<qreal>(metrics.leading(), 0));
    if (!qtext.isEmpty())
    {
        const QRectF image = metrics.tightBoundingRect(qtext);
        result.imageLeft = float(image.left());
        result.imageTop = float(image.top());
        result.imageWidth = float(image.width());
        result.imageHeight = float(image.height());
    }
    return result;
}

} // namespace vexil
