#pragma once
// The check of a typed date before a sheet is confirmed or a document saved or run:
// a text that does not read as a date the program can store is never kept as
// "no date". Main thread only.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"

namespace vexil {

// The date text reads as (the display settings' order); a null date for a text of
// blanks only. False, after an alert naming fieldName and the text, when the text
// reads as no date (a day past its month's end, a year the program cannot keep);
// date is then unchanged.
bool ReadDateField(const BCFString& fieldName, const BCFString& text, BDate& date);

} // namespace vexil
