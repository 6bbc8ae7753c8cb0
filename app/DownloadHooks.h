#pragma once
// Fills the application's download steps: the download task starts in the deferred
// start-up and stops at quit; its automated sessions first let an open download
// window store its settings, its rescheduling runs on the main thread, and the
// quote tools learn from it whether a download runs. The download, progress, results
// and log windows open through the application's download commands.

namespace vexil {

void RegisterDownloadHooks();

// Whether the running download task holds the maker's ticker mappings, which the
// maker's DQ process settings and HQ maker windows need; false while no task runs.
bool HasMakerMappings();

} // namespace vexil
