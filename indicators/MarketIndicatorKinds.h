#pragma once
// Registration of the market-breadth, market-data and comparison kinds with the
// factory of the current process context. Called by the application at start-up and
// by tests; never by static initialisation.

namespace vexil {

// Registers 'ADLi', 'McOs', 'HiLo', 'PutC', 'BPVI' and 'PrcO', each with a task of its own.
void RegisterMarketIndicatorKinds();

} // namespace vexil
