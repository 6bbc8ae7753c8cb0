#pragma once
// The one window that belongs to an import job, found among the open windows by
// the job's id or opened. Main thread only.

#include <cstdint>

class BWindowController;
struct Rect;

namespace vexil {

// A completed job's results window; a pending HQ/DQ document's window; the import
// document window of a job that waits (behind others, or while the queue is
// paused); else the progress window of the running job. The open one is brought to
// the front. queueState: the queue's state as the caller last saw it.
BWindowController* ShowUTIJobWindow(int32_t jobID, int32_t queueState);

// Gives controller's window the content bounds, moved inside the screen's free area
// (its top-left corner wins when it is larger), in one transition (animated where the window system animates it, instant
// offscreen), so a window that changes its form grows or shrinks smoothly.
void TransitionUTIWindow(BWindowController& controller, const Rect& content);

} // namespace vexil
