#pragma once
// The read-only report text of the import's results and log windows: the report
// font (11 points), long lines wrapped at the view's width, a 5-pixel margin, lines
// measured in whole lines.
// Main thread only.

#include "foundation/BCFString.h"

#include <cstdint>

class BHITextView;

namespace vexil {

// Sets view up with text in the report font, read-only, and gives it the focus.
void SetUpUTIReportView(BHITextView& view, const BCFString& text);
// The height of one line of the report font, in pixels.
int32_t GetUTIReportLineHeight();

} // namespace vexil
