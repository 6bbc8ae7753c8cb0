// Price fields and the series kernels, case tables worked out by hand.
#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/PriceFields.h"
#include "indicators/engine/SeriesKernels.h"
#include "indicators/engine/SwingSearch.h"
#include "indicators/engine/WindowStatistics.h"

#include "foundation/BException.h"
#include "foundation/BMPTask.h"
#include "indicators/engine/KernelSupport.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace vexil::test;

namespace {

constexpr int16_t kOpen = vexil::kQuoteFieldOpen;
constexpr int16_t kKernelClose = vexil::kQuoteFieldClose;
constexpr int16_t kKernelVolume = vexil::kQuoteFieldVolume;
constexpr int16_t kKernelOI = vexil::kQuoteFieldOpenInterest;
// Filled into a field before a kernel runs. No input or calculated result in these tables equals
// it, so a line that still holds it was not written.
constexpr double kKernelUntouched = 777;

// Line 1 has no Close: it drives the fallbacks, % Change after a zero Close and
// Adjusted Range of a zero Close.
CIndicatorData Bars()
{
    // Values per row are Open, High, Low, Close, Volume and Open Interest.
    return MakeData({{10, 12, 8, 10, 1000, 50}, {11, 14, 10, 0, 2000, 60}, {12, 16, 11, 15, 3000, 70},
                     {13, 15, 9, 18, 4000, 80}});
}

// The inputs are in scaled units, crowded around the rounding limit of half a unit, plus NaN. The
// expected value is BPrice's own comparison with 0, so the test demands that the two agree rather
// than fixing an outcome for each input.
TEST(KernelsTest, IsZeroIsTheRoundedPriceTest)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double scaled : {0.0, -0.5, 0.49999, 0.4999999999999999, -0.50001, 0.5, 1.0, -1.0, nan})
        EXPECT_EQ(vexil::kernel::IsZero(BPrice::FromScaled(scaled)), BPrice::FromScaled(scaled) == 0.0) << scaled;
}

// The cancel command is queued before the kernel starts, so its first poll finds it. Each kernel
// has to poll before it writes a line or adjusts the range, and leave by throwing the cancel
// signal.
TEST(KernelsTest, PendingCancelUnwindsBeforeAnyWrite)
{
    using Kernel = std::function<void(CIndicatorData&, BMPTask*)>;
    const CIndicatorData source = MakeCloses({1, 2, 3, 4});
    // The three moving average types are listed one by one so that each is checked for its own
    // poll. In the last entry the destination is the data to be normalized and source is the
    // reference.
    const Kernel kernels[] = {
        [&](CIndicatorData& d, BMPTask* t) { ExtractPriceField(4, source, d, kKernelClose, t, true); },
        [&](CIndicatorData& d, BMPTask* t) { CopyField(source, d, kKernelClose, kKernelClose, t, true); },
        [&](CIndicatorData& d, BMPTask* t) {
            MovingAverageByType(1, 2, source, d, kKernelClose, kKernelClose, t, true);
        },
        [&](CIndicatorData& d, BMPTask* t) {
            MovingAverageByType(2, 2, source, d, kKernelClose, kKernelClose, t, true);
        },
        [&](CIndicatorData& d, BMPTask* t) {
            MovingAverageByType(3, 2, source, d, kKernelClose, kKernelClose, t, true);
        },
        [&](CIndicatorData& d, BMPTask* t) { SubtractFields(source, d, kKernelClose, kOpen, kKernelClose, t, true); },
        [&](CIndicatorData& d, BMPTask* t) { ShiftField(1, source, d, kKernelClose, kKernelClose, t, true); },
        [&](CIndicatorData& d, BMPTask* t) {
            ScaleField(BPrice::FromDouble(5), 1, source, d, kKernelClose, kKernelClose, t, true);
        },
        [&](CIndicatorData& d, BMPTask* t) {
            StdDevSeries(2, source, d, kKernelClose, kKernelClose, kKernelVolume, t, true);
        },
        [&](CIndicatorData& d, BMPTask* t) { MergeSeriesByDate(source, d, kKernelClose, kKernelClose, t, true); },
        [&](CIndicatorData& d, BMPTask* t) { NormalizeToSeries(source, d, 4, 0, t); },
    };
    // Never launched, so nothing but the kernel under test takes commands from its queue.
    IdleTask task;
    for (const Kernel& kernel : kernels)
    {
        CIndicatorData destination = source.MakeOutputSeries();
        FillAll(destination, kKernelClose, kKernelUntouched);
        task.GetCommandQueue().Notify(vexil::kTaskCancelCommand);
        try
        {
            kernel(destination, &task);
            // Reached only if the kernel returned normally. The failure does not end the test, so
            // the checks below and the remaining kernels still run.
            ADD_FAILURE() << "no task signal";
        }
        catch (const BException& e)
        {
            EXPECT_EQ(e.GetCode(), vexil::kTaskCancelSignal);
        }
        EXPECT_EQ(FieldUnits(destination, kKernelClose),
                  Units({kKernelUntouched, kKernelUntouched, kKernelUntouched, kKernelUntouched}));
        // A finished two-line average or a shift by 1 would have moved this to 1, so 0 shows that
        // the range was left alone too.
        EXPECT_EQ(destination.first, 0);
    }
}

