/*
 * Keeps what a plot of one data series needs between draws and answers which part of it can be
 * drawn or hit. Configure and the setters store their values and end in Invalidate, which raises
 * the change count, drops the selected picture and asks for a redraw unless a waiting stamp runs.
 * The scale is built afresh from the shared axis when needed, so SelectionLayer and KeptShapesFit
 * compare its range with the one they noted. Visible entry i stands for bar mFirstVisible + i.
 * IsNothingToDraw has to come before ScaleFor and KeptShapesFit, which use the axis unchecked.
 */
#include "charts/ui/CChartPlotBaseView.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ChartValueScale.h"
#include "charts/ChartXAxisLayout.h"
#include "charts/ui/ChartPlotPainter.h"
#include "foundation/Clock.h"
#include "charts/ui/ChartViewDrawing.h"
#include "ui/StCGContext.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

void CChartPlotBaseView::Configure(const CIndicatorData& data, bool ready, BVector<float>* xPositions,
                                   int32_t firstVisible, int32_t lastVisible,
                                   const std::shared_ptr<CChartYAxisRec>& axis, int16_t barSpacing,
                                   const BRGBAColorRec& background, int32_t specId, int32_t dataSlot)
{
    mDataSlot = dataSlot;
    mXPositions = xPositions;
    mBackground = background;
    mTag = specId;
    // The range goes in before the data, whose readiness decides whether the closing Invalidate
    // asks for a redraw.
    SetBarRange(firstVisible, lastVisible, axis, barSpacing);
    SetIndicatorData(data, ready);
}

void CChartPlotBaseView::SetBarRange(int32_t firstVisible, int32_t lastVisible,
                                     const std::shared_ptr<CChartYAxisRec>& axis, int16_t barSpacing)
{
    mFirstVisible = firstVisible;
    mLastVisible = lastVisible;
    mAxis = axis;
    mBarSpacing = barSpacing;
    Invalidate(0);
}

void CChartPlotBaseView::SetIndicatorData(const CIndicatorData& data, bool ready)
{
    mData = data;
    mReady = ready;
    // The stamp is settled before Invalidate, which reads it to hold the redraw back or let it
    // through. Unready data arriving again keeps the first stamp, so repeated updates can't put
    // off the timeout. A tick count of 0 is stored as 1, since 0 means no stamp.
    if (ready)
        mWaitingSince = 0;
    else if (mWaitingSince == 0)
        mWaitingSince = std::max<uint32_t>(1, vexil::GetClock().Ticks());
    Invalidate(0);
}

void CChartPlotBaseView::SetBackgroundColor(const BRGBAColorRec& background)
{
    mBackground = background;
    Invalidate(0);
}

bool CChartPlotBaseView::CheckWaitTimeout(uint32_t ticks)
{
    // With a stamp of 1000 and ticks of 500, the wait still holds at 1500 and ends at 1501.
    if (mWaitingSince == 0 || vexil::GetClock().Ticks() - mWaitingSince <= ticks)
        return false;
    // Cleared first, or Invalidate would go on holding the redraw back.
    mWaitingSince = 0;
    Invalidate(0);
    return true;
}

vexil::ChartSelectionLayer* CChartPlotBaseView::SelectionLayer()
{
    const HIRect bounds = GetBounds();
    vexil::ValueScale scale;
    // Without an axis the default scale is compared and noted instead.
    if (mAxis)
        scale = ScaleFor(bounds.size.height);
    if (bounds.size.width != mSelectionLayerWidth || bounds.size.height != mSelectionLayerHeight ||
        !(scale.minimum == mSelectionLayerRange[0]) || !(scale.maximum == mSelectionLayerRange[1]) ||
        scale.logarithmic != mSelectionLayerLog) {
        mSelectionLayer.Clear();
        mSelectionLayerWidth = bounds.size.width;
        mSelectionLayerHeight = bounds.size.height;
        mSelectionLayerRange[0] = scale.minimum;
        mSelectionLayerRange[1] = scale.maximum;
        mSelectionLayerLog = scale.logarithmic;
    }
    return &mSelectionLayer;
}

