#pragma once
// The faces of the small plus, minus and action buttons under the quote tools'
// lists, from the shared toolbar images. Main thread only.

#include "ui/QtPlatformTypes.h"

class BImageButtonView;

#include <cstdint>

namespace vexil {

// Draws the button of control id from the toolbar images of the given indices: the
// normal face, the inactive one while disabled and the pressed one while held.
// Without loaded images the button keeps its text.
void GiveButtonImages(WindowRef window, int32_t id, int normal, int inactive, int pressed);

// Attaches button to the view of control id, shows the toolbar glyph whose normal
// image has index glyph (kToolbarPlus...) with its inactive and pressed forms, and
// makes a click send command to the window.
void AttachImageButton(BImageButtonView& button, WindowRef window, int32_t id, OSType command, int glyph);

} // namespace vexil