TEST(KernelsTest, ExtractPriceFieldTable)
{
    struct Case
    {
        int32_t code;
        std::vector<double> values;
        int32_t first;      // destination range after adjusting
        uint8_t zeroIsMissing;
    };
    const Case cases[] = {
        {1, {10, 11, 12, 13}, 0, 1},
        {2, {12, 14, 16, 15}, 0, 1},
        {3, {8, 10, 11, 9}, 0, 1},
        {4, {10, 0, 15, 18}, 0, 1},
        {5, {1000, 2000, 3000, 4000}, 0, 1},
        {6, {50, 60, 70, 80}, 0, 1},
        {8, {10, 12, 13.5, 12}, 0, 1},                  // median
        {9, {10, 12, 14, 14}, 0, 1},                    // typical HLC; line 1 (H + L) / 2
        {10, {10, 12, 13.5, 13.75}, 0, 1},              // typical OHLC; line 1 falls back to HLC
        {11, {10, 12, 14.25, 15}, 0, 1},                // weighted close
        {13, {0, -10, 15, 3}, 1, 0},                    // change; 0 on line 0
        {14, {0, -1, 0, 0.2}, 1, 0},                    // % change as a ratio; 0 after a zero Close
        {15, {4, 4, 5, 6}, 0, 1},                       // range
        {16, {0.4, 0, 5.0 / 15.0, 6.0 / 18.0}, 0, 1},   // adjusted range; 0 for a zero Close
        {7, {kKernelUntouched, kKernelUntouched, kKernelUntouched, kKernelUntouched}, 0, 1},
        {12, {kKernelUntouched, kKernelUntouched, kKernelUntouched, kKernelUntouched}, 0, 1},
    };
    for (const Case& c : cases)
    {
        const CIndicatorData source = Bars();
        CIndicatorData destination = source.MakeOutputSeries();
        // The sentinel goes into the destination's Volume only. Code 5 reads Volume from the
        // separate source, so its input stays intact.
        FillAll(destination, kKernelVolume, kKernelUntouched);
        ExtractPriceField(c.code, source, destination, kKernelVolume, nullptr, true);
        // Both sides are rounded to whole scaled units, which lets thirds such as 5 / 15 be
        // compared exactly.
        EXPECT_EQ(FieldUnits(destination, kKernelVolume), Units(c.values)) << "code " << c.code;
        EXPECT_EQ(destination.first, c.first) << "code " << c.code;
        EXPECT_EQ(destination.last, 3) << "code " << c.code;
        EXPECT_EQ(destination.zeroIsMissing, c.zeroIsMissing) << "code " << c.code;
    }
}

TEST(KernelsTest, DerivedPriceFallbacks)
{
    struct Case
    {
        Prices line;
        double median, typicalHLC, typicalOHLC, weightedClose;
    };
    // A price of 0 is missing, and the divisor shrinks with it. High 12 and Close 9 give a typical
    // price of 21 / 2 = 10.5 and a weighted close of (12 + 2 * 9) / 3 = 10; Low 6 and Close 9 give
    // 7.5 and 24 / 3 = 8.
    const Case cases[] = {
        {{0, 0, 5, 0}, 5, 5, 5, 5},          // only Low
        {{0, 7, 0, 0}, 7, 7, 7, 7},          // only High: median is the High
        {{0, 0, 0, 9}, 0, 9, 9, 9},          // only Close: median has no High or Low
        {{0, 12, 0, 9}, 12, 10.5, 10.5, 10}, // High and Close
        {{0, 0, 6, 9}, 6, 7.5, 7.5, 8},      // Low and Close
        {{0, 12, 8, 10}, 10, 10, 10, 10},    // no Open: OHLC falls back to HLC
    };
    for (const Case& c : cases)
    {
        const CQuoteLineRec line = MakeData({c.line}).series[0];
        EXPECT_EQ(MedianPrice(line).Nearest(), Units(c.median));
        EXPECT_EQ(TypicalPriceHLC(line).Nearest(), Units(c.typicalHLC));
        EXPECT_EQ(TypicalPriceOHLC(line).Nearest(), Units(c.typicalOHLC));
        EXPECT_EQ(WeightedClosePrice(line).Nearest(), Units(c.weightedClose));
    }
}

