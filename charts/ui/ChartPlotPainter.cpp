/*
 * Turns chart shapes into pixel-aligned rectangles and polylines. ChartRectBatch groups rectangles
 * by colour; ChartVerticalStrokes builds on two such batches, one for whole pixels and one for the
 * half rows at stroke ends, and has to fill them with different antialiasing. ChartPlotPainter
 * holds stateless helpers: alignment tests and positions that decide whether the rectangle route
 * gives exact pixels, and the walk over indicator data that yields a field's line. Callers check
 * AreExact before they rely on strokes drawn as rectangles.
 */
#include "charts/ui/ChartPlotPainter.h"

#include "charts/ChartShading.h"
#include "indicators/engine/CIndicatorData.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace {

// Rounded and moved to the pixel centre, so 1-pixel strokes cover whole pixels.
double Aligned(double value)
{
    // Both 9.6 and 10.4 round to 10 and give 10.5, the centre of pixel 10.
    return double(vexil::SaturatingPixel(std::round(value))) + 0.5;
}

} // namespace

template <class Rect>
void ChartRectBatch<Rect>::Add(const QColor& color, const Rect& rect)
{
    for (size_t i = 0; i < mUsed; ++i)
        if (mGroups[i].color == color) {
            mGroups[i].rects.push_back(rect);
            return;
        }
    // Groups past mUsed are left from an earlier batch: their rectangles are gone but their
    // buffers remain, so one is reused before a new one is made.
    if (mUsed == mGroups.size())
        mGroups.emplace_back();
    Group& group = mGroups[mUsed++];
    group.color = color;
    group.rects.push_back(rect);
}

template <class Rect>
void ChartRectBatch<Rect>::Clear()
{
    for (size_t i = 0; i < mUsed; ++i)
        mGroups[i].rects.clear();
    mUsed = 0;
}

template <class Rect>
void ChartRectBatch<Rect>::Fill(QPainter& painter) const
{
    painter.setPen(Qt::NoPen);
    for (size_t i = 0; i < mUsed; ++i) {
        const Group& group = mGroups[i];
        painter.setBrush(group.color);
        // Without a pen a rectangle covers exactly its width by height, so neighbouring rectangles
        // touch without overlapping.
        painter.drawRects(group.rects.data(), int(group.rects.size()));
    }
}

template <class Rect>
void ChartRectBatch<Rect>::Outline(QPainter& painter) const
{
    painter.setBrush(Qt::NoBrush);
    for (size_t i = 0; i < mUsed; ++i) {
        const Group& group = mGroups[i];
        painter.setPen(QPen(group.color, 1.0));
        painter.drawRects(group.rects.data(), int(group.rects.size()));
    }
}

// The member bodies are in this source file, so a further Rect type needs its own instantiation
// here or it will not link.
template class ChartRectBatch<QRect>;
template class ChartRectBatch<QRectF>;

bool ChartVerticalStrokes::AreExact(const QPainter& painter, float width)
{
    // The upper bound keeps the cast of width to int32_t in Add within range; a NaN width fails
    // the first comparison.
    return width >= 1.0f && width == std::round(width) && width < 1.0e6f &&
           ChartPlotPainter::MovesByWholePixels(painter);
}

void ChartVerticalStrokes::Add(const QColor& color, double x, double y1, double y2, float width)
{
    // Example: x 20.5, y from 10.5 to 14.5 and width 3 give top 10, bottom 14 and columns 19 to
    // 21. The top end fills 10.5 to 11, the whole part rows 11 to 13, and the bottom end 14 to
    // 14.5.
    const int32_t top = vexil::SaturatingPixel(std::floor(std::min(y1, y2)));
    const int32_t bottom = vexil::SaturatingPixel(std::floor(std::max(y1, y2)));
    if (top == bottom)
        return;
    const int32_t left = vexil::SaturatingPixel(std::round(x - double(width) / 2));
    const int32_t columns = int32_t(width);
    mTopEnds.push_back(End{color, top + 0.5, left, left + columns});
    // Ends in neighbouring rows have no whole row between them.
    if (bottom - top > 1)
        mWhole.Add(color, QRect(left, top + 1, columns, bottom - top - 1));
    mBottomEnds.push_back(End{color, double(bottom), left, left + columns});
}

void ChartVerticalStrokes::AddEndStrips(const std::vector<End>& ends)
{
    size_t from = 0;
    while (from < ends.size()) {
        // A run: ends of one colour on one half row, each starting at or after the last.
        size_t to = from + 1;
        while (to < ends.size() && ends[to].top == ends[from].top && ends[to].color == ends[from].color &&
               ends[to].left >= ends[to - 1].left)
            ++to;
        // A run is sorted by left edge, so comparing each end with the current strip alone is
        // enough to find its overlaps.
        mRun.assign(ends.begin() + ptrdiff_t(from), ends.begin() + ptrdiff_t(to));
        // Each level: the run's union as strips; what overlaps the union so far makes
        // the next level.
        while (!mRun.empty()) {
            mOverlaps.clear();
            // Example: ends 0-3, 2-5 and 4-7 give the strip 0-7 and the overlaps 2-3 and 4-5,
            // which become strips of the next level. Pixels 2 and 4 are thus filled twice, which
            // matters because a half-covered pixel gets darker with each fill. The overlaps stay
            // sorted, and each level has at least one end fewer, so the loop finishes.
            End strip = mRun.front();
            for (size_t k = 1; k < mRun.size(); ++k) {
                const End& end = mRun[k];
                if (end.left >= strip.right) {
                    mEnds.Add(strip.color, QRectF(strip.left, strip.top, strip.right - strip.left, 0.5));
                    strip = end;
                    continue;
                }
                mOverlaps.push_back(End{end.color, end.top, end.left, std::min(end.right, strip.right)});
                strip.right = std::max(strip.right, end.right);
            }
            mEnds.Add(strip.color, QRectF(strip.left, strip.top, strip.right - strip.left, 0.5));
            mRun.swap(mOverlaps);
        }
        from = to;
    }
}

