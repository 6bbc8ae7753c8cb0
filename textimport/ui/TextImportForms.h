#pragma once
// The interface file "Adjust Fields" of the import settings sheets. Main thread only.

namespace vexil {

// Registers the file with the interface-file registry (again: replaces the opener).
void RegisterTextImportForms();

} // namespace vexil
