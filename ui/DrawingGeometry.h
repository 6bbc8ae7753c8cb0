#pragma once
// The geometry of the drawing functions, apart from any painting: pixel alignment,
// the rounded-rectangle and ellipse outlines, conversions between floating view
// rectangles and 16-bit rectangles, and the placement of multi-line text. View
// coordinates have y growing downwards.

#include "foundation/BStream.h"
#include "ui/QtPlatformTypes.h"

#include <QPainterPath>
#include <QRect>

#include <vector>

namespace vexil {

// v truncated towards zero into int16, saturating at the ends (NaN gives 0): view
// geometry can come from data far outside the 16-bit range.
int16_t TruncToInt16(float v);
// v taken to the nearest whole number, halves away from zero.
float NearestWhole(float v);
// (near(x) + 0.5, near(y) + 0.5): a one-pixel line through it falls on pixel centres.
HIPoint AlignPoint(float x, float y);
// Starts on a pixel centre and ends on a whole coordinate: x' = near(x) + 0.5,
// width' = near(x + width) - x', the same for y and height.
HIRect AlignRect(const HIRect& r);
// A widget's point as a view point.
inline HIPoint ToHIPoint(const QPointF& p) { return HIPoint{float(p.x()), float(p.y())}; }

// The outline of r with quarter-circle corners of radius (aligned first when asked);
// the plain rectangle for radius 0. Begins at the middle of the right edge, closed.
QPainterPath RoundedRectPath(const HIRect& r, float radius, bool align);
// The ellipse inscribed in r (aligned first when asked), closed.
QPainterPath EllipsePath(const HIRect& r, bool align);

// The baselines' y of the lines of a text split at carriage returns (13), empty lines
// included: the first at y, moved up by (lines - 1) x lineHeight / 2 for vertical code
// 1, each next one lineHeight lower.
std::vector<float> MultilineBaselines(int32_t lineCount, float y, float lineHeight, int16_t vertical);

// A widget rectangle as a 16-bit rectangle, each side cast to int16 (no saturation).
inline Rect ToRectTruncated(const QRect& r)
{
    return Rect{int16_t(r.top()), int16_t(r.left()), int16_t(r.top() + r.height()), int16_t(r.left() + r.width())};
}

} // namespace vexil

// top = y, left = x, bottom = y + height, right = x + width, each truncated towards zero.
Rect HIRectToRect(const HIRect& r);
// Widens r so that it also covers (x, y, width, height), first in x then in y.
void GrowRectToInclude(HIRect& r, float x, float y, float width, float height);
// x = h, y = v.
HIPoint PointToHIPoint(const Point& p);
// v = y, h = x, each truncated towards zero.
Point HIPointToPoint(float x, float y);
