#pragma once
// The interface file "System Test" of the system-test windows and sheets. Main
// thread only.

namespace vexil {

// Registers the file with the interface-file registry (again: replaces the opener).
void RegisterSystemTestForms();

} // namespace vexil
