/*
 * Draws an indicator's lines in a pane and tells whether a point lies near them. Draw works from
 * back to front: reference levels with their bands, drop lines, main lines, then point marks. The
 * geometry of drop lines and main lines is kept in mKeptLines and reused while the draw state and
 * the base's check say it still fits; levels and marks are worked out anew. HitTest uses the same
 * value-to-pixel scale as Draw, so a change to how lines are placed has to be made in both.
 */
#include "charts/ui/CChartLinePlotView.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ChartValueScale.h"
#include "charts/ChartXAxisLayout.h"
#include "charts/LineStyleMenus.h"
#include "charts/ui/ChartPlotPainter.h"
#include "charts/ui/ChartViewDrawing.h"
#include "ui/StCGContext.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Flat caps end a stroke exactly at its end points, so a wide drop line does not run past its
// value or its base.
QPen LinePen(const BRGBAColorRec& color, float width)
{
    return QPen(vexil::ToChartQColor(color), width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
}

} // namespace

void CChartLinePlotView::SetPlotLines(const CIndicatorPlotLinesRec& plotLines, int32_t scaleGroup)
{
    mPlotLines = plotLines;
    mScaleGroup = scaleGroup;
    Invalidate(0);
}

// Tests both ends of the range for being practically zero; a flat range such as 50 to 50 does not
// count. It reads mAxis directly, so an axis must be set before the call.
bool CChartLinePlotView::IsDegenerateRange() const
{
    return std::fabs(mAxis->specs.maximum.GetDouble()) <= 0.00002 &&
           std::fabs(mAxis->specs.minimum.GetDouble()) <= 0.00002;
}

// A width at or above the fill constant stands for the whole bar spacing, so neighbouring bars
// join into a solid area; smaller widths are used as pixels.
float CChartLinePlotView::WidthOf(BPrice width) const
{
    return width.GetDouble() >= vexil::kDropLineFillWidth ? float(mBarSpacing) : float(width.GetDouble());
}

