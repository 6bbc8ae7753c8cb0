#pragma once
// Fills the application's steps for the batch processes: their settings read from
// the preferences at start-up, and the command that shows their window.

namespace vexil {

void RegisterBatchProcessesHooks();

} // namespace vexil