void ChartVerticalStrokes::Draw(QPainter& painter)
{
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    mWhole.Fill(painter);
    // Ends added since the last draw join the strips.
    AddEndStrips(mTopEnds);
    AddEndStrips(mBottomEnds);
    // The strips now live in mEnds, which is kept for redraws; leaving the ends here would add
    // them again at the next Draw and fill their half rows twice.
    mTopEnds.clear();
    mBottomEnds.clear();
    painter.setRenderHint(QPainter::Antialiasing, true);
    mEnds.Fill(painter);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

void ChartVerticalStrokes::Clear()
{
    mWhole.Clear();
    mTopEnds.clear();
    mBottomEnds.clear();
    mEnds.Clear();
}

bool ChartPlotPainter::MovesByWholePixels(const QPainter& painter)
{
    // Transform types are ordered by complexity, so this admits only the identity and pure
    // translation.
    const QTransform& transform = painter.transform();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx()) &&
           transform.dy() == std::round(transform.dy());
}

std::optional<QRect> ChartPlotPainter::HairlineRect(const QLineF& line)
{
    // The bound on the size keeps the later casts to int in range; infinities and NaN fail the
    // test as well.
    auto centred = [](double v) { return v - std::floor(v) == 0.5 && std::fabs(v) < 1.0e9; };
    if (!centred(line.x1()) || !centred(line.y1()) || !centred(line.x2()) || !centred(line.y2()) ||
        (line.x1() != line.x2() && line.y1() != line.y2()) || line.p1() == line.p2())
        return std::nullopt;
    const int left = int(std::floor(std::min(line.x1(), line.x2())));
    const int top = int(std::floor(std::min(line.y1(), line.y2())));
    const int right = int(std::floor(std::max(line.x1(), line.x2())));
    const int bottom = int(std::floor(std::max(line.y1(), line.y2())));
    // QRect built from two points includes both corners: a line from (3.5, 7.5) to (9.5, 7.5)
    // becomes columns 3 to 9 of row 7, 7 pixels wide and 1 high.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

double ChartPlotPainter::StrokeX(float x, float width)
{
    const double rounded = std::round(double(x));
    // For x 10.3, width 2 gives 10 and covers 9 to 11, while width 3 gives 10.5 and covers 9 to
    // 12.
    return int32_t(std::round(width)) % 2 == 0 ? rounded : Aligned(rounded);
}

QBrush ChartPlotPainter::StippleBrush(const QColor& color)
{
    QImage cell(2, 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialized pixels, so the two cells that stay unset must be cleared
    // first.
    cell.fill(Qt::transparent);
    cell.setPixelColor(0, 0, color);
    cell.setPixelColor(1, 1, color);
    return QBrush(cell);
}

QPainterPath ChartPlotPainter::FieldLinePath(const CIndicatorData& data, std::span<const float> positions,
                                             int32_t firstVisible, int32_t field, int16_t breakField,
                                             const vexil::ValueScale& axis, BPrice scale)
{
    std::vector<QPointF> points;
    std::vector<int> counts;
    FieldLinePolylines(data, positions, firstVisible, field, breakField, axis, scale, points, counts);
    return PolylinePath(points, counts);
}

QPainterPath ChartPlotPainter::PolylinePath(const std::vector<QPointF>& points, const std::vector<int>& counts)
{
    QPainterPath path;
    size_t at = 0;
    for (int count : counts) {
        // Each count must be at least 1 and their sum must not exceed the number of points, as
        // nothing here checks the index.
        path.moveTo(points[at]);
        for (int k = 1; k < count; ++k)
            path.lineTo(points[at + size_t(k)]);
        at += size_t(count);
    }
    return path;
}

void ChartPlotPainter::FieldLinePolylines(const CIndicatorData& data, std::span<const float> positions,
                                          int32_t firstVisible, int32_t field, int16_t breakField,
                                          const vexil::ValueScale& axis, BPrice scale, std::vector<QPointF>& points,
                                          std::vector<int>& counts)
{
    points.clear();
    counts.clear();
    if (!data.IsValidRange())
        return;
    // The sign of field is only a flag for gaps at zero; the absolute value names the field to
    // read.
    const int16_t bit = int16_t(std::abs(field));
    bool penDown = false;
    for (size_t i = 0; i < positions.size(); ++i) {
        const int32_t bar = firstVisible + int32_t(i);
        // The valid range is contiguous and bars are walked in order, so skipped bars lie before
        // or after the line and never open a gap inside it.
        if (bar < data.first || bar > data.last)
            continue;
        const CQuoteLineRec& line = data.series[bar];
        const BPrice value = line.GetField(bit);
        // Values 5, 6, 0, 7, 8 give counts {2, 2} for a negative field, but one polyline of 5
        // points for a positive one.
        if (field < 0 && value.Nearest() == 0.0) {
            penDown = false;
            continue;
        }
        points.emplace_back(Aligned(positions[i]), Aligned(axis.ToPixel(value, scale).GetDouble()));
        if (!penDown) {
            counts.push_back(1);
            penDown = true;
        } else {
            ++counts.back();
            // Tested after the bar's point has joined the line, so the breaking bar is the
            // segment's last point and the next bar starts a new one.
            if (breakField != 0 && line.GetField(breakField).Nearest() != 0.0)
                penDown = false;
        }
    }
}
