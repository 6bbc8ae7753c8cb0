#pragma once
// Cells that open a menu: the pop-up a window shows over a list's cell when it is
// clicked, and the routing of mouse-downs in custom cells to the window's tracking
// ('BrCT'), where such a pop-up is usually opened. Main thread only.

#include "foundation/BStream.h"
#include "ui/QtPlatformTypes.h"

#include <cstdint>

class BBrowser;

namespace vexil {

// A pop-up request for one cell; positions are in the list's coordinates.
struct CellPopUpMenu
{
    BBrowser* list = nullptr;
    // Vertical position of the click.
    int16_t clickV = 0;
    Rect cell;
    // Must be 0 for the menu to pop up.
    uint8_t flag = 0;
    MenuRef menu = nullptr;
    // The item checked and placed under the mouse; 0 for none.
    uint16_t current = 0;
    // Set false unless exactly one item is selected, true when the menu popped up;
    // left alone otherwise. May be null.
    uint8_t* handled = nullptr;
};

// Pops the menu up over the cell when exactly one item is selected, the click lies on
// a selected row and the list's window is the active, non-floating one: at the cell's
// top, 21 pixels left of its left edge, with only the current item checked. Answers
// the chosen item, or 0 when nothing or the current item was chosen or nothing popped up.
uint16_t PopUpCellMenu(const CellPopUpMenu& request);

// Sends a left mouse-down in a custom cell to the window as 'BrCT' (cell and start
// point in the list's coordinates) before the list acts on it; a tracking result of 0
// (nothing hit) consumes the press. Once per list; nothing for a widget that is not a
// list's.
void AttachCellTracking(const BBrowser& list);

} // namespace vexil
