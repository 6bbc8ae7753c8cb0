/*
 * Holds the installed measurer in one file-local object behind a get and set pair, and computes
 * the fixed metrics by arithmetic alone.
 */
#include "foundation/TextMeasurer.h"

#include "foundation/InstalledSeam.h"

namespace vexil {

namespace {

InstalledSeam<const TextMeasurer, const FixedTextMeasurer> gMeasurer;

} // namespace

TextMeasurer::~TextMeasurer() = default;

const TextMeasurer& GetTextMeasurer()
{
    return gMeasurer.Get();
}

void SetTextMeasurer(const TextMeasurer* measurer)
{
    gMeasurer.Set(measurer);
}

TextMetrics FixedTextMeasurer::Measure(const BCFString& text, const FontSpec& font) const
{
    // A size of zero or less gives scale 0 and so all-zero metrics; three units at size 20 give
    // scale 2, width 36, ascent 16, descent 4.
    const float scale = font.size > 0 ? font.size / 10.0f : 0.0f;
    TextMetrics metrics;
    metrics.width = 6.0f * scale * float(text.GetLength());
    metrics.ascent = 8.0f * scale;
    metrics.descent = 2.0f * scale;
    metrics.imageTop = -metrics.ascent;
    metrics.imageWidth = metrics.width;
    metrics.imageHeight = text.IsNotEmpty() ? metrics.ascent + metrics.descent : 0.0f;
    return metrics;
}

} // namespace vexil
