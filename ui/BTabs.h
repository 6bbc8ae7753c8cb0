#pragma once
// A tab control: value = the selected tab from 1. Each tab may show one pane, a control
// of the same window found by id; exactly one pane is visible once set up, the one named
// by 'PPNT' (9999 = none).

#include "ui/BControl.h"

#include <vector>

// The shown pane before any tab was selected.
constexpr int16_t kNoPaneShown = 9999;

class BTabs : public BControl
{
public:
    using BControl::BControl;

    // The selected tab from 1; 0 when there are no tabs.
    int32_t GetSelectedTab() const { return GetValue(); }
    int32_t GetTrackedValue() const override { return GetSelectedTab(); }

    // Pane i (1 to count) is the control with id firstID + i - 1 of the owner window;
    // then InitTabs(initialTab). Throws BException errUnknownControl for a missing id.
    void SetUpPanes(int16_t count, int32_t firstID, int16_t initialTab);
    // The same with ids[0] = the count and ids[i] = the id of pane i.
    void SetUpPanesFromList(const std::vector<int32_t>& ids, int16_t initialTab);
    int16_t GetPaneCount() const;
    int16_t GetShownPane() const;
    // nullptr when pane i was never set.
    ControlRef GetPaneControl(int16_t pane) const;
    void SetPaneCount(int16_t count);
    // Hides the shown pane, selects tab (remembered: never reported), shows its pane.
    void SelectTab(int16_t tab);
    void SetShownPane(int16_t pane);
    void HideAllPanes();
    // A pane number without a control hides or shows nothing.
    void HidePane(int16_t pane);
    void ShowPane(int16_t pane);
    // Hides every pane, forgets the shown one, then selects initialTab.
    void InitTabs(int16_t initialTab);

private:
    void SetPaneControl(int16_t pane, ControlRef control);
};
