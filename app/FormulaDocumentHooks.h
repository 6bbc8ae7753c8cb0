#pragma once
// Fills the application's steps for the formula document windows and the function
// library: new and opened trading systems and custom indicators (also through
// the file browser's openers), their defaults read at start-up, and the function
// library command.

namespace vexil {

void RegisterFormulaDocumentHooks();

} // namespace vexil
