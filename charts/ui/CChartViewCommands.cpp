// CChartView: the menu, toolbar and scroll-bar commands and their enabling. Almost
// every command posts an undo action to the chart's list, which applies it at once.

#include "charts/ui/CChartView.h"

#include "app/ui/DatabaseMenus.h"
#include "charts/CChartTextItem.h"
#include "charts/CChartYAxisRec.h"
#include "charts/CLineStudy.h"
#include "charts/ChartPasteParser.h"
#include "charts/LineStudyFactory.h"
#include "charts/LineStudyKinds.h"
#include "charts/ui/CChartXAxisView.h"
#include "charts/ui/ChartActionFactory.h"
#include "charts/ui/ChartStringTable.h"
#include "foundation/BAction.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "foundation/ClipboardSeam.h"
#include "foundation/CommonStrings.h"
#include "foundation/LineEnds.h"
#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "indicators/engine/IndicatorFactory.h"
#include "ui/BCarbonEvent.h"
#include "ui/EventCodes.h"
#include "ui/WindowEventBridge.h"

#include <QGuiApplication>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <string>

namespace {

using vexil::kChartsTable;
using vexil::kOptionKeyModifier;
// These three flavors are the chart's clipboard formats: CopySelection writes one of them, and
// ClipboardHasChartItem looks for the same three to enable Paste.
constexpr OSType kPlotFlavor = vexil::kChartPlotFlavor;
constexpr OSType kLineStudyFlavor = vexil::kChartLineStudyFlavor;
constexpr OSType kTextItemFlavor = vexil::kChartTextItemFlavor;
// Bar spacings that zooming steps through, in ascending order, which NextZoomStep relies on. The
// first and last entries match the 1 and 100 used for the Option-key jump and for enabling the
// zoom commands, so all of them must change together.
constexpr std::array<int16_t, 16> kZoomSteps{1, 2, 3, 4, 5, 6, 7, 9, 12, 15, 19, 24, 30, 45, 70, 100};

// Finds the nearest table entry beyond the current spacing, which need not be in the table itself:
// from 8, zooming in gives 9 and zooming out gives 7. At either end the current value comes back,
// which Zoom takes as nothing to do.
int16_t NextZoomStep(int16_t current, bool in)
{
    if (in) {
        for (const int16_t step : kZoomSteps)
            if (step > current)
                return step;
        return current;
    }
    for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step)
        if (*step < current)
            return *step;
    return current;
}

// The value-axis location a command asks for; 0 for other commands.
int16_t YAxisLocationOf(OSType command)
{
    // The result does double duty: SetSelectedYAxisLocation stores it in the axis, and the command
    // tests use a nonzero value to recognise these commands. No command here gives 4.
    switch (command) {
    case FourCharCode("CYAL"): return 1;
    case FourCharCode("CYAR"): return 2;
    case FourCharCode("CYAB"): return 3;
    case FourCharCode("CYAH"): return 5;
    default: return 0;
    }
}

// The kinds that can be cut or copied. Panes are left out, so Clear has to allow them separately.
bool IsSelectedItemKind(int32_t kind)
{
    return kind == vexil::kChartSelectIndicator || kind == vexil::kChartSelectLineStudy ||
           kind == vexil::kChartSelectTextItem;
}

} // namespace

// Takes ownership of the action and hands it to the chart's list. A null action is accepted and
// ignored, so callers can pass on a factory's result unchecked.
void CChartView::PostAction(std::unique_ptr<BAction> action)
{
    // An action with nothing to do is dropped by the history without a message.
    if (action != nullptr)
        mChart.AddAction(action.release(), false, false);
}

OSStatus CChartView::DoCommand(BCarbonEvent event, const HICommand& command)
{
    return ProcessChartCommand(event, command);
}

OSStatus CChartView::DoCommandStatus(BCarbonEvent event, const HICommand& command)
{
    return GetCommandStatus(event, command);
}

