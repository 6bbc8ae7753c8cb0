/*
 * Draws and hit-tests vertical lines at the bars held in a study's derived values. Entry 0 is the
 * anchor; for a cycle study entry 1 is the bar of the period handle and the entries from 2 on are
 * the repeated lines. Drawing and hit testing read these entries through the same helper, so both
 * agree on where a line is. The free function takes its whole state as arguments, and the view's
 * Draw passes its own members to it.
 */
#include "charts/ui/CChartVerticalLineStudyView.h"

#include "charts/ChartShading.h"

#include <cmath>

namespace {

// A bar index stored in a derived value; -1 for none.
int32_t BarOf(const CLineStudy& study, size_t i)
{
    if (i >= study.derived.items.size())
        return -1;
    // Cuts toward zero, so 41.9 names bar 41.
    return vexil::SaturatingPixel(std::trunc(study.derived.items[i].GetDouble()));
}

} // namespace

void DrawVerticalLineStudy(StCGContext& context, const HIRect& bounds, int16_t hilitedPart, bool shown,
                           const CIndicatorData& data, const BVector<float>* xPositions, int32_t firstVisible,
                           int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                           const BRGBAColorRec& background, const CLineStudy& study, int32_t flags, bool handles, vexil::ChartSelectionLayer* layer)
{
    if (!CanDrawLineStudy(context, study, bounds, shown, data, xPositions, firstVisible, lastVisible, axis))
        return;
    const float h = bounds.size.height - 1.0f;
    // Only bars with a position: a list shorter than the range cannot be read past.
    auto visible = [&](int32_t bar) {
        // With firstVisible 100 and 50 positions, bar 149 has index 49 and passes, while bar 150
        // is refused even if lastVisible is larger. The comparison with firstVisible comes first,
        // so the difference is not negative when it becomes a size_t.
        return bar >= 0 && bar >= firstVisible && bar <= lastVisible &&
               size_t(int64_t(bar) - firstVisible) < xPositions->items.size();
    };
    // Does not check its index, so call it only for a bar that visible() has accepted.
    auto xOf = [&](int32_t bar) { return bounds.origin.x + xPositions->items[size_t(bar - firstVisible)]; };
    LineStudyDrawScope scope(context, bounds, hilitedPart, background, layer, flags);
    if (!scope.ShouldDraw())
        return;
    const QPen pen = scope.PenFor(study.lines.items[0], flags);
    const int32_t anchor = BarOf(study, 0);
    if (visible(anchor))
        scope.StrokeSegment(pen, xOf(anchor), bounds.origin.y, xOf(anchor), bounds.origin.y + h);
    if (study.typeCode != vexil::kCycleLines)
        return;
    // Entry 1 is passed over because it places the handle below. A repeat on the anchor's bar is
    // skipped, as that line is already stroked.
    for (size_t i = 2; i < study.derived.items.size(); ++i) {
        const int32_t bar = BarOf(study, i);
        if (bar != anchor && visible(bar))
            scope.StrokeSegment(pen, xOf(bar), bounds.origin.y, xOf(bar), bounds.origin.y + h);
    }
    if (handles && (flags & vexil::kChartDrawPrint) == 0) {
        // Handles come after the lines so that they lie on top of them.
        const float y = bounds.origin.y + h * 0.5f;
        const float width = float(study.lines.items[0].line.width.GetDouble());
        if (visible(anchor))
            DrawStudyHandle(xOf(anchor), y, width, kStudyHandleBlack, context, background);
        const int32_t period = BarOf(study, 1);
        if (visible(period))
            DrawStudyHandle(xOf(period), y, width, kStudyHandleBlue, context, background);
    }
}

void CChartVerticalLineStudyView::Draw(StCGContext& context, int32_t flags)
{
    DrawVerticalLineStudy(context, GetBounds(), GetHilitedPart(), IsShown(), mData, mXPositions, mFirstVisible,
                          mLastVisible, mAxis, mBackground, mStudy, flags, true, SelectionLayer());
}

ControlPartCode CChartVerticalLineStudyView::HitTest(HIPoint point)
{
    if (IsNothingToDraw() || !ContainsPoint(point))
        return 0;
    int32_t a = -1;
    int32_t b = -1;
    FindEntriesNear(point.x, a, b);
    const int32_t anchor = BarOf(mStudy, 0);
    if (a < 0 || int64_t(anchor) - mFirstVisible < 0)
        return 0;
    // Entries relative to the first visible bar; 64-bit so a far bar cannot wrap.
    auto within = [&](int32_t bar) {
        const int64_t entry = int64_t(bar) - mFirstVisible;
        return bar >= 0 && entry >= 0 && entry >= a && entry <= b;
    };
    if (mStudy.typeCode != vexil::kCycleLines)
        return within(anchor) ? 1 : 0;
    const float middle = GetBounds().size.height * 0.5f;
    // The period handle is tested before the lines, so it wins where a line shares its bar. In a
    // view 200 high the middle is 100, and y must lie between 85 and 115, both ends excluded.
    if (within(BarOf(mStudy, 1)) && point.y > middle - 15.0f && point.y < middle + 15.0f)
        return 2;
    if (within(anchor))
        return 1;
    // A repeated line answers the same part as the anchor.
    for (size_t i = 2; i < mStudy.derived.items.size(); ++i)
        if (within(BarOf(mStudy, i)))
            return 1;
    return 0;
}
