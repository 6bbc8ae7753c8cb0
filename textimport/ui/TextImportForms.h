#pragma once
// The interface files of the import's windows and sheets. Main thread only.

namespace vexil {

// Registers the files with the interface-file registry (again: replaces the opener).
void RegisterTextImportForms();

} // namespace vexil
