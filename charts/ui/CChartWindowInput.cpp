// The chart window's mouse wheel and keyboard.
#include "charts/ui/CChartWindow.h"

#include "charts/CChartWindowPrefs.h"
#include "charts/ChartWindowLayouts.h"
#include "charts/ui/CChartView.h"

#include <QScrollBar>

#include <algorithm>

namespace {

constexpr uint32_t kCommandKey = 0x0100;
constexpr uint32_t kShiftKey = 0x0200;
constexpr uint32_t kOptionKey = 0x0800;
constexpr uint32_t kControlKey = 0x1000;

// The grow box in the window's bottom-right corner, which cells reaching the
// corner must leave to the window.
constexpr float kGrowBoxSize = 14;

enum KeyCode : uint8_t
{
    kHomeKey = 1,
    kEnterKey = 3,
    kEndKey = 4,
    kBackspaceKey = 8,
    kTabKey = 9,
    kPageUpKey = 11,
    kPageDownKey = 12,
    kReturnKey = 13,
    kEscapeKey = 27,
    kLeftArrowKey = 28,
    kRightArrowKey = 29,
    kUpArrowKey = 30,
    kDownArrowKey = 31,
    kBackslashKey = 92,
    kDeleteKey = 127,
};

// A key's command for the current chart, as its menu item would give it (no modifiers:
// those of the key chose the command already).
void SendChartCommand(CChartView* chart, OSType code)
{
    if (chart == nullptr)
        return;
    BCarbonEvent event(kEventClassCommand, kEventCommandProcess);
    event.SetUInt32Param(FourCharCode("kmod"), 0);
    chart->ProcessChartCommand(event, HICommand{code, nullptr, -1});
}

} // namespace

void CChartWindow::SetUpInput()
{
    // A typed ticker is dropped two seconds after its last key.
    SetTypeSelectTimeout(2.0f);
    SetTypeSelectWaitsForReturn(vexil::GetChartWindowPrefs().contentChangeRequiresReturn);
}

int32_t CChartWindow::FindCellAtPoint(float x, float y) const
{
    if (mChartsArea == nullptr)
        return -1;
    const QSize window = GetWindowRef()->size();
    if (mSuite.doc.viewsPadding == 0 && x > float(window.width()) - kGrowBoxSize &&
        y > float(window.height()) - kGrowBoxSize)
        return -1;
    const QRect area = mChartsArea->geometry();
    for (size_t cell = 0; cell < mSuite.chartViews.size(); ++cell)
    {
        const vexil::ChartRect rect =
            vexil::GetLayoutCellRect(mSuite.doc.layoutCode, int32_t(cell), float(area.x()), float(area.y()),
                                     float(area.width()), float(area.height()), mSuite.doc.viewsPadding);
        if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height)
            return int32_t(cell);
    }
    return -1;
}

void CChartWindow::ScrollChart(int32_t cell, int32_t steps)
{
    CChartView* chart = GetChartView(cell);
    QScrollBar* bar = chart == nullptr ? nullptr : chart->GetScrollBar();
    if (bar == nullptr || steps == 0)
        return;
    const int64_t value = std::clamp<int64_t>(int64_t(bar->value()) + steps, bar->minimum(), bar->maximum());
    bar->setValue(int(value));
    chart->ScrollBarChanged();
}

OSStatus CChartWindow::DoMouseWheelMoved(BCarbonEvent, int32_t delta, bool horizontal, uint32_t modifiers,
                                         HIPoint windowPoint)
{
    const int32_t cell = FindCellAtPoint(windowPoint.x, windowPoint.y);
    if (cell < 0 || size_t(cell) >= mSuite.chartViews.size())
        return vexil::kEventNotHandledErr;
    const bool anyModifier = (modifiers & (kCommandKey | kShiftKey | kOptionKey | kControlKey)) != 0;
    ScrollChart(cell, CChartSuite::WheelScrollSteps(delta, horizontal, anyModifier));
    return 0;
}

OSStatus CChartWindow::DoTextInput(BCarbonEvent, UniChar character, uint8_t characterCode, uint32_t modifiers,
                                   bool repeat)
{
    // Menu shortcuts go on to the menus.
    if ((modifiers & kCommandKey) != 0)
        return vexil::kEventNotHandledErr;
    const bool option = (modifiers & kOptionKey) != 0;
    const bool shift = (modifiers & kShiftKey) != 0;
    const int32_t current = mSuite.doc.currentChart;
    CChartView* chart = GetChartView(current);
    // A scroll-bar page is the bars it shows less one, so one bar stays in sight.
    const int32_t page = chart == nullptr || chart->GetScrollBar() == nullptr
                             ? 0
                             : std::max(chart->GetScrollBar()->pageStep() - 1, 0);
    // The window's type-select follows the preference (see SetUpInput).
    const bool typeSelectWaiting =
        vexil::GetChartWindowPrefs().contentChangeRequiresReturn && GetTypeSelectText().GetLength() > 0;
    switch (characterCode)
    {
    case kHomeKey:
    case kEndKey:
        mSuite.ShowFirstOrLastContent(characterCode == kHomeKey);
        break;
    case kEnterKey:
        // The quotes window of the chart's marked date is a command of its own.
        if (typeSelectWaiting)
            DoTypeSelectKey(character, characterCode, modifiers);
        break;
    case kBackspaceKey:
    case kDeleteKey:
        SendChartCommand(chart, FourCharCode("clea"));
        break;
    case kTabKey:
        if (option)
            mSuite.CycleCurrentChart(shift);
        else if (chart != nullptr)
            chart->SelectNextItem(shift);
        break;
    case kPageUpKey:
    case kPageDownKey:
        mSuite.PageContents(characterCode == kPageDownKey);
        break;
    case kReturnKey:
        if (option)
            mSuite.StepCurrentContent(true);
        else if (typeSelectWaiting)
            DoTypeSelectKey(character, characterCode, modifiers);
        else
            mSuite.ScrollContents(!shift);
        break;
    case kEscapeKey:
        if (chart != nullptr)
            chart->SetSelection(vexil::kChartSelectNone, 0, true);
        break;
    case kLeftArrowKey:
    case kRightArrowKey: {
        const int32_t steps = shift ? 1 : page;
        ScrollChart(current, characterCode == kLeftArrowKey ? -steps : steps);
        break;
    }
    case kUpArrowKey:
    case kDownArrowKey: {
        const bool down = characterCode == kDownArrowKey;
        if (option)
        {
            if (chart != nullptr)
                chart->StepPeriodicity(down);
        }
        else if (shift)
            mSuite.MoveCurrentChart(down);
        else
            SendChartCommand(chart, FourCharCode(down ? "ZmOt" : "ZmIn"));
        break;
    }
    case kBackslashKey:
        if (option)
            mSuite.StepCurrentContent(false);
        else
            mSuite.ScrollContents(false);
        break;
    default:
        DoTypeSelectKey(character, characterCode, modifiers);
        break;
    }
    (void)repeat;
    return 0;
}
