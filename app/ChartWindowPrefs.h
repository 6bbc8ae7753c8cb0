#pragma once
// The chart window's preference rules that the preferences window edits, kept apart
// from the panel so the chart window reads the same rules when it lands.

#include <cstdint>

namespace vexil {

// What the navigator pop-up's item stands for: mode 3 (all types) for item 11;
// mode 1 and security type 1 to 7 for items 3 to 9; mode 1 and type 0 otherwise.
struct NavigatorChoice
{
    int32_t mode = 1;      // "CChartWindowNavigatorMode"
    int32_t secType = 0;   // "CChartWindowNavigatorSecType"
};
NavigatorChoice NavigatorChoiceForItem(int32_t item);
// The item that shows a stored choice (the rule above read backwards; 1 for others).
int32_t NavigatorItemForChoice(const NavigatorChoice& choice);

// "CChartWindowViewsPadding" of the navigator size item: 1 (none) gives 0, 3 (full)
// gives 19, any other 12.
int32_t NavigatorModeToWidth(int32_t item);
// The size item that shows a stored padding: 0 gives 1, 19 gives 3, any other 2.
int32_t NavigatorItemForWidth(int32_t width);

} // namespace vexil
