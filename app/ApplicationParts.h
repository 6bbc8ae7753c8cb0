#pragma once
// Everything the application registers before it starts: the interface files, the
// named hooks of every subsystem's windows, the indicator kinds and the formula
// documents. The program and the tests that drive whole windows call it alike.

namespace vexil {

void RegisterApplicationParts();

} // namespace vexil
