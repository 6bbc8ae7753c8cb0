#pragma once
// The chart inspector's part of the application: its interface file, its creation at
// start-up (hidden) and the commands that show and toggle it.

namespace vexil {

// Fills the inspector's named hooks (main thread, once per process context).
void RegisterInspectorHooks();

} // namespace vexil
