#pragma once
// The holiday list the program installs on first run, compiled in as the resource
// "NYSE Holidays": one holiday a line, "M/D/YYYY", a delimiter, the holiday's name.

#include "containers/BVector.h"
#include "quotes/CHoliday.h"

namespace vexil {
// The name of the installed calendar and of its resource.
inline constexpr const char* kDefaultHolidaysName = "NYSE Holidays";
// The Qt resource path of the compiled-in text.
inline constexpr const char* kDefaultHolidaysResource = ":/NYSE Holidays.txt";

// The holidays of a holiday text (delimiter detected, blanks trimmed, double quotes
// stripped), read in order until the text ends or a line has fewer than two fields.
// The date is month first whatever the date preferences; a line whose date does not
// parse is skipped; an empty name becomes "Untitled", a long one is cut to 63.
CHolidayList ReadHolidayText(const BVector<char>& text);
} // namespace vexil

// When the holidays database lacks "NYSE Holidays", adds it from the resource (without
// replacing). Any failure is silent: the program goes on without the list.
void InstallDefaultHolidays();
