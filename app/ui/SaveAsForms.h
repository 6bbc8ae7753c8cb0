#pragma once
// The interface file "Save As" with its windows "Save As" and "Save As Template".
// Main thread only.

namespace vexil {

// Registers the file with the interface-file registry (again: replaces the opener).
void RegisterSaveAsForms();

} // namespace vexil
