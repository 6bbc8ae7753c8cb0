#pragma once
// The indicator menu from which the user adds an indicator to a chart: price-plot
// styles, overlays and five category submenus. An item that adds a kind carries the
// kind's type code as its command and the kind's long name (made through the factory,
// so every kind must be registered) as its text; every item shows its text literally.
// Built afresh at each call; the caller owns the result.

#include "foundation/MenuModel.h"

// The top menu: 23 items (5 separators), submenus under items 11 to 13, 15 and 16
// (0-based), the document items 'CIBs', 'TSBs', 'BWBs' and 'ELBs' last. With
// smallFont the menu and every submenu use the small menu font.
vexil::MenuModel BuildIndicatorMenus(bool smallFont);
// The category submenus, in the order of the top menu.
vexil::MenuModel BuildPriceOscillatorsMenu(bool smallFont);
vexil::MenuModel BuildVolatilityStudiesMenu(bool smallFont);
vexil::MenuModel BuildVolumeStudiesMenu(bool smallFont);
// Holds a separator after 'UpDn'.
vexil::MenuModel BuildGeneralMarketMenu(bool smallFont);
vexil::MenuModel BuildComparisonOverlaysMenu(bool smallFont);
