/*
 * Finds, edits and updates the tree a chart is made of: panes hold axes, and axes hold indicators,
 * line studies and text items. Lookups by id and the updates that touch many items walk the tree
 * with ForEachAxis, so they share one order and a lookup stops at the first match. Pane heights
 * are shares of a whole, which is why adding or removing a pane rescales the others. Items get
 * their data as a range from MakeSeriesRange, and an indicator's spec is changed on a clone that
 * is handed back through SetSpecCopy.
 */
#include "charts/CChartFile.h"

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "foundation/BException.h"
#include "foundation/MacTypes.h"
#include "indicators/CBinaryWaveIndicatorSpec.h"
#include "indicators/CEquityLineIndicatorSpec.h"
#include "indicators/CPricePlotIndicatorSpec.h"
#include "indicators/CTradingSystemIndicatorSpec.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorData.h"
#include "indicators/engine/CIndicatorSpec.h"

#include <algorithm>
#include <array>

namespace {

// Where a search ended. The defaults mean not found, so callers can return pane, axis or item as
// they are, but must test rec before using them as an index. rec is a plain pointer that owns
// nothing and must not be kept past an edit that could drop the axis.
struct AxisPlace
{
    int32_t pane = -1;
    int32_t axis = -1;
    int32_t item = -1;
    CChartYAxisRec* rec = nullptr;
};

// Walks every axis of every pane in order until visit answers true.
template <class Visit>
bool ForEachAxis(const BVector<std::shared_ptr<CChartPaneRec>>& panes, Visit visit)
{
    // An answer of true leaves both loops at once. Visitors that have to reach every axis
    // therefore answer false throughout.
    for (int32_t p = 0; p < panes.size(); ++p)
        for (int32_t a = 0; a < panes[p]->axes.size(); ++a)
            if (visit(p, a, *panes[p]->axes[a]))
                return true;
    return false;
}

// The first axis whose list (chosen by member) holds an item with the id.
template <class List, class IdOf>
AxisPlace FindItem(const BVector<std::shared_ptr<CChartPaneRec>>& panes, List CChartYAxisRec::*list, IdOf idOf,
                   int32_t id)
{
    // The member pointer lets one search serve all three item lists, and idOf covers the
    // difference that an indicator's id sits in its spec. A second item with the same id is never
    // reached.
    AxisPlace place;
    ForEachAxis(panes, [&](int32_t p, int32_t a, CChartYAxisRec& axis) {
        const auto& items = axis.*list;
        for (int32_t k = 0; k < items.size(); ++k)
            if (idOf(*items[k]) == id)
            {
                place = {p, a, k, &axis};
                return true;
            }
        return false;
    });
    return place;
}

AxisPlace FindIndicatorPlace(const BVector<std::shared_ptr<CChartPaneRec>>& panes, int32_t specId)
{
    return FindItem(panes, &CChartYAxisRec::indicators,
                    [](const CIndicator& indicator) { return indicator.GetSpec()->id; }, specId);
}

AxisPlace FindLineStudyPlace(const BVector<std::shared_ptr<CChartPaneRec>>& panes, int32_t id)
{
    return FindItem(panes, &CChartYAxisRec::lineStudies, [](const CLineStudy& study) { return study.id; }, id);
}

AxisPlace FindTextItemPlace(const BVector<std::shared_ptr<CChartPaneRec>>& panes, int32_t id)
{
    return FindItem(panes, &CChartYAxisRec::textItems, [](const CChartTextItem& item) { return item.id; }, id);
}

AxisPlace FindAxisPlace(const BVector<std::shared_ptr<CChartPaneRec>>& panes, int32_t axisId)
{
    // item stays -1 here even when the axis is found, so success has to be read from rec, pane or
    // axis.
    AxisPlace place;
    ForEachAxis(panes, [&](int32_t p, int32_t a, CChartYAxisRec& axis) {
        if (axis.id != axisId)
            return false;
        place = {p, a, -1, &axis};
        return true;
    });
    return place;
}

bool OnSide(int16_t location, int32_t side)
{
    // An axis shown on both sides counts for either one, and a hidden axis for neither.
    if (location == vexil::kYAxisBothSides)
        return true;
    return location == (side == vexil::kLeftSide ? vexil::kYAxisLeft : vexil::kYAxisRight);
}

// Puts item at position (negative or past the end: appended); answers its index.
template <class T>
int32_t PlaceAt(BVector<T>& list, const T& item, int32_t position)
{
    // With three items, position 1 puts the new one before the old second and answers 1, while 3
    // and -1 both append it and answer 3.
    if (position < 0 || position >= list.size())
    {
        list.push_back(item);
        return list.size() - 1;
    }
    list.items.insert(list.items.begin() + position, item);
    return position;
}

// The type codes that SetPointAndFigure considers; an indicator with another code is passed over
// before its spec is cloned.
constexpr std::array<int32_t, 4> kPricePlotCodes = {FourCharCode("Bars"), FourCharCode("Cand"), FourCharCode("Clos"),
                                                    FourCharCode("PntF")};

} // namespace