bool CChartPlotBaseView::KeptShapesFit(uint64_t drawState)
{
    const HIRect bounds = GetBounds();
    const vexil::ValueScale scale = ScaleFor(bounds.size.height);
    const std::span<const float> positions = Positions();
    // The visible lines and the one before them (a candle without an open opens at
    // the close before it).
    const int64_t count = mData.GetCount();
    const int64_t from = std::clamp<int64_t>(int64_t(mFirstVisible) - 1, 0, count);
    const int64_t to = std::clamp<int64_t>(int64_t(mFirstVisible) + int64_t(positions.size()), from, count);
    const size_t lineCount = size_t(to - from);
    const CQuoteLineRec* lines = lineCount > 0 ? &mData.series[int32_t(from)] : nullptr;
    // Compares the doubles themselves instead of relying on BPrice's own ==, so that any change of
    // the range counts.
    auto exactly = [](BPrice a, BPrice b) { return a.GetDouble() == b.GetDouble(); };
    // One set of inputs is kept per view: a draw with another drawState replaces it, and the next
    // draw of the first kind has to work its shapes out again.
    ShapeInputs& kept = mShapeInputs;
    if (kept.valid && kept.changes == mChanges && kept.drawState == drawState && kept.width == bounds.size.width &&
        kept.height == bounds.size.height && exactly(kept.minimum, scale.minimum) &&
        exactly(kept.maximum, scale.maximum) && kept.logarithmic == scale.logarithmic &&
        kept.firstVisible == mFirstVisible && kept.dataFirst == mData.first && kept.dataLast == mData.last &&
        kept.linesFrom == int32_t(from) && kept.positions.size() == positions.size() &&
        std::equal(positions.begin(), positions.end(), kept.positions.begin()) && kept.lines.size() == lineCount &&
        (lineCount == 0 || std::memcmp(kept.lines.data(), lines, lineCount * sizeof(CQuoteLineRec)) == 0))
        return true;
    // From here on these inputs stand for the caller's shapes. A caller that gets false must
    // rebuild them in full, or the next equal draw would reuse stale ones.
    kept.valid = true;
    kept.changes = mChanges;
    kept.drawState = drawState;
    kept.width = bounds.size.width;
    kept.height = bounds.size.height;
    kept.minimum = scale.minimum;
    kept.maximum = scale.maximum;
    kept.logarithmic = scale.logarithmic;
    kept.firstVisible = mFirstVisible;
    kept.dataFirst = mData.first;
    kept.dataLast = mData.last;
    kept.linesFrom = int32_t(from);
    kept.positions.assign(positions.begin(), positions.end());
    kept.lines.assign(lines, lines + lineCount);
    return false;
}

void CChartPlotBaseView::StrokePolylines(QPainter& painter, const std::vector<QPointF>& points,
                                         const std::vector<int>& counts)
{
    // A pen of a pixel or less strokes each piece of a path on its own, so the pieces
    // are polylines of their own; a wider pen strokes the path as one shape.
    const QPen& pen = painter.pen();
    if (pen.widthF() <= 1.0 && ChartPlotPainter::MovesByWholePixels(painter)) {
        size_t at = 0;
        for (int count : counts) {
            if (count > 1)   // a lone point strokes nothing
                painter.drawPolyline(points.data() + at, count);
            // Lone points are stepped over too: with counts 1 and 3 the second piece starts at
            // point 1.
            at += size_t(count);
        }
        return;
    }
    painter.strokePath(ChartPlotPainter::PolylinePath(points, counts), pen);
}

void CChartPlotBaseView::Invalidate(int16_t superviews)
{
    // Counted even while a stamp runs, so shapes kept from before the change no longer fit once
    // drawing resumes.
    ++mChanges;
    mSelectionLayer.Clear();
    if (mWaitingSince != 0)
        return;
    SetNeedsDisplay();
    QWidget* view = GetView();
    // Asks for an update of up to superviews ancestors, stopping early at the top of the widget
    // tree.
    for (int16_t i = 0; i < superviews && view != nullptr; ++i) {
        view = view->parentWidget();
        if (view != nullptr)
            view->update();
    }
}