namespace {

// The modifier keys of a command: those the event carries, else (a command from a
// toolbar button or a menu, which carry none) the keys held now.
uint32_t CommandModifiers(const BCarbonEvent& event)
{
    try {
        return event.GetUInt32Param(FourCharCode("kmod"));
    } catch (const BException&) {
        return vexil::ToModifiers(QGuiApplication::queryKeyboardModifiers());
    }
}

} // namespace

// Runs the command and returns 0 once a branch has taken it, even if the handler then finds
// nothing to do. Undo and redo return the chart's own status instead. Unknown codes give
// kEventNotHandledErr.
OSStatus CChartView::ProcessChartCommand(BCarbonEvent event, const HICommand& command)
{
    const OSType code = command.commandID;
    if (code == FourCharCode("undo"))
        return mChart.DoUndoCommand(command);
    if (code == FourCharCode("redo"))
        return mChart.DoRedoCommand(command);
    if (code == FourCharCode("copy"))
        CopySelection(mSelectionKind, mSelectionId);
    else if (code == FourCharCode("past"))
        PasteFromClipboard();
    else if (code == FourCharCode("cut ") || code == FourCharCode("clea"))
        RemoveSelection(code == FourCharCode("cut "));
    else if (code == FourCharCode("ZmIn") || code == FourCharCode("ZmOt"))
        Zoom(code == FourCharCode("ZmIn"), CommandModifiers(event));
    else if (code == FourCharCode("ClCh"))
        ClearChart();
    else if (code == FourCharCode("CPnM") || code == FourCharCode("CPnN") || code == FourCharCode("CPnU") ||
             code == FourCharCode("CPnE"))
        ResizeSelectedPane(code);
    else if (code == FourCharCode("SBTr"))
        ScrollBarChanged();
    else if (YAxisLocationOf(code) != 0)
        SetSelectedYAxisLocation(code);
    else if (code == FourCharCode("STLC") || code == FourCharCode("STLH") || code == FourCharCode("STLL") ||
             code == FourCharCode("STLO"))
        SnapTrendLine(code);
    else if (GetIndicatorClassCode(int32_t(code)) != 0) {
        // Indicator codes are tested last, after all the fixed commands. The path lives only in
        // this block, so the pointer passed on is good just for the call; it is null when the menu
        // item carries no file.
        std::filesystem::path document;
        const bool hasDocument = GetMenuItemFileRef(command, document);
        AddIndicatorByType(int32_t(code), hasDocument ? &document : nullptr);
    } else
        return vexil::kEventNotHandledErr;
    return 0;
}

