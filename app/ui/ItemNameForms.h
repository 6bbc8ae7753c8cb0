#pragma once
// The interface files of the item-name sheets: "New Folder" and "Rename File", each
// with one window of the same name. Main thread only.

namespace vexil {

// Registers both files with the interface-file registry (again: replaces the openers).
void RegisterItemNameForms();

} // namespace vexil