CChartFile::CChartFile() = default;

CChartFile::~CChartFile() = default;

// ---- lookups by id

int32_t CChartFile::FindPaneOfYAxis(int32_t axisId) const
{
    return FindAxisPlace(panes, axisId).pane;
}

int32_t CChartFile::FindPaneOfIndicator(int32_t specId) const
{
    return FindIndicatorPlace(panes, specId).pane;
}

int32_t CChartFile::FindPaneOfLineStudy(int32_t id) const
{
    return FindLineStudyPlace(panes, id).pane;
}

int32_t CChartFile::FindPaneOfTextItem(int32_t id) const
{
    return FindTextItemPlace(panes, id).pane;
}

int32_t CChartFile::FindYAxisIndex(int32_t axisId) const
{
    return FindAxisPlace(panes, axisId).axis;
}

std::shared_ptr<CChartYAxisRec> CChartFile::FindYAxis(int32_t axisId) const
{
    const AxisPlace place = FindAxisPlace(panes, axisId);
    // The axis is fetched from panes again because the caller needs the shared pointer, and rec
    // holds only the plain one.
    return place.rec ? panes[place.pane]->axes[place.axis] : nullptr;
}

std::shared_ptr<CChartYAxisRec> CChartFile::FindYAxisOfIndicator(int32_t specId) const
{
    const AxisPlace place = FindIndicatorPlace(panes, specId);
    return place.rec ? panes[place.pane]->axes[place.axis] : nullptr;
}

int32_t CChartFile::GetYAxisIdOfIndicator(int32_t specId) const
{
    const AxisPlace place = FindIndicatorPlace(panes, specId);
    return place.rec ? place.rec->id : -1;
}

int32_t CChartFile::GetYAxisIdOfLineStudy(int32_t id) const
{
    const AxisPlace place = FindLineStudyPlace(panes, id);
    return place.rec ? place.rec->id : -1;
}

int32_t CChartFile::GetYAxisIdOfTextItem(int32_t id) const
{
    const AxisPlace place = FindTextItemPlace(panes, id);
    return place.rec ? place.rec->id : -1;
}

std::shared_ptr<CIndicator> CChartFile::FindIndicator(int32_t specId) const
{
    const AxisPlace place = FindIndicatorPlace(panes, specId);
    return place.rec ? place.rec->indicators[place.item] : nullptr;
}

int32_t CChartFile::FindIndicatorIndex(int32_t specId) const
{
    return FindIndicatorPlace(panes, specId).item;
}

std::shared_ptr<CLineStudy> CChartFile::FindLineStudy(int32_t id) const
{
    const AxisPlace place = FindLineStudyPlace(panes, id);
    return place.rec ? place.rec->lineStudies[place.item] : nullptr;
}

int32_t CChartFile::FindLineStudyIndex(int32_t id) const
{
    return FindLineStudyPlace(panes, id).item;
}

std::shared_ptr<CChartTextItem> CChartFile::FindTextItem(int32_t id) const
{
    const AxisPlace place = FindTextItemPlace(panes, id);
    return place.rec ? place.rec->textItems[place.item] : nullptr;
}

int32_t CChartFile::FindTextItemIndex(int32_t id) const
{
    return FindTextItemPlace(panes, id).item;
}

