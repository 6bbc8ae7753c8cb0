#include "indicators/engine/ResultStorage.h"

#include "indicators/engine/CIndicator.h"
#include "indicators/engine/CIndicatorSpec.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/indicators/engine/TestIndicatorKind.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
