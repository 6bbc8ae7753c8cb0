#pragma once
// The download's two logs in the data tree's "Logs" folder, newest entries first,
// each kept to its first 100,000 characters and saved atomically.

#include "foundation/BCFString.h"

#include <cstdint>

namespace vexil::download {

inline constexpr int32_t kLogCharacterLimit = 100000;

// The first limit UTF-16 units of text, one fewer when the cut would split a pair.
BCFString CutToCharacters(const BCFString& text, int32_t limit);
// Puts report above the results log (with a line of 48 "=" between) and, when
// distributions is not empty, it above the distributions log (10 "-" between). A log
// that cannot be read is rewritten with the new entry alone; one that cannot be
// written is left as it was (none is created). Never throws; answers why a log could
// not be written, empty when both were.
BCFString WriteDialDataLogs(const BCFString& report, const BCFString& distributions);

} // namespace vexil::download