std::shared_ptr<CChartYAxisRec> CChartFile::FindYAxisOfScaleGroup(int32_t group) const
{
    std::shared_ptr<CChartYAxisRec> found;
    ForEachAxis(panes, [&](int32_t p, int32_t a, CChartYAxisRec& axis) {
        if (axis.GetScaleGroup() != group)
            return false;
        // The walk hands over the axis by reference only, so the shared pointer has to come from
        // panes.
        found = panes[p]->axes[a];
        return true;
    });
    return found;
}

int32_t CChartFile::GetIndicatorCount(int32_t axisId) const
{
    const AxisPlace place = FindAxisPlace(panes, axisId);
    // An unknown axis id gives 0, the same answer as an axis without indicators.
    return place.rec ? place.rec->indicators.size() : 0;
}

// ---- lookups by position

bool CChartFile::IsValidYAxisIndex(int32_t pane, int32_t axis) const
{
    // The order matters: the pane index is proved before it is used to reach the axes. The three
    // checks below rely on this one in the same way.
    return pane >= 0 && pane < panes.size() && axis >= 0 && axis < panes[pane]->axes.size();
}

bool CChartFile::IsValidIndicatorIndex(int32_t pane, int32_t axis, int32_t k) const
{
    return IsValidYAxisIndex(pane, axis) && k >= 0 && k < panes[pane]->axes[axis]->indicators.size();
}

bool CChartFile::IsValidLineStudyIndex(int32_t pane, int32_t axis, int32_t k) const
{
    return IsValidYAxisIndex(pane, axis) && k >= 0 && k < panes[pane]->axes[axis]->lineStudies.size();
}

bool CChartFile::IsValidTextItemIndex(int32_t pane, int32_t axis, int32_t k) const
{
    return IsValidYAxisIndex(pane, axis) && k >= 0 && k < panes[pane]->axes[axis]->textItems.size();
}

int32_t CChartFile::GetYAxisCount(int32_t pane) const
{
    return pane >= 0 && pane < panes.size() ? panes[pane]->axes.size() : 0;
}

bool CChartFile::PaneHasYAxisOnSide(int32_t pane, int32_t side) const
{
    return GetPaneYAxisOnSide(pane, side) != nullptr;
}

std::shared_ptr<CChartYAxisRec> CChartFile::GetPaneYAxisOnSide(int32_t pane, int32_t side) const
{
    if (pane < 0 || pane >= panes.size())
        return nullptr;
    // The first fitting axis in stored order wins. Asking for left and then right can return the
    // same axis twice, when it is shown on both sides.
    for (const std::shared_ptr<CChartYAxisRec>& axis : panes[pane]->axes)
        if (OnSide(axis->specs.location, side))
            return axis;
    return nullptr;
}

bool CChartFile::AnyPaneHasYAxisOnSide(int32_t side) const
{
    for (int32_t p = 0; p < panes.size(); ++p)
        if (PaneHasYAxisOnSide(p, side))
            return true;
    return false;
}

bool CChartFile::HasLineStudiesOrTextItems() const
{
    return ForEachAxis(panes, [](int32_t, int32_t, CChartYAxisRec& axis) {
        return !axis.lineStudies.empty() || !axis.textItems.empty();
    });
}

std::pair<bool, int32_t> CChartFile::PaneHasDrawings(int32_t pane) const
{
    if (pane < 0 || pane >= panes.size())
        return {false, 0};
    const auto& axes = panes[pane]->axes;
    for (int32_t a = 0; a < axes.size(); ++a)
        if (!axes[a]->lineStudies.empty() || !axes[a]->textItems.empty())
            return {true, a};
    // The number is an axis index only when the flag is true. Here it is the axis count, one past
    // the last index.
    return {false, axes.size()};
}

void CChartFile::GetPaneSizes(BVector<CChartPaneSizeRec>& sizes) const
{
    sizes.clear();
    for (const std::shared_ptr<CChartPaneRec>& pane : panes)
        sizes.push_back(CChartPaneSizeRec{pane->height, pane->hidden});
}

void CChartFile::SetPaneSizes(const BVector<CChartPaneSizeRec>& sizes)
{
    // Sizes taken with GetPaneSizes fit only while the number of panes is unchanged. Three sizes
    // for four panes change nothing, rather than resizing some of them.
    if (sizes.empty() || sizes.size() != panes.size())
        return;
    for (int32_t p = 0; p < panes.size(); ++p)
    {
        panes[p]->height = sizes[p].height;
        panes[p]->hidden = sizes[p].hidden;
    }
}