// Mirrors ProcessChartCommand for menus and toolbars: it works out whether the command applies to
// the present selection and chart. A command that does not apply is reported as not handled rather
// than disabled here. The menu pointer may be null, so it is checked before each use.
OSStatus CChartView::GetCommandStatus(BCarbonEvent, const HICommand& command)
{
    const OSType code = command.commandID;
    if (code == FourCharCode("undo"))
        return mChart.UpdateUndoMenuItem(command);
    if (code == FourCharCode("redo"))
        return mChart.UpdateRedoMenuItem(command);
    bool enabled = false;
    if (code == FourCharCode("cut ") || code == FourCharCode("copy"))
        enabled = IsSelectedItemKind(mSelectionKind);
    else if (code == FourCharCode("clea")) {
        enabled = mSelectionKind == vexil::kChartSelectPane || IsSelectedItemKind(mSelectionKind);
        if (enabled && command.menu != nullptr) {
            // Puts the selection's name in place of the "xx" mark, so a selected pane would give
            // "Remove Chart Pane" in English. A translation without the mark is shown as it is.
            std::string text = LocalizedString(kChartsTable, "Remove xx").ToUTF8();
            const size_t at = text.find("xx");
            if (at != std::string::npos)
                text.replace(at, 2, GetSelectionName().ToUTF8());
            command.menu->SetItemText(command.menuItemIndex, BCFString::FromUTF8(text));
        }
    } else if (YAxisLocationOf(code) != 0) {
        const auto axis =
            mSelectionKind == vexil::kChartSelectValueAxis ? mChart.FindYAxis(mSelectionId) : nullptr;
        enabled = axis != nullptr;
        if (enabled && command.menu != nullptr) {
            command.menu->SetSmallFont(true);
            // Menu rows count from 0 and locations from 1, so location 1 checks row 0 and location
            // 5 checks row 4. Every other row is unchecked in the same pass.
            for (int32_t i = 0; i < command.menu->GetCount(); ++i)
                command.menu->SetItemChecked(i, i + 1 == axis->specs.location);
        }
    } else if (code == FourCharCode("past"))
        enabled = ClipboardHasChartItem();
    else if (code == FourCharCode("ZmIn"))
        enabled = mChart.xAxis.barSpacing < 100;
    else if (code == FourCharCode("ZmOt"))
        enabled = mChart.xAxis.barSpacing > 1;
    else if (code == FourCharCode("ClCh"))
        enabled = mChart.panes.size() > 0;
    else if (code == FourCharCode("CPnM"))
        enabled = mChart.panes.size() - mChart.CountHiddenPanes() > 1;
    else if (code == FourCharCode("CPnU"))
        enabled = mChart.CountHiddenPanes() > 0;
    else if (code == FourCharCode("CPnN") || code == FourCharCode("CPnE"))
        enabled = true;
    else if (code == FourCharCode("STLH") || code == FourCharCode("STLL") || code == FourCharCode("STLC")) {
        // Snapping applies to trend lines alone; another kind of line study leaves the command
        // off. SnapTrendLine repeats this test before it acts.
        const auto study =
            mSelectionKind == vexil::kChartSelectLineStudy ? mChart.FindLineStudy(mSelectionId) : nullptr;
        enabled = study != nullptr && study->typeCode == FourCharCode("TrdL");
    }
    if (!enabled)
        return vexil::kEventNotHandledErr;
    if (command.menu != nullptr)
        command.menu->SetItemEnabled(command.menuItemIndex, true);
    return 0;
}

