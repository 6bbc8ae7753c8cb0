#pragma once
// Fills the steps that open the quote file tools for a security: the quote editor
// (also at a date), the audit window and the notes window.

namespace vexil {

void RegisterQuoteToolHooks();

} // namespace vexil