TEST(KernelsTest, RangesAndShapes)
{
    // Source range 1..2, destination range 2..3: line 1 lies outside the destination
    // (0), line 2 is copied, lines 0 and 3 lie outside the source (untouched).
    CIndicatorData source = MakeCloses({1, 2, 3, 4});
    source.first = 1;
    source.last = 2;
    CIndicatorData destination = source.MakeOutputSeries();
    destination.first = 2;
    destination.last = 3;
    FillAll(destination, kKernelClose, kKernelUntouched);
    CopyField(source, destination, kKernelClose, kKernelClose, nullptr, true);
    EXPECT_EQ(FieldUnits(destination, kKernelClose), Units({kKernelUntouched, 0, 3, kKernelUntouched}));
    EXPECT_EQ(destination.first, 2);
    EXPECT_EQ(destination.last, 2);

    // The two mismatched shapes: one line more than the source, and the same length with another
    // periodicity. CopyField leaves both as they were.
    CIndicatorData longer = MakeCloses({1, 2, 3, 4, 5});
    CIndicatorData weekly = MakeCloses({1, 2, 3, 4});
    weekly.periodicity = vexil::kPeriodicityWeekly;
    // Taken by value because the elements of a braced list are const and FillAll has to write to
    // them.
    for (CIndicatorData other : {longer, weekly})
    {
        FillAll(other, kKernelVolume, kKernelUntouched);
        CopyField(MakeCloses({1, 2, 3, 4}), other, kKernelClose, kKernelVolume, nullptr, true);
        EXPECT_EQ(FieldUnits(other, kKernelVolume)[0], Units(kKernelUntouched));
        EXPECT_EQ(other.first, 0);
    }
}

TEST(KernelsTest, ShiftFieldTable)
{
    struct Case
    {
        int32_t shift;
        int32_t sourceFirst, sourceLast;
        std::vector<double> values;
        int32_t first, last;
    };
    const Case cases[] = {
        {2, 0, 4, {0, 0, 1, 2, 3}, 2, 4},    // last end clamps to the series
        {-1, 0, 4, {2, 3, 4, 5, 0}, 0, 3},   // first end clamps to 0
        {1, 1, 3, {0, 0, 2, 3, 4}, 2, 4},    // only the valid range is read
        {0, 0, 4, {1, 2, 3, 4, 5}, 0, 4},    // in place onto itself: nothing
        {std::numeric_limits<int32_t>::min(), 0, 4, {0, 0, 0, 0, 0}, 0, -2147483644},
    };
    for (const Case& c : cases)
    {
        CIndicatorData data = MakeCloses({1, 2, 3, 4, 5});
        data.first = c.sourceFirst;
        data.last = c.sourceLast;
        ShiftField(c.shift, data, data, kKernelClose, kKernelClose, nullptr, true);
        EXPECT_EQ(FieldUnits(data, kKernelClose), Units(c.values)) << "shift " << c.shift;
        EXPECT_EQ(data.first, c.first) << "shift " << c.shift;
        EXPECT_EQ(data.last, c.last) << "shift " << c.shift;
    }
}

