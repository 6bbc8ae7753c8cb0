#pragma once
// Which commands a user reaches, made checkable: beside each dispatch stands the
// table of the codes it handles, and every code of such a table is sent by the menu
// bar, a toolbar, a control, a contextual menu or a key, or is named here with its
// reason. Main thread only.

#include "foundation/MacTypes.h"

#include <span>

namespace vexil {

struct CommandReason
{
    OSType code;
    const char* reason;
    // The kind of window whose dispatch takes the code; 0: the application's.
    OSType window = 0;
    // Where a user sends it: the state the window is put in first, by its name among
    // the reach test's states of the window (nullptr: as it opens), and the sender as
    // the user sees it (a menu item's path "Settings > Apply", a button's "\"Begin\""),
    // in the window or in another that the state shows. nullptr where no user sends
    // it (a timer, the application itself).
    const char* state = nullptr;
    const char* sender = nullptr;
};

// Codes that another window, a timer or the application itself sends, or that a
// window's controls send without being one of its widgets' commands.
std::span<const CommandReason> GetCommandsSentIndirectly();
// Codes whose senders the chart window and the other windows still have to get;
// the list empties as they do.
std::span<const CommandReason> GetCommandsAwaitingSenders();

} // namespace vexil
