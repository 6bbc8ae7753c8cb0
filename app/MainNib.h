#pragma once
// The application's interface file "Main": the menu bar "MenuBar" and the window
// "Welcome".

namespace vexil {
// Registers the opener of "Main" with the interface-file registry.
void RegisterMainNib();
} // namespace vexil
