#pragma once
// What the import of one session's capture counts and collects for its report:
// failed quote files and lines, the fund distributions found (as log lines) and
// how many were applied, and the distribution dates of the fund batch in hand.

#include "containers/BVectorSorted.h"
#include "foundation/BCFStringMut.h"
#include "foundation/BDate.h"

#include <cstdint>
#include <vector>

class CDialDataImportTotals
{
public:
    int32_t failedQuoteFiles = 0;
    int32_t failedLines = 0;
    // Reply lines of a known ticker whose date or values did not read: errors, not
    // records; the first few are kept to show.
    int32_t unreadLines = 0;
    std::vector<BCFString> unreadTexts;
    BCFStringMut distributionsText;      // one line per distribution, in the order found
    int32_t distributionsApplied = 0;    // back-adjustments posted
    BVectorSorted<BDate> distributionDates{0};   // of the current fund batch, no repeats
};
