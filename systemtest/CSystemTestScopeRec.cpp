/*
 * Sets up, stores and restores the range, tickers and systems a test runs over. Both stream
 * methods must visit the fields in one order, as nothing in the stream marks them.
 */
#include "systemtest/CSystemTestScopeRec.h"

#include "foundation/BDateLimits.h"
#include "foundation/BStream.h"
#include "foundation/VectorStreamForms.h"

CSystemTestScopeRec::CSystemTestScopeRec()
{
    ScopeBegDate.SetDate(1960, 1, 1);
    ScopeEndDate = vexil::kLastTypableDate;
    Ticker = MakeTickerIDFromText(BCFString("AAPL"), 1);
}

void CSystemTestScopeRec::StreamOut(BStream& stream) const
{
    ScopeBegDate.StreamOut(stream);
    ScopeEndDate.StreamOut(stream);
    Ticker.StreamOut(stream);
    BatchTickers.StreamOut(stream);
    stream.WriteBytes(&TradingSystems.allowDuplicates, 1);
    StreamOutItems(TradingSystems.items, stream);
}

void CSystemTestScopeRec::StreamIn(BStream& stream)
{
    ScopeBegDate.StreamIn(stream);
    ScopeEndDate.StreamIn(stream);
    Ticker.StreamIn(stream);
    BatchTickers.StreamIn(stream);
    // The duplicates flag precedes the items in the stream, so it is set before they are read and
    // sorted.
    stream.ReadBytes(&TradingSystems.allowDuplicates, 1);
    StreamInItems(TradingSystems.items, stream);
    // Sorted lookups and inserts rely on the order, which stored items need not have.
    TradingSystems.StableSort();
}

BCFString CSystemTestScopeRec::GetDateRangeText() const
{
    return BDate::FormatRange(ScopeBegDate, ScopeEndDate);
}
