#pragma once
// The automated schedules: a daily session, intraday sessions every period between
// a start and an end time, on chosen weekdays, skipping a holiday list's dates.
// Times are BDate seconds on 1 January 1904, so only their time of day counts.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"

#include <cstdint>

class CDialDataSchedulesRec
{
public:
    bool dailyOn = false;
    BDate dailyTime;
    bool intradayOn = false;
    BDate intradayStart;
    BDate intradayEnd;
    int32_t intradayPeriodCode = 3;
    uint32_t weekdayBits = 62;       // bit (weekday - 1), weekday 1 Sunday .. 7 Saturday
    BCFString holidayList;           // a holiday list name; empty: no holidays

    // Seconds between intraday sessions for a period code: 1 → 300, 2 → 600,
    // 3 → 900, 4 → 1800, 101 → 120, any other → 3600.
    static uint32_t GetPeriodSeconds(int32_t periodCode);
};
