// The chart window's keyboard: moving through the contents and cells, zooming and
// scrolling the current chart, and type-select in the navigator. With the command
// key down nothing is taken, so menu shortcuts go on.
#include "charts/ui/CChartWindow.h"

#include "charts/ui/CChartView.h"
#include "charts/ui/CChartWindowChart.h"
#include "ui/EventCodes.h"

#include <QScrollBar>

#include <algorithm>

namespace {

using vexil::kCommandKeyModifier;
using vexil::kShiftKeyModifier;
using vexil::kOptionKeyModifier;
using vexil::kEnterKey;
using vexil::kReturnKey;
using vexil::kBackspaceKey;

enum : uint8_t
{
    kHomeKey = 1,
    kEndKey = 4,
    kTabKey = 9,
    kPageUpKey = 11,
    kPageDownKey = 12,
    kEscapeKey = 27,
    kLeftArrowKey = 28,
    kRightArrowKey = 29,
    kUpArrowKey = 30,
    kDownArrowKey = 31,
    kBackslashKey = 92,
    kForwardDeleteKey = 127,
};

// Moves the chart's scroll bar a page (its view size less one bar) or a bar.
void ScrollByKey(CChartView& view, bool forward, bool oneStep)
{
    QScrollBar* bar = view.GetScrollBar();
    if (bar == nullptr)
        return;
    const int32_t step = oneStep ? 1 : std::max(1, bar->pageStep() - 1);
    const int32_t before = bar->value();
    bar->setValue(before + (forward ? step : -step));
    if (bar->value() != before)
        view.ScrollBarChanged();
}

} // namespace

OSStatus CChartWindow::DoTextInput(BCarbonEvent event, UniChar character, uint8_t characterCode, uint32_t modifiers,
                                   bool repeat)
{
    (void)event;
    if (modifiers & kCommandKeyModifier)
        return vexil::kEventNotHandledErr;
    const bool option = (modifiers & kOptionKeyModifier) != 0;
    const bool shift = (modifiers & kShiftKeyModifier) != 0;
    const bool typeSelectWaiting = mReturnAppliesTypeSelect && GetTypeSelectText().GetLength() > 0;
    CChartView* view = GetChartView(mSuite.doc.currentChart);
    // The key's command for the current chart, as its menu item would give it (no
    // modifiers: those of the key chose the command already).
    auto chartCommand = [&](OSType code) {
        if (view == nullptr)
            return;
        BCarbonEvent command(kEventClassCommand, kEventCommandProcess);
        command.SetUInt32Param(FourCharCode("kmod"), 0);
        view->ProcessChartCommand(command, HICommand{code, nullptr, -1});
    };
    switch (characterCode)
    {
    case kHomeKey:
    case kEndKey:
        mSuite.ShowFirstOrLastContent(characterCode == kHomeKey);
        break;
    case kEnterKey:
        if (typeSelectWaiting)
            ApplyTypeSelect();
        else if (!repeat)
            ShowQuotesFile();
        break;
    case kBackspaceKey:
    case kForwardDeleteKey:
        chartCommand(FourCharCode("clea"));
        break;
    case kTabKey:
        if (option)
            mSuite.CycleCurrentChart(shift);
        else if (view != nullptr)
            view->SelectNextItem(shift);
        break;
    case kPageUpKey:
    case kPageDownKey:
        mSuite.PageContents(characterCode == kPageDownKey);
        break;
    case kReturnKey:
        if (typeSelectWaiting)
            ApplyTypeSelect();
        else if (option)
            mSuite.StepCurrentContent(true);
        else
            mSuite.ScrollContents(!shift);
        break;
    case kEscapeKey:
        if (view != nullptr)
            view->SetSelection(0, 0, true);
        break;
    case kLeftArrowKey:
    case kRightArrowKey:
        if (view != nullptr)
            ScrollByKey(*view, characterCode == kRightArrowKey, shift);
        break;
    case kUpArrowKey:
    case kDownArrowKey: {
        const bool up = characterCode == kUpArrowKey;
        if (option)
        {
            if (view != nullptr)
                view->StepPeriodicity(!up);
        }
        else if (shift)
            mSuite.MoveCurrentChart(!up);
        else
            chartCommand(up ? FourCharCode("ZmIn") : FourCharCode("ZmOt"));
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
    return 0;
}
