// CChartView: pasting a chart item from the clipboard. The bytes may come from any
// process; they are parsed whole before anything changes, and a paste that does not
// parse or fits no pane beeps.

#include "charts/ui/CChartView.h"

#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/ChartPasteParser.h"
#include "charts/LineStudyFactory.h"
#include "charts/ui/ChartActionFactory.h"
#include "foundation/AlertSeam.h"
#include "foundation/BAction.h"
#include "foundation/ClipboardSeam.h"
#include "indicators/engine/CIndicatorSpec.h"

namespace {

// How an add action names a paste ("Paste xx").
constexpr int32_t kAddByPaste = 3;

} // namespace

// Tries the flavors in a fixed order, indicator, line study, then text item, and handles just the
// first one present. The chart is not changed here: a good parse ends in PostAction with an action
// from the factory, and without a factory nothing is posted and nothing beeps.
void CChartView::PasteFromClipboard()
{
    // A negative mFirstVisible, or one past mLastVisible, counts as no bars in view. Line studies
    // and text items are tested against the visible dates and prices, so without bars there is
    // nothing to place them by.
    if (!ClipboardHasChartItem() || mChart.panes.size() == 0 || mSeries.GetCount() == 0 || mFirstVisible < 0 ||
        mFirstVisible > mLastVisible)
        return;
    // Only the indicator paste uses these two. A selected value axis settles both, a selected pane
    // settles the pane alone, and with any other selection both stay -1.
    int32_t pane = -1;
    int32_t axis = -1;
    if (mSelectionKind == vexil::kChartSelectValueAxis && mChart.YAxisExists(mSelectionId)) {
        pane = mChart.FindPaneOfYAxis(mSelectionId);
        axis = mChart.FindYAxisIndex(mSelectionId);
    } else if (mSelectionKind == vexil::kChartSelectPane)
        pane = mSelectionId;

    const vexil::Clipboard& clipboard = vexil::GetClipboard();
    const std::shared_ptr<ChartActionFactory> factory = GetChartActionFactory();
    if (clipboard.HasFlavor(vexil::kChartPlotFlavor)) {
        const auto spec = vexil::ParsePastedIndicatorSpec(*clipboard.GetFlavor(vexil::kChartPlotFlavor), true);
        if (spec == nullptr)
            vexil::Beep();
        else if (factory != nullptr)
            PostAction(factory->MakeIndicatorPasteAction(*this, spec, pane, axis));
        return;
    }
    if (clipboard.HasFlavor(vexil::kChartLineStudyFlavor)) {
        const auto study = vexil::ParsePastedLineStudy(*clipboard.GetFlavor(vexil::kChartLineStudyFlavor),
                                                       GetItemTarget());
        // The selected pane has first claim. Otherwise the panes are tried from 0 up and the loop
        // ends at the first fit, because target is then no longer negative: with pane 1 selected
        // and only panes 0 and 2 fitting, the study goes to pane 0.
        int32_t target = GetSelectionPane();
        if (study != nullptr && !LineStudyFitsPane(target, *study)) {
            target = -1;
            for (int32_t p = 0; p < mChart.panes.size() && target < 0; ++p)
                if (LineStudyFitsPane(p, *study))
                    target = p;
        }
        if (study == nullptr || target < 0)
            vexil::Beep();
        else if (factory != nullptr)
            PostAction(factory->MakeLineStudyAddAction(*this, *study, target, kAddByPaste));
        return;
    }
    const auto item = vexil::ParsePastedTextItem(*clipboard.GetFlavor(vexil::kChartTextItemFlavor), GetItemTarget());
    if (item == nullptr) {
        vexil::Beep();
        return;
    }
    const int32_t selected = GetSelectionPane();
    int32_t target = TextItemFitsPane(selected, *item, false) ? selected : -1;
    for (int32_t p = 0; p < mChart.panes.size() && target < 0; ++p)
        if (TextItemFitsPane(p, *item, false))
            target = p;
    // Off every pane's visible range: put it in the middle of the selection's pane.
    if (target < 0 && TextItemFitsPane(selected, *item, true))
        target = selected;
    if (target < 0)
        vexil::Beep();
    else if (factory != nullptr)
        PostAction(factory->MakeTextItemAddAction(*this, *item, target, kAddByPaste));
}

// A non-null result also tells the callers that mFirstVisible and mLastVisible are valid indexes
// into mSeries, so they read those bars without checking again. The pointer leads into the pane's
// first axis and must not outlive it.
const CChartYAxisRecSpecs* CChartView::GetFirstAxisRange(int32_t pane) const
{
    if (pane < 0 || pane >= mChart.panes.size() || mFirstVisible < 0 || mLastVisible >= mSeries.GetCount() ||
        mFirstVisible > mLastVisible)
        return nullptr;
    const auto& axes = mChart.panes.items[size_t(pane)]->axes;
    return axes.size() > 0 ? &axes.items[0]->specs : nullptr;
}

bool CChartView::LineStudyFitsPane(int32_t pane, const CLineStudy& study) const
{
    const CChartYAxisRecSpecs* range = GetFirstAxisRange(pane);
    if (range == nullptr)
        return false;
    // The range test runs on a copy built from the study's own type code, which leaves the
    // caller's study untouched while several panes are tried.
    const std::shared_ptr<CLineStudy> copy = CreateLineStudy(study.typeCode, &study, nullptr, nullptr, true);
    // Low before high: handed the other way round no price would ever fit.
    return copy != nullptr && copy->IsInRange(MakeSeriesRange(), mSeries[mFirstVisible].date,
                                              mSeries[mLastVisible].date, range->minimum, range->maximum);
}

bool CChartView::TextItemFitsPane(int32_t pane, CChartTextItem& item, bool move) const
{
    const CChartYAxisRecSpecs* found = GetFirstAxisRange(pane);
    if (found == nullptr)
        return false;
    const CChartYAxisRecSpecs& range = *found;
    const uint32_t first = mSeries[mFirstVisible].date;
    const uint32_t last = mSeries[mLastVisible].date;
    // Moving rewrites the caller's item, and the add action then receives the new place. With
    // visible dates 100 to 110 and scaled prices 2000 to 3000, the item lands on date 105 at 2500.
    // Taking half the difference keeps the date sum from overflowing uint32_t.
    if (move) {
        item.date = first + (last - first) / 2;
        item.price = BPrice::FromScaled((range.maximum.GetScaled() + range.minimum.GetScaled()) / 2);
    }
    return CChartTextItem::IsInRange(item, first, last, range.minimum, range.maximum);
}