TEST(KernelsTest, ScaleFieldTable)
{
    struct Case
    {
        double amount;
        int32_t mode;
        double result;
        int32_t last;
    };
    // Both modes start from 200: 5 percent gives 200 * 1.05 = 210, 5 points give 205.
    const Case cases[] = {
        {0, 1, kKernelUntouched, 1},   // amount 0: nothing at all, not even the range
        {5, 1, 210, 0},          // percent
        {5, 2, 205, 0},          // points
    };
    for (const Case& c : cases)
    {
        CIndicatorData source = MakeCloses({200, 300});
        source.last = 0;
        CIndicatorData destination = source.MakeOutputSeries();
        destination.last = 1;
        FillAll(destination, kKernelClose, kKernelUntouched);
        ScaleField(BPrice::FromDouble(c.amount), c.mode, source, destination, kKernelClose, kKernelClose, nullptr,
                   true);
        EXPECT_EQ(FieldUnits(destination, kKernelClose), Units({c.result, kKernelUntouched}))
            << c.amount << " mode " << c.mode;
        EXPECT_EQ(destination.last, c.last);
    }

    CIndicatorData data = MakeCloses({100, 200, 300});
    ShiftAndScaleField(1, BPrice::FromDouble(10), 1, data, data, kKernelClose, kKernelClose, nullptr, true);
    EXPECT_EQ(FieldUnits(data, kKernelClose), Units({0, 110, 220}));
    EXPECT_EQ(data.first, 1);
}

TEST(KernelsTest, SubtractAndDisplayType)
{
    // Display type 4 with a 2-line simple average: MA in 32, oscillator in 64.
    CIndicatorData data = MakeCloses({2, 4, 8, 16});
    ApplyDisplayType(data, 4, 2, 1, nullptr, true);
    EXPECT_EQ(FieldUnits(data, kKernelVolume), Units({0, 3, 6, 12}));
    EXPECT_EQ(FieldUnits(data, kKernelOI), Units({0, 1, 2, 4}));
    EXPECT_EQ(data.first, 1);
    EXPECT_EQ(data.zeroIsMissing, 0);

    CIndicatorData plain = MakeCloses({2, 4});
    // Display type 1 calculates no average: Volume stays 0 and zeroIsMissing stays set.
    ApplyDisplayType(plain, 1, 2, 1, nullptr, true);
    EXPECT_EQ(FieldUnits(plain, kKernelVolume), Units({0, 0}));
    EXPECT_EQ(plain.zeroIsMissing, 1);
}

