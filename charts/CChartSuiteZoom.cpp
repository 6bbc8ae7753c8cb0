// Zooming a suite to its current chart and back.
#include "charts/CChartSuite.h"

#include "charts/ChartWindowLayouts.h"

namespace {

constexpr uint32_t kOneCell = FourCharCode("CL11");

} // namespace

void CChartSuite::ToggleZoomToOne()
{
    if (doc.zoomedToOne != 0)
    {
        // Whatever cells the window holds now give way to the remembered ones.
        while (!chartViews.empty())
            RemoveChartView(int32_t(chartViews.size()) - 1, true);
        const std::vector<int32_t>& ids = doc.zoomSavedContentIds.items;
        const int32_t n = vexil::GetLayoutCellCount(doc.zoomSavedLayout);
        for (int32_t cell = 0; cell < n; ++cell)
        {
            const bool remembered = size_t(cell) < ids.size() && ids[size_t(cell)] != -1;
            BuildChartView(remembered ? FindContentById(ids[size_t(cell)]) : CChartWindowContentRec(), -1);
        }
        doc.layoutCode = doc.zoomSavedLayout;
        doc.zoomedToOne = 0;
        const int32_t current = doc.zoomSavedCurrent;
        SetCurrentChart(current >= 0 && current < n ? current : 0);
        mHost.CellsChanged();
        return;
    }
    if (doc.layoutCode == kOneCell || chartViews.empty())
        return;
    if (doc.currentChart < 0 || size_t(doc.currentChart) >= chartViews.size())
        doc.currentChart = 0;
    doc.zoomSavedLayout = doc.layoutCode;
    doc.zoomSavedCurrent = doc.currentChart;
    doc.zoomSavedContentIds.items.clear();
    for (const CChartWindowChartViewRec& cell : chartViews)
        doc.zoomSavedContentIds.items.push_back(cell.contentId);
    // The current chart stays as it is, its undo list with it.
    for (int32_t cell = int32_t(chartViews.size()) - 1; cell >= 0; --cell)
        if (cell != doc.currentChart)
            RemoveChartView(cell, true);
    doc.layoutCode = kOneCell;
    doc.zoomedToOne = 1;
    SetCurrentChart(0);
    mHost.CellsChanged();
}