void CChartLinePlotView::Draw(StCGContext& context, int32_t flags)
{
    QPainter* painter = context.Get();
    if (painter == nullptr || IsNothingToDraw())
        return;
    const HIRect bounds = GetBounds();
    const float height = bounds.size.height;
    const float width = bounds.size.width;
    StCGContextState state(painter);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setClipRect(QRectF(0, 0, width, height - 1));
    vexil::ChartSelectionLook look(context, mBackground, IsSelected(), 0.7f, SelectionLayer(), flags);
    // Begin returns false when the kept selected picture has already been painted, and nothing
    // more is to be drawn.
    if (!look.Begin())
        return;
    QPainter& p = *context.Get();   // the shadow's layer while it is in force
    p.setRenderHint(QPainter::Antialiasing, true);
    const vexil::ValueScale axis = ScaleFor(height);
    const BPrice scale = axis.Scale();
    auto row = [&](BPrice value) { return axis.ToPixel(value, scale).GetDouble(); };
    auto color = [&](const CChartDualRGBARec& pair) { return look.Apply(vexil::ChartColor(pair, mBackground, flags)); };
    const std::span<const float> positions = Positions();
    const bool degenerate = IsDegenerateRange();
    const auto& lines = mPlotLines.lines.items;

    for (const CIndicatorHorzLinesRec& horz : mPlotLines.horzLines.items) {
        if (horz.shown == 0)
            continue;
        const bool mirrored = horz.mirrorMode == vexil::kHorzLineMirrored;
        // The mirror is the level's counterpart on a scale of 0 to 100: a level of 70 gives 30,
        // and the band fills the space between the two.
        const BPrice mirror = BPrice::FromDouble(100.0) - horz.level;
        if (horz.line.dropLinesShown != 0 && !degenerate && mirrored) {
            // Clamping keeps the band's ends inside the view when a level lies beyond the axis
            // range. The level lines further down are not clamped and rely on the clip.
            const double y1 = std::clamp(row(horz.level), 0.0, double(height));
            const double y2 = std::clamp(row(mirror), 0.0, double(height));
            const float bandWidth = WidthOf(horz.line.dropLine.width);
            const QPen pen = LinePen(color(horz.line.dropLine.colors), bandWidth);
            if (ChartVerticalStrokes::AreExact(p, bandWidth)) {
                mVerticalStrokes.Clear();
                for (float x : positions)
                    mVerticalStrokes.Add(pen.color(), ChartPlotPainter::StrokeX(x, bandWidth),
                                         vexil::AlignedPixel(y1), vexil::AlignedPixel(y2), bandWidth);
                mVerticalStrokes.Draw(p);
            } else {
                QPainterPath band;
                for (float x : positions) {
                    band.moveTo(ChartPlotPainter::StrokeX(x, bandWidth), vexil::AlignedPixel(y1));
                    band.lineTo(ChartPlotPainter::StrokeX(x, bandWidth), vexil::AlignedPixel(y2));
                }
                p.strokePath(band, pen);
            }
        }
        // A level at zero takes the colours of the first main line, if there is one, in place of
        // its own.
        const CChartDualRGBARec& levelColors =
            horz.level.Nearest() == 0.0 && !lines.empty() ? lines[0].line.colors : horz.line.line.colors;
        const QPen pen = LinePen(color(levelColors), float(horz.line.line.width.GetDouble()));
        // A mirrored level is stroked twice, at the level and then at its mirror; other levels
        // take one pass.
        for (int pass = 0; pass < (mirrored ? 2 : 1); ++pass) {
            const double y = vexil::AlignedPixel(row(pass == 0 ? horz.level : mirror));
            QPainterPath level;
            level.moveTo(0, y);
            level.lineTo(width, y);
            p.strokePath(level, pen);
        }
    }

    const auto& fields = mPlotLines.fieldBits.items;
    const auto& breaks = mPlotLines.breakFields.items;
    // A line without an entry falls back to field 16. The sign is a flag and not part of the field
    // number, so GetField is given the absolute value, while the polyline builder gets the signed
    // one.
    auto fieldOf = [&](size_t k) { return k < fields.size() ? fields[k] : 16; };
    // A redraw from the same bars, scale and look draws the drop lines and lines worked
    // out last time.
    const uint64_t drawState = uint64_t(uint32_t(flags)) << 8 | (IsSelected() ? 2u : 0u) |
                               (ChartPlotPainter::MovesByWholePixels(p) ? 1u : 0u);
    // The state packs the flags above two low bits: flags 0, selected and moving by whole pixels
    // gives 3. The size test guards the indexing of mKeptLines below, which needs an entry for
    // each line.
    const bool kept = KeptShapesFit(drawState) && mKeptLines.size() == lines.size();
    if (!kept) {
        mKeptLines.resize(lines.size());
        // Both drop containers are emptied because the choice between exact strokes and a path may
        // differ from the last draw, and the loops below append to them.
        for (KeptLine& shapes : mKeptLines) {
            shapes.drops.Clear();
            shapes.dropPath.clear();
            shapes.points.clear();
            shapes.counts.clear();
        }
    }
    // With both ends of the range at zero there is no usable height for a drop line, so this pass
    // is skipped.
    if (!degenerate)
        for (size_t k = 0; k < lines.size(); ++k) {
            const CIndicatorLineRec& line = lines[k];
            if (line.dropLinesShown == 0)
                continue;
            BRGBAColorRec dropColor = color(line.dropLine.colors);
            // Drop lines shown without their main line are drawn fully opaque, since they alone
            // carry the values.
            if (line.lineShown == 0)
                dropColor.alpha = 1.0f;
            const float dropWidth = WidthOf(line.dropLine.width);
            const QPen pen = LinePen(dropColor, dropWidth);
            const bool exact = ChartVerticalStrokes::AreExact(p, dropWidth);
            KeptLine& shapes = mKeptLines[k];
            if (!kept) {
                // A base beyond the axis range is brought to the nearest edge: with a height of
                // 200, a base at pixel 260 is taken as 200 before alignment.
                const double base = vexil::AlignedPixel(std::clamp(row(line.dropLineBase), 0.0, double(height)));
                const int16_t bit = int16_t(std::abs(fieldOf(k)));
                for (size_t i = 0; i < positions.size(); ++i) {
                    if (!IsDrawnBar(i))
                        continue;
                    const double x = ChartPlotPainter::StrokeX(positions[i], dropWidth);
                    const double y = vexil::AlignedPixel(row(mData.series[mFirstVisible + int32_t(i)].GetField(bit)));
                    // Exact strokes store their colour along with their place, so reused ones
                    // repeat the colour they were gathered with; a path takes its colour from the
                    // pen at stroking time.
                    if (exact)
                        shapes.drops.Add(pen.color(), x, y, base, dropWidth);
                    else {
                        shapes.dropPath.moveTo(x, y);
                        shapes.dropPath.lineTo(x, base);
                    }
                }
            }
            // exact is worked out again on each draw. When shapes are reused it must match the
            // draw that filled them, or the container read here would be the empty one.
            if (exact)
                shapes.drops.Draw(p);
            else
                p.strokePath(shapes.dropPath, pen);
        }

    // A separate loop after the drop lines, so that one line's histogram cannot cover another's
    // main line.
    for (size_t k = 0; k < lines.size(); ++k) {
        const CIndicatorLineRec& line = lines[k];
        if (line.lineShown == 0)
            continue;
        p.setPen(LinePen(color(line.line.colors), float(line.line.width.GetDouble())));
        KeptLine& shapes = mKeptLines[k];
        if (!kept)
            ChartPlotPainter::FieldLinePolylines(mData, positions, mFirstVisible, fieldOf(k),
                                                 int16_t(k < breaks.size() ? breaks[k] : 0), axis, scale,
                                                 shapes.points, shapes.counts);
        StrokePolylines(p, shapes.points, shapes.counts);
    }

    // The marks are rectangles on whole pixels, and antialiasing is not wanted for them.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (size_t k = 0; k < lines.size(); ++k) {
        const CIndicatorLineRec& line = lines[k];
        // Marks depend on the adornment alone: a line whose main line and drop lines are both off
        // can still show its points.
        if (line.line.adornment < vexil::kAdornmentDot)
            continue;
        const QColor markColor = vexil::ToChartQColor(color(line.line.adornmentColors));
        // The width is cut to whole pixels but stays at least 1: 2.7 gives 2 and 0.5 gives 1.
        const int32_t thickness = std::max(1, int32_t(line.line.width.GetDouble()));
        const int16_t bit = int16_t(std::abs(fieldOf(k)));
        ChartRectBatch<QRect>& marks = mRectBatches[0];
        for (size_t i = 0; i < positions.size(); ++i) {
            if (!IsDrawnBar(i))
                continue;
            const double y = std::round(row(mData.series[mFirstVisible + int32_t(i)].GetField(bit)));
            for (const vexil::AdornmentSegment& s :
                 AdornmentMarkSegments(line.line.adornment, std::round(positions[i]), y))
                marks.Add(markColor, vexil::ChartSegmentRect(int32_t(s.x1), int32_t(s.y1), int32_t(s.x2) + thickness,
                                                             int32_t(s.y2) + thickness));
        }
        // The batch is a shared member, so it is filled and emptied here before the next line adds
        // its own marks.
        marks.Fill(p);
        marks.Clear();
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    look.End();
}

