#pragma once
// Registration of the momentum kinds with the factory of the current process context.
// Called by the application at start-up and by tests; never by static initialisation.

namespace vexil {

// Registers 'ROCh', 'RSIn', 'Stoc', 'WilR' and 'TRIX', each with a task of its own.
void RegisterMomentumIndicatorKinds();

} // namespace vexil
