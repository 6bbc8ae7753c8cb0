#pragma once
// Fills the application's steps for system tests: a new set-up window, the
// set-up defaults read at start-up and opening a saved test's results.

namespace vexil {

void RegisterSystemTestHooks();

} // namespace vexil
