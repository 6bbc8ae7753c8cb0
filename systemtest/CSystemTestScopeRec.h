#pragma once
// What a system test runs over: the date range, the ticker of single,
// optimise and batch-systems runs, the ticker selection of batch-tickers runs
// and the trading-system documents of batch-systems runs.

#include "containers/BCompareFunctor.h"
#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "foundation/StHandle.h"
#include "quotes/CBatchTickerSelectionRec.h"
#include "quotes/CTickerID.h"

class BStream;

// Trading-system aliases ordered by target path, case ignored; inserting the
// alias of a listed path replaces that entry.
using CSystemTestSystemList = BVectorSorted<StHandle, BCompareFunctorOperatorLess<StHandle>>;

class CSystemTestScopeRec
{
public:
    BDate ScopeBegDate;
    BDate ScopeEndDate;
    CTickerID Ticker;
    CBatchTickerSelectionRec BatchTickers;
    CSystemTestSystemList TradingSystems{uint8_t(0)};

    // 1960-01-01 to the last typable date, "AAPL" as a stock, stocks only, no systems.
    CSystemTestScopeRec();

    // Begin and end (uint32 each), the ticker (20 bytes), the ticker selection,
    // the systems' duplicates byte, int32 count and each alias (int32 size or
    // -1, bytes). A count the bytes left cannot hold throws before anything is
    // allocated; systems out of order are sorted again.
    void StreamOut(BStream& stream) const;
    void StreamIn(BStream& stream);

    // Both dates under the date display settings with a dash between them; one
    // date when they are equal or the end is 0.
    BCFString GetDateRangeText() const;
};
