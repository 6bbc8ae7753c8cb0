#pragma once
// The plain-text form of a holiday list, as shipped with the program and as a user
// may type it: one holiday a line, "M/D/YYYY", a delimiter, the holiday's name.

#include "containers/BVector.h"
#include "quotes/CHoliday.h"

namespace vexil {

// The holidays of a holiday text (delimiter detected, blanks trimmed, double quotes
// stripped), read in order until the text ends or a line has fewer than two fields.
// The date is month first whatever the date preferences; a line whose date does not
// parse is skipped; an empty name becomes "Untitled", a long one is cut to 63.
CHolidayList ReadHolidayText(const BVector<char>& text);

} // namespace vexil