TEST(KernelsTest, StandardDeviationIsPopulation)
{
    const CIndicatorData data = MakeCloses({2, 4, 4, 4, 5, 5, 7, 9});
    // The squared distances from the mean 5 add up to 32; 32 / 8 = 4 and its root is 2. Dividing
    // by 7, as for a sample, would give about 2.14.
    EXPECT_EQ(StdDevOfField(BPrice::FromDouble(5), 8, true, data.series, kKernelClose, 7).Nearest(), Units(2));
    EXPECT_EQ(StdDevOfField(BPrice::FromDouble(5), 8, true, data.series, kKernelClose, 8).Nearest(), 0);

    // The moving form: mean (simple average) into 32, deviation into 64.
    CIndicatorData destination = data.MakeOutputSeries();
    StdDevSeries(8, data, destination, kKernelClose, kKernelOI, kKernelVolume, nullptr, true);
    EXPECT_EQ(FieldUnits(destination, kKernelOI), Units({0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(FieldUnits(destination, kKernelVolume)[7], Units(5));
    EXPECT_EQ(destination.first, 7);
    EXPECT_EQ(destination.zeroIsMissing, 0);

    // n = 1 zeroes the output over the destination's range.
    CIndicatorData single = data.MakeOutputSeries();
    FillAll(single, kKernelOI, kKernelUntouched);
    // Narrows the range to 6..7, so just those two lines are zeroed and the six before them keep
    // the sentinel.
    single.first = 6;
    StdDevSeries(1, data, single, kKernelClose, kKernelOI, kKernelVolume, nullptr, false);
    EXPECT_EQ(FieldUnits(single, kKernelOI), Units({kKernelUntouched, kKernelUntouched, kKernelUntouched,
                                                    kKernelUntouched, kKernelUntouched, kKernelUntouched, 0, 0}));
}

TEST(KernelsTest, LinearRegressionTable)
{
    struct Case
    {
        int32_t n, end;
        double slope, intercept;
    };
    const Case cases[] = {
        {5, 4, 2, 3},   // y = 3 + 2 i exactly
        {3, 4, 2, 3},   // a later window of the same line
        {2, 4, 0, 0},   // too few lines
        {3, 1, 0, 0},   // window reaches before line 0
        {3, 5, 0, 0},   // end outside the series
    };
    const CIndicatorData data = MakeCloses({3, 5, 7, 9, 11});
    for (const Case& c : cases)
    {
        // Preset to the sentinel so that an expected 0 proves the kernel wrote it, also where it
        // could not calculate.
        BPrice slope = BPrice::FromDouble(kKernelUntouched), intercept = BPrice::FromDouble(kKernelUntouched);
        LinearRegressionOfField(slope, intercept, c.n, data, kKernelClose, c.end);
        EXPECT_EQ(slope.Nearest(), Units(c.slope)) << c.n << "," << c.end;
        EXPECT_EQ(intercept.Nearest(), Units(c.intercept)) << c.n << "," << c.end;
    }
}

TEST(KernelsTest, Fills)
{
    CIndicatorData data = MakeCloses({1, 1, 1, 1, 1});
    data.first = 1;
    FillLinear(2, 2, BPrice::FromDouble(10), BPrice::FromDouble(20), data, kKernelClose);   // one line: nothing
    EXPECT_EQ(FieldUnits(data, kKernelClose), Units({1, 1, 1, 1, 1}));
    FillLinear(0, 9, BPrice::FromDouble(10), BPrice::FromDouble(20), data, kKernelClose);   // clamped to 1..4
    EXPECT_EQ(FieldUnits(data, kKernelClose), Units({1, 10, 13.33333, 16.66667, 20}));
    FillField(BPrice::FromDouble(7).GetScaled(), true, data, kKernelClose);
    EXPECT_EQ(FieldUnits(data, kKernelClose), Units({1, 7, 7, 7, 7}));
    FillField(BPrice::FromDouble(8).GetScaled(), false, data, kKernelClose);
    EXPECT_EQ(FieldUnits(data, kKernelClose), Units({8, 8, 8, 8, 8}));
}

TEST(KernelsTest, MergeSeriesByDate)
{
    // Source lines fall on the dates of destination lines 1 and 3 (and one later date).
    const CIndicatorData source = [] {
        CIndicatorData lines = MakeCloses({20, 40, 60});
        auto& items = lines.series.GetLines().items;
        // Uses the same start date as MakeData, so n * 86400 is the date of destination line n.
        // The two have to stay in step.
        items[0].date = 3000000000u + 1 * 86400u;
        items[1].date = 3000000000u + 3 * 86400u;
        items[2].date = 3000000000u + 9 * 86400u;
        return lines;
    }();
    CIndicatorData destination = MakeCloses({1, 2, 3, 4, 5});
    MergeSeriesByDate(source, destination, kKernelClose, kKernelVolume, nullptr, true);
    EXPECT_EQ(FieldUnits(destination, kKernelVolume), Units({0, 20, 0, 40, 0}));
    EXPECT_EQ(destination.first, 1);
    EXPECT_EQ(destination.last, 3);

    // Field 0 copies whole lines.
    CIndicatorData whole = MakeCloses({1, 2, 3, 4, 5});
    // Close changes here although Volume is named as the destination field, because the line is
    // copied as a whole. Lines without a matching date keep their own Close.
    MergeSeriesByDate(source, whole, 0, kKernelVolume, nullptr, false);
    EXPECT_EQ(FieldUnits(whole, kKernelClose), Units({1, 20, 3, 40, 5}));

    // No common date: nothing written, an empty range.
    CIndicatorData apart = MakeCloses({1, 2});
    for (auto& line : apart.series.GetLines().items)
        line.date += 100 * 86400u;
    MergeSeriesByDate(source, apart, kKernelClose, kKernelClose, nullptr, true);
    EXPECT_EQ(FieldUnits(apart, kKernelClose), Units({1, 2}));
    EXPECT_GT(apart.first, apart.last);
    EXPECT_FALSE(apart.IsValidRange());
}

TEST(KernelsTest, NormalizeToSeriesTable)
{
    struct Case
    {
        int32_t code;
        uint32_t anchorLine;
        std::vector<double> opens, closes;
    };
    // Reference Closes 0, 30, 40; data Closes 10, 0, 20 (Opens 5, 5, 0): only line 2
    // has both Closes non-zero.
    const Case cases[] = {
        {4, 0, {10, 10, 0}, {20, 0, 40}},   // ratio 2; zeros stay
        {3, 0, {25, 25, 0}, {30, 0, 40}},   // offset 20
        {1, 0, {5, 5, 0}, {10, 0, 20}},     // none
        {2, 0, {5, 5, 0}, {10, 0, 20}},     // a separator code
        {4, 9, {5, 5, 0}, {10, 0, 20}},     // anchor after the data: the last line, ratio 2
    };
    for (const Case& c : cases)
    {
        const CIndicatorData reference = MakeCloses({0, 30, 40});
        CIndicatorData data = MakeData({{5, 0, 0, 10, 9, 9}, {5, 0, 0, 0, 9, 9}, {0, 0, 0, 20, 9, 9}});
        NormalizeToSeries(reference, data, c.code, 3000000000u + c.anchorLine * 86400u, nullptr);
        // Day 9 is past the three data lines, so the last line supplies the ratio 2 and the Closes
        // double.
        if (c.anchorLine == 9)
        {
            EXPECT_EQ(FieldUnits(data, kKernelClose), Units({20, 0, 40}));
            continue;
        }
        EXPECT_EQ(FieldUnits(data, kOpen), Units(c.opens)) << c.code;
        EXPECT_EQ(FieldUnits(data, kKernelClose), Units(c.closes)) << c.code;
        // Volume is not a price: it keeps its 9 whatever the code.
        EXPECT_EQ(FieldUnits(data, kKernelVolume), Units({9, 9, 9})) << c.code;
    }

    // No line from the anchor on with both Closes non-zero: nothing changes.
    CIndicatorData data = MakeCloses({10, 20, 0});
    NormalizeToSeries(MakeCloses({30, 0, 40}), data, 4, 3000000000u + 1 * 86400u, nullptr);
    EXPECT_EQ(FieldUnits(data, kKernelClose), Units({10, 20, 0}));
}

TEST(KernelsTest, SwingSearchTable)
{
    struct Case
    {
        bool low;
        std::vector<double> closes;
        int32_t result, index;
        double extreme, reversal;
    };
    const Case cases[] = {
        {true, {10, 8, 6, 7, 9}, 2, 5, 6, 9},       // low at line 2, reversed by 9 >= 6 + 2
        {false, {5, 7, 9, 8, 6}, 2, 5, 9, 6},       // high at line 2, reversed by 6 <= 9 - 2
        {true, {10, 9, 8}, -1, -1, 8, kKernelUntouched},  // the data ends before a reversal
        {true, {10, 0, 11}, -1, -1, 10, 11},        // a line without a usable value is passed over
    };
    for (const Case& c : cases)
    {
        const CIndicatorData data = MakeCloses(c.closes);
        int32_t index = 0;
        // The search starts with the first Close as its extreme, and the kernel then updates
        // extreme, index and reversal in place.
        BPrice extreme = BPrice::FromDouble(c.closes[0]);
        BPrice reversal = BPrice::FromDouble(kKernelUntouched);
        const BPrice amount = BPrice::FromDouble(2);
        const int32_t result = c.low ? FindSwingLow(amount, 2, kKernelClose, true, data, index, extreme, reversal)
                                     : FindSwingHigh(amount, 2, kKernelClose, true, data, index, extreme, reversal);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(extreme.Nearest(), Units(c.extreme));
        EXPECT_EQ(reversal.Nearest(), Units(c.reversal));
    }
    // Percent mode: 10 % of 50.
    EXPECT_EQ(ReversalAmount(BPrice::FromDouble(10), 1, BPrice::FromDouble(50)).Nearest(), Units(5));
    // Mode 2 takes the amount as points, so the price of 50 plays no part.
    EXPECT_EQ(ReversalAmount(BPrice::FromDouble(10), 2, BPrice::FromDouble(50)).Nearest(), Units(10));
}

TEST(KernelsTest, AverageRangeWindows)
{
    // High - Low of line i is i + 1.
    std::vector<Prices> rows;
    for (int32_t i = 0; i < 15; ++i)
        rows.push_back(Prices{0, 100.0 + i + 1, 100, 0, 0, 0});
    const CIndicatorData data = MakeData(rows);
    EXPECT_EQ(GetAverageRange(data, 0, 10).Nearest(), Units(6));    // lines 0..10
    EXPECT_EQ(GetAverageRange(data, 12, 10).Nearest(), Units(8));   // lines 2..12
    EXPECT_EQ(GetAverageRange(data, 14, 0).Nearest(), Units(15));   // line 14 alone
    EXPECT_EQ(GetAverageRange(data, 20, 2).Nearest(), 0);           // window past the range
}

} // namespace
