#pragma once
// The "UTI Processor" string table: the texts of import settings summaries, import
// jobs and their reports.

#include "foundation/BCFString.h"
#include "foundation/CommonStrings.h"

namespace vexil {
inline constexpr const char* kProcessorTable = "UTI Processor";

// A text of that table by its English key.
inline BCFString ProcessorText(const char* key) { return LocalizedString(kProcessorTable, key); }
} // namespace vexil
