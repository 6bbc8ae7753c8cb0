/*
 * Forwards a suite's calls to one chart view: ticker, time scale and drawings are read from the
 * view's chart, while changes, undo state and streaming go through the view itself.
 */
#include "charts/ui/CChartWindowChart.h"

#include "charts/ui/CChartView.h"

// The view must not be null, since the methods below dereference it without a test.
CChartWindowChart::CChartWindowChart(std::shared_ptr<CChartView> view) : mView(std::move(view)) {}

CTickerID CChartWindowChart::GetTicker() const
{
    return mView->GetChart().ticker;
}

// Returns a copy, so an edited axis reaches the chart only when handed back through SetXAxis.
CChartXAxisRec CChartWindowChart::GetXAxis() const
{
    return mView->GetChart().xAxis;
}

void CChartWindowChart::SetXAxis(const CChartXAxisRec& axis)
{
    mView->SetXAxisSettings(axis);
}

bool CChartWindowChart::HasUndoActions() const
{
    return mView->HasActions();
}

bool CChartWindowChart::HasDrawings() const
{
    return mView->GetChart().HasLineStudiesOrTextItems();
}

void CChartWindowChart::WriteImage(BStream& stream) const
{
    mView->StreamOutChart(stream);
}

void CChartWindowChart::WriteUndoHistory(BStream& stream) const
{
    mView->StreamOutUndoHistory(stream);
}

void CChartWindowChart::SetSelection(int32_t kind, int32_t id)
{
    mView->SetSelection(kind, id, false);
}

void CChartWindowChart::ChangeTicker(const CTickerID& ticker)
{
    mView->SetTicker(ticker);
}
