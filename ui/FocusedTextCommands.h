#pragma once
// The Edit menu's commands while a text field or a text view has the keyboard focus:
// undo, redo, cut, copy, paste, clear and select all act on the focused text before
// any window sees them, as the keys pressed in the text do. Lists edited in place
// answer for their own edit fields. Main thread only.

#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"

class QWidget;

namespace vexil {

// The focused single-line field or multi-line view that takes the Edit menu's
// commands; nullptr when the focus is elsewhere or in a list's edit.
QWidget* FocusedTextWidget();

// Processes (process true) or answers the status of a command for the focused text:
// 0 when the text takes the command (the status sets the menu item), -9874 when it
// goes on to the front window. Undo and redo go on when the text has nothing to undo.
OSStatus HandleFocusedTextCommand(const HICommand& command, bool process);

} // namespace vexil