// Works on a copy of the date axis settings and posts it as one undoable action. Zooming in
// changes the spacing, or narrows the dates in range mode 3. Zooming out may also switch the range
// mode when the wider window would reach an end of the series. As ScrollBarChanged shows, mode 1
// goes with a begin date, 2 with an end date, -1 with the first bar and -2 with the last.
void CChartView::Zoom(bool in, uint32_t modifiers)
{
    const int32_t count = mSeries.GetCount();
    // An empty series or an empty window has no dates to work from; past this point bars 0 and
    // count - 1 exist.
    if (count == 0 || mFirstVisible > mLastVisible)
        return;
    const int16_t cur = mChart.xAxis.barSpacing;
    int16_t s = NextZoomStep(cur, in);
    // With Option held the zoom goes straight to the widest or narrowest spacing.
    if ((modifiers & kOptionKeyModifier) != 0)
        s = in ? int16_t(100) : int16_t(1);
    if (s == cur)
        return;
    CChartXAxisRec axis = mChart.xAxis;
    const int32_t visible = mLastVisible - mFirstVisible + 1;
    auto dateOf = [this](int32_t line) { return mSeries[line].date; };
    if (in && axis.rangeMode != 3)
        axis.barSpacing = s;
    else if (in) {
        // Fitting a date range: the window narrows in proportion to the spacing, around
        // its middle, and the spacing stays.
        const int32_t bars = std::max(1, int32_t(int64_t(mLastVisible - mFirstVisible) * cur / s));
        // With bars 100 to 200 visible and spacing going from 5 to 6, the distance becomes 100 * 5
        // / 6 = 83, so the window starts at 100 + 17 / 2 = 108 and ends at 191. The product is
        // taken in 64 bits so that it cannot overflow.
        int32_t first = mFirstVisible + (mLastVisible - mFirstVisible - bars) / 2;
        int32_t last = std::min(count - 1, first + bars);
        // If the end was cut off at the last bar, the start moves back to keep the distance. In a
        // series of 190 bars the example ends at 189 and starts at 106.
        first = std::max(0, last - bars);
        axis.beginDate = dateOf(first);
        axis.endDate = dateOf(last);
    } else {
        // Width left for bars once both margins are taken off. The capacities below add one
        // because n bars have n - 1 gaps: a width of 600 holds 101 bars at spacing 6 and 121 at
        // spacing 5.
        const int16_t w = int16_t(int32_t(mDateAxis != nullptr ? mDateAxis->GetWidth() : 0) - 2 * mRightMargin - 1);
        const int32_t capNew = w / s + 1;
        const int16_t capCur = int16_t(w / cur + 1);
        // The window counts as full from three quarters of its capacity: with room for 101 bars,
        // from 76 on. In the branches that use spacingIfFull, a window with more empty room keeps
        // its spacing and only its range mode changes.
        const bool full = visible >= 0.75 * capCur;
        auto spacingIfFull = [&] {
            if (full)
                axis.barSpacing = s;
        };
        const uint32_t firstDate = dateOf(0);
        const uint32_t lastDate = dateOf(count - 1);
        if (axis.rangeMode == -2 || axis.rangeMode == 2) {
            // The begin date already covers the start of the series while the end date is not the
            // last bar's, so the window is held by its begin date from now on.
            if (axis.rangeMode == 2 && axis.beginDate <= firstDate && axis.endDate != lastDate) {
                axis.rangeMode = 1;
                spacingIfFull();
            } else {
                axis.barSpacing = s;
                // The window grows backwards from its last bar. With bar 110 last and room for
                // 121, it would pass the first bar, so it is tied to the start of the series
                // instead.
                if (mLastVisible - capNew <= 0)
                    axis.rangeMode = -1;
            }
        } else if (axis.rangeMode == -1 || axis.rangeMode == 1) {
            // The mirror image of the case above: here the end date covers the end of the series,
            // and a window growing forwards past the last bar is tied to the end.
            if (axis.rangeMode == 1 && axis.endDate >= lastDate && axis.beginDate != firstDate) {
                axis.rangeMode = 2;
                spacingIfFull();
            } else {
                axis.barSpacing = s;
                if (mFirstVisible + capNew >= count - 1)
                    axis.rangeMode = -2;
            }
        } else if (axis.endDate >= lastDate) {
            // The remaining modes are judged by their dates. A range already touching one end of
            // the series keeps that end and can grow only towards the other.
            axis.rangeMode = 2;
            spacingIfFull();
        } else if (axis.beginDate <= firstDate) {
            axis.rangeMode = 1;
            spacingIfFull();
        } else {
            // Neither end is touched, so the window widens evenly about its middle and the spacing
            // stays. A full window takes the capacity of the next step, a sparse one just fills
            // the present capacity.
            const int32_t n = full ? capNew : int32_t(capCur);
            // With bars 100 to 199 visible and n = 121, d is (120 - 99) / 2 = 10, which gives bars
            // 90 to 209.
            const int32_t d = (n - 1 - (mLastVisible - mFirstVisible)) / 2;
            const int32_t first = mFirstVisible - d;
            const int32_t last = mLastVisible + d;
            // The widened window must stay inside the series, because its ends are used as indexes
            // below. Reaching either end switches to the mode tied to that end instead.
            if (first <= 0) {
                axis.rangeMode = -1;
                spacingIfFull();
            } else if (last >= count - 1) {
                axis.rangeMode = -2;
                spacingIfFull();
            } else {
                axis.beginDate = dateOf(first);
                axis.endDate = dateOf(last);
            }
        }
    }
    // The chart's axis is still untouched here; the action brings in the new settings. The last
    // argument tells the kind of change: 1 for zooming in, 2 for zooming out, and 10 in
    // ChangePeriodicity.
    if (auto factory = GetChartActionFactory())
        PostAction(factory->MakeXAxisAction(*this, axis, in ? 1 : 2));
}

