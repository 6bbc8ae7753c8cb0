#pragma once
// The interface files "Adjust Fields" and "Skip Lines" of the import settings sheets. Main thread only.

namespace vexil {

// Registers the files with the interface-file registry (again: replaces the opener).
void RegisterTextImportForms();

} // namespace vexil
