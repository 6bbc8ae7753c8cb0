#pragma once
// The interface file "Upgrade" of the upgrade wizard. Main thread only.

namespace vexil {

// Registers the file with the interface-file registry (again: replaces the opener).
void RegisterUpgradeForms();

} // namespace vexil