// Removes the panes from the last to the first, each by its own action, so the indexes of those
// left do not shift. The loop depends on an action being applied as soon as it is posted, since it
// reads the pane count again.
void CChartView::ClearChart()
{
    auto factory = GetChartActionFactory();
    while (factory != nullptr && mChart.panes.size() > 0) {
        const int32_t before = mChart.panes.size();
        PostAction(factory->MakePaneRemoveAction(*this, before - 1));
        if (mChart.panes.size() >= before)
            break;   // an action that removed nothing must not spin forever
    }
}

void CChartView::RemoveSelection(bool cut)
{
    auto factory = GetChartActionFactory();
    // The selected item may be gone from the chart, so it is looked up before an action is made
    // for it.
    if (factory == nullptr || !SelectionExists(mSelectionKind, mSelectionId))
        return;
    switch (mSelectionKind) {
    case vexil::kChartSelectPane:
        // For a pane the selection id is the pane's index, and its action takes no cut flag,
        // unlike those of the three item kinds below.
        PostAction(factory->MakePaneRemoveAction(*this, mSelectionId));
        break;
    case vexil::kChartSelectIndicator:
        PostAction(factory->MakeIndicatorRemoveAction(*this, mSelectionId, cut));
        break;
    case vexil::kChartSelectLineStudy:
        PostAction(factory->MakeLineStudyRemoveAction(*this, mSelectionId, cut));
        break;
    case vexil::kChartSelectTextItem:
        PostAction(factory->MakeTextItemRemoveAction(*this, mSelectionId, cut));
        break;
    default:
        break;
    }
}

// Turns the scroll bar's position, taken as the first visible bar, into a range mode and a date.
// It writes to the chart's axis directly instead of posting an action, so scrolling leaves no
// entry in the undo list.
void CChartView::ScrollBarChanged()
{
    const int32_t count = mSeries.GetCount();
    if (count == 0 || mFirstVisible > mLastVisible || mScrollBar == nullptr)
        return;
    const int32_t p = std::max(0, mScrollBar->value());
    // The window keeps its length: with bars 100 to 199 visible and the bar moved to 120, the new
    // last bar is 219, or the end of the series if that comes first.
    const int32_t newLast = std::min(count - 1, mLastVisible + p - mFirstVisible);
    // An unchanged position must not rewrite the range, for instance when the bar reports the same
    // value twice.
    if (p == mLastScrollValue)
        return;
    CChartXAxisRec& axis = mChart.xAxis;
    if (mLastScrollValue < p) {
        // Scrolling forward fixes the begin date, and scrolling back the end date. In a series of
        // 500 bars, moving from 100 to 120 stores the date of bar 120, while moving to 80 stores
        // that of bar 179. Arriving at either end uses the mode tied to that end, which needs no
        // date.
        if (newLast < count - 1) {
            axis.rangeMode = 1;
            axis.beginDate = mSeries[std::min(p, count - 1)].date;
        } else
            axis.rangeMode = -2;
    } else if (p == 0)
        axis.rangeMode = -1;
    else {
        axis.rangeMode = 2;
        axis.endDate = mSeries[newLast].date;
    }
    ApplySettingsToViews();
    // The range has just changed, so a selected date axis or value axis is announced again.
    if ((mSelectionKind == vexil::kChartSelectDateAxis && mSelectionId == 0) ||
        mSelectionKind == vexil::kChartSelectValueAxis)
        AnnounceSelection(false, false);
    PostXAxisChanged();
}

void CChartView::ResizeSelectedPane(OSType command)
{
    // The selected pane is needed for all four commands, even CPnU, which GetCommandStatus enables
    // by the hidden panes alone.
    if (mSelectionKind != vexil::kChartSelectPane || !IsValidPaneIndex(mSelectionId))
        return;
    // The mode tells the pane size action what to do: 1 stands for CPnM, and the other three
    // commands replace it below.
    int32_t mode = 1;
    if (command == FourCharCode("CPnE"))
        mode = 6;
    else if (command == FourCharCode("CPnN"))
        mode = 2;
    else if (command == FourCharCode("CPnU"))
        mode = 4;
    if (auto factory = GetChartActionFactory())
        PostAction(factory->MakePaneSizeAction(*this, mode, mSelectionId));
}

