#pragma once
// Turns menu models into Qt menus: the menu bar every window shows, and the menus
// hanging in it. A menu is rebuilt from its model each time it is about to show,
// after the status of each item's command has been asked along the command path;
// choosing an item processes its command along the same path. Main thread only.

#include "foundation/MenuModel.h"
#include "ui/QtPlatformTypes.h"

#include <QKeySequence>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QMenuBar;

namespace vexil {

// The text Qt shows for the item: '&' is doubled when the item shows literally,
// otherwise it marks the mnemonic.
QString MenuItemTitle(const MenuItem& item);

// Gives the action the item's picture. A picture larger than the menu's icons (a
// line adornment across the item) is shown at its own size: its menu draws it across
// the item rather than shrunk into the icon column.
void SetMenuItemIcon(QAction& action, const MenuItem& item);

// The key sequence of a portable key equivalent (the command modifier is Ctrl).
QKeySequence ToKeySequence(const MenuKey& key);

// Asks the status of the item (found afresh by its command when the model changed)
// along the command path, as its menu's opening would; answers whether the item is
// then enabled and shown. menuContext is kMenuContextPullDown for the menu bar and
// its submenus, where an item nobody claims is disabled; 0 for pop-up, toolbar and
// contextual menus, whose unclaimed items stay as the model has them.
bool IsMenuItemEnabledNow(MenuModel& model, int32_t index, OSType commandID, uint32_t menuContext = 0);
// The one way an item's action or key gives its command: status decides first, and a
// command whose item it leaves disabled is not processed. Answers whether it was.
bool TriggerMenuItem(MenuModel& model, int32_t index, OSType commandID, uint32_t menuContext = 0);

// Fills menu from model now and again before each showing; menu keeps model alive.
// Before a showing, every item with a command gets a status request (menuContext as
// above: a pop-up's by default, and its submenus share it; the model's menu id) and
// the actions then follow the model's texts,
// enabled, checked and hidden states and key equivalents. Choosing an item (or
// pressing its key) goes through TriggerMenuItem. While the menu is not showing, its
// command actions stay enabled so that their keys always reach that gate.
void BindMenu(QMenu& menu, std::shared_ptr<MenuModel> model, uint32_t menuContext = 0);

// A menu bar with one menu (bound as above, in the pull-down context) per item of bar
// that has a submenu;
// any other item becomes a plain action of the bar. The bar is parent's child.
QMenuBar* NewMenuBar(const std::shared_ptr<MenuModel>& bar, QWidget* parent);

// The widget that had the keyboard focus when the menu bar last took it (Alt, or a
// menu's mnemonic); nullptr when it has gone. The bar hands the focus back to it as
// its menus close, so it counts only while the bar is its window's focus widget.
QWidget* FocusBeforeMenuBar(const QMenuBar& bar);

// Puts the application's menu bar (BApplication::GetMenuBar) on top of window.
// Nothing for nullptr, a sheet, or before the application set up its menu bar.
// A window without a layout grows by the bar's height and its children move down,
// so that the bar covers none of them; answers the bar, or nullptr.
QMenuBar* AttachMenuBar(WindowRef window);

// Where the window's content begins: the bottom of its menu bar, 0 without one.
// Views that stand at the top of the content (toolbars) start there.
int GetContentTop(WindowRef window);

} // namespace vexil