int32_t CChartFile::CountHiddenPanes() const
{
    int32_t count = 0;
    for (const std::shared_ptr<CChartPaneRec>& pane : panes)
        count += pane->hidden ? 1 : 0;
    return count;
}

// ---- edits

int32_t CChartFile::InsertIndicator(const std::shared_ptr<CIndicator>& indicator, int32_t pane, int32_t axis,
                                    int32_t position)
{
    // A negative pane asks for a new pane and a negative axis for a new axis, so only indexes past
    // the end are errors. The throw comes before anything is changed.
    if (pane >= panes.size() || (pane >= 0 && axis >= panes[pane]->axes.size()))
        BException::Throw(vexil::kChartIndexErr);
    std::shared_ptr<CChartYAxisRec> newAxis;
    if (pane < 0)
    {
        const int32_t n = panes.size();
        // The new pane asks for half of an average pane, or for the full height when it is the
        // first.
        const float share = n >= 1 ? float(0.5 / n) : 1.0f;
        panes.push_back(std::make_shared<CChartPaneRec>(share));
        if (panes.size() >= 2)
        {
            // Scaling by 1 / (1 + share) makes room for the new pane. With two panes of 0.5, share
            // is 0.5 / 2 = 0.25 and the factor 0.8, so they shrink to 0.4 each and the new pane
            // ends at 0.2.
            const double factor = 1.0 / (double(share) + 1.0);
            float sum = 0;
            for (int32_t p = 0; p + 1 < panes.size(); ++p)
            {
                panes[p]->height = float(double(panes[p]->height) * factor);
                sum += panes[p]->height;
            }
            // The new pane takes what is left instead of its scaled share, so the rounding of the
            // other heights ends up here and the total stays at 1.
            panes[panes.size() - 1]->height = 1.0f - sum;
        }
        pane = panes.size() - 1;
        // Any axis index passed along with a new pane is dropped, which sends the code into the
        // next step to add an axis.
        axis = -1;
    }
    CChartPaneRec& target = *panes[pane];
    if (axis < 0)
    {
        newAxis = std::make_shared<CChartYAxisRec>(vexil::kAutomaticDecimals);
        target.axes.push_back(newAxis);
        axis = target.axes.size() - 1;
        newAxis->specs.decimals = int16_t(indicator->GetUpperLimit());
        const int16_t preferred = newAxis->specs.location;
        // The new axis is already in the pane's list, so it is hidden while the sides are tested.
        // Otherwise it would count itself as the one holding its preferred side.
        newAxis->specs.location = vexil::kYAxisHidden;
        const bool left = PaneHasYAxisOnSide(pane, vexil::kLeftSide);
        const bool right = PaneHasYAxisOnSide(pane, vexil::kRightSide);
        int16_t location = vexil::kYAxisHidden;
        // A left or right preference is kept if that side is free, then the other side is tried,
        // and the axis is hidden if both are taken. Any other preference gets both sides of a pane
        // that shows no axis, or else the free side. For example, a new axis that prefers the left
        // goes right when the pane already has one on the left only.
        if (preferred == vexil::kYAxisLeft)
            location = !left ? vexil::kYAxisLeft : !right ? vexil::kYAxisRight : vexil::kYAxisHidden;
        else if (preferred == vexil::kYAxisRight)
            location = !right ? vexil::kYAxisRight : !left ? vexil::kYAxisLeft : vexil::kYAxisHidden;
        else if (!left && !right)
            location = vexil::kYAxisBothSides;
        else
            location = !right ? vexil::kYAxisRight : !left ? vexil::kYAxisLeft : vexil::kYAxisHidden;
        newAxis->specs.location = location;
    }
    return PlaceAt(target.axes[axis]->indicators, indicator, position);
}

int32_t CChartFile::AddIndicator(const CQuoteLineSeries& series, const std::shared_ptr<CIndicator>& indicator,
                                 int32_t pane, int32_t axis, int32_t position)
{
    const int32_t index = InsertIndicator(indicator, pane, axis, position);
    if (index < 0)
        return index;
    // Runs after the insertion, so a position that InsertIndicator refuses throws before the
    // indicator is given any data.
    indicator->SetInputData(MakeSeriesRange(series));
    return index;
}