void CChartView::AddIndicatorByType(int32_t typeCode, const std::filesystem::path* document)
{
    if (auto factory = GetChartActionFactory())
        PostAction(factory->MakeIndicatorAddAction(*this, typeCode, document, -1, -1));
}

// Changes the periodicity in a copy of the axis settings, so that the change goes through the undo
// list like a zoom.
void CChartView::ChangePeriodicity(int16_t periodicity)
{
    CChartXAxisRec axis = mChart.xAxis;
    axis.periodicity = periodicity;
    if (auto factory = GetChartActionFactory())
        PostAction(factory->MakeXAxisAction(*this, axis, 10));
}

void CChartView::StepPeriodicity(bool forward)
{
    // The cycle leaves out 6. A periodicity not in the list is treated as the first entry, so from
    // 6 a step forward gives 2 and a step back gives 7.
    static constexpr std::array<int16_t, 6> kCycle{1, 2, 3, 4, 5, 7};
    const auto at = std::find(kCycle.begin(), kCycle.end(), mChart.xAxis.periodicity);
    const size_t index = at == kCycle.end() ? 0 : size_t(at - kCycle.begin());
    // Stepping back adds size - 1 instead of subtracting 1, because the index is unsigned and
    // would wrap round at 0.
    const size_t next = forward ? (index + 1) % kCycle.size() : (index + kCycle.size() - 1) % kCycle.size();
    ChangePeriodicity(kCycle[next]);
}

// Gives the text that the Clear menu item shows after "Remove". The result is empty when the
// selected item can no longer be found or the kind has no name here.
BCFString CChartView::GetSelectionName() const
{
    switch (mSelectionKind) {
    case vexil::kChartSelectBody:
        return LocalizedString(kChartsTable, "Chart Body");
    case vexil::kChartSelectDateAxis:
        return LocalizedString(kChartsTable, "Time (X) Axis");
    case vexil::kChartSelectValueAxis:
        return LocalizedString(kChartsTable, "Price (Y) Axis");
    case vexil::kChartSelectPane:
        return LocalizedString(kChartsTable, "Chart Pane");
    case vexil::kChartSelectIndicator:
        // The name alone: the legend's text would bring its colour swatches along.
        if (auto indicator = mChart.FindIndicator(mSelectionId))
            if (const std::shared_ptr<CIndicatorSpec> spec = indicator->GetSpec())
                return spec->GetName(false);
        break;
    case vexil::kChartSelectLineStudy:
        if (auto study = mChart.FindLineStudy(mSelectionId))
            return study->GetName(false);
        break;
    case vexil::kChartSelectTextItem:
        if (mChart.TextItemExists(mSelectionId))
            return CChartTextItem::GetObjectTypeString();
        break;
    default:
        break;
    }
    return BCFString();
}

// Returns the index of the pane that holds the selection. Selections outside any one pane, such as
// the chart body or the date axis, give 0, which cannot be told from the first pane.
int32_t CChartView::GetSelectionPane() const
{
    switch (mSelectionKind) {
    case vexil::kChartSelectValueAxis:
        return mChart.FindPaneOfYAxis(mSelectionId);
    case vexil::kChartSelectPane:
        return mSelectionId;
    case vexil::kChartSelectIndicator:
        return mChart.FindPaneOfIndicator(mSelectionId);
    case vexil::kChartSelectLineStudy:
        return mChart.FindPaneOfLineStudy(mSelectionId);
    case vexil::kChartSelectTextItem:
        return mChart.FindPaneOfTextItem(mSelectionId);
    default:
        return 0;
    }
}

