#pragma once
// Drawing routines shared by the chart plots. Each takes everything it draws from as
// arguments, so the chart window's trackings can draw the same shapes in an overlay.

#include "charts/ChartValueScale.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QLineF>
#include <QRect>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class CIndicatorData;
class QPainter;

// Rectangles gathered per colour and drawn with one painter call per colour, so a
// plot costs a few calls instead of one per bar. Callers batch only shapes that never
// overlap a shape of another colour in the same batch, so drawing colour after colour
// leaves every pixel as drawing shape after shape did. Drawing keeps the rectangles,
// so a redraw of the same shapes draws them again; Clear empties the batch and keeps
// its buffers for the next shapes. Rect is QRect (whole pixels) or QRectF (parts of
// pixels, antialiased).
template <class Rect>
class ChartRectBatch
{
public:
    void Add(const QColor& color, const Rect& rect);
    bool IsEmpty() const { return mUsed == 0; }
    void Clear();
    // Fills every rectangle in its colour without a pen.
    void Fill(QPainter& painter) const;
    // Outlines every rectangle in its colour with a pen of width 1, no fill.
    void Outline(QPainter& painter) const;

private:
    struct Group
    {
        QColor color;
        std::vector<Rect> rects;
    };
    std::vector<Group> mGroups;   // the first mUsed are in use
    size_t mUsed = 0;
};

// Vertical strokes with flat ends between pixel centres, as filled rectangles: what
// lies between the ends covers whole pixels and is filled without antialiasing; each
// end covers half a pixel row and is filled antialiased, as the stroke's end was.
// Strokes of a whole width whose x is aligned as StrokeX aligns it cover whole pixel
// columns, so the pixels are the stroke's own. Drawing keeps the strokes (a redraw of
// the same strokes draws them again) until Clear.
class ChartVerticalStrokes
{
public:
    // Whether strokes of width drawn by painter come out exactly as rectangles: a
    // whole width and a painter moved by whole pixels at most.
    static bool AreExact(const QPainter& painter, float width);
    // The stroke at x from y1 to y2 (both pixel centres, either way up); nothing
    // when both are one pixel centre.
    void Add(const QColor& color, double x, double y1, double y2, float width);
    void Draw(QPainter& painter);
    void Clear();

private:
    // The half row an end covers, from left to right.
    struct End
    {
        QColor color;
        double top;
        int32_t left;
        int32_t right;
    };
    // Ends that follow one another on one half row (the base of a histogram) are
    // filled as few long strips: where n ends overlap, n strips overlap, so every
    // pixel is filled as often as before.
    void AddEndStrips(const std::vector<End>& ends);

    ChartRectBatch<QRect> mWhole;
    std::vector<End> mTopEnds;
    std::vector<End> mBottomEnds;
    std::vector<End> mRun;
    std::vector<End> mOverlaps;
    ChartRectBatch<QRectF> mEnds;
};

class ChartPlotPainter
{
public:
    // The x of a vertical stroke of width: on a pixel centre for odd widths, on a pixel
    // edge for even ones, so the stroke covers whole pixels and neighbours just touch.
    static double StrokeX(float x, float width);
    // Whether painter is moved by whole pixels at most (no scale, rotation or part of
    // a pixel), so shapes on whole pixels stay on whole pixels.
    static bool MovesByWholePixels(const QPainter& painter);
    // The pixels a one-pixel hairline without antialiasing covers from one pixel
    // centre to another in a row or a column: both ends included; none when the ends
    // are the same point. Nothing for a slanted line or ends off the pixel centres.
    static std::optional<QRect> HairlineRect(const QLineF& line);
    // A 2 by 2 checkerboard in color, pixels (0, 0) and (1, 1) set; the brush origin
    // at 0 keeps the phase fixed to the device pixels.
    static QBrush StippleBrush(const QColor& color);
    // The polyline through field |field| of the visible bars (positions[i] is the x of
    // bar firstVisible + i), pixel aligned. A negative field leaves a gap at zero values;
    // a non-zero breakField value ends the segment after its bar. Bars outside the
    // data's valid range are skipped.
    static QPainterPath FieldLinePath(const CIndicatorData& data, std::span<const float> positions,
                                      int32_t firstVisible, int32_t field, int16_t breakField,
                                      const vexil::ValueScale& axis, BPrice scale);
    // The polylines of FieldLinePolylines as one path.
    static QPainterPath PolylinePath(const std::vector<QPointF>& points, const std::vector<int>& counts);
    // The same line as polylines: their points one after another in points, the
    // number of points of each in counts (both emptied first).
    static void FieldLinePolylines(const CIndicatorData& data, std::span<const float> positions, int32_t firstVisible,
                                   int32_t field, int16_t breakField, const vexil::ValueScale& axis, BPrice scale,
                                   std::vector<QPointF>& points, std::vector<int>& counts);
};
