#pragma once
// The check of a typed date before a sheet is confirmed or a document saved or run:
// a text that does not read as a date the program can store is never kept as
// "no date". Main thread only.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"

#include <initializer_list>
#include <utility>

class BEditText;

namespace vexil {

// The date text reads as (the display settings' order); a null date for a text of
// blanks only. False, after an alert naming fieldName and the text, when the text
// reads as no date (a day past its month's end, a year the program cannot keep);
// date is then unchanged.
bool ReadDateField(const BCFString& fieldName, const BCFString& text, BDate& date);

// The alert ReadDateField gives for a text that reads as no date the program can
// keep, for a field that refuses such a text in its own way.
void AlertUnkeptDate(const BCFString& fieldName, const BCFString& text);

// ReadDateField of each field (with its name) in turn: false at the first refused,
// which then has the focus.
bool CheckDateFields(std::initializer_list<std::pair<BEditText*, const char*>> fields);
// CheckDateFields for a window with alerts of its own for a text that is no date:
// only a date past the last one the program keeps is refused here.
bool CheckNoDatePastLast(std::initializer_list<std::pair<BEditText*, const char*>> fields);

} // namespace vexil
