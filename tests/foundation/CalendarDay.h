#pragma once
// A calendar day as a date at midnight, for tests that name their days.

#include "foundation/BDate.h"

#include <cstdint>

namespace vexil::test {

inline BDate CalendarDay(int32_t year, int32_t month, int32_t day)
{
    BDate date;
    date.SetDate(year, month, day);
    return date;
}

} // namespace vexil::test
