#pragma once
// Reading and setting one control of a window by its id, through a wrapper bound
// for that call only, for windows that touch many controls once each.

#include "foundation/BCFString.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>

namespace vexil {

void SetStaticText(int32_t id, WindowRef window, const BCFString& text);
BCFString GetEditText(int32_t id, WindowRef window);
// Sets the field's text as the program's, not as typing.
void SetEditText(int32_t id, WindowRef window, const BCFString& text);
// The pop-up's selected item, numbered from 1.
int32_t GetSelectedItem(int32_t id, WindowRef window);
void SelectItem(int32_t id, WindowRef window, int32_t item);

} // namespace vexil
