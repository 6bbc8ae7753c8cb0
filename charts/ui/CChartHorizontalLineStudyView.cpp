/*
 * Draws and hit-tests the level lines of a horizontal line or a Fibonacci study. Both paths turn
 * derived values into pixel rows through LevelRow and use the same mapping from level to line
 * record, so a level switched off is neither drawn nor hit. The drawing is a free function that
 * takes all its state as arguments, and the view's Draw just passes its members to it.
 */
#include "charts/ui/CChartHorizontalLineStudyView.h"

#include "charts/ChartValueScale.h"

#include <cmath>

namespace {

// The line record that draws Fibonacci level i: 0 for the anchors, then pairs.
size_t FibonacciLineOf(size_t level)
{
    // Levels 0 and 1 give record 0, level 2 gives 1, levels 3 and 4 give 2, 5 and 6 give 3, and 7
    // and 8 give 4.
    return level < 2 ? 0 : level == 2 ? 1 : (level - 3) / 2 + 2;
}

bool LineShown(const CLineStudy& study, size_t line)
{
    // A missing record counts as hidden, which also guards the indexing.
    return line < study.lines.items.size() && study.lines.items[line].lineShown != 0;
}

double LevelRow(const CLineStudy& study, size_t i, float height, const std::shared_ptr<CChartYAxisRec>& axis)
{
    // The row is relative to the top of the bounds, so drawing adds the origin. A level with no
    // derived value falls back to a default price.
    const BPrice value = i < study.derived.items.size() ? study.derived.items[i] : BPrice();
    return ChartYAxisValueToPixel(value, height, axis).GetDouble();
}

} // namespace

void DrawHorizontalLineStudy(StCGContext& context, const HIRect& bounds, int16_t hilitedPart, bool shown,
                             const CIndicatorData& data, const BVector<float>* xPositions, int32_t firstVisible,
                             int32_t lastVisible, const std::shared_ptr<CChartYAxisRec>& axis,
                             const BRGBAColorRec& background, const CLineStudy& study, int32_t flags, bool handles, vexil::ChartSelectionLayer* layer)
{
    if (!CanDrawLineStudy(context, study, bounds, shown, data, xPositions, firstVisible, lastVisible, axis))
        return;
    const float h = bounds.size.height - 1.0f;
    LineStudyDrawScope scope(context, bounds, hilitedPart, background, layer, flags);
    if (!scope.ShouldDraw())
        return;
    const bool fibonacci = study.typeCode == vexil::kFibonacciLines;
    const size_t levels = fibonacci ? 9 : 1;
    // At least one pass runs even with no derived values; with five, a Fibonacci study stops after
    // level 4.
    for (size_t i = 0; i < levels && i < std::max<size_t>(1, study.derived.items.size()); ++i) {
        const size_t line = fibonacci ? FibonacciLineOf(i) : 0;
        // Record 0 skips the shown test, so the anchor levels are drawn whatever its flag says.
        if (line > 0 && !LineShown(study, line))
            continue;
        const float y = bounds.origin.y + float(LevelRow(study, i, h, axis));
        scope.StrokeSegment(scope.PenFor(study.lines.items[line], flags), bounds.origin.x, y,
                            bounds.origin.x + bounds.size.width, y);
    }
    if (fibonacci && handles && (flags & vexil::kChartDrawPrint) == 0) {
        const float x = bounds.origin.x + bounds.size.width * 0.5f;
        const float width = float(study.lines.items[0].line.width.GetDouble());
        for (size_t i = 0; i < 2; ++i)
            DrawStudyHandle(x, bounds.origin.y + float(LevelRow(study, i, h, axis)), width, kStudyHandleBlue, context,
                            background);
    }
}

void CChartHorizontalLineStudyView::Draw(StCGContext& context, int32_t flags)
{
    DrawHorizontalLineStudy(context, GetBounds(), GetHilitedPart(), IsShown(), mData, mXPositions, mFirstVisible,
                            mLastVisible, mAxis, mBackground, mStudy, flags, IsSelected(), SelectionLayer());
}

ControlPartCode CChartHorizontalLineStudyView::HitTest(HIPoint point)
{
    if (IsNothingToDraw() || !ContainsPoint(point))
        return 0;
    const HIRect bounds = GetBounds();
    const float h = bounds.size.height;
    auto near = [&](size_t i) { return std::fabs(double(point.y) - LevelRow(mStudy, i, h, mAxis)) <= 10.0; };
    if (mStudy.typeCode != vexil::kFibonacciLines)
        return near(0) ? 1 : 0;
    const float middle = bounds.size.width * 0.5f;
    for (size_t i = 0; i < 9; ++i) {
        if (!near(i))
            continue;
        // Near an anchor level the middle 30 pixels of a selected study give the handle's part:
        // with a width of 200, x between 85 and 115 returns 2 for the first anchor and 3 for the
        // second. Elsewhere on the level the hit is the body, 1.
        if (i < 2)
            return IsSelected() && point.x > middle - 15.0f && point.x < middle + 15.0f ? ControlPartCode(i + 2) : 1;
        // A hidden level does not end the search, since a shown one may lie within reach of the
        // same point.
        if (LineShown(mStudy, FibonacciLineOf(i)))
            return 1;
    }
    return 0;
}
