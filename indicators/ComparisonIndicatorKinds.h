#pragma once
// Registration of the comparison, standard-deviation and market-breadth kinds of the
// second catalogue with the factory of the current process context. Called by the
// application at start-up and by tests; never by static initialisation.

namespace vexil {

// Registers 'RelP', 'Sprd', 'StdD', 'TRIN' and 'UpDn', each with a task of its own.
void RegisterComparisonIndicatorKinds();

} // namespace vexil
