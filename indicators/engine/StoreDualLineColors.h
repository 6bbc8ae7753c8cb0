#pragma once
// Storing one colour picked for a line into the variants the chart's background
// selects, so the colour kept for the other kind of background survives.

#include "foundation/BRGBAColorRec.h"

class CIndicatorLineRec;

// Stores color into the variant for background (light when red + green + blue of
// the background exceeds 1.4, else dark) of the line's colours and of its adornment
// colours; then the drop line's colours become the line's, both at alpha 0.5.
void StoreDualLineColors(CIndicatorLineRec& lineRecord, const BRGBAColorRec& color, const BRGBAColorRec& background);
