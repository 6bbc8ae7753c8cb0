#pragma once
// Registration of the volume, range and swing kinds of the second catalogue with the
// factory of the current process context. Called by the application at start-up and
// by tests; never by static initialisation.

namespace vexil {

// Registers 'PVTr', 'WmAD', 'VolC', 'WMFI' and 'ZZag', each with a task of its own,
// and 'Volu' (which only shows its input) without one.
void RegisterRangeIndicatorKinds();

} // namespace vexil