ControlPartCode CChartLinePlotView::HitTest(HIPoint point)
{
    int32_t first = -1;
    int32_t last = -1;
    // Without a bar near the point the answer is 0 even on a reference level, though the level is
    // drawn across the full width.
    if (!FindBarsNear(point, first, last))
        return 0;
    const vexil::ValueScale axis = ScaleFor(GetBounds().size.height);
    const BPrice scale = axis.Scale();
    auto row = [&](BPrice value) { return axis.ToPixel(value, scale).GetDouble(); };
    const double y = point.y;
    // The levels themselves are tested, not the band: a point between 70 and 30 but more than 10
    // px from both is no hit here.
    for (const CIndicatorHorzLinesRec& horz : mPlotLines.horzLines.items) {
        if (horz.shown == 0)
            continue;
        if (std::fabs(y - row(horz.level)) <= 10.0)
            return 1;
        if (horz.mirrorMode == vexil::kHorzLineMirrored &&
            std::fabs(y - row(BPrice::FromDouble(100.0) - horz.level)) <= 10.0)
            return 1;
    }
    const auto& lines = mPlotLines.lines.items;
    const auto& fields = mPlotLines.fieldBits.items;
    for (size_t k = 0; k < lines.size(); ++k) {
        const CIndicatorLineRec& line = lines[k];
        if (line.lineShown == 0 && line.dropLinesShown == 0 && line.line.adornment == vexil::kAdornmentNone)
            continue;
        const int32_t field = k < fields.size() ? fields[k] : 16;
        // The range starts inside out, so the first value widened sets both ends.
        double low = 1e16;
        double high = -1e16;
        auto widen = [&](BPrice value) {
            low = std::min(low, value.GetDouble());
            high = std::max(high, value.GetDouble());
        };
        // Taking in the base makes the whole length of a drop line answer: a base of 0 with values
        // of 20 to 30 gives a range of 0 to 30.
        if (line.dropLinesShown != 0)
            widen(line.dropLineBase);
        bool examined = false;
        for (int32_t e = first; e <= last; ++e) {
            if (!IsDrawnBar(size_t(e)))
                continue;
            const BPrice value = mData.series[mFirstVisible + e].GetField(int16_t(std::abs(field)));
            // In a field with a negative sign, zero means no value. Counting it would stretch the
            // range down to zero.
            if (field < 0 && value.Nearest() == 0.0)
                continue;
            widen(value);
            examined = true;
        }
        // Pixels grow downwards, so the high value gives the upper edge: with high at 40 and low
        // at 90, y from 30 to 100 hits. Without examined, a drop line's base alone could answer
        // where no bar has a value.
        if (examined && y >= row(BPrice::FromDouble(high)) - 10.0 && y <= row(BPrice::FromDouble(low)) + 10.0)
            return 1;
    }
    return 0;
}
