#pragma once
// What the two sheets of the import settings forms show and give back, apart from
// their controls: the adjust-fields amounts and focus row, and the skip-lines rules
// made from the sheet's rows and length fields.

#include "foundation/BCFString.h"
#include "foundation/BPrice.h"
#include "foundation/BSkipLineRules.h"
#include "textimport/CUTISettingsRec.h"

#include <array>
#include <cstdint>
#include <vector>

class BPricePrefs;

namespace vexil {

// An amount as its field shows it: up to six decimals with trailing zeros and a bare
// point dropped, thousands markers on, in the markers of prefs (the process-wide
// settings when null).
BCFString FormatAdjustmentAmount(BPrice amount, const BPricePrefs* prefs = nullptr);
// The row (0..5) whose amount takes the focus when the sheet opens: the first with
// an operation, else the Open row.
int32_t FirstAdjustedRow(const CUTIAdjustments& adjustments);
// The result of the sheet: each row's operation code and its amount text read with
// the display markers.
CUTIAdjustments MakeAdjustments(const std::array<int16_t, 6>& operations, const std::array<BCFString, 6>& amounts);

// The result of the skip-lines sheet. flags and lengths: shorter than, longer than,
// exactly (a length text is digits; empty gives 0). rows in list order: a row with
// an empty text is dropped, and a rule equal to one already taken (same kind, text
// equal ignoring case) replaces it.
BSkipLineRules MakeSkipLineRules(const std::array<bool, 3>& flags, const std::array<BCFString, 3>& lengths,
                                 const std::vector<BSkipLineRec>& rows);

} // namespace vexil
