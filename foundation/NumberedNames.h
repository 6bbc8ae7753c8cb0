#pragma once
// The next name of a numbered series: Untitled 2 after Untitled 1, Chart Copy after Chart.

#include "foundation/MacTypes.h"

class BCFString;
class BCFStringMut;

// The next name after name: suffix appended when name lacks it; else " 1"
// appended, or a trailing " <number>" raised by one. A result longer than
// maxLength (> 0) is cut at the end of the base name. The suffix compares
// ignoring case. An empty name stays empty.
void MakeNextName(BCFStringMut& name, const BCFString& suffix, int32_t maxLength);
// MakeNextName without a suffix: Untitled, Untitled 1, Untitled 2.
void MakeNumberedName(BCFStringMut& name, int32_t maxLength);
// MakeNextName with " Copy": Chart, Chart Copy, Chart Copy 1.
void MakeCopyName(BCFStringMut& name, int32_t maxLength);
