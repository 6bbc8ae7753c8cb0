#pragma once
// The interface files of the import's windows and sheets. Main thread only.

#include "foundation/MenuModel.h"

#include <cstdint>

class BPopupMenu;

namespace vexil {

// Registers the files with the interface-file registry (again: replaces the opener).
void RegisterTextImportForms();

// Gives popup a copy of model as its menu and shows item selected (from 1).
void SetPopupMenu(BPopupMenu& popup, const MenuModel& model, int32_t selected);

} // namespace vexil
