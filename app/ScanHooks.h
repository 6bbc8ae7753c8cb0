#pragma once
// Fills the application's steps for database scans: their defaults read at
// start-up, the new-scan command and the opening of 'VXLd' documents.

namespace vexil {

void RegisterScanHooks();

} // namespace vexil
