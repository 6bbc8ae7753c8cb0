#include "quotes/LineRecycler.h"
#include "tests/quotes/LineRecyclerTestSupport.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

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

// Whether the kernel maps in a range for writing on request (Linux 5.14 and later).
bool KernelMapsInOnRequest()
{
    const auto page = size_t(::sysconf(_SC_PAGESIZE));
    void* probe = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool mapped = ::madvise(probe, page, MADV_POPULATE_WRITE) == 0;
    ::munmap(probe, page);
    return mapped;
}

// Fresh room for a long series is in memory before a line is written into it, so
// that writing it takes no page fault per page.
TEST(LineRecyclerTest, ReserveMapsInFreshRoomOfLongSeries)
{
    if (!KernelMapsInOnRequest())
        GTEST_SKIP() << "the kernel does not map in memory on request";
    LineRecycler::Lines lines;
    const size_t count = 200'000;   // 11 MB
    LineRecycler::Reserve(lines, count);
    ASSERT_EQ(lines.size(), 0u);
    const auto page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(lines.data());
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    const uintptr_t end = (start + count * sizeof(CQuoteLineRec)) & ~(page - 1);
    std::vector<unsigned char> resident((end - first) / page);
    ASSERT_EQ(::mincore(reinterpret_cast<void*>(first), end - first, resident.data()), 0) << errno;
    size_t absent = 0;
    for (const unsigned char flags : resident)
        absent += (flags & 1) == 0;
    EXPECT_EQ(absent, 0u) << "of " << resident.size() << " pages";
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
