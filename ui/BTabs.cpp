/*
 * Switches panes along with the tabs. The pane count, the shown pane and the pane controls are all
 * properties of the control, not members of the wrapper. Set-up stores the count, then the panes,
 * and ends in InitTabs, which hides them all and selects the first tab to show.
 */
#include "ui/BTabs.h"

#include "ui/BHIView.h"

#include <algorithm>

namespace {

constexpr OSType kPaneCountTag = FourCharCode("NPsT");
constexpr OSType kShownPaneTag = FourCharCode("PPNT");
// Pane i is kept under the tag whose 32-bit value is this plus i.
constexpr OSType kPaneControlBaseTag = FourCharCode("PCRS");

} // namespace

void BTabs::SetUpPanes(int16_t count, int32_t firstID, int16_t initialTab)
{
    // The braces make a list with count as its one element, not count zeros. Count 3 and firstID
    // 10 end up as 3, 10, 11, 12.
    std::vector<int32_t> ids{count};
    for (int16_t pane = 1; pane <= count; ++pane)
        ids.push_back(firstID + pane - 1);
    SetUpPanesFromList(ids, initialTab);
}

void BTabs::SetUpPanesFromList(const std::vector<int32_t>& ids, int16_t initialTab)
{
    // The count may not claim more panes than the list names.
    const int16_t count = ids.empty() ? 0 : int16_t(std::min<size_t>(size_t(std::max(ids[0], 0)), ids.size() - 1));
    SetPaneCount(count);
    for (int16_t pane = 1; pane <= count; ++pane)
        SetPaneControl(pane, BHIView::FindByID(GetOwnerWindow(), ids[size_t(pane)]).GetViewRef());
    InitTabs(initialTab);
}

int16_t BTabs::GetPaneCount() const
{
    int16_t count = 0;
    GetProperty(kPaneCountTag, sizeof(count), &count, nullptr);
    return count;
}

int16_t BTabs::GetShownPane() const
{
    int16_t pane = 0;
    GetProperty(kShownPaneTag, sizeof(pane), &pane, nullptr);
    return pane;
}

ControlRef BTabs::GetPaneControl(int16_t pane) const
{
    ControlRef control = nullptr;
    // The pane number is added to the tag's value, so pane 2 is kept under 'PCRU'.
    GetProperty(kPaneControlBaseTag + uint32_t(pane), sizeof(control), &control, nullptr);
    return control;
}

void BTabs::SetPaneCount(int16_t count)
{
    SetProperty(kPaneCountTag, sizeof(count), &count);
}

void BTabs::SelectTab(int16_t tab)
{
    // This has to come before SetShownPane, which overwrites the number of the pane to hide.
    HidePane(GetShownPane());
    SetValue(tab, true);
    SetShownPane(tab);
    ShowPane(tab);
    SetNeedsDisplay(0);
}

void BTabs::SetShownPane(int16_t pane)
{
    SetProperty(kShownPaneTag, sizeof(pane), &pane);
}

void BTabs::HideAllPanes()
{
    for (int16_t pane = 1; pane <= GetPaneCount(); ++pane)
        HidePane(pane);
}

void BTabs::HidePane(int16_t pane)
{
    if (ControlRef control = GetPaneControl(pane))
        BHIView(control).SetVisible(false);
}

void BTabs::ShowPane(int16_t pane)
{
    if (ControlRef control = GetPaneControl(pane))
        BHIView(control).SetVisible(true);
}

void BTabs::InitTabs(int16_t initialTab)
{
    HideAllPanes();
    // With 9999 as the shown pane, SelectTab looks for a pane of that number and normally finds
    // none to hide.
    SetShownPane(kNoPaneShown);
    SelectTab(initialTab);
}

void BTabs::SetPaneControl(int16_t pane, ControlRef control)
{
    SetProperty(kPaneControlBaseTag + uint32_t(pane), sizeof(control), &control);
}
