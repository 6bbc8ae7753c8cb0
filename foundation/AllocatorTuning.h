#pragma once
// Keeps memory that the system frees for its next use.
//
// Indicators, formulas and system tests allocate series of a few hundred
// kilobytes to a few megabytes per ticker and free them moments later. With the
// C library's default thresholds those blocks are mapped and unmapped, or trimmed
// off the heap, at every turn, so each new series pays first-touch page faults
// (and, on a virtual machine, cross-processor flushes) that cost several times
// the computation itself.

namespace vexil {

// Raises the thresholds below which freed blocks stay with the process (blocks
// under 32 MiB come from the heap; up to 128 MiB of free heap top is kept).
// Idempotent and thread-safe; the process context calls it when it is created.
void KeepFreedMemoryForReuse();

} // namespace vexil
