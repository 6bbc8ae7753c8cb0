#pragma once
// Registration of the price and trend indicator kinds with the factory of the current
// process context. Called by the application at start-up and by tests; never by
// static initialisation.

namespace vexil {

// Registers 'BBnd', 'MACD', 'ATRa', 'BulP', 'BerP', 'CCIn', 'ADXR', 'DPOs', 'LRFo',
// 'Para' and 'Perf', each with a task of its own.
void RegisterTrendIndicatorKinds();

} // namespace vexil
