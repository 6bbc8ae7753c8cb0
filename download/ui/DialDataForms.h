#pragma once
// The interface file "Dial Data" of the download's windows and sheets. Main thread only.

#include "foundation/MenuModel.h"
#include "ui/QtPlatformTypes.h"

namespace vexil {

// A new pop-up menu holding a copy of model; the pop-up that takes it owns it.
MenuRef MakePopupMenuFrom(const MenuModel& model);

// Registers the file with the interface-file registry (again: replaces the opener).
void RegisterDialDataForms();

} // namespace vexil
