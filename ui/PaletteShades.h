#pragma once
// Shades that keep lists readable under any palette: whether a colour counts as dark,
// the contrast of two colours, a text colour lightened until it reads on its fill.

#include <QColor>

class QPalette;

namespace vexil {

// The least contrast a text colour keeps against its fill on a dark palette.
inline constexpr double kReadableContrast = 4.5;

// True when the colour is darker than mid-grey (its lightness below one half).
bool IsDarkColour(const QColor& colour);
// True when the palette's base (the colour lists are filled with) is dark.
bool IsDarkPalette(const QPalette& palette);
// The contrast ratio of two colours from their relative luminances, 1 (same) to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// The colour itself when it has kReadableContrast against fill; else the first shade
// of it mixed toward white that has (white when none does).
QColor LightenedToRead(const QColor& colour, const QColor& fill);
// The stripe of a list's odd rows: the given stripe colour on a light palette, the
// palette's alternate base on a dark one (a lighter base when the two are the same).
QColor StripeColour(const QPalette& palette, const QColor& lightStripe);

} // namespace vexil
