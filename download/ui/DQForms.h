#pragma once
// The interface file "DQ" of the maker's tools: the DQ admin window, the HQ order
// window with its contextual menu, and the custom range sheet. Main thread only.

namespace vexil {

// Registers the file with the interface-file registry (again: replaces the opener).
void RegisterDQForms();

} // namespace vexil
