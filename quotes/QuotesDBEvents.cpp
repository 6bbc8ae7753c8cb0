/*
 * Keeps one record per subscriber in a list sorted by id and files posted quote changes into those
 * records until their owners take them. A post goes through every record under the lock: the event
 * is stored only where its ticker is listened to, while the change bits reach everyone. Public
 * methods take the lock and the unlocked helpers rely on it, so a method that holds it must not
 * call another public one.
 */
#include "quotes/QuotesDBEvents.h"

#include "foundation/Clock.h"
#include "foundation/StSemaphoreLock.h"
#include "quotes/ProcessSlot.h"

#include <algorithm>
#include <utility>

bool operator<(const QuotesDBEventsSubscriber& a, const QuotesDBEventsSubscriber& b)
{
    return a.id < b.id;
}

bool operator==(const QuotesDBEventsSubscriber& a, const QuotesDBEventsSubscriber& b)
{
    return a.id == b.id;
}

QuotesDBEvents& QuotesDBEvents::GetQuotesDBEvents()
{
    // The constructor is private, so the hub is made by a lambda inside this member, which may
    // call it.
    return vexil::ProcessSlot<QuotesDBEvents>::GetOrMake(
        [] { return std::unique_ptr<QuotesDBEvents>(new QuotesDBEvents); });
}

void QuotesDBEvents::DisposeQuotesDBEvents()
{
    vexil::ProcessSlot<QuotesDBEvents>::Take();
}

// The pointer leads into the vector's storage: use it only while the lock is held, because an
// insert or removal may move the records.
QuotesDBEventsSubscriber* QuotesDBEvents::FindSubscriber(int32_t id)
{
    // Records compare by id alone, so a key with nothing else filled in finds the full one.
    QuotesDBEventsSubscriber key;
    key.id = id;
    const int32_t index = mSubscribers.FindItem(key);
    return index < 0 ? nullptr : &mSubscribers.items[size_t(index)];
}

int32_t QuotesDBEvents::NewSubscriberID()
{
    StSemaphoreLock lock(mLock);
    QuotesDBEventsSubscriber subscriber;
    // Incremented before use: from the starting value 1 the first id is 2.
    subscriber.id = ++mLastID;
    mSubscribers.Insert(subscriber);
    return subscriber.id;
}

int32_t QuotesDBEvents::Subscribe(const CTickerID& ticker)
{
    // Two separate lock sections: a post between them adds its change bits but files no event, as
    // the ticker is not listed yet.
    const int32_t id = NewSubscriberID();
    AddSubscriberTicker(id, ticker);
    return id;
}

void QuotesDBEvents::AddSubscriberTicker(int32_t id, const CTickerID& ticker)
{
    StSemaphoreLock lock(mLock);
    if (QuotesDBEventsSubscriber* subscriber = FindSubscriber(id))
        subscriber->tickers.Insert(ticker);
}

void QuotesDBEvents::AddTickers(int32_t id, const BVector<CTickerID>& tickers)
{
    if (QuotesDBEventsSubscriber* subscriber = FindSubscriber(id))
        for (const CTickerID& ticker : tickers.items)
            subscriber->tickers.Insert(ticker);
}

void QuotesDBEvents::AddSubscriberTickers(int32_t id, const BVector<CTickerID>& tickers)
{
    StSemaphoreLock lock(mLock);
    AddTickers(id, tickers);
}

void QuotesDBEvents::RemoveSubscriberTicker(int32_t id, const CTickerID& ticker)
{
    StSemaphoreLock lock(mLock);
    if (QuotesDBEventsSubscriber* subscriber = FindSubscriber(id)) {
        const int32_t index = subscriber->tickers.FindItem(ticker);
        if (index >= 0)
            subscriber->tickers.Remove(index);
    }
}

void QuotesDBEvents::SetSubscriberTickers(int32_t id, const BVector<CTickerID>& tickers)
{
    {
        // Only the tickers are cleared; pending events and change bits gathered for the old list
        // stay to be taken.
        StSemaphoreLock lock(mLock);
        if (QuotesDBEventsSubscriber* subscriber = FindSubscriber(id))
            subscriber->tickers.items.clear();
    }
    // Called after the block above has released the lock, because this method takes it again and
    // the semaphore has a single count.
    AddSubscriberTickers(id, tickers);
}

void QuotesDBEvents::Unsubscribe(int32_t id)
{
    StSemaphoreLock lock(mLock);
    QuotesDBEventsSubscriber key;
    key.id = id;
    const int32_t index = mSubscribers.FindItem(key);
    if (index >= 0)
        mSubscribers.Remove(index);
}

bool QuotesDBEvents::HasPendingEvents(int32_t id)
{
    StSemaphoreLock lock(mLock);
    const QuotesDBEventsSubscriber* subscriber = FindSubscriber(id);
    return subscriber != nullptr && !subscriber->pending.items.empty();
}

std::unique_ptr<QuotesDBEventList> QuotesDBEvents::TakePendingEvents(int32_t id)
{
    StSemaphoreLock lock(mLock);
    QuotesDBEventsSubscriber* subscriber = FindSubscriber(id);
    // An empty list also gives nullptr, so a caller has one test for nothing to do.
    if (subscriber == nullptr || subscriber->pending.items.empty())
        return nullptr;
    auto taken = std::make_unique<QuotesDBEventList>(std::move(subscriber->pending));
    // A moved-from list has no promised content, so a new one is assigned before the next post
    // inserts into it.
    subscriber->pending = QuotesDBEventList();
    return taken;
}

int32_t QuotesDBEvents::TakeChangeBits(int32_t id)
{
    StSemaphoreLock lock(mLock);
    QuotesDBEventsSubscriber* subscriber = FindSubscriber(id);
    if (subscriber == nullptr)
        return 0;
    // Read and cleared within one lock section, so bits from a post just after it wait for the
    // next take.
    return std::exchange(subscriber->changeBits, 0);
}

void QuotesDBEvents::Post(const CTickerID& ticker, const CTickerID& newTicker, int32_t code)
{
    // With no subscribers there is nobody to file for; one registered later starts without earlier
    // events.
    if (mSubscribers.items.empty())
        return;
    // The clock may answer the same microsecond twice; a stamp equal to a pending
    // one would replace that event, so each post takes a later stamp than the last.
    mLastStamp = std::max(vexil::GetClock().Microseconds(), mLastStamp + 1);
    // If the last stamp was 500 and the clock says 500 again, or has gone back to 480, this event
    // gets 501.
    const QuotesDBEvent event(int64_t(mLastStamp), ticker, newTicker, code);
    const int32_t bits = GetQuotesDBEventChangeBits(code);
    for (QuotesDBEventsSubscriber& subscriber : mSubscribers.items) {
        if (subscriber.tickers.ItemExists(ticker))
            subscriber.pending.Insert(event);
        // Outside the ticker test on purpose: even a subscriber with no tickers learns that
        // something changed.
        subscriber.changeBits |= bits;
    }
}

void QuotesDBEvents::PostEvent(const CTickerID& ticker, int32_t code)
{
    StSemaphoreLock lock(mLock);
    Post(ticker, CTickerID(), code);
}

void QuotesDBEvents::PostTickerChanged(const CTickerID& oldTicker, const CTickerID& newTicker)
{
    StSemaphoreLock lock(mLock);
    // Matched against the old ticker; a subscriber listening only to the new one gets the change
    // bits but no event.
    Post(oldTicker, newTicker, kQuotesDBEventTickerChanged);
}
