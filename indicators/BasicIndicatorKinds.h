#pragma once
// Registration of the basic indicator kinds with the factory of the current process
// context. Called by the application at start-up and by tests; never by static
// initialisation.

namespace vexil {

// Registers 'MovA' (moving average) and 'Data' (data line), both with a task of their own.
void RegisterBasicIndicatorKinds();

} // namespace vexil
