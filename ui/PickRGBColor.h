#pragma once
// The colour picker, run on a colour of 16-bit components. Main thread only.

#include "foundation/BRGBAColorRec.h"

// Events sent to the application (class 'CRVN') before and after the picker runs, so
// floating windows can step aside.
constexpr uint32_t kEventColorPickerShown = FourCharCode("CPSh");
constexpr uint32_t kEventColorPickerDone = FourCharCode("CPDn");

// Runs the picker on color, application-modal. True when the user confirmed a colour
// whose red, green or blue differs at the picker's 8-bit precision; color then holds
// it. False, color unchanged, when the user cancelled or kept the colour.
bool PickRGBColor(RGBColor& color);
