#pragma once
// The default chart template of each security type (1 Stock .. 7 Market Data) and of
// system-test result charts: references to template files under the data tree's
// "Templates" folder, kept in the preferences under "DefaultTemplate...Ref". Held by
// the process context; main thread only.

#include "foundation/StHandle.h"

#include <cstdint>

namespace vexil {

// A copy of the stored reference; empty for a type outside 1..7 without testResults.
StHandle GetDefaultChartTemplate(int16_t securityType, bool testResults);
// Stores a copy; a type outside 1..7 without testResults changes nothing.
void SetDefaultChartTemplate(int16_t securityType, const StHandle& reference, bool testResults);
// Reads every reference from the preferences; a file no longer found becomes empty.
void LoadDefaultChartTemplatePrefs();
// Writes every reference to the preferences (an empty or unresolvable one cleared).
void SaveDefaultChartTemplatePrefs();

} // namespace vexil
