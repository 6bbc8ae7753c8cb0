#pragma once
// The holiday list the program installs on first run, compiled in as the resource
// "NYSE Holidays": one holiday a line, "M/D/YYYY", a delimiter, the holiday's name.

namespace vexil {
// The name of the installed calendar and of its resource.
inline constexpr const char* kDefaultHolidaysName = "NYSE Holidays";
// The Qt resource path of the compiled-in text.
inline constexpr const char* kDefaultHolidaysResource = ":/NYSE Holidays.txt";
} // namespace vexil

// When the holidays database lacks "NYSE Holidays", adds it from the resource (without
// replacing). Any failure is silent: the program goes on without the list.
void InstallDefaultHolidays();
