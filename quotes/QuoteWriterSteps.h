#pragma once
// Steps the undoable quote-file actions share with the quote writer: the wait for
// the reply to a request, and making a file again, its settings and every line,
// after it was deleted to make room for another.

#include "quotes/CQFileRec.h"
#include "quotes/CQuoteLineSeries.h"

class BMPQueue;

namespace vexil {

// Waits without a limit for the reply to the request just posted on queue; an error
// reply is thrown as its exception.
void WaitForQuoteWriter(BMPQueue* queue);

// Creates the file of spec, then merges lines into it (nothing to merge: the create
// alone), waiting for each reply.
void RecreateQuoteFile(const CQFileRec& spec, const CQuoteLineVector& lines, BMPQueue* queue);

} // namespace vexil
