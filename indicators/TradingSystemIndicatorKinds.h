#pragma once
// Registration of the kinds that run a trading-system document with the factory
// of the current process context. Called by the application at start-up and by
// tests; never by static initialisation.

namespace vexil {

// Registers 'BWav' (Binary Wave), 'EqLn' (Equity Line) and 'TSPl' (trading-system
// indicator), each with a task of its own and made from the identity's document.
void RegisterTradingSystemIndicatorKinds();

} // namespace vexil
