#pragma once
// Whether a quote download session is running, for the quote tools that must not
// change quote files meanwhile. The application registers the download task's
// answer at start-up; with nothing registered no download runs.

#include <functional>

namespace vexil {

using DownloadRunningQuery = std::function<bool()>;

// Installs the query of the current process context; an empty function removes it.
void RegisterDownloadRunningQuery(DownloadRunningQuery query);
// The registered answer; false when none is registered. Any thread.
bool IsDownloadRunning();

} // namespace vexil
