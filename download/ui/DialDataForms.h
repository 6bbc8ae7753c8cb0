#pragma once
// The interface file "Dial Data" of the download's windows and sheets. Main thread only.

#include "foundation/MenuModel.h"
#include "ui/BMenu.h"
#include "ui/QtPlatformTypes.h"

namespace vexil {

// Registers the file with the interface-file registry (again: replaces the opener).
void RegisterDialDataForms();

} // namespace vexil
