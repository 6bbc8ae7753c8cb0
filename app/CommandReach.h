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
};

// Codes that another window, a timer or the application itself sends, or that a
// window's controls send without being one of its widgets' commands.
std::span<const CommandReason> GetCommandsSentIndirectly();
// Codes whose senders the chart window and the other windows still have to get;
// the list empties as they do.
std::span<const CommandReason> GetCommandsAwaitingSenders();

} // namespace vexil