int32_t CChartFile::InsertLineStudy(const std::shared_ptr<CLineStudy>& study, int32_t pane, int32_t axis,
                                    int32_t position)
{
    // Unlike InsertIndicator, this creates no pane or axis: a negative index is an error here too.
    // InsertTextItem keeps the same rule.
    if (!IsValidYAxisIndex(pane, axis))
        BException::Throw(vexil::kChartIndexErr);
    return PlaceAt(panes[pane]->axes[axis]->lineStudies, study, position);
}

int32_t CChartFile::InsertTextItem(const std::shared_ptr<CChartTextItem>& item, int32_t pane, int32_t axis,
                                   int32_t position)
{
    if (!IsValidYAxisIndex(pane, axis))
        BException::Throw(vexil::kChartIndexErr);
    return PlaceAt(panes[pane]->axes[axis]->textItems, item, position);
}

int32_t CChartFile::AddLineStudy(const CQuoteLineSeries& series, const std::shared_ptr<CLineStudy>& study,
                                 int32_t pane, int32_t axis, int32_t position)
{
    const int32_t index = InsertLineStudy(study, pane, axis, position);
    // The study is given its series only once it is in the chart; a refused position throws before
    // this.
    study->SetSeriesAndBroadcast(MakeSeriesRange(series));
    return index;
}

void CChartFile::RemovePane(int32_t pane)
{
    if (pane < 0 || pane >= panes.size())
        return;
    // Read before the removal, since the pane's record may go with it.
    const float removed = panes[pane]->height;
    panes.Remove(pane);
    const int32_t count = panes.size();
    // A single remaining pane is set to exactly 1 instead of being scaled, which leaves no
    // rounding behind. With no pane left there is nothing to do.
    if (count == 1)
    {
        panes[0]->height = 1.0f;
    }
    else if (count >= 2)
    {
        // The rest grow by 1 / (1 - removed): taking out a pane of 0.2 beside two of 0.4 gives a
        // factor of 1.25 and heights of 0.5. If the removed pane had the full height, that
        // division is avoided and the others get equal shares.
        const float factor = removed >= 1.0f ? 0.0f : float(1.0 / (1.0 - double(removed)));
        for (const std::shared_ptr<CChartPaneRec>& rest : panes)
            rest->height = removed >= 1.0f ? float(1.0 / count) : rest->height * factor;
    }
}

bool CChartFile::SetYAxisLocation(int32_t axisId, int16_t location)
{
    const AxisPlace place = FindAxisPlace(panes, axisId);
    // The answer false means that nothing changed, because the axis is unknown or already has this
    // location.
    if (!place.rec || place.rec->specs.location == location)
        return false;
    const int32_t pane = place.pane;
    // The sides are recorded before the moving axis is hidden, so leftAxis or rightAxis may be the
    // moving axis itself. What the branches below write to it is then replaced by the last
    // assignment.
    const bool hadLeft = PaneHasYAxisOnSide(pane, vexil::kLeftSide);
    const bool hadRight = PaneHasYAxisOnSide(pane, vexil::kRightSide);
    const std::shared_ptr<CChartYAxisRec> leftAxis = GetPaneYAxisOnSide(pane, vexil::kLeftSide);
    const std::shared_ptr<CChartYAxisRec> rightAxis = GetPaneYAxisOnSide(pane, vexil::kRightSide);
    const int16_t old = place.rec->specs.location;
    place.rec->specs.location = vexil::kYAxisHidden;
    if (location == vexil::kYAxisLeft && hadLeft)
    {
        // The axis that held the left goes right if it was shown on both sides, if the right was
        // free, or if the moving axis comes from the right, which swaps the two. Otherwise another
        // axis holds the right and it is hidden. With A left and B right, moving B left puts A on
        // the right, while moving a hidden C left hides A and leaves B alone.
        const bool moveAcross = leftAxis->specs.location == vexil::kYAxisBothSides || !hadRight ||
                                old == vexil::kYAxisRight;
        leftAxis->specs.location = moveAcross ? vexil::kYAxisRight : vexil::kYAxisHidden;
    }
    else if (location == vexil::kYAxisRight && hadRight)
    {
        // The mirror image of the left case: if B is shown on both sides and a hidden C moves
        // right, B keeps only the left.
        const bool moveAcross = rightAxis->specs.location == vexil::kYAxisBothSides || !hadLeft ||
                                old == vexil::kYAxisLeft;
        rightAxis->specs.location = moveAcross ? vexil::kYAxisLeft : vexil::kYAxisHidden;
    }
    else if (location == vexil::kYAxisBothSides && PaneHasYAxisOnSide(pane, vexil::kLeftSide))
    {
        if (hadRight)
            rightAxis->specs.location = vexil::kYAxisHidden;
        if (hadLeft)
            leftAxis->specs.location = vexil::kYAxisHidden;
    }
    // Has to come last, because the moving axis was hidden above and may also have been moved as
    // leftAxis or rightAxis.
    place.rec->specs.location = location;
    return true;
}

