/*
 * Computes aligned points, outline paths, text baselines and 16-bit rectangles from floating view
 * geometry. The path builders align through AlignRect, which rests on AlignPoint and NearestWhole,
 * and the 16-bit conversions go through TruncToInt16. GrowRectToInclude changes the caller's
 * rectangle in place, while the others return new values.
 */
#include "ui/DrawingGeometry.h"

#include <cmath>

namespace vexil {

int16_t TruncToInt16(float v)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for values
    // int16 cannot hold.
    if (std::isnan(v))
        return 0;
    if (v <= -32768.0f)
        return -32768;
    if (v >= 32767.0f)
        return 32767;
    return int16_t(v);
}

float NearestWhole(float v)
{
    return std::round(v);
}

HIPoint AlignPoint(float x, float y)
{
    return HIPoint{NearestWhole(x) + 0.5f, NearestWhole(y) + 0.5f};
}

HIRect AlignRect(const HIRect& r)
{
    HIRect a;
    a.origin = AlignPoint(r.origin.x, r.origin.y);
    // The far edge is rounded from the unaligned origin: x 10.2 and width 5 give 15 - 10.5 = 4.5.
    a.size.width = NearestWhole(r.origin.x + r.size.width) - a.origin.x;
    a.size.height = NearestWhole(r.origin.y + r.size.height) - a.origin.y;
    return a;
}

QPainterPath RoundedRectPath(const HIRect& rect, float radius, bool align)
{
    const HIRect r = align ? AlignRect(rect) : rect;
    QPainterPath path;
    const QRectF box(r.origin.x, r.origin.y, r.size.width, r.size.height);
    if (radius == 0) {
        path.addRect(box);
        return path;
    }
    // Each corner is a quarter circle ending where the straight edge begins, drawn
    // clockwise on the screen from the middle of the right edge.
    const double x0 = box.left(), y0 = box.top(), x1 = box.right(), y1 = box.bottom();
    // arcTo takes the box of the whole circle, hence twice the radius, and first draws a line from
    // the current point, which makes the straight edges.
    const double d = 2.0 * radius;
    path.moveTo(x1, y0 + box.height() / 2);
    path.arcTo(QRectF(x1 - d, y1 - d, d, d), 0, -90);
    path.arcTo(QRectF(x0, y1 - d, d, d), 270, -90);
    path.arcTo(QRectF(x0, y0, d, d), 180, -90);
    path.arcTo(QRectF(x1 - d, y0, d, d), 90, -90);
    path.closeSubpath();
    return path;
}

QPainterPath EllipsePath(const HIRect& rect, bool align)
{
    const HIRect r = align ? AlignRect(rect) : rect;
    QPainterPath path;
    path.addEllipse(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height));
    return path;
}

std::vector<float> MultilineBaselines(int32_t lineCount, float y, float lineHeight, int16_t vertical)
{
    std::vector<float> baselines;
    if (lineCount <= 0)
        return baselines;
    // Centres the block on y: 3 lines of height 20 at y 100 give 80, 100 and 120.
    if (vertical == 1)
        y -= float(lineCount - 1) * lineHeight * 0.5f;
    for (int32_t i = 0; i < lineCount; ++i) {
        baselines.push_back(y);
        y += lineHeight;
    }
    return baselines;
}

} // namespace vexil

Rect HIRectToRect(const HIRect& r)
{
    using vexil::TruncToInt16;
    return Rect{TruncToInt16(r.origin.y), TruncToInt16(r.origin.x), TruncToInt16(r.origin.y + r.size.height),
                TruncToInt16(r.origin.x + r.size.width)};
}

void GrowRectToInclude(HIRect& r, float x, float y, float width, float height)
{
    // Moving the left edge widens r equally, so its right edge stays put for the next test. For x
    // 10, width 5, adding x 8, width 10 gives width 7, then 10.
    if (x < r.origin.x) {
        r.size.width += r.origin.x - x;
        r.origin.x = x;
    }
    if (x + width > r.origin.x + r.size.width)
        r.size.width = x + width - r.origin.x;
    if (y < r.origin.y) {
        r.size.height += r.origin.y - y;
        r.origin.y = y;
    }
    if (y + height > r.origin.y + r.size.height)
        r.size.height = y + height - r.origin.y;
}

HIPoint PointToHIPoint(const Point& p)
{
    return HIPoint{float(p.h), float(p.v)};
}

Point HIPointToPoint(float x, float y)
{
    return Point{vexil::TruncToInt16(y), vexil::TruncToInt16(x)};
}
