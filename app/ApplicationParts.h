#pragma once
// Fills the named hooks and registers the interface files and window kinds that make
// up the application, as the program does before it starts; the tests that drive the
// whole application call it too. The upgrade window's hook is the program's own.

namespace vexil {

void RegisterApplicationParts();

} // namespace vexil