void CChartFile::ClearDrawings()
{
    ForEachAxis(panes, [](int32_t, int32_t, CChartYAxisRec& axis) {
        axis.lineStudies.clear();
        axis.textItems.clear();
        // The walk must go on after each axis; an answer of true would leave the drawings of the
        // later ones in place.
        return false;
    });
}

// ---- data ranges

CIndicatorData CChartFile::MakeSeriesRange(const CQuoteLineSeries& series) const
{
    CIndicatorData range;
    // The last index leaves out the newest barsBack bars: 500 bars with barsBack 20 end at 479. An
    // empty series with barsBack 0 gives -1.
    range.Set(series, 0, series.GetCount() - 1 - xAxis.barsBack, 1, xAxis.periodicity);
    return range;
}

void CChartFile::SetIndicatorsSeries(const CQuoteLineSeries& series, int32_t pane, int32_t axisId)
{
    const CIndicatorData range = MakeSeriesRange(series);
    ForEachAxis(panes, [&](int32_t p, int32_t, CChartYAxisRec& axis) {
        // For either argument -1 matches everything, and two given values must both match. Pane 1
        // with the id of an axis in pane 0 updates nothing.
        if ((pane == -1 || p == pane) && (axisId == -1 || axis.id == axisId))
            for (const std::shared_ptr<CIndicator>& indicator : axis.indicators)
                indicator->SetInputData(range);
        return false;
    });
}

void CChartFile::SetLineStudiesSeries(const CQuoteLineSeries& series, int32_t pane, int32_t axisId)
{
    const CIndicatorData range = MakeSeriesRange(series);
    ForEachAxis(panes, [&](int32_t p, int32_t, CChartYAxisRec& axis) {
        // The same filter as in SetIndicatorsSeries, so one pair of arguments reaches the same
        // axes in both methods.
        if ((pane == -1 || p == pane) && (axisId == -1 || axis.id == axisId))
            for (const std::shared_ptr<CLineStudy>& study : axis.lineStudies)
                study->SetSeriesAndBroadcast(range);
        return false;
    });
}

void CChartFile::RecomputeAxisRanges(int32_t firstBar, int32_t lastBar)
{
    ForEachAxis(panes, [&](int32_t, int32_t, CChartYAxisRec& axis) {
        axis.RecomputeRange(firstBar, lastBar);
        return false;
    });
}

// ---- tickers and notifications

void CChartFile::CollectTickers(BVector<CTickerID>& tickers) const
{
    // The chart's own ticker goes in first, then those the indicator specs ask for. The list is
    // not cleared, so what the caller already put in it remains.
    tickers.Insert(ticker);
    ForEachAxis(panes, [&](int32_t, int32_t, CChartYAxisRec& axis) {
        for (const std::shared_ptr<CIndicator>& indicator : axis.indicators)
            indicator->GetSpec()->ForEachRequiredTicker([&](const CTickerID& extra) { tickers.Insert(extra); });
        return false;
    });
}

void CChartFile::InvalidateIndicatorsOfTicker(const CTickerID& changed)
{
    ForEachAxis(panes, [&](int32_t, int32_t, CChartYAxisRec& axis) {
        for (const std::shared_ptr<CIndicator>& indicator : axis.indicators)
        {
            // The result is gathered with or because the callback has no way to stop the listing.
            // An indicator that names the ticker twice is still invalidated once. Only tickers
            // named by the spec count; the chart's own ticker is not compared here.
            bool reads = false;
            indicator->GetSpec()->ForEachRequiredTicker([&](const CTickerID& extra) { reads |= extra == changed; });
            if (reads)
                indicator->Invalidate();
        }
        return false;
    });
}

