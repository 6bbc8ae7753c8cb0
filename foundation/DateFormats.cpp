/*
 * Holds the table of date orders and builds the menu from it row by row, so that item positions
 * and codes agree.
 */
#include "foundation/DateFormats.h"

namespace vexil {

namespace {

// A new row goes at the end, because stored codes are positions here.
constexpr DateFormat kDateFormats[] = {
    {"Month Day Year", false},
    {"Day Month Year", true},
};

} // namespace

std::span<const DateFormat> GetDateFormats()
{
    return kDateFormats;
}

MenuModel CreateDateFormatMenu()
{
    MenuModel menu;
    for (const DateFormat& format : kDateFormats)
        menu.AppendItem(BCFString(format.name));
    return menu;
}

} // namespace vexil