// Takes the kind and id as arguments rather than reading the selection, so the undo actions can
// ask for a copy through their host. The item goes out in its own stream format, with readable
// text beside it for indicators and text items; line studies have none.
void CChartView::CopySelection(int32_t kind, int32_t id)
{
    BVectorStream stream;
    BCFString text;
    OSType flavor = 0;
    if (kind == vexil::kChartSelectIndicator) {
        if (auto indicator = mChart.FindIndicator(id)) {
            indicator->StreamOutSpec(stream);
            text = indicator->GetValuesText();
            flavor = kPlotFlavor;
        }
    } else if (kind == vexil::kChartSelectLineStudy) {
        if (auto study = mChart.FindLineStudy(id)) {
            study->StreamOut(stream);
            flavor = kLineStudyFlavor;
        }
    } else if (kind == vexil::kChartSelectTextItem) {
        if (auto item = mChart.FindTextItem(id)) {
            item->StreamOut(stream);
            // The item keeps its own line ends; other programs get line feeds.
            text = vexil::WithLineFeeds(item->text);
            flavor = kTextItemFlavor;
        }
    }
    // The flavor is set only when the item was found, so a stale id leaves the clipboard as it
    // was.
    if (flavor == 0)
        return;
    vexil::Clipboard& clipboard = vexil::GetClipboard();
    const bool hasText = text.IsNotEmpty();
    if (hasText)
        clipboard.PutText(text);
    const BVector<char>& bytes = stream.GetData();
    // The last argument is true only when no text was put just before, so the call can tell an
    // item that stands alone from one that accompanies its text.
    if (!bytes.items.empty())
        clipboard.PutFlavor(flavor, std::vector<uint8_t>(bytes.items.begin(), bytes.items.end()), !hasText);
}

// Looks only for the chart's own flavors, so plain text on the clipboard does not enable Paste.
bool CChartView::ClipboardHasChartItem()
{
    const vexil::Clipboard& clipboard = vexil::GetClipboard();
    return clipboard.HasFlavor(kPlotFlavor) || clipboard.HasFlavor(kLineStudyFlavor) ||
           clipboard.HasFlavor(kTextItemFlavor);
}

void CChartView::SetSelectedYAxisLocation(OSType command)
{
    if (mSelectionKind != vexil::kChartSelectValueAxis)
        return;
    const auto axis = mChart.FindYAxis(mSelectionId);
    if (axis == nullptr)
        return;
    // The location is changed in a copy, and PostItemChange is given its address. The copy ends
    // with this method, so the pointer is good only during the call.
    CChartYAxisRecSpecs specs = axis->specs;
    specs.location = YAxisLocationOf(command);
    PostItemChange(vexil::kChartSelectValueAxis, mSelectionId, &specs, false, false);
}

void CChartView::SnapTrendLine(OSType command)
{
    if (mSelectionKind != vexil::kChartSelectLineStudy)
        return;
    const auto study = mChart.FindLineStudy(mSelectionId);
    if (study == nullptr || study->typeCode != FourCharCode("TrdL"))
        return;
    // Picks the price the line's ends snap to, as one bit per choice: 16 is the default and serves
    // STLC, 4 is for STLH, 8 for STLL and 2 for STLO.
    int16_t field = 16;
    if (command == FourCharCode("STLH"))
        field = 4;
    else if (command == FourCharCode("STLL"))
        field = 8;
    else if (command == FourCharCode("STLO"))
        field = 2;
    // The snapping is done on a copy, so the study on the chart keeps its old position until the
    // change is posted.
    const std::shared_ptr<CLineStudy> copy =
        CreateLineStudy(study->typeCode, study.get(), nullptr, study->eventTarget, true);
    // The type code matched above, but SnapToField belongs to the trend line class, so the copy's
    // real type is checked as well.
    auto* trendLine = dynamic_cast<CTrendLineStudy*>(copy.get());
    if (trendLine == nullptr)
        return;
    // Snapping reads prices from the chart's own series. The result is posted under the copy's id.
    trendLine->SnapToField(field, MakeSeriesRange());
    PostItemChange(vexil::kChartSelectLineStudy, trendLine->id, trendLine, false, false);
}
