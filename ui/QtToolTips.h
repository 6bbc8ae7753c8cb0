#pragma once
// Tool tips as the help-tag setting drives them: on with a wake-up delay, or off.
// Main thread only; needs a QApplication.

#include <cstdint>

namespace vexil {

// The current wake-up delay of tool tips in milliseconds (the style's, until set).
int32_t GetToolTipDelay();
// Whether tool tips are shown.
bool AreToolTipsEnabled();
// Tool tips on with a delay in milliseconds (negative counts as 0), or off.
void SetToolTips(bool enabled, int32_t delayMilliseconds);

} // namespace vexil
