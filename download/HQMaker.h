#pragma once
// The HQ maker: a customer's order written as one HQ document.

#include "containers/BVector.h"
#include "download/CCorvaneHQAdminRec.h"

class BFile;

// Writes the rows' quote files, Market Data column heads and delivered lines, in
// row order (a ticker in two rows is written twice), each row's range computed
// again today. False, with nothing written, when a ticker is not in the VadovuRuroze
// or does not fit the document's 11-character field, a value does not fit its int32
// field, more than 32,767 lines were collected, or writing failed; the target is
// replaced atomically on success.
bool MakeHQFile(BVector<CCorvaneHQAdminRec> rows, BFile& target);
