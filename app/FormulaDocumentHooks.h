#pragma once
// Fills the application's steps for the formula document windows and the function
// library: new and opened custom indicators (also through the file browser's
// opener), the default window size read at start-up, and the function library
// command.

namespace vexil {

void RegisterFormulaDocumentHooks();

} // namespace vexil
