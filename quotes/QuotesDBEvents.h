#pragma once
// The process-wide mailbox of quote changes. Listeners register as subscribers
// with the tickers they show; the writer posts one event per change; each
// subscriber drains its own pending events and change bits from its timer.
// Nothing is called back, so posting never waits for a listener.

#include "containers/BVectorSorted.h"
#include "foundation/BMPSemaphore.h"
#include "quotes/CTickerID.h"
#include "quotes/QuotesDBEvent.h"

#include <cstdint>
#include <memory>

// A subscriber's events in stamp order, oldest first.
using QuotesDBEventList = BVectorSorted<QuotesDBEvent>;

// The hub's record of one subscriber, ordered and equal by id.
class QuotesDBEventsSubscriber
{
public:
    int32_t id = 0;
    BVectorSorted<CTickerID> tickers;   // the tickers listened to, no duplicates
    QuotesDBEventList pending;          // events not yet taken
    int32_t changeBits = 0;             // OR of the bits of every post since the last take
};

bool operator<(const QuotesDBEventsSubscriber& a, const QuotesDBEventsSubscriber& b);
bool operator==(const QuotesDBEventsSubscriber& a, const QuotesDBEventsSubscriber& b);

// Every operation takes the hub's lock; an id that is not registered makes an
// operation do nothing (false, none or 0).
class QuotesDBEvents
{
public:
    // The hub of the current process context, made on first use.
    static QuotesDBEvents& GetQuotesDBEvents();
    // Ends the hub with every subscriber and pending event; nothing when none exists.
    static void DisposeQuotesDBEvents();

    QuotesDBEvents(const QuotesDBEvents&) = delete;
    QuotesDBEvents& operator=(const QuotesDBEvents&) = delete;

    // Registers a subscriber with no tickers, no events and change bits 0. Ids
    // count up from 2 (0 and 1 are never issued).
    int32_t NewSubscriberID();
    // NewSubscriberID, then AddSubscriberTicker.
    int32_t Subscribe(const CTickerID& ticker);
    // Adds tickers to the subscriber's list; one already there is not doubled.
    void AddSubscriberTicker(int32_t id, const CTickerID& ticker);
    void AddSubscriberTickers(int32_t id, const BVector<CTickerID>& tickers);
    void RemoveSubscriberTicker(int32_t id, const CTickerID& ticker);
    // Replaces the ticker list (empties it, then adds in a second lock section:
    // a post between the two is not filed for this subscriber).
    void SetSubscriberTickers(int32_t id, const BVector<CTickerID>& tickers);
    // Removes the subscriber; its pending events are dropped.
    void Unsubscribe(int32_t id);

    bool HasPendingEvents(int32_t id);
    // The pending events, handed over (the subscriber keeps a new empty list);
    // nullptr when there are none.
    std::unique_ptr<QuotesDBEventList> TakePendingEvents(int32_t id);
    // The change bits gathered since the last take; they restart at 0.
    int32_t TakeChangeBits(int32_t id);

    // Files an event of code for ticker with every subscriber listening to it
    // and ORs the code's change bits into every subscriber. Stamps strictly
    // increase, so two posts within one microsecond are both kept, in order.
    void PostEvent(const CTickerID& ticker, int32_t code);
    // PostEvent of 4011 for oldTicker, the event carrying newTicker; listeners'
    // ticker lists are left for them to update.
    void PostTickerChanged(const CTickerID& oldTicker, const CTickerID& newTicker);

private:
    QuotesDBEvents() = default;

    // Unlocked helpers, called with the lock held.
    QuotesDBEventsSubscriber* FindSubscriber(int32_t id);
    void AddTickers(int32_t id, const BVector<CTickerID>& tickers);
    void Post(const CTickerID& ticker, const CTickerID& newTicker, int32_t code);

    BMPSemaphore mLock{1, 1};
    BVectorSorted<QuotesDBEventsSubscriber> mSubscribers;
    int32_t mLastID = 1;
    uint64_t mLastStamp = 0;
};
