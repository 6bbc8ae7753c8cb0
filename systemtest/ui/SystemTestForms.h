#pragma once
// The interface file "System Test" of the system-test windows and sheets. Main
// thread only.

#include "ui/QtPlatformTypes.h"

#include <cstdint>

namespace vexil {

// The control with id in window (panes come and go, so it may be missing):
// nullptr when there is none.
ControlRef FindFormControl(WindowRef window, int32_t id);

// Registers the file with the interface-file registry (again: replaces the opener).
void RegisterSystemTestForms();

} // namespace vexil
