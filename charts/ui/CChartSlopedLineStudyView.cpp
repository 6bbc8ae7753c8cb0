/*
 * Draws a straight line study through two anchors and finds which part of it a point hits.
 * DrawSlopedLineStudy turns the study's derived values into pixel points and paints the line and
 * its handles. The view's Draw keeps those points and works out the line's slope and intercept in
 * pixels from them. HitTest relies on what the last Draw left behind, so nothing can be hit until
 * a Draw has produced a start point.
 */
#include "charts/ui/CChartSlopedLineStudyView.h"

#include "charts/CChartYAxisRec.h"
#include "charts/ChartShading.h"
#include "charts/ChartValueScale.h"
#include "charts/LineStudyKinds.h"

#include <cmath>
#include <limits>

namespace {

// The largest 32-bit integer marks an anchor that has no bar; a double holds it exactly, so
// comparing with == is sound.
constexpr double kNoBar = double(std::numeric_limits<int32_t>::max());

double DerivedOf(const CLineStudy& study, size_t i)
{
    return i < study.derived.items.size() ? study.derived.items[i].GetDouble() : 0.0;
}

// Anchors inside the data and a valid line; with extend off, not both on one side of
// the visible bars.
bool HasDrawableAnchors(const CLineStudy& study, int32_t firstVisible, int32_t lastVisible)
{
    // The drawing code reads derived values 0 to 5 by index without further checks, so a shorter
    // list must be refused here.
    if (study.derived.items.size() < 6)
        return false;
    const double left = DerivedOf(study, 0);
    const double right = DerivedOf(study, 1);
    const double price = DerivedOf(study, 2);
    if (left < 0 || right < 0 || std::trunc(left) == kNoBar || std::trunc(right) == kNoBar)
        return false;
    // Written as a negated range so that a NaN price is refused as well.
    if (!(price <= -vexil::kInvalidLineValue && price >= vexil::kInvalidLineValue))
        return false;
    const bool extend = !study.flags.items.empty() && study.flags.items[0] != 0;
    // With bars 100 to 150 visible, anchors at 20 and 90 leave nothing to show, but anchors at 20
    // and 200 span the view and pass.
    if (!extend && ((left < firstVisible && right < firstVisible) || (left > lastVisible && right > lastVisible)))
        return false;
    return true;
}

} // namespace

void DrawSlopedLineStudy(StCGContext& context, const HIRect& bounds, int16_t hilitedPart, bool shown,
                         const CIndicatorData& data, const BVector<float>* xPositions, int32_t firstVisible,
                         int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                         const BRGBAColorRec& background, int16_t barSpacing, const CLineStudy& study,
                         SlopedStudyPoints& points, int32_t flags, bool drawHandles, vexil::ChartSelectionLayer* layer)
{
    // Cleared before any early return, so that a study which can't be drawn leaves no old points
    // to be hit.
    points = SlopedStudyPoints{};
    if (!CanDrawLineStudy(context, study, bounds, shown, data, xPositions, firstVisible, lastVisible, axis) ||
        !HasDrawableAnchors(study, firstVisible, lastVisible))
        return;
    const float h = bounds.size.height - 1.0f;
    vexil::SlopedLineInput line;
    line.leftBar = vexil::SaturatingPixel(std::trunc(DerivedOf(study, 0)));
    line.rightBar = vexil::SaturatingPixel(std::trunc(DerivedOf(study, 1)));
    line.leftPrice = study.derived.items[2];
    line.rightPrice = study.derived.items[3];
    line.slope = study.derived.items[4];
    line.intercept = study.derived.items[5];
    line.extend = !study.flags.items.empty() && study.flags.items[0] != 0;
    const vexil::SlopedLineSegment segment = ComputeSlopedLineSegment(
        line, firstVisible, lastVisible, xPositions->items, barSpacing, vexil::ValueScale::Of(h, *axis));
    points.start = segment.start;
    points.end = segment.end;
    points.leftHandle = segment.leftHandle;
    points.rightHandle = segment.rightHandle;
    // The points serve the hit test, so they are worked out even when a kept picture
    // stands in for the drawing.
    LineStudyDrawScope scope(context, bounds, hilitedPart, background, layer, flags);
    if (!scope.ShouldDraw())
        return;
    // Points are relative to the view, which is the form HitTest uses; the origin is added only
    // for painting. The line needs a start point, while the handles below are drawn whenever they
    // exist, except in print.
    if (segment.start && study.IsValid())
        scope.StrokeSegment(scope.PenFor(study.lines.items[0], flags), bounds.origin.x + segment.start->x,
                            bounds.origin.y + segment.start->y, bounds.origin.x + segment.end.x,
                            bounds.origin.y + segment.end.y);
    if (drawHandles && (flags & vexil::kChartDrawPrint) == 0) {
        const float width = float(study.lines.items[0].line.width.GetDouble());
        for (const std::optional<vexil::ChartPoint>& handle : {segment.leftHandle, segment.rightHandle})
            if (handle)
                DrawStudyHandle(bounds.origin.x + handle->x, bounds.origin.y + handle->y, width, kStudyHandleBlue,
                                context, background);
    }
}

