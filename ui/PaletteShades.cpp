/*
 * Works out readable list colours from luminance and contrast. LightenedToRead tries shades
 * against ContrastRatio, which rests on the sRGB luminance helpers, while the dark test behind
 * StripeColour goes by HSL lightness instead.
 */
#include "ui/PaletteShades.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace vexil {

namespace {

// Undoes the sRGB transfer curve, because the luminance weights apply to linear light: a channel
// of 0.5 becomes about 0.214.
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

} // namespace

bool IsDarkColour(const QColor& colour) { return colour.lightnessF() < 0.5; }

bool IsDarkPalette(const QPalette& palette) { return IsDarkColour(palette.color(QPalette::Active, QPalette::Base)); }

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 terms keep black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LightenedToRead(const QColor& colour, const QColor& fill)
{
    constexpr int kSteps = 20;
    // Step 0 is the colour itself, and each further step goes 5 percent of the way to white. On a
    // light fill even white can fall short, and white is then the answer.
    for (int step = 0; step <= kSteps; ++step)
    {
        const double t = double(step) / kSteps;
        const QColor shade = QColor::fromRgbF(float(colour.redF() + (1.0 - colour.redF()) * t),
                                              float(colour.greenF() + (1.0 - colour.greenF()) * t),
                                              float(colour.blueF() + (1.0 - colour.blueF()) * t));
        if (ContrastRatio(shade, fill) >= kReadableContrast)
            return shade;
    }
    return QColor(Qt::white);
}

QColor StripeColour(const QPalette& palette, const QColor& lightStripe)
{
    if (!IsDarkPalette(palette))
        return lightStripe;
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor alternate = palette.color(QPalette::Active, QPalette::AlternateBase);
    return alternate != base ? alternate : base.lighter(125);
}

} // namespace vexil
