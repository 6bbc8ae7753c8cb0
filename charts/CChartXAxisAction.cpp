/*
 * Replaces the chart's date-axis record as a whole, then refreshes as much as the difference calls
 * for. DoAction and UndoAction each copy the record in the chart, write the new one and pass both
 * to Refresh, which compares them unless the change is a zoom. The before record is taken at the
 * first application and reused on a redo.
 */
#include "charts/CChartXAxisAction.h"

#include "charts/CChartFile.h"
#include "charts/ChartActionHost.h"
#include "foundation/BStream.h"

CChartXAxisAction::CChartXAxisAction(ChartActionHost* view, const CChartXAxisRec& after, int32_t changeKind)
    : CChartActionBase(FourCharCode("XAxs"), view), mAfter(after), mChangeKind(changeKind)
{
}

BCFString CChartXAxisAction::GetName() const
{
    switch (mChangeKind) {
    case kZoomIn: return ComposeName("Zoom In");
    case kZoomOut: return ComposeName("Zoom Out");
    case kPeriodicity: return ComposeName("Periodicity Change");
    default: return ComposeName("X Axis Change");
    }
}

void CChartXAxisAction::StreamInData(BStream& stream)
{
    mBefore.StreamIn(stream);
    mAfter.StreamIn(stream);
    mChangeKind = stream.ReadLong();
}

void CChartXAxisAction::StreamOutData(BStream& stream) const
{
    mBefore.StreamOut(stream);
    mAfter.StreamOut(stream);
    stream.WriteLong(mChangeKind);
}

void CChartXAxisAction::DoAction()
{
    CChartFile& chart = Chart();
    if (IsFirstTime())
        mBefore = chart.xAxis;
    // An edit that changes nothing fails here, before the chart is touched.
    FailUnless(!mBefore.IsEqual(mAfter));
    const CChartXAxisRec from = chart.xAxis;
    chart.xAxis = mAfter;
    Refresh(from, mAfter, true);
}

void CChartXAxisAction::UndoAction()
{
    CChartFile& chart = Chart();
    // Taken from the chart, not from mAfter: switching point and figure on widens the spacing in
    // the chart only. With 4 in mAfter the chart holds 16, and a redo starts from 4 again.
    const CChartXAxisRec from = chart.xAxis;
    chart.xAxis = mBefore;
    Refresh(from, mBefore, false);
}

void CChartXAxisAction::Refresh(const CChartXAxisRec& from, const CChartXAxisRec& to, bool applying)
{
    ChartActionHost& view = View();
    CChartFile& chart = view.GetChart();
    if (mChangeKind == kZoomIn || mChangeKind == kZoomOut) {
        view.ApplySettingsToViews();
        view.ReannounceSelectionIf(kSelectDateAxis, 0);
        return;
    }
    // Differences fall into three classes, and the costliest one present decides: data reloads the
    // series, layout reapplies the settings, and the rest, such as gridlines or date labels,
    // updates only the axis display.
    const bool layout = from.barSpacing != to.barSpacing || from.rangeMode != to.rangeMode ||
                        from.beginDate != to.beginDate || from.endDate != to.endDate;
    const bool switched = from.pointAndFigure != to.pointAndFigure;
    bool data = from.periodicity != to.periodicity || from.barsBack != to.barsBack || switched;
    if (!data)
        data = !from.pointFigure.IsEqual(to.pointFigure);
    if (switched) {
        // Switching on keeps the bar spacing aside and widens the columns; the record
        // undone to is the exact earlier state, so it is taken as it is.
        if (applying)
            chart.xAxis.SetPointAndFigureSpacing(to.pointAndFigure != 0);
        // The switch is made before the reload below, and each indicator the call returns has its
        // views refreshed.
        for (const int32_t specId : chart.SetPointAndFigure(to.pointAndFigure != 0).items)
            view.RefreshIndicatorViews(specId, true, true);
    }
    if (data) {
        view.ReloadSeries();
        view.ReannounceSelectionIf(kSelectDateAxis, 0);
        view.ReannounceYAxisSelection();
        if (switched && view.GetSelectionKind() == kSelectIndicator) {
            // The inspector shows the controller of the plot's new type.
            const int32_t id = view.GetSelectionId();
            view.SelectChartItem(0, 0, false);
            view.SelectChartItem(kSelectIndicator, id, false);
        }
    } else if (layout) {
        view.ApplySettingsToViews();
        view.ReannounceSelectionIf(kSelectDateAxis, 0);
        view.ReannounceYAxisSelection();
    } else {
        view.ApplyDateAxisDisplay();
        view.ReannounceSelectionIf(kSelectDateAxis, 0);
    }
}
