#pragma once
// The edit commands of a list while one of its cells is edited in place: copy, cut,
// paste, clear and select all act on the edit's text and never reach the window;
// undo and redo, and every command while nothing is edited, go to the window as
// usual. Main thread only.

#include "foundation/MacTypes.h"
#include "foundation/MenuModel.h"

class BBrowser;
class QLineEdit;

namespace vexil {

inline constexpr OSType kCommandClear = FourCharCode("clea");
inline constexpr OSType kCommandCopy = FourCharCode("copy");
inline constexpr OSType kCommandCut = FourCharCode("cut ");
inline constexpr OSType kCommandPaste = FourCharCode("past");
inline constexpr OSType kCommandRedo = FourCharCode("redo");
inline constexpr OSType kCommandSelectAll = FourCharCode("sall");
inline constexpr OSType kCommandUndo = FourCharCode("undo");

// Who answers a command (processing and status alike) that reaches a list.
enum class EditCommandRoute
{
    // Not one of the seven edit commands: the list leaves it alone.
    NotEditCommand,
    // The window, as if the list were not there.
    Window,
    // The edit in progress.
    EditText,
};
EditCommandRoute RouteEditCommand(OSType command, bool editing);

// Whether the edit serves the command now: copy, cut and clear with selected text,
// paste with text on the clipboard, select all with any text; false for others.
bool IsEditCommandEnabled(OSType command, int32_t textLength, int32_t selectionLength, bool clipboardHasText);

// The line edit of the list's edit in progress (the framework field or the list's
// own editor); nullptr when nothing is edited.
QLineEdit* GetEditLine(const BBrowser& list);

// Processes (process true) or answers the status of a command for the list: 0 when
// the edit served it (the status sets the menu item's enabled state), -9874 when
// the window is to have it.
OSStatus HandleBrowserEditCommand(const BBrowser& list, const HICommand& command, bool process);

// Puts the list's command handling in front of its window's, once per list; it acts
// only while the keyboard focus is in the list. Edits attach it when they start.
void AttachBrowserEditCommands(const BBrowser& list);

} // namespace vexil
