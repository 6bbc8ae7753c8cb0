#pragma once
// The request of one download session, and the download settings kept in the
// preferences: dates, how many weekdays to fetch again, which tickers, flags.

#include "foundation/BDate.h"
#include "foundation/Handles.h"
#include "quotes/CTickerID.h"

#include <cstdint>

namespace vexil {
// Tickers categories.
inline constexpr int16_t kDialDataAllTickers = 1;
inline constexpr int16_t kDialDataOneTicker = 2;
inline constexpr int16_t kDialDataPortfolioTickers = 3;
// Session flags.
inline constexpr uint32_t kDialDataAutomated = 1;
inline constexpr uint32_t kDialDataTodayOnly = 2;
} // namespace vexil

class CDialDataSessionRec
{
public:
    BDate startDate;                 // first date to request
    BDate endDate;                   // last date to request
    int32_t recollectCount = 0;      // weekdays fetched again before the first missing one
    int16_t tickersCategory = 0;     // 1 all, 2 one ticker, 3 a portfolio's tickers
    StHandleHolder portfolio;        // alias of the portfolio file (category 3); copies duplicate it
    CTickerID ticker;                // the one ticker (category 2)
    uint32_t flags = 0;              // kDialDataAutomated, kDialDataTodayOnly
    BDate sessionTime;               // when the session started

    // Dates 0, no alias, the empty ticker, category 0, flags 0.
    CDialDataSessionRec() = default;

    bool IsAutomated() const { return (flags & vexil::kDialDataAutomated) != 0; }
    bool IsTodayOnly() const { return (flags & vexil::kDialDataTodayOnly) != 0; }
};
