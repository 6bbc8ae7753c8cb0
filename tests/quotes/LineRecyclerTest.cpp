#include "quotes/LineRecycler.h"
#include "tests/quotes/LineRecyclerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace {

using vexil::LineRecycler;

using vexil::test::SmallRecyclerLimits;

TEST(LineRecyclerTest, KeepsLargeLinesWithinItsBoundsAndHandsOutTheBestFit)
{
    LineRecycler recycler(SmallRecyclerLimits(10'000));
    recycler.Give(LineRecycler::Lines(999));   // below the smallest size worth keeping
    EXPECT_EQ(recycler.GetHeldBytes(), 0u);

    LineRecycler::Lines given = LineRecycler::Lines(3000);
    given[2999].close = BPrice::FromDouble(7);
    const CQuoteLineRec* const threeThousand = given.data();
    recycler.Give(std::move(given));
    EXPECT_TRUE(given.empty());
    recycler.Give(LineRecycler::Lines(2000));
    recycler.Give(LineRecycler::Lines(4000));
    EXPECT_EQ(recycler.GetHeldBytes(), 9000 * sizeof(CQuoteLineRec));
    // Beyond the bound the longest unused go first: the 3000 lines make room.
    recycler.Give(LineRecycler::Lines(2500));
    EXPECT_EQ(recycler.GetHeldBytes(), 8500 * sizeof(CQuoteLineRec));

    EXPECT_EQ(recycler.Take(5000).capacity(), 0u);   // none holds enough
    // The smallest that holds enough, with its size and contents as given.
    const LineRecycler::Lines taken = recycler.Take(2200);
    EXPECT_EQ(taken.size(), 2500u);
    EXPECT_EQ(recycler.GetReuseCount(), 1);
    EXPECT_NE(taken.data(), threeThousand);

    LineRecycler kept(SmallRecyclerLimits(10'000));
    LineRecycler::Lines again = LineRecycler::Lines(3000);
    const CQuoteLineRec* const lines = again.data();
    again[2999].close = BPrice::FromDouble(7);
    kept.Give(std::move(again));
    const LineRecycler::Lines back = kept.Take(3000);
    EXPECT_EQ(back.data(), lines);
    EXPECT_EQ(back[2999].close, BPrice::FromDouble(7));
    // A far larger vector does not stand in for a short one.
    kept.Give(LineRecycler::Lines(200'000));
    EXPECT_EQ(kept.Take(1000).capacity(), 0u);
}

TEST(LineRecyclerTest, BoundFollowsTheLargestSeriesUpToItsCeiling)
{
    LineRecycler::Limits limits = SmallRecyclerLimits(10'000);
    limits.ceilingBytes = 50'000 * sizeof(CQuoteLineRec);
    LineRecycler recycler(limits);
    EXPECT_EQ(recycler.GetBoundBytes(), 10'000 * sizeof(CQuoteLineRec));
    // One series longer than the bound is kept: the bound becomes twice its size.
    recycler.Take(12'000);
    EXPECT_EQ(recycler.GetBoundBytes(), 24'000 * sizeof(CQuoteLineRec));
    recycler.Give(LineRecycler::Lines(12'000));
    recycler.Give(LineRecycler::Lines(11'000));
    EXPECT_EQ(recycler.GetHeldBytes(), 23'000 * sizeof(CQuoteLineRec));
    EXPECT_EQ(recycler.Take(12'000).size(), 12'000u);
    // Never beyond the ceiling.
    recycler.Give(LineRecycler::Lines(60'000));
    EXPECT_EQ(recycler.GetBoundBytes(), 50'000 * sizeof(CQuoteLineRec));
    EXPECT_EQ(recycler.GetHeldBytes(), 11'000 * sizeof(CQuoteLineRec));
}

TEST(LineRecyclerTest, ReserveKeepsTheLinesAndMakesRoom)
{
    for (const size_t count : {size_t(100), size_t(100'000)})   // below and above a huge page
    {
        LineRecycler::Lines lines(10);
        lines[9].close = BPrice::FromDouble(7);
        LineRecycler::Reserve(lines, count);
        EXPECT_GE(lines.capacity(), count);
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[9].close, BPrice::FromDouble(7));
        const CQuoteLineRec* const room = lines.data();
        LineRecycler::Reserve(lines, count / 2);   // room enough: nothing moves
        EXPECT_EQ(lines.data(), room);
    }
}

TEST(LineRecyclerTest, KeepsNothingIdleOrUnderMemoryPressure)
{
    LineRecycler::Limits idle = SmallRecyclerLimits(10'000);
    idle.maxIdle = std::chrono::seconds(0);
    LineRecycler stale(idle);
    stale.Give(LineRecycler::Lines(2000));
    EXPECT_EQ(stale.Take(2000).capacity(), 0u);
    EXPECT_EQ(stale.GetHeldBytes(), 0u);

    LineRecycler::Limits pressed = SmallRecyclerLimits(10'000);
    pressed.pressureBytes = 1000;
    uint64_t available = 5000;
    LineRecycler tight(pressed, [&available] { return available; });
    tight.Give(LineRecycler::Lines(2000));
    EXPECT_EQ(tight.GetHeldBytes(), 2000 * sizeof(CQuoteLineRec));
    available = 10;
    LineRecycler tightNow(pressed, [&available] { return available; });
    tightNow.Give(LineRecycler::Lines(2000));
    EXPECT_EQ(tightNow.GetHeldBytes(), 0u);
}

} // namespace
