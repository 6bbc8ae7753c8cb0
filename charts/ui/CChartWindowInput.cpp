// The chart window's mouse wheel and keyboard.
#include "charts/ui/CChartWindow.h"

#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowLayouts.h"
#include "charts/ui/CChartView.h"
#include "ui/EventCodes.h"

#include <QScrollBar>

#include <algorithm>

namespace {

using vexil::kCommandKeyModifier;
using vexil::kShiftKeyModifier;
using vexil::kOptionKeyModifier;
using vexil::kControlKeyModifier;

// The grow box in the window's bottom-right corner, which cells reaching the
// corner must leave to the window.
constexpr float kGrowBoxSize = 14;

} // namespace

// Takes window coordinates and gives the index of the cell under them, or -1. The cells are worked
// out from the layout code, as the layout itself is, so no chart widget is asked.
int32_t CChartWindow::FindCellAtPoint(float x, float y) const
{
    if (mChartsArea == nullptr)
        return -1;
    const QSize window = GetWindowRef()->size();
    // Without padding a cell can reach the corner, so the last 14 pixels both ways are refused: in
    // an 800 by 600 window, (790, 590) gives -1 but (790, 500) can still hit a cell.
    if (mSuite.doc.viewsPadding == 0 && x > float(window.width()) - kGrowBoxSize &&
        y > float(window.height()) - kGrowBoxSize)
        return -1;
    const QRect area = mChartsArea->geometry();
    for (size_t cell = 0; cell < mSuite.chartViews.size(); ++cell)
    {
        const vexil::ChartRect rect =
            vexil::GetLayoutCellRect(mSuite.doc.layoutCode, int32_t(cell), float(area.x()), float(area.y()),
                                     float(area.width()), float(area.height()), mSuite.doc.viewsPadding);
        // Left and top edges belong to the cell, right and bottom ones do not, so a point on a
        // shared edge falls in one cell only.
        if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height)
            return int32_t(cell);
    }
    return -1;
}

// Zero steps, a missing chart and a missing bar all leave the chart as it is.
void CChartWindow::ScrollChart(int32_t cell, int32_t steps)
{
    CChartView* chart = GetChartView(cell);
    QScrollBar* bar = chart == nullptr ? nullptr : chart->GetScrollBar();
    if (bar == nullptr || steps == 0)
        return;
    // The sum is made in 64 bits, so a large step cannot overflow before it is clamped.
    const int64_t value = std::clamp<int64_t>(int64_t(bar->value()) + steps, bar->minimum(), bar->maximum());
    bar->setValue(int(value));
    chart->ScrollBarChanged();
}

OSStatus CChartWindow::DoMouseWheelMoved(BCarbonEvent, int32_t delta, bool horizontal, uint32_t modifiers,
                                         HIPoint windowPoint)
{
    const int32_t cell = FindCellAtPoint(windowPoint.x, windowPoint.y);
    // Outside the cells the wheel is left unhandled for others.
    if (cell < 0 || size_t(cell) >= mSuite.chartViews.size())
        return vexil::kEventNotHandledErr;
    const bool anyModifier = (modifiers & (kCommandKeyModifier | kShiftKeyModifier | kOptionKeyModifier | kControlKeyModifier)) != 0;
    ScrollChart(cell, CChartSuite::WheelScrollSteps(delta, horizontal, anyModifier));
    return 0;
}

