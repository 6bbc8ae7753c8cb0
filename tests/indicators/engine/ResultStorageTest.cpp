#include "indicators/engine/ResultStorage.h"

#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/TestIndicatorKind.h"
#include "tests/quotes/LineRecyclerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using vexil::LineRecycler;
using vexil::ResultStorage;
using vexil::test::TestIndicatorKind;

class ResultStorageTest : public vexil::test::TestEnvironment
{
protected:
    // count lines, a day apart, whose Close and Volume are base + i.
    static CIndicatorData Series(int32_t count, double base)
    {
        CIndicatorData data;
        for (int32_t i = 0; i < count; ++i) {
            CQuoteLineRec line;
            line.date = 0xBDFE3B80u + uint32_t(i) * 86400;
            line.close = BPrice::FromDouble(base + i);
            line.volume = BPrice::FromDouble(base + i);
            line.high = BPrice::FromDouble(99);
            data.series.GetLines().items.push_back(line);
        }
        data.SetWholeSeries(vexil::kPeriodicityDaily);
        return data;
    }
};

TEST_F(ResultStorageTest, TakeReusesOnlySeriesNoOneElseHolds)
{
    ResultStorage storage;
    CQuoteLineSeries first = storage.Take(100);
    EXPECT_EQ(first.GetCount(), 100);
    CQuoteLineSeries second = storage.Take(100);   // first is still held by the caller
    EXPECT_FALSE(second.SharesLinesWith(first));
    EXPECT_EQ(storage.GetAllocationCount(), 2);

    const CQuoteLineSeries kept = first;
    first = CQuoteLineSeries();
    second = CQuoteLineSeries();
    const CQuoteLineSeries again = storage.Take(50);
    EXPECT_FALSE(again.SharesLinesWith(kept));
    EXPECT_EQ(again.GetCount(), 50);
    EXPECT_EQ(storage.GetAllocationCount(), 2);
}

TEST_F(ResultStorageTest, KeptObjectsAreHandedOverOncePerTagAndBounded)
{
    ResultStorage storage;
    EXPECT_EQ(storage.TakeKept(1), nullptr);
    storage.PutKept(1, std::make_shared<int>(10));
    storage.PutKept(1, std::make_shared<int>(11));   // replaces the first
    const std::shared_ptr<void> taken = storage.TakeKept(1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*std::static_pointer_cast<int>(taken), 11);
    EXPECT_EQ(storage.TakeKept(1), nullptr) << "a taken object stays with its taker";

    // Beyond the bound the object put longest ago goes.
    for (int32_t tag = 1; tag <= int32_t(ResultStorage::kMaxKept) + 1; ++tag)
        storage.PutKept(tag, std::make_shared<int>(tag));
    EXPECT_EQ(storage.TakeKept(1), nullptr);
    for (int32_t tag = 2; tag <= int32_t(ResultStorage::kMaxKept) + 1; ++tag)
        EXPECT_NE(storage.TakeKept(tag), nullptr) << tag;
}

TEST_F(ResultStorageTest, TenRecalculationsAllocateTheResultOnce)
{
    // The base kind's result is a copy of its input.
    CIndicator indicator(std::make_shared<CIndicatorSpec>(), false, nullptr, nullptr, true, false);
    indicator.SetInputData(Series(1000, 1));
    for (int i = 0; i < 10; ++i)
        indicator.Invalidate();
    EXPECT_EQ(indicator.GetState(), vexil::kIndicatorComputed);
    EXPECT_EQ(indicator.GetResultStorage().GetAllocationCount(), 1);
    EXPECT_EQ(indicator.GetResultData(-1).series[999].close, BPrice::FromDouble(1000));

    // A kind that also keeps its output as a side series holds it until the next
    // result replaces it: one series in use, one being written.
    CIndicator sided(std::make_shared<TestIndicatorKind>(), false, nullptr, nullptr, true, false);
    sided.SetInputData(Series(1000, 1));
    for (int i = 0; i < 10; ++i)
        sided.Invalidate();
    EXPECT_EQ(sided.GetResultStorage().GetAllocationCount(), 2);
}

TEST_F(ResultStorageTest, AHeldResultStaysIntactWhileTheNextIsWritten)
{
    CIndicator indicator(std::make_shared<TestIndicatorKind>(), false, nullptr, nullptr, true, false);
    indicator.SetInputData(Series(4, 1));
    const CIndicatorData held = indicator.GetResultData(-1);
    indicator.SetInputData(Series(4, 50));
    indicator.SetInputData(Series(4, 70));
    EXPECT_EQ(held.series[3].close, BPrice::FromDouble(4));
    EXPECT_EQ(held.series[3].high, BPrice());
    const CIndicatorData now = indicator.GetResultData(-1);
    EXPECT_EQ(now.series[3].close, BPrice::FromDouble(73));
    // Reused lines start cleared: nothing of an earlier result shows through.
    EXPECT_EQ(now.series[3].high, BPrice());
    EXPECT_FALSE(now.series.SharesLinesWith(held.series));
}

