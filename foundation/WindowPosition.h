#pragma once
// The saved place of a window as documents and preferences store it: the structure
// rectangle (or, for a zoomed window, the bounds it returns to) and the zoomed flag.
// Portable, so engines can read and write documents that embed it.

#include "foundation/BStream.h"

namespace vexil {

// The rectangle that stands for "no saved position".
inline constexpr Rect kNoWindowPosition{-1234, -2345, 13456, 14567};

// True unless r equals kNoWindowPosition in every field.
bool IsWindowPositionSet(const Rect& r);

} // namespace vexil

// Stream form, 9 bytes: top, left, bottom, right as big-endian int16 (global
// coordinates), then one byte 1 for zoomed, 0 otherwise.
void StreamOutWindowPosition(BStream& stream, const Rect& rect, bool zoomed);
// Reads the 9-byte form; any non-zero flag byte reads as zoomed. Throws BException on
// a short stream, leaving the outputs unchanged.
void StreamInWindowPosition(BStream& stream, Rect& rect, bool& zoomed);
