#pragma once
// The exchange's standing holiday rules, standard library only, so the build-time
// tools (the installed holiday list, the starter data) and the application share
// them. A holiday on a Saturday is kept the Friday before, on a Sunday the Monday
// after, except New Year's Day on a Saturday, which is not moved into the old
// year. One-off closings are not standing rules and are not listed.

#include <vector>

namespace vexil {

// The years the installed list covers.
inline constexpr int kNyseHolidaysFirstYear = 1990;
inline constexpr int kNyseHolidaysLastYear = 2039;

struct NyseHoliday
{
    int year;
    int month;
    int day;
    const char* name;
};

// The year's holidays as the exchange keeps them, in date order.
std::vector<NyseHoliday> NyseHolidaysOf(int year);

} // namespace vexil
