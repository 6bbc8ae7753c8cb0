/*
 * Swaps one pane's heading settings between a before and an after copy. DoAction captures the old
 * heading on the first run and refuses a change that makes no difference; do and undo then both
 * write through Apply.
 */
#include "charts/CChartPaneHeadAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"

CChartPaneHeadAction::CChartPaneHeadAction(ChartActionHost* view, const CChartPaneHeadRec& after, int32_t pane)
    : CChartActionBase(FourCharCode("PanH"), view), mAfter(after), mPane(pane)
{
}

BCFString CChartPaneHeadAction::GetName() const
{
    return ComposeName("Pane Heading Change");
}

void CChartPaneHeadAction::StreamInData(BStream& stream)
{
    mBefore.StreamIn(stream);
    mAfter.StreamIn(stream);
    mPane = stream.ReadLong();
}

void CChartPaneHeadAction::StreamOutData(BStream& stream) const
{
    mBefore.StreamOut(stream);
    mAfter.StreamOut(stream);
    stream.WriteLong(mPane);
}

void CChartPaneHeadAction::DoAction()
{
    CChartFile& chart = Chart();
    FailUnless(mPane >= 0 && mPane < chart.panes.size());
    if (IsFirstTime())
        mBefore = chart.panes.items[size_t(mPane)]->heading;
    FailUnless(!mBefore.IsEqual(mAfter));
    Apply(mAfter);
}

void CChartPaneHeadAction::UndoAction()
{
    // Checked again here because Apply indexes the panes without a check of its own.
    FailUnless(mPane >= 0 && mPane < Chart().panes.size());
    Apply(mBefore);
}

void CChartPaneHeadAction::Apply(const CChartPaneHeadRec& heading)
{
    // The new settings have to be in the pane before its heading is rebuilt and the selection
    // announced again.
    Chart().panes.items[size_t(mPane)]->heading = heading;
    View().BuildPaneHeading(mPane);
    View().ReannounceSelectionIf(1000, mPane);
}
