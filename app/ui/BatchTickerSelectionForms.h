#pragma once
// The interface file "Batch Ticker Selection": the sheet "BatchSelect" and its panel
// windows "TP" (ticker list), "Type" (security types) and "Portfolio", and the list's
// contextual menu "BatchSelect CM". Main thread only.

namespace vexil {

// Registers the file with the interface-file registry (again: replaces the opener).
void RegisterBatchTickerSelectionForms();

} // namespace vexil
