#pragma once
// Small formats and menus the plot panes share: a price shown with every trailing
// zero dropped, a date as the user's date settings show it, and the menus a pane's
// form lists itself.

#include "foundation/BCFString.h"
#include "foundation/MenuModel.h"

class BDate;
class BPopupMenu;
class BPrice;

namespace vexil {

// The price with all trailing zeros and a bare decimal point dropped, with the
// price settings' markers (thousands markers only when asked).
BCFString FormatPlainPrice(const BPrice& price, bool thousands);
// The date under the user's date settings; empty for no date.
BCFString FormatFieldDate(const BDate& date);

// Makes the items the pane's form lists for the pop-up its menu (item index = value;
// a "-" a separator), so that selecting an item keeps them; a pop-up that has a menu
// keeps it.
void InstallPaneMenu(BPopupMenu& popup);

} // namespace vexil