bool CChartFile::NotifyIndicatorsOfChange(const CTickerID& oldTicker, const CTickerID& newTicker)
{
    bool any = false;
    ForEachAxis(panes, [&](int32_t, int32_t, CChartYAxisRec& axis) {
        for (const std::shared_ptr<CIndicator>& indicator : axis.indicators)
        {
            // The replacement is tried on a clone, so an indicator that does not use the old
            // ticker keeps its spec and is not given a new one. The method answers true if at
            // least one spec was replaced.
            std::shared_ptr<CIndicatorSpec> copy = indicator->GetSpec()->Clone();
            if (!copy->ReplaceTicker(oldTicker, newTicker))
                continue;
            any = true;
            indicator->SetSpecCopy(*copy);
        }
        return false;
    });
    return any;
}

void CChartFile::SetEventTarget(vexil::EventTarget* target)
{
    // Reaches only the items in the chart at this moment. The insert methods do not set a target,
    // so items added later need another call.
    ForEachAxis(panes, [&](int32_t, int32_t, CChartYAxisRec& axis) {
        for (const std::shared_ptr<CIndicator>& indicator : axis.indicators)
            indicator->SetEventTarget(target);
        for (const std::shared_ptr<CLineStudy>& study : axis.lineStudies)
            study->eventTarget = target;
        for (const std::shared_ptr<CChartTextItem>& item : axis.textItems)
            item->eventTarget = target;
        return false;
    });
}

// ---- plot switches

BVector<int32_t> CChartFile::SetPointAndFigure(bool on)
{
    BVector<int32_t> changed(1);
    ForEachAxis(panes, [&](int32_t, int32_t, CChartYAxisRec& axis) {
        for (const std::shared_ptr<CIndicator>& indicator : axis.indicators)
        {
            const std::shared_ptr<CIndicatorSpec> spec = indicator->GetSpec();
            if (std::find(kPricePlotCodes.begin(), kPricePlotCodes.end(), spec->GetTypeCode()) == kPricePlotCodes.end())
                continue;
            std::shared_ptr<CIndicatorSpec> copy = spec->Clone();
            // The type code alone does not prove the class, so the cast is checked too. A clone
            // whose SetPointAndFigure answers false is dropped, and its id is not reported.
            auto* plot = dynamic_cast<CPricePlotIndicatorSpec*>(copy.get());
            if (!plot || !plot->SetPointAndFigure(on))
                continue;
            indicator->SetSpecCopy(*copy);
            // spec still holds the record read before the replacement, so its id can be used after
            // SetSpecCopy.
            changed.push_back(spec->id);
        }
        return false;
    });
    return changed;
}

void CChartFile::SetTradingSystemInputs(const StHandle* document, const BVector<BPrice>* prices,
                                        const CSystemTestAcctgRec* equity)
{
    // The three inputs belong together; if one is missing, no indicator is changed.
    if (!document || !prices || !equity)
        return;
    ForEachAxis(panes, [&](int32_t, int32_t, CChartYAxisRec& axis) {
        for (const std::shared_ptr<CIndicator>& indicator : axis.indicators)
        {
            // Each spec is cloned before its kind is known, and the clone is dropped if none of
            // the three casts fits.
            std::shared_ptr<CIndicatorSpec> copy = indicator->GetSpec()->Clone();
            auto* wave = dynamic_cast<CBinaryWaveIndicatorSpec*>(copy.get());
            auto* line = dynamic_cast<CEquityLineIndicatorSpec*>(copy.get());
            auto* system = dynamic_cast<CTradingSystemIndicatorSpec*>(copy.get());
            if (!wave && !line && !system)
                continue;
            // All three kinds get the document reference and the prices, but only the equity line
            // also gets the equity settings.
            copy->identity.fileRef = *document;
            if (wave)
                wave->SetInputValues(*prices);
            if (line)
            {
                line->SetInputValues(*prices);
                line->SetEquitySettings(*equity);
            }
            if (system)
                system->SetInputValues(*prices);
            // Handed over once all inputs are set, so the indicator gets them in a single change
            // of spec.
            indicator->SetSpecCopy(*copy);
        }
        return false;
    });
}