bool CChartPlotBaseView::IsNothingToDraw() const
{
    if (!mReady || mData.GetCount() == 0 || !mData.IsValidRange() || GetBounds().size.height < 8.0f)
        return true;
    // The axis test has to precede the reads of mAxis->specs below.
    if (mFirstVisible > mLastVisible || mXPositions == nullptr || mXPositions->items.empty() || !mAxis)
        return true;
    if (mAxis->specs.maximum.Nearest() == 0.0 && mAxis->specs.minimum.Nearest() == 0.0)
        return true;
    return !IsPlotShown();
}

bool CChartPlotBaseView::IsCloseOnlySeries() const
{
    if (IsNothingToDraw())
        return false;
    const int32_t stop = std::max(mData.first, mData.last - 10);
    for (int32_t i = mData.last - 1; i >= stop; --i) {
        const CQuoteLineRec& line = mData.series[i];
        for (BPrice value : {line.open, line.high, line.low})
            if (value.Nearest() != 0.0 && !(value == line.close))
                return false;
    }
    return true;
}

std::span<const float> CChartPlotBaseView::Positions() const
{
    if (mXPositions == nullptr)
        return {};
    // Never more entries than visible bars, whoever filled the list.
    const size_t visible = mLastVisible >= mFirstVisible ? size_t(int64_t(mLastVisible) - mFirstVisible + 1) : 0;
    return std::span<const float>(mXPositions->items).first(std::min(visible, mXPositions->items.size()));
}

bool CChartPlotBaseView::IsDrawnBar(size_t i) const
{
    const int64_t bar = int64_t(mFirstVisible) + int64_t(i);
    // The count is tested as well, so a valid range reaching past the stored lines can't lead to a
    // read outside the series.
    return bar >= mData.first && bar <= mData.last && bar < mData.GetCount();
}

const CQuoteLineRec* CChartPlotBaseView::PricedLine(size_t i) const
{
    if (!IsDrawnBar(i))
        return nullptr;
    const CQuoteLineRec& line = mData.series[mFirstVisible + int32_t(i)];
    return line.high.Nearest() == 0.0 || line.low.Nearest() == 0.0 ? nullptr : &line;
}

bool CChartPlotBaseView::FindBarsNear(HIPoint point, int32_t& first, int32_t& last) const
{
    // Set before the early return, so a caller finds -1 in both when nothing matches.
    first = last = -1;
    if (IsNothingToDraw() || !ContainsPoint(point))
        return false;
    FindXPositionRange(Positions(), mBarSpacing, point.x, 20.0f, first, last);
    return first >= 0;
}

vexil::ValueScale CChartPlotBaseView::ScaleFor(float height) const
{
    return vexil::ValueScale::Of(height, *mAxis);
}

bool CChartPlotBaseView::ContainsPoint(HIPoint point) const
{
    const HIRect bounds = GetBounds();
    // The right and bottom edges are outside: in a view 100 wide, x 99.5 is in and x 100 is not.
    return point.x >= 0 && point.y >= 0 && point.x < bounds.size.width && point.y < bounds.size.height;
}

void CChartPlotBaseView::StrokeFieldLine(StCGContext& context, int32_t field, float height, BPrice scale,
                                         int16_t breakField)
{
    if (context.Get() == nullptr || !mAxis)
        return;
    QPainter& painter = *context.Get();
    ChartPlotPainter::FieldLinePolylines(mData, Positions(), mFirstVisible, field, breakField, ScaleFor(height), scale,
                                         mLinePoints, mLineCounts);
    StrokePolylines(painter, mLinePoints, mLineCounts);
}

void CChartPlotBaseView::Draw(StCGContext&, int32_t) {}

void CChartPlotBaseView::DrawContent(CGContextRef context)
{
    StCGContext holder(context);
    // Flags of 0 make this a plain screen draw, and the virtual call reaches the subclass's own
    // drawing.
    Draw(holder, 0);
}

void CChartPlotBaseView::FinishSetUp()
{
    vexil::FollowParentEdges(GetView());
}
