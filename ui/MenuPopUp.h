#pragma once
// Shows a menu model as a pop-up menu at a point of the screen, for the views that
// open a menu from a click. Main thread only.

#include "foundation/BStream.h"
#include "foundation/MenuModel.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace vexil {

// Pops model up with its top-left at topLeft (v = top, h = left, screen coordinates),
// no item preselected, and returns once the menu has closed. A chosen item's command
// is processed as for any bound menu (see BindMenu). Nothing for a null model. With
// an origin (the window of the control the menu belongs to), the menu's status and
// commands go to that window before the front window, as a control's commands do: a
// floating window's own menus reach it although it is never the front window.
void PopUpMenuModel(const std::shared_ptr<MenuModel>& model, Point topLeft, QWidget* origin = nullptr);

// The origin of the pop-up menu showing now; nullptr when none was given.
QWidget* GetPopUpMenuOrigin();

// Takes the place of the waiting showing, for tests: the hook gets the bound menu,
// not yet shown, and its model, and may show it, read it and trigger its items; the
// menu closes when the hook returns. An empty hook brings the waiting showing back.
using PopUpMenuHook = std::function<void(QMenu& menu, const std::shared_ptr<MenuModel>& model)>;
void SetPopUpMenuHook(PopUpMenuHook hook);

// Shows menu (filled from model) at the point, initial preselected, and waits until
// it closes; answers the action chosen, nullptr when none. With a hook set, the hook
// takes the showing's place and the action it triggered is the one chosen.
QAction* ExecPopUpMenu(QMenu& menu, const std::shared_ptr<MenuModel>& model, const QPoint& at,
                       QAction* initial = nullptr);

} // namespace vexil
