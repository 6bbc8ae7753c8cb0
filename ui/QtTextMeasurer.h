#pragma once
// Text measurement on QFontMetricsF. Main thread only (Qt's font database).

#include "foundation/TextMeasurer.h"

class QFont;

namespace vexil {

class QtTextMeasurer : public TextMeasurer
{
public:
    TextMetrics Measure(const BCFString& text, const FontSpec& font) const override;

    // The Qt font of a font description: family, point size and the style bits (condensed and
    // extended as 75 % and 125 % stretch).
    static QFont ToQFont(const FontSpec& font);
};

} // namespace vexil
