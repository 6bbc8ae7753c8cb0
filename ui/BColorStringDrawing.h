#pragma once
// Drawing of colour-run strings, and the hatch pattern shading fills areas with.
// Main thread only.

#include "foundation/BColorString.h"
#include "ui/BTextLayout.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>

class QBitmap;
class QColor;

namespace vexil {

// The Qt colour of a colour record (components clamped to 0..1).
QColor ToQColor(const BRGBAColorRec& color);

// Draws the runs one after another in their colours, each at whole 16-bit coordinates
// with the vertical alignment code (see BTextLayout::AlignedOrigin), and answers the x
// after the last run. Alignment 1 first moves x left by (whole width + 0.5) / 2, -1 by
// the whole width. smooth switches antialiasing on. A null context draws nothing but
// answers the same x.
float DrawColorString(const BColorString& text, CGContextRef context, const ATSUStyle& style, float x, float y,
                      int16_t alignment, int16_t verticalAlignment, bool smooth);

// The text when its width in style is at most width; otherwise as much of its start
// as fits with an ellipsis after it (blanks before the ellipsis dropped, the ellipsis
// in the colour of the last unit kept), or the ellipsis alone when nothing fits.
BColorString FitColorString(const BColorString& text, const ATSUStyle& style, float width);

// A 2 x 2 stencil with the dots (0, 0) and (1, 1) set: a brush made of it paints
// those dots in the brush's colour. Made on first use, kept to the end of the process.
const QBitmap& GetHatchPattern();

} // namespace vexil
