#pragma once
// What the format and trade-data sheets share: an expandable lower part loaded
// from a second form and disposed again, the window growing and shrinking
// around its middle. Main thread only.

#include "foundation/BCFString.h"
#include "ui/BWindowController.h"

#include <cstdint>

namespace vexil {

// Widens the sheet to expandedWidth by margin on its left and the rest on its
// right, or narrows it back to collapsedWidth; top and bottom kept, the frame kept
// whole on the screen's available area.
void ResizeSheetAroundMiddle(BWindowController& sheet, bool expand, int16_t margin, int16_t collapsedWidth,
                             int16_t expandedWidth);
// Moves every control of the form window partName of the sheet's interface file
// into the sheet.
void EmbedSheetPart(BWindowController& sheet, const BCFString& partName);
// Destroys the sheet's controls with ids first to last.
void DisposeSheetPart(BWindowController& sheet, int32_t first, int32_t last);
// The label of a custom field: the label, or "Untitled" when it is empty, and ":".
BCFString CustomFieldLabelText(const BCFString& label);

} // namespace vexil
