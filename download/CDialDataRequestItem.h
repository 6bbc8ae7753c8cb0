#pragma once
// What a session asks the quote service for: one line per service symbol with its
// dates, in the order they go out; and the market-data ranges the session must
// empty before it merges a ticker's lines from several service symbols.

#include "containers/BVector.h"
#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "quotes/CTickerID.h"

class CDialDataRequestItem
{
public:
    BCFString symbol;   // the service symbol (may be empty for a ticker the database lacks)
    BDate startDate;
    BDate endDate;

    // Keyed by the symbol ignoring case.
    friend bool operator<(const CDialDataRequestItem& a, const CDialDataRequestItem& b) { return a.symbol < b.symbol; }
    friend bool operator==(const CDialDataRequestItem& a, const CDialDataRequestItem& b)
    {
        return a.symbol == b.symbol;
    }
};

using CDialDataRequestList = BVector<CDialDataRequestItem>;

// A ticker's quote lines from startDate to endDate that the session deletes just
// before the first merge of its downloaded lines, so that a session ending earlier
// loses nothing.
class CDialDataPlannedClearing
{
public:
    CTickerID ticker;
    BDate startDate;
    BDate endDate;
};
