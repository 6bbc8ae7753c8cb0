#pragma once
// While a password sheet stands before a locked document's hidden window, the
// application's own commands and command statuses answer not handled, so no
// menu command acts behind the sheet. Blocks are counted: two locked documents
// opening together stay blocked until both sheets have ended. The state belongs
// to the current process context. Main thread only.

namespace vexil {

// true adds a block, false removes one (never below none).
void BlockApplicationCommands(bool block);
// True while at least one block stands.
bool ApplicationCommandsBlocked();

} // namespace vexil
