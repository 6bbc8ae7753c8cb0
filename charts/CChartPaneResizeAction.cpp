/*
 * Changes pane heights and hidden flags, either by a mode such as maximize or hide, or from two
 * size lists supplied by the caller. On its first run a mode action records the sizes, lets
 * ApplyMode alter the panes and records them again. From then on redo and undo just write one of
 * the lists back through Apply, so the mode is not worked out a second time.
 */
#include "charts/CChartPaneResizeAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"

#include <algorithm>

CChartPaneResizeAction::CChartPaneResizeAction(ChartActionHost* view, int32_t mode, int32_t pane)
    : CChartActionBase(FourCharCode("PnSz"), view), mMode(mode), mPane(pane)
{
}

CChartPaneResizeAction::CChartPaneResizeAction(ChartActionHost* view, const BVector<CChartPaneSizeRec>& before,
                                               const BVector<CChartPaneSizeRec>& after)
    : CChartActionBase(FourCharCode("PnSz"), view), mBefore(before), mAfter(after)
{
    // Panes of the same height and flag give equal entries, and each pane needs its own entry at
    // its own index.
    mBefore.allowDuplicates = mAfter.allowDuplicates = 1;
}

BCFString CChartPaneResizeAction::GetName() const
{
    return ComposeName("Pane Height Adjustment");
}

void CChartPaneResizeAction::StreamInData(BStream& stream)
{
    mMode = stream.ReadLong();
    mPane = stream.ReadLong();
    ReadSizes(stream, mBefore);
    ReadSizes(stream, mAfter);
}

void CChartPaneResizeAction::StreamOutData(BStream& stream) const
{
    stream.WriteLong(mMode);
    stream.WriteLong(mPane);
    WriteSizes(stream, mBefore);
    WriteSizes(stream, mAfter);
}

void CChartPaneResizeAction::DoAction()
{
    // An explicit action comes with both lists, and a redo has them from the first run.
    if (!IsFirstTime() || mMode == kExplicit) {
        Apply(mAfter);
        return;
    }
    CChartFile& chart = Chart();
    FailUnless(mPane >= 0 && mPane < chart.panes.size());
    chart.GetPaneSizes(mBefore);
    ApplyMode();
    chart.GetPaneSizes(mAfter);
    // Fails when the mode changed nothing, for example hiding a lone pane or maximizing the one
    // that is already the only one shown. The panes then still hold their old values, so there is
    // nothing to take back.
    if (mBefore.items.size() == mAfter.items.size() &&
        std::equal(mBefore.items.begin(), mBefore.items.end(), mAfter.items.begin(),
                   [](const CChartPaneSizeRec& a, const CChartPaneSizeRec& b) { return a.IsEqual(b); }))
        Fail();
    View().RelayoutAfterAxisChange(-1);
}

void CChartPaneResizeAction::UndoAction()
{
    Apply(mBefore);
}

void CChartPaneResizeAction::Apply(const BVector<CChartPaneSizeRec>& sizes)
{
    CChartFile& chart = Chart();
    // The loop indexes sizes by pane, so a shorter list is refused; extra entries are ignored.
    FailUnless(sizes.size() >= chart.panes.size());
    for (int32_t i = 0; i < chart.panes.size(); ++i) {
        chart.panes.items[size_t(i)]->height = sizes.items[size_t(i)].height;
        chart.panes.items[size_t(i)]->hidden = sizes.items[size_t(i)].hidden;
    }
    View().RelayoutAfterAxisChange(-1);
}

void CChartPaneResizeAction::ApplyMode()
{
    CChartFile& chart = Chart();
    auto& panes = chart.panes.items;
    const int32_t count = chart.panes.size();
    switch (mMode) {
    case kMaximize:
        // Heights are left alone, so the panes get their former shares when they are shown again.
        for (int32_t i = 0; i < count; ++i)
            panes[size_t(i)]->hidden = i == mPane ? 0 : 1;
        break;
    case kHide:
        // The chart never ends with every pane hidden, so a lone pane stays.
        if (count < 2)
            break;
        // When at most one pane is visible, the next one is shown first, wrapping to pane 0. With
        // three panes and just pane 2 visible, hiding it counts 3 - 2 = 1, shows pane 0 and then
        // hides pane 2.
        if (count - chart.CountHiddenPanes() <= 1)
            panes[size_t(mPane + 1 < count ? mPane + 1 : 0)]->hidden = 0;
        panes[size_t(mPane)]->hidden = 1;
        break;
    case kUnhideAll:
    case kAllEqual:
        for (auto& pane : panes) {
            pane->hidden = 0;
            // Heights are shares, so four panes get 0.25 each.
            if (mMode == kAllEqual)
                pane->height = 1.0f / float(count);
        }
        break;
    // An unknown mode leaves the panes as they are, and DoAction then fails on the equal lists.
    default:
        break;
    }
}
