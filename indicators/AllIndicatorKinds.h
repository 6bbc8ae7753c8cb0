#pragma once
// Registration of every built-in kind group with the factory of the current process
// context, for the application's start-up, the probe and tests that need the whole
// catalogue (the indicator menu names every kind). Never by static initialisation.

namespace vexil {

// Registers the basic, price-plot, trend, volume, market, formula, momentum, range and
// comparison kinds, and the kinds that run trading-system documents.
void RegisterAllIndicatorKinds();

} // namespace vexil
