// Which symbols a session asks the quote service for, and over which dates.

#include "download/CDialData.h"

#include "download/DownloadConstants.h"
#include "download/RequestPlanning.h"
#include "quotes/CVadovuRurozeRec.h"

// Turns one database record into request items. Market-data tickers are left out of a today-only
// session, and one ticker may need several service symbols.
void CDialData::AddTickerRequests(const CVadovuRurozeRec& record, const CDialDataSessionRec& request,
                                  CDialDataRequestList& list)
{
    CheckForCommand();
    const int16_t type = record.tickerID.GetSecType();
    if (type == vexil::download::kSecTypeMarketData && request.IsTodayOnly())
        return;
    const BCFString ticker = record.tickerID.GetTicker();
    bool requested = false;
    if (type == vexil::download::kSecTypeMarketData)
    {
        const auto symbols = vexil::download::FindMarketDataServiceSymbols(ticker);
        if (symbols.empty())
        {
            requested = AddRequestItem(ticker, record, request, list, false);
        }
        else
        {
            // Every symbol of the row gets the same dates, so all or none are added.
            requested = AddRequestItem(BCFString(symbols[0]), record, request, list, true);
            // The first symbol has already planned the clearing of this ticker's range, so the
            // others must not plan it again.
            for (size_t i = 1; i < symbols.size(); ++i)
                (void)AddRequestItem(BCFString(symbols[i]), record, request, list, false);
        }
    }
    else
    {
        BCFString symbol = ticker;
        if (type == vexil::download::kSecTypeIndex || type == vexil::download::kSecTypeFutures)
            (void)MapTickerToDQASymbol(record.tickerID, symbol, mMappingTables);
        else if (type == vexil::download::kSecTypeOption)
            symbol = OptionTickerToServiceSymbol(symbol);
        // An expired contract is skipped only if it has stored lines; an empty one is still
        // requested.
        if (type == vexil::download::kSecTypeFutures && record.count >= 1 && IsExpiredFuturesContract(record))
            return;
        requested = AddRequestItem(symbol, record, request, list, false);
    }
    // Counts tickers, not items: a row of three symbols adds one.
    if (requested)
        ++tickersRequested;
}

// Adds one symbol with its dates, or returns false when the stored lines already reach past the
// end date. An empty record takes the session's dates unchanged.
bool CDialData::AddRequestItem(const BCFString& symbol, const CVadovuRurozeRec& record,
                               const CDialDataSessionRec& request, CDialDataRequestList& list, bool clear)
{
    const BDate end = request.endDate;
    BDate start = request.startDate;
    if (record.count >= 1)
    {
        BDate from(record.lastLine.date);
        from.NextWeekday();
        // With a last line on Friday, the start moves to Monday; a recollect count of 2 takes it
        // back to Thursday, so Thursday and Friday are fetched again.
        for (int32_t i = 0; i < request.recollectCount; ++i)
            from.PreviousWeekday();
        if (request.startDate > from)
            from = request.startDate;
        // Recollecting never reaches back before the first stored line.
        if (BDate(record.firstLine.date) > from)
            from = BDate(record.firstLine.date);
        if (from > end)
            return false;
        start = from;
    }
    list.items.push_back(CDialDataRequestItem{symbol, start, end});
    // Added per item, so each symbol of a market-data row raises the expected total.
    EstimateSessionRecords(start, end);
    // The range is emptied only just before the downloaded lines are merged, so a
    // session that ends earlier loses no line.
    if (clear)
        mPlannedClearings.push_back(CDialDataPlannedClearing{record.tickerID, start, end});
    return true;
}

void CDialData::EstimateSessionRecords(BDate start, BDate end)
{
    expectedRecords += vexil::download::EstimateReplyLines(start, end);
}