TEST_F(ResultStorageTest, StoragesHandTheRecyclerOnlyLinesNoOneHolds)
{
    LineRecycler recycler(vexil::test::SmallRecyclerLimits(100'000));
    CQuoteLineSeries held;
    const CQuoteLineRec* released = nullptr;
    {
        ResultStorage first(&recycler);
        held = first.Take(2000);
        held.GetLines().items[1999].close = BPrice::FromDouble(5);
        CQuoteLineSeries dropped = first.Take(3000);
        released = dropped.GetLines().items.data();
    }
    // Only the series the caller let go of reached the recycler.
    EXPECT_EQ(recycler.GetHeldBytes(), 3000 * sizeof(CQuoteLineRec));

    ResultStorage second(&recycler);
    CQuoteLineSeries reused = second.Take(2000);
    EXPECT_EQ(reused.GetLines().items.data(), released);
    EXPECT_EQ(second.GetAllocationCount(), 1);
    EXPECT_EQ(second.GetRecycledCount(), 1);
    CQuoteLineSeries fresh = second.Take(2000);
    EXPECT_EQ(second.GetRecycledCount(), 1);
    std::fill(reused.GetLines().items.begin(), reused.GetLines().items.end(), CQuoteLineRec());
    std::fill(fresh.GetLines().items.begin(), fresh.GetLines().items.end(), CQuoteLineRec());
    // The kept result outlived its storage untouched while every recycled line was rewritten.
    EXPECT_EQ(held.GetCount(), 2000);
    EXPECT_EQ(held[1999].close, BPrice::FromDouble(5));
}

TEST_F(ResultStorageTest, ANewIndicatorWritesIntoLinesAnEarlierOneLetGo)
{
    // Lines of more than a mebibyte, which the shared recycler keeps.
    constexpr int32_t kBars = 25'000;
    LineRecycler::Shared().Release();
    {
        CIndicator earlier(std::make_shared<CIndicatorSpec>(), false, nullptr, nullptr, true, false);
        earlier.SetInputData(Series(kBars, 1));
        EXPECT_EQ(earlier.GetResultStorage().GetRecycledCount(), 0);
    }
    CIndicator later(std::make_shared<CIndicatorSpec>(), false, nullptr, nullptr, true, false);
    later.SetInputData(Series(kBars, 3));
    EXPECT_EQ(later.GetResultStorage().GetAllocationCount(), 1);
    EXPECT_EQ(later.GetResultStorage().GetRecycledCount(), 1);
    const CIndicatorData result = later.GetResultData(-1);
    EXPECT_EQ(result.series[kBars - 1].close, BPrice::FromDouble(kBars + 2));
    LineRecycler::Shared().Release();
}

// A copy and dated lines are whole whichever lines they land in: new ones, the
// storage's own reused ones (shorter or longer than before) or recycled ones another
// storage let go of, all still holding an earlier result.
TEST_F(ResultStorageTest, CopiesAndDatedLinesAreWholeInAnyLinesTaken)
{
    LineRecycler recycler(vexil::test::SmallRecyclerLimits(100'000));
    ResultStorage kept(&recycler);
    for (const int32_t count : {1500, 1200, 2600, 1100}) {
        const CIndicatorData source = Series(count, count);
        ResultStorage fresh(&recycler);
        for (ResultStorage* storage : {&kept, &fresh}) {
            {
                const CQuoteLineSeries copy = storage->TakeCopyOf(source.series);
                ASSERT_EQ(copy.GetCount(), count);
                EXPECT_EQ(std::memcmp(copy.GetLines().items.data(), source.series.GetLines().items.data(),
                                      size_t(count) * sizeof(CQuoteLineRec)),
                          0)
                    << count;
            }
            const CQuoteLineSeries dated = storage->TakeDatedLines(source.series);
            ASSERT_EQ(dated.GetCount(), count);
            int32_t wrong = 0;
            for (int32_t i = 0; i < count; ++i) {
                CQuoteLineRec expected;
                expected.date = source.series[i].date;
                wrong += std::memcmp(&dated[i], &expected, sizeof expected) != 0;
            }
            EXPECT_EQ(wrong, 0) << count;
        }
    }
    EXPECT_GT(recycler.GetReuseCount(), 0);
}

TEST_F(ResultStorageTest, StoragesOnSeveralThreadsNeverShareRecycledLines)
{
    // Each thread fills the lines it was handed with its own mark and checks them
    // after the others had their turn: lines handed to two writers at once would mix.
    LineRecycler recycler(vexil::test::SmallRecyclerLimits(40'000));
    std::atomic<int32_t> mixed{0};
    std::vector<std::thread> threads;
    for (int32_t mark = 1; mark <= 4; ++mark)
        threads.emplace_back([&recycler, &mixed, mark] {
            for (int round = 0; round < 50; ++round) {
                ResultStorage storage(&recycler);
                CQuoteLineSeries series = storage.Take(2000 + 500 * (round % 3));
                auto& items = series.GetLines().items;
                for (CQuoteLineRec& line : items)
                    line.date = uint32_t(mark);
                std::this_thread::yield();
                for (const CQuoteLineRec& line : items)
                    mixed += line.date != uint32_t(mark);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_GT(recycler.GetReuseCount(), 0);
}

} // namespace
