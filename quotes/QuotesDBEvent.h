#pragma once
// One quote change as the event hub files it for a subscriber, the event codes
// the writer posts, and the change bits each code adds to every subscriber.

#include "quotes/CTickerID.h"

#include <cstdint>

// Event codes of the quote database.
enum : int32_t
{
    kQuotesDBEventCreated = 4000,           // a quote file was created
    kQuotesDBEventDeleted = 4001,           // a quote file was deleted
    kQuotesDBEventTickerChanged = 4011,     // ticker or security type changed (file moved)
    kQuotesDBEventNameChanged = 4012,       // security name changed
    kQuotesDBEventSpecChanged = 4013,       // named fields, decimals, columns or field names changed
    kQuotesDBEventLinesChanged = 4020,      // lines merged, or one added or replaced before the end
    kQuotesDBEventLastLineChanged = 4021,   // one line added or replaced that is now the last
    kQuotesDBEventDatesDeleted = 4030,
    kQuotesDBEventPricesAdjusted = 4040,
};

// The change bits of an event code (0x1 created, 0x2 deleted, 0x4 ticker changed
// alone; the finer codes share bits); 0 for a code not in the table.
int32_t GetQuotesDBEventChangeBits(int32_t code);

class QuotesDBEvent
{
public:
    // Stamp 0, empty tickers, code 0.
    QuotesDBEvent() = default;
    QuotesDBEvent(int64_t timeStamp, const CTickerID& ticker, const CTickerID& newTicker, int32_t code);

    int64_t timeStamp = 0;   // microseconds when posted; strictly increasing per hub
    CTickerID ticker;        // the file concerned; for 4011 its identity before the change
    CTickerID newTicker;     // for 4011 the identity after the change; empty otherwise
    int32_t code = 0;
};

// Ordered by the stamp taken as unsigned 64 bits, equal stamps by ticker order;
// equal when stamp and ticker are (new ticker and code do not take part).
bool operator<(const QuotesDBEvent& a, const QuotesDBEvent& b);
bool operator==(const QuotesDBEvent& a, const QuotesDBEvent& b);
