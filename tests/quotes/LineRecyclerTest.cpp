#include "quotes/LineRecycler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace {

using vexil::LineRecycler;

// Limits small enough for vectors of a few thousand lines.
LineRecycler::Limits RecyclerTestLimits(size_t maxLines)
{
    LineRecycler::Limits limits;
    limits.minBytes = 1000 * sizeof(CQuoteLineRec);
    limits.maxBytes = maxLines * sizeof(CQuoteLineRec);
    return limits;
}

LineRecycler::Lines RecyclerTestLines(size_t count)
{
    return LineRecycler::Lines(count);
}

TEST(LineRecyclerTest, KeepsLargeLinesWithinItsBoundsAndHandsOutTheBestFit)
{
    LineRecycler recycler(RecyclerTestLimits(10'000));
    recycler.Give(RecyclerTestLines(999));   // below the smallest size worth keeping
    EXPECT_EQ(recycler.GetHeldBytes(), 0u);

    LineRecycler::Lines given = RecyclerTestLines(3000);
    given[2999].close = BPrice::FromDouble(7);
    const CQuoteLineRec* const threeThousand = given.data();
    recycler.Give(std::move(given));
    EXPECT_TRUE(given.empty());
    recycler.Give(RecyclerTestLines(2000));
    recycler.Give(RecyclerTestLines(4000));
    EXPECT_EQ(recycler.GetHeldBytes(), 9000 * sizeof(CQuoteLineRec));
    // Beyond the bound the longest unused go first: the 3000 lines make room.
    recycler.Give(RecyclerTestLines(2500));
    EXPECT_EQ(recycler.GetHeldBytes(), 8500 * sizeof(CQuoteLineRec));

    EXPECT_EQ(recycler.Take(5000).capacity(), 0u);   // none holds enough
    // The smallest that holds enough, with its size and contents as given.
    const LineRecycler::Lines taken = recycler.Take(2200);
    EXPECT_EQ(taken.size(), 2500u);
    EXPECT_EQ(recycler.GetReuseCount(), 1);
    EXPECT_NE(taken.data(), threeThousand);

    LineRecycler kept(RecyclerTestLimits(10'000));
    LineRecycler::Lines again = RecyclerTestLines(3000);
    const CQuoteLineRec* const lines = again.data();
    again[2999].close = BPrice::FromDouble(7);
    kept.Give(std::move(again));
    const LineRecycler::Lines back = kept.Take(3000);
    EXPECT_EQ(back.data(), lines);
    EXPECT_EQ(back[2999].close, BPrice::FromDouble(7));
    // A far larger vector does not stand in for a short one.
    kept.Give(RecyclerTestLines(200'000));
    EXPECT_EQ(kept.Take(1000).capacity(), 0u);
}

TEST(LineRecyclerTest, KeepsNothingIdleOrUnderMemoryPressure)
{
    LineRecycler::Limits idle = RecyclerTestLimits(10'000);
    idle.maxIdle = std::chrono::seconds(0);
    LineRecycler stale(idle);
    stale.Give(RecyclerTestLines(2000));
    EXPECT_EQ(stale.Take(2000).capacity(), 0u);
    EXPECT_EQ(stale.GetHeldBytes(), 0u);

    LineRecycler::Limits pressed = RecyclerTestLimits(10'000);
    pressed.pressureBytes = 1000;
    uint64_t available = 5000;
    LineRecycler tight(pressed, [&available] { return available; });
    tight.Give(RecyclerTestLines(2000));
    EXPECT_EQ(tight.GetHeldBytes(), 2000 * sizeof(CQuoteLineRec));
    available = 10;
    LineRecycler tightNow(pressed, [&available] { return available; });
    tightNow.Give(RecyclerTestLines(2000));
    EXPECT_EQ(tightNow.GetHeldBytes(), 0u);
}

} // namespace
