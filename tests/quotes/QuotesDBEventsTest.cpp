/*
 * Tests the hub that passes quote database changes on to its subscribers. Posting an event does
 * two things: it adds the code's bits to the subscribers' change bits whatever the ticker, and it
 * files the event itself for those who listen to that ticker. A subscriber polls by id, and taking
 * the bits or the events empties them. The last test checks the order and equality of single
 * events without the hub.
 */
#include "quotes/QuotesDBEvents.h"

#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

using QuotesDBEventsTest = QuoteDatabaseTest;

QuotesDBEvents& Hub()
{
    return QuotesDBEvents::GetQuotesDBEvents();
}

TEST_F(QuotesDBEventsTest, ChangeBitsFollowTheCodeTable)
{
    struct Case
    {
        int32_t code;
        int32_t bits;
    };
    // Codes may share bits: 0x13E8 of code 4021 includes 0x40 and 0x80, which 4012 and 4013 set
    // alone. Code 4002 stands for one that sets no bits.
    const Case cases[] = {
        {4000, 0x1},  {4001, 0x2},    {4011, 0x4},     {4012, 0x40}, {4013, 0x80},
        {4020, 0x800}, {4021, 0x13E8}, {4030, 0x9F40}, {4040, 0x13E80}, {4002, 0},
    };
    // A subscriber without tickers still gathers the bits of every post.
    const int32_t id = Hub().NewSubscriberID();
    for (const Case& c : cases) {
        Hub().PostEvent(Ticker("ABC", 1), c.code);
        EXPECT_EQ(Hub().TakeChangeBits(id), c.bits) << c.code;
        // The second take finds 0 because the first one cleared the bits; without that, each row
        // would also see the bits of the rows before it.
        EXPECT_EQ(Hub().TakeChangeBits(id), 0) << c.code;
    }
    EXPECT_FALSE(Hub().HasPendingEvents(id));
    // With nothing filed the result is null, not an empty list, so callers must test the pointer
    // before using it.
    EXPECT_EQ(Hub().TakePendingEvents(id), nullptr);
}

TEST_F(QuotesDBEventsTest, IdsStartAtTwo)
{
    // The number holds only if the test starts with a hub that has given out no ids. Subscribe
    // draws from the same counter, so it returns 3 next.
    EXPECT_EQ(Hub().NewSubscriberID(), 2);
    EXPECT_EQ(Hub().Subscribe(Ticker("ABC", 1)), 3);
}

TEST_F(QuotesDBEventsTest, EventsReachListenersOnlyInPostingOrder)
{
    const CTickerID abc = Ticker("ABC", 1);
    const CTickerID xyz = Ticker("XYZ", 1);
    const int32_t listener = Hub().Subscribe(abc);
    const int32_t other = Hub().Subscribe(xyz);

    // The clock stands still: both posts fall in one microsecond and both are kept.
    Hub().PostEvent(abc, 4020);
    Hub().PostEvent(abc, 4021);
    mClock.AdvanceMicroseconds(5);
    // A ticker change is filed under the old ticker with code 4011, and the new one travels in
    // newTicker, which stays empty for ordinary posts.
    Hub().PostTickerChanged(abc, Ticker("ABD", 3));

    auto events = Hub().TakePendingEvents(listener);
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->size(), 3);
    EXPECT_EQ(events->items[0].code, 4020);
    EXPECT_EQ(events->items[1].code, 4021);
    EXPECT_EQ(events->items[2].code, 4011);
    EXPECT_EQ(events->items[2].ticker, abc);
    EXPECT_EQ(events->items[2].newTicker, Ticker("ABD", 3));
    EXPECT_TRUE(events->items[0].newTicker.IsEmpty());
    // The stamps must differ although the clock stood still: two events with equal stamp and
    // ticker compare equal, whatever their codes.
    EXPECT_LT(uint64_t(events->items[0].timeStamp), uint64_t(events->items[1].timeStamp));
    EXPECT_FALSE(Hub().HasPendingEvents(listener));

    EXPECT_FALSE(Hub().HasPendingEvents(other));
    // The XYZ subscriber has no events to take, yet holds the bits of all three ABC posts, 0x1BEC
    // together.
    EXPECT_EQ(Hub().TakeChangeBits(other), 0x800 | 0x13E8 | 0x4);
}

TEST_F(QuotesDBEventsTest, TickerListChangesDecideWhatIsFiled)
{
    const CTickerID abc = Ticker("ABC", 1);
    const CTickerID abcIndex = Ticker("ABC", 3);
    const int32_t id = Hub().NewSubscriberID();
    BVector<CTickerID> list;
    list.Insert(abc);
    list.Insert(abcIndex);
    Hub().SetSubscriberTickers(id, list);
    Hub().AddSubscriberTicker(id, abc);   // not doubled: one removal drops it
    Hub().RemoveSubscriberTicker(id, abc);

    Hub().PostEvent(abc, 4000);
    Hub().PostEvent(abcIndex, 4001);
    auto events = Hub().TakePendingEvents(id);
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->size(), 1);
    // Type 3 of ABC is a different identity from type 1, so removing the latter leaves this one
    // subscribed.
    EXPECT_EQ(events->items[0].ticker, abcIndex);
}

TEST_F(QuotesDBEventsTest, UnsubscribedIdGetsNothing)
{
    const CTickerID abc = Ticker("ABC", 1);
    const int32_t id = Hub().Subscribe(abc);
    Hub().PostEvent(abc, 4020);
    Hub().Unsubscribe(id);
    Hub().PostEvent(abc, 4021);
    // Unsubscribing also discards the event that was already waiting, and asking with a dead id
    // gives empty answers instead of an error.
    EXPECT_FALSE(Hub().HasPendingEvents(id));
    EXPECT_EQ(Hub().TakePendingEvents(id), nullptr);
    EXPECT_EQ(Hub().TakeChangeBits(id), 0);
}

TEST(QuotesDBEventOrder, StampsAsUnsignedThenTickers)
{
    struct Case
    {
        uint64_t stampA;
        const char* tickerA;
        int16_t typeA;
        uint64_t stampB;
        const char* tickerB;
        int16_t typeB;
    };
    // In each case a sorts before b.
    const Case cases[] = {
        {5, "ZZZ", 1, 9, "AAA", 1},
        {0x00000000FFFFFFFFull, "B", 1, 0x0000000100000000ull, "A", 1},
        {1, "A", 1, 0x8000000000000000ull, "A", 1},
        {7, "A", 1, 7, "B", 1},
        {7, "A", 1, 7, "A", 3},
    };
    for (const Case& c : cases) {
        // The codes run against the expected order, 4020 before 4000, so a comparison that looked
        // at the code first would fail.
        const QuotesDBEvent a(int64_t(c.stampA), Ticker(c.tickerA, c.typeA), CTickerID(), 4020);
        const QuotesDBEvent b(int64_t(c.stampB), Ticker(c.tickerB, c.typeB), CTickerID(), 4000);
        EXPECT_TRUE(a < b) << c.stampA << " " << c.tickerA;
        EXPECT_FALSE(b < a) << c.stampA << " " << c.tickerA;
    }
    const QuotesDBEvent first(7, Ticker("A", 1), CTickerID(), 4020);
    const QuotesDBEvent second(7, Ticker("A", 1), Ticker("B", 1), 4011);
    // Equality looks at stamp and ticker alone; the code and the new ticker differ here and do not
    // count.
    EXPECT_TRUE(first == second);
}

} // namespace
} // namespace vexil::test
