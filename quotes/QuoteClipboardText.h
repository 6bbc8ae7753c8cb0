#pragma once
// The clipboard form of quote lines: one line a row, date then the six values,
// tab-separated, rows joined by a line feed with none after the last. What
// the quote editor copies it pastes back, into the same window or another.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "quotes/CQuoteLineSeries.h"

namespace vexil {

// The lines sorted by date, each as CQuoteLineRec::GetText with a tab; "" for none.
BCFString FormatQuoteLinesText(const BVector<CQuoteLineRec>& lines);

// Lines of a pasted text: delimiter detected (tab, comma or blank), blanks trimmed,
// double quotes stripped; records are read until the text ends or a record has fewer
// than two fields. Field 1 is the date under the date display order, fields 2..7 the
// values under the price markers (empty or not a number gives 0). A record whose date
// does not parse, does not exist (02/30) or lies past 12/31/2039 is skipped; a later record of a date replaces an earlier one.
CQuoteLineVector ParseQuoteLinesText(const BCFString& text);

} // namespace vexil
