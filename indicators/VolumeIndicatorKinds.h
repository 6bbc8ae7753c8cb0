#pragma once
// Registration of the volume kinds with the factory of the current process context.
// Called by the application at start-up and by tests; never by static initialisation.

namespace vexil {

// Registers 'AcDi', 'ChOs', 'EOMv', 'Forc', 'MFIn', 'OBVo', 'PVIn' and 'NVIn', each with
// a task of its own, and 'OInt' (which only shows its input) without one.
void RegisterVolumeIndicatorKinds();

} // namespace vexil
