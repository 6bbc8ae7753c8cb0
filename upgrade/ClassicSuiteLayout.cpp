/*
 * Turns the overlapping windows of an old chart suite into one grid with a chart per cell.
 * ChooseClassicSuiteLayout ranks the charts by how much of each window is uncovered, CandidatesFor
 * picks the grids to try from the number mostly in view, and Score fills each grid greedily and
 * sums the distances, of which the lowest wins. Charts left without a cell follow at the end of
 * the list, so none is dropped. ClassicWindowToChartWindow stands apart and adjusts a single
 * window.
 */
#include "upgrade/ClassicSuiteLayout.h"

#include "charts/ChartWindowLayouts.h"

#include <algorithm>
#include <cstdlib>

namespace vexil {

namespace {

int64_t Area(const Rect& r)
{
    return (int64_t(r.bottom) - r.top) * (int64_t(r.right) - r.left);
}

// The common part of two windows; an empty one has no area.
int64_t OverlapArea(const Rect& a, const Rect& b)
{
    // The common part runs from the larger top and left to the smaller bottom and right. Windows
    // that merely touch give bottom == top or right == left and so do not overlap.
    const int32_t top = std::max(a.top, b.top);
    const int32_t left = std::max(a.left, b.left);
    const int32_t bottom = std::min(a.bottom, b.bottom);
    const int32_t right = std::min(a.right, b.right);
    if (bottom <= top || right <= left)
        return 0;
    return int64_t(bottom - top) * (right - left);
}

struct Candidates
{
    int32_t cells;
    std::vector<uint32_t> layouts;
};

// The layouts with room for the charts mostly in view.
Candidates CandidatesFor(int32_t shown)
{
    // The count is rounded up to the next grid size: five charts get six cells, and more than 25
    // still get 25. Each case names at least one layout, which the use of scores.front() below
    // depends on.
    if (shown <= 1)
        return {1, {FourCharCode("CL11")}};
    if (shown == 2)
        return {2, {FourCharCode("CL12"), FourCharCode("CL21")}};
    if (shown == 3)
        return {3, {FourCharCode("CL13"), FourCharCode("CL31"), FourCharCode("L112"), FourCharCode("L121")}};
    if (shown == 4)
        return {4,
                {FourCharCode("CL14"), FourCharCode("CL41"), FourCharCode("CL22"), FourCharCode("L212"),
                 FourCharCode("L221")}};
    if (shown <= 6)
        return {6, {FourCharCode("CL23"), FourCharCode("CL32")}};
    if (shown <= 8)
        return {8, {FourCharCode("CL24")}};
    if (shown == 9)
        return {9, {FourCharCode("CL33")}};
    if (shown == 10)
        return {10, {FourCharCode("CL25")}};
    if (shown <= 12)
        return {12, {FourCharCode("CL34")}};
    if (shown <= 15)
        return {15, {FourCharCode("CL35")}};
    if (shown == 16)
        return {16, {FourCharCode("CL44")}};
    if (shown <= 20)
        return {20, {FourCharCode("CL45")}};
    return {25, {FourCharCode("CL55")}};
}

// Sorted insertion that puts a new element before the equal ones already there.
template <class T, class Less>
void InsertBeforeEquals(std::vector<T>& list, T value, Less less)
{
    // std::move is only a cast here, so lower_bound still compares an intact value whichever
    // argument is evaluated first.
    list.insert(std::lower_bound(list.begin(), list.end(), value, less), std::move(value));
}

// Gives each cell in turn the nearest chart still in the pool, without going back on earlier
// choices. The pool is taken by value because it is used up here, while the caller needs it again
// for the next layout. With fewer charts than cells the last cells stay empty and add nothing to
// the score.
CUpgradeSuiteScoreRec Score(uint32_t layout, int32_t cells, std::vector<const CUpgradeSuiteRec*> pool,
                            const Rect& bounds)
{
    CUpgradeSuiteScoreRec candidate;
    candidate.layoutCode = layout;
    const float width = float(bounds.right - bounds.left);
    const float height = float(bounds.bottom - bounds.top);
    for (int32_t k = 0; k < cells && !pool.empty(); ++k)
    {
        const ChartRect cell = GetLayoutCellRect(layout, k, bounds.left, bounds.top, width, height, 0);
        const auto gap = [](float a) { return std::abs(int32_t(a)); };
        int32_t best = 9999999;
        size_t chosen = 0;
        // From the pool's end: among equal distances the chart nearest the end wins.
        for (size_t p = pool.size(); p-- > 0;)
        {
            const Rect& r = pool[p]->window;
            // The distance is the sum of the gaps between the four edges. A window 10 pixels to
            // the right of a cell of the same size is 10 off at the left and 10 at the right, so
            // 20.
            const int32_t distance = gap(r.left - cell.x) + gap(r.top - cell.y) +
                                     gap(r.right - (cell.x + cell.width)) + gap(r.bottom - (cell.y + cell.height));
            if (distance < best)
            {
                best = distance;
                chosen = p;
            }
        }
        candidate.charts.push_back(pool[chosen]->chart);
        candidate.score += best;
        pool.erase(pool.begin() + long(chosen));
    }
    return candidate;
}

} // namespace

ClassicSuiteLayout ChooseClassicSuiteLayout(const std::vector<std::shared_ptr<FB::ChartFile>>& charts)
{
    ClassicSuiteLayout result;
    if (charts.empty())
        return result;
    Rect& bounds = result.bounds;
    bounds = charts.front()->bounds;
    for (const auto& chart : charts)
    {
        bounds.top = std::min(bounds.top, chart->bounds.top);
        bounds.left = std::min(bounds.left, chart->bounds.left);
        bounds.bottom = std::max(bounds.bottom, chart->bounds.bottom);
        bounds.right = std::max(bounds.right, chart->bounds.right);
    }

    // Each window less what earlier windows cover, overlaps of overlaps counted
    // again for every earlier window.
    std::vector<CUpgradeSuiteRec> sorted;
    const auto byFraction = [](const CUpgradeSuiteRec& a, const CUpgradeSuiteRec& b) {
        return a.visibleFraction < b.visibleFraction;
    };
    for (size_t i = 0; i < charts.size(); ++i)
    {
        const Rect& r = charts[i]->bounds;
        const int64_t area = Area(r);
        // Overlaps are subtracted one by one, so the result can fall below zero: a window of area
        // 100 fully covered by two earlier ones ends at -100, a fraction of -1, and ranks below
        // one that is covered once.
        int64_t visible = area;
        for (size_t j = 0; j < i; ++j)
            visible -= OverlapArea(r, charts[j]->bounds);
        const BPrice fraction =
            area < 1 ? BPrice() : BPrice::FromDouble(double(visible)) / BPrice::FromDouble(double(area));
        InsertBeforeEquals(sorted, CUpgradeSuiteRec{charts[i], r, fraction}, byFraction);
    }
    // A window exactly half covered does not count as shown.
    const int32_t shown = int32_t(std::count_if(sorted.begin(), sorted.end(), [](const CUpgradeSuiteRec& s) {
        return s.visibleFraction > BPrice::FromDouble(0.5);
    }));
    const Candidates candidates = CandidatesFor(shown);
    result.cellCount = candidates.cells;

    // The most visible charts, the highest fraction first.
    const size_t pooled = std::min(size_t(candidates.cells), sorted.size());
    std::vector<const CUpgradeSuiteRec*> pool;
    // sorted is ascending, so it is read from its end. The pool points into sorted, which must not
    // change from here on.
    for (size_t p = 0; p < pooled; ++p)
        pool.push_back(&sorted[sorted.size() - 1 - p]);

    std::vector<CUpgradeSuiteScoreRec> scores;
    const auto byScore = [](const CUpgradeSuiteScoreRec& a, const CUpgradeSuiteScoreRec& b) {
        return a.score < b.score;
    };
    for (const uint32_t layout : candidates.layouts)
        InsertBeforeEquals(scores, Score(layout, candidates.cells, pool, bounds), byScore);
    // Equal scores were inserted in front of each other, so the front is the lowest score and,
    // among equals, the layout listed last.
    CUpgradeSuiteScoreRec& best = scores.front();
    result.layoutCode = best.layoutCode;
    result.charts = std::move(best.charts);
    for (size_t p = pooled; p < sorted.size(); ++p)
        result.charts.push_back(sorted[sorted.size() - 1 - p].chart);
    return result;
}

// Both sides move by 30, which keeps the width, and only then are the minimums applied, growing
// the window down and to the right. A window from 100 to 500 moves to 70 to 470, and its right
// side then becomes 687 for the 617 minimum.
Rect ClassicWindowToChartWindow(Rect r)
{
    r.left = int16_t(r.left - 30);
    r.right = int16_t(r.right - 30);
    if (r.bottom - r.top < 212)
        r.bottom = int16_t(r.top + 212);
    if (r.right - r.left < kChartWindowMinimumWidth)
        r.right = int16_t(r.left + kChartWindowMinimumWidth);
    return r;
}

} // namespace vexil
