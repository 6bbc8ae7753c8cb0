#pragma once
// The pure rules of request planning: which service symbols feed a market-data
// ticker, how an option ticker is written for the service, when a futures
// contract has expired, and how many reply lines a date range is worth.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"

#include <cstdint>
#include <span>

class CVadovuRurozeRec;

namespace vexil::download {

// The service symbols of one of the ten program market-data tickers, in request
// order; an empty span for any other ticker. Compared ignoring case.
std::span<const char* const> FindMarketDataServiceSymbols(const BCFString& ticker);

// Where a service symbol sits in the market-data table: its row (0..9, the order
// of the ten program tickers) and its place in that row's request order.
struct MarketDataSymbolPlace
{
    const char* ticker = nullptr;   // the program ticker the symbol feeds
    size_t row = 0;
    size_t position = 0;
};
// The place of a service market-data symbol, compared ignoring case; ticker null
// when the symbol is none of the twenty.
MarketDataSymbolPlace FindMarketDataSymbol(const BCFString& symbol);
// True for the ten program market-data tickers, compared ignoring case.
bool IsMarketDataTicker(const BCFString& ticker);

// Reply lines expected from start to end: five per whole week, the weekdays of the
// last part week, less nine holidays a year; 0 when end lies before start.
int32_t EstimateReplyLines(BDate start, BDate end);

// Two-digit years below 40 are 20YY, the others 19YY.
int32_t FullYearOfTwoDigits(int32_t year);

} // namespace vexil::download

// "IBM080119C100" → "IBM 08/01/19 100C"; any text that is no option ticker of at
// least 9 characters with a digit among its first 8 comes back unchanged.
BCFString OptionTickerToServiceSymbol(const BCFString& ticker);
// Root, two-digit month, two-digit year, an optional trailing "I" ("SP0308").
bool IsNumericMonthFuturesTicker(const CVadovuRurozeRec& record);
// At least 4 characters ending in two year digits and a futures month letter ("SP08H").
bool IsLetterMonthFuturesTicker(const CVadovuRurozeRec& record);
// True when the contract's month lies before the current month (clock seam); months
// 0 or less, 15 and 16 never expire, nor does a ticker of neither form.
bool IsExpiredFuturesContract(const CVadovuRurozeRec& record);
