#pragma once
// Fills the application's download steps: the download task starts in the deferred
// start-up and stops at quit; its automated sessions first let an open download
// window store its settings, and its rescheduling runs on the main thread.

namespace vexil {

void RegisterDownloadHooks();

} // namespace vexil
