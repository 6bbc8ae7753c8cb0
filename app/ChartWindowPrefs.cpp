/*
 * Converts between pop-up item numbers and the stored navigator values, in both directions,
 * without keeping any state.
 */
#include "app/ChartWindowPrefs.h"

namespace vexil {

NavigatorChoice NavigatorChoiceForItem(int32_t item)
{
    NavigatorChoice choice;
    if (item == 11)
        choice.mode = 3;
    else if (item >= 3 && item <= 9)
        choice.secType = item - 2;
    return choice;
}

int32_t NavigatorItemForChoice(const NavigatorChoice& choice)
{
    if (choice.mode == 3)
        return 11;
    // Item 6 is stored as type 4 and comes back as 4 + 2 = 6.
    return choice.secType >= 1 && choice.secType <= 7 ? choice.secType + 2 : 1;
}

int32_t NavigatorModeToWidth(int32_t item)
{
    return item == 1 ? 0 : item == 3 ? 19 : 12;
}

int32_t NavigatorItemForWidth(int32_t width)
{
    return width == 0 ? 1 : width == 19 ? 3 : 2;
}

} // namespace vexil
