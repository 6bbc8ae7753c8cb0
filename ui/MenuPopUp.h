#pragma once
// Shows a menu model as a pop-up menu at a point of the screen, for the views that
// open a menu from a click. Main thread only.

#include "foundation/BStream.h"
#include "foundation/MenuModel.h"

#include <memory>

namespace vexil {

// Pops model up with its top-left at topLeft (v = top, h = left, screen coordinates),
// no item preselected, and returns once the menu has closed. A chosen item's command
// is processed as for any bound menu (see BindMenu). Nothing for a null model.
void PopUpMenuModel(const std::shared_ptr<MenuModel>& model, Point topLeft);

} // namespace vexil