void CChartSlopedLineStudyView::Draw(StCGContext& context, int32_t flags)
{
    DrawSlopedLineStudy(context, GetBounds(), GetHilitedPart(), IsShown(), mData, mXPositions, mFirstVisible,
                        mLastVisible, mAxis, mBackground, mBarSpacing, mStudy, mPoints, flags, true, SelectionLayer());
    // Reset before the early return, so no slope from an earlier Draw survives when there is no
    // line.
    mPixelSlope = 0;
    mPixelIntercept = 0;
    if (!mPoints.start)
        return;
    const vexil::ChartPoint& start = *mPoints.start;
    // A vertical line has no slope, and this test avoids the division by zero. Otherwise a line
    // from (10, 50) to (30, 90) gives slope 2 and intercept 30, hence y 70 at x 20.
    if (mPoints.end.x != start.x) {
        mPixelSlope = double(mPoints.end.y - start.y) / double(mPoints.end.x - start.x);
        mPixelIntercept = double(start.y) - double(start.x) * mPixelSlope;
    } else
        mPixelIntercept = start.y;
}

ControlPartCode CChartSlopedLineStudyView::HitTest(HIPoint point)
{
    if (IsNothingToDraw() || !ContainsPoint(point) || !mPoints.start ||
        !HasDrawableAnchors(mStudy, mFirstVisible, mLastVisible))
        return 0;
    int32_t a = -1;
    int32_t b = -1;
    FindEntriesNear(point.x, a, b);
    if (a < 0)
        return 0;
    const bool extend = !mStudy.flags.items.empty() && mStudy.flags.items[0] != 0;
    const int64_t leftBar = int64_t(std::trunc(Derived(0)));
    const int64_t rightBar = int64_t(std::trunc(Derived(1)));
    // Without extension the line ends at its anchors, so entries wholly before the left bar or
    // after the right bar miss. The sums are made in 64 bits so they can't overflow.
    if (!extend && (int64_t(mFirstVisible) + b < leftBar || rightBar < int64_t(mFirstVisible) + a))
        return 0;
    // Starts as an inverted range: if no branch below sets it, as for a vertical line lacking a
    // handle, the test on point.y fails and nothing is hit.
    double low = 1e16;
    double high = -1e16;
    if (mPoints.end.x != mPoints.start->x) {
        for (int32_t e = a; e <= b; ++e) {
            // Taking the line's height at each nearby entry widens the band for steep lines. With
            // slope 2 and intercept 30, entries at x 20 and 26 give 70 to 82, hit from 60 to 92
            // with the slack.
            const double y = double(mXPositions->items[size_t(e)]) * mPixelSlope + mPixelIntercept;
            low = std::min(low, y);
            high = std::max(high, y);
        }
    } else if (extend) {
        // An extended vertical line can be hit over the full height; one that isn't extended only
        // between its handles.
        low = 0;
        high = GetBounds().size.height;
    } else if (mPoints.leftHandle && mPoints.rightHandle) {
        low = std::min(mPoints.leftHandle->y, mPoints.rightHandle->y);
        high = std::max(mPoints.leftHandle->y, mPoints.rightHandle->y);
    }
    if (point.y < low - 10.0 || point.y > high + 10.0)
        return 0;
    const auto& dates = mStudy.dates.items;
    // Parts 2 and 3 stand for the first and second stored date, not for left and right. If the
    // first date is the later one, the left handle reports 3 and the right one 2.
    const bool storedLeftFirst = dates.size() < 2 || dates[0] <= dates[1];
    auto onHandle = [&](const std::optional<vexil::ChartPoint>& handle) {
        return handle && point.x >= handle->x - 15.0f && point.x <= handle->x + 15.0f && point.y >= handle->y - 10.0f &&
               point.y <= handle->y + 10.0f;
    };
    // Handles are tested after the line's band, so a point must pass both; where the handles
    // overlap, the left one wins. A hit on neither reports the line itself as 1.
    if (onHandle(mPoints.leftHandle))
        return storedLeftFirst ? 2 : 3;
    if (onHandle(mPoints.rightHandle))
        return storedLeftFirst ? 3 : 2;
    return 1;
}
