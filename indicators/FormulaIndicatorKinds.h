#pragma once
// Registration of the indicator kinds that run formulas with the factory of the
// current process context. Called by the application at start-up and by tests;
// never by static initialisation.

namespace vexil {

// Builds the formula keyword tables (once per process), installs the formula
// functions that run kinds, candlestick patterns and documents, and registers
// 'CstI' (custom indicator, with a task of its own; made from the identity's
// document).
void RegisterFormulaIndicatorKinds();

} // namespace vexil
