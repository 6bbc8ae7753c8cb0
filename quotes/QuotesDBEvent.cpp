/*
 * Gives quote events their change bits and their order in a subscriber's sorted list.
 */
#include "quotes/QuotesDBEvent.h"

// Bits overlap: 0x40 is set by a name change but also lies within 0x13E8 and 0x9F40, so it alone
// does not prove a name change.
int32_t GetQuotesDBEventChangeBits(int32_t code)
{
    switch (code) {
    case kQuotesDBEventCreated:
        return 0x1;
    case kQuotesDBEventDeleted:
        return 0x2;
    case kQuotesDBEventTickerChanged:
        return 0x4;
    case kQuotesDBEventNameChanged:
        return 0x40;
    case kQuotesDBEventSpecChanged:
        return 0x80;
    case kQuotesDBEventLinesChanged:
        return 0x800;
    case kQuotesDBEventLastLineChanged:
        return 0x13E8;
    case kQuotesDBEventDatesDeleted:
        return 0x9F40;
    case kQuotesDBEventPricesAdjusted:
        return 0x13E80;
    default:
        return 0;
    }
}

QuotesDBEvent::QuotesDBEvent(int64_t timeStamp, const CTickerID& ticker, const CTickerID& newTicker, int32_t code)
    : timeStamp(timeStamp), ticker(ticker), newTicker(newTicker), code(code)
{
}

bool operator<(const QuotesDBEvent& a, const QuotesDBEvent& b)
{
    // Compared as unsigned, a negative stamp sorts after every positive one.
    if (a.timeStamp != b.timeStamp)
        return uint64_t(a.timeStamp) < uint64_t(b.timeStamp);
    return a.ticker < b.ticker;
}

bool operator==(const QuotesDBEvent& a, const QuotesDBEvent& b)
{
    // Must agree with operator<, since sorted lists use both.
    return a.timeStamp == b.timeStamp && a.ticker == b.ticker;
}
