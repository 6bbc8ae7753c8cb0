#pragma once
// Start and end of the whole quote database of the current process context.

// Called once at start-up: makes the read cache, the VadovuRuroze (reading its
// file), the change-event hub and the writer task, in this order. An exception
// passes to the caller.
void CreateQuotesDatabase();
// Called at quit, after every task that posts quote requests has stopped: ends the
// writer task (after the requests already queued), the read cache, the VadovuRuroze
// (which writes its file), the event hub, the ticker changes and the notes, in this
// order. Pieces that were never made are skipped; a failed write of the VadovuRuroze passes to the caller after
// the rest has ended.
void DisposeQuotesDatabase();
