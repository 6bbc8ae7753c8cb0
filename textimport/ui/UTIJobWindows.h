#pragma once
// The one window that belongs to an import job, found among the open windows by
// the job's id or opened. Main thread only.

#include <cstdint>

class BWindowController;

namespace vexil {

// A completed job's results window; a pending HQ/DQ document's window; the import
// document window of a job that waits (behind others, or while the queue is
// paused); else the progress window of the running job. The open one is brought to
// the front. queueState: the queue's state as the caller last saw it.
BWindowController* ShowUTIJobWindow(int32_t jobID, int32_t queueState);

// Moves controller's window, size kept, so it stands inside the screen's free area
// (its top-left corner wins when it is larger).
void KeepUTIWindowOnScreen(BWindowController& controller);

} // namespace vexil
