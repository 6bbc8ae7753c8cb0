// Window averages and moving averages, case tables worked out by hand.
#include "indicators/engine/MovingAverages.h"

#include "indicators/engine/KernelSupport.h"
#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vexil::test;

namespace {

constexpr int16_t kMaClose = vexil::kQuoteFieldClose;
constexpr int16_t kMaVolume = vexil::kQuoteFieldVolume;
constexpr double kMaUntouched = 777;

TEST(MovingAverageTest, WindowAverages)
{
    struct Case
    {
        std::vector<double> values;
        int32_t n, end;
        bool zeroIsMissing;
        double simple;
        int32_t count;
        double weighted;
    };
    const Case cases[] = {
        {{10, 0, 20}, 3, 2, true, 15, 2, 17.5},    // weighted (20 x 3 + 10 x 1) / 4: the zero uses up weight 2
        {{10, 0, 20}, 3, 2, false, 10, 3, 70.0 / 6},
        {{12, 6, 30}, 3, 2, true, 16, 3, 19},      // (90 + 12 + 12) / 6
        {{12, 6, 30}, 5, 1, true, 9, 2, 78.0 / 9}, // clipped at line 0: (6 x 5 + 12 x 4) / 9
        {{0, 0, 0}, 3, 2, true, 0, 0, 0},          // no usable value: 0, not the division-by-zero value
        {{12, 6, 30}, 3, 3, true, 0, 0, 0},        // end outside the series
        {{12, 6, 30}, 0, 2, true, 0, 0, 0},        // empty window
    };
    for (const Case& c : cases)
    {
        const CIndicatorData data = MakeCloses(c.values);
        int32_t count = -1;
        EXPECT_EQ(AverageOfField(c.n, c.zeroIsMissing, data.series, kMaClose, c.end, &count).Nearest(),
                  Units(c.simple));
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(WeightedAverageOfField(c.n, c.zeroIsMissing, data.series, kMaClose, c.end).Nearest(),
                  Units(c.weighted));
    }
}

TEST(MovingAverageTest, SimpleAverageStartsAtTheFirstFullWindow)
{
    // Values 1..20, valid range 10..19: lines 10..13 get 0, line 14 the first average.
    std::vector<double> values;
    for (int32_t i = 1; i <= 20; ++i)
        values.push_back(i);
    CIndicatorData source = MakeCloses(values);
    source.first = 10;
    CIndicatorData destination = source.MakeOutputSeries();
    FillAll(destination, kMaVolume, kMaUntouched);
    SimpleMovingAverage(5, source, destination, kMaClose, kMaVolume, nullptr, true);
    std::vector<double> expected(10, kMaUntouched);
    for (double v : {0, 0, 0, 0, 13, 14, 15, 16, 17, 18})
        expected.push_back(v);
    EXPECT_EQ(FieldUnits(destination, kMaVolume), Units(expected));
    EXPECT_EQ(destination.first, 14);
}

TEST(MovingAverageTest, RunningCountSkipsZeros)
{
    // Window [10, 0, 20] averages 15 over 2 values; sliding to [0, 20, 30] gives 25.
    CIndicatorData source = MakeCloses({10, 0, 20, 30});
    CIndicatorData destination = source.MakeOutputSeries();
    SimpleMovingAverage(3, source, destination, kMaClose, kMaVolume, nullptr, false);
    EXPECT_EQ(FieldUnits(destination, kMaVolume), Units({0, 0, 15, 25}));
    source.zeroIsMissing = 0;
    SimpleMovingAverage(3, source, destination, kMaClose, kMaVolume, nullptr, false);
    EXPECT_EQ(FieldUnits(destination, kMaVolume), Units({0, 0, 10, 50.0 / 3}));
}

TEST(MovingAverageTest, ExponentialSeedsAfterLeadingZeros)
{
    // n 3: factor 0.5; the seed is the simple average of the first three values; a zero
    // inside the data repeats the previous average.
    struct Case
    {
        std::vector<double> values;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{10, 20, 30, 0, 50}, {0, 0, 20, 20, 35}},
        {{0, 0, 0, 10, 20, 30, 0, 50}, {0, 0, 0, 0, 0, 20, 20, 35}},
    };
    for (const Case& c : cases)
    {
        const CIndicatorData source = MakeCloses(c.values);
        CIndicatorData destination = source.MakeOutputSeries();
        MovingAverageByType(2, 3, source, destination, kMaClose, kMaVolume, nullptr, true);
        EXPECT_EQ(FieldUnits(destination, kMaVolume), Units(c.expected));
        EXPECT_EQ(destination.first, 2);   // the skipped lines do not move the range
    }
    // Smoothed form, n 2: factor 1/2 as well.
    const CIndicatorData source = MakeCloses({10, 20, 40});
    CIndicatorData destination = source.MakeOutputSeries();
    MovingAverageByType(9, 2, source, destination, kMaClose, kMaVolume, nullptr, false);
    EXPECT_EQ(FieldUnits(destination, kMaVolume), Units({0, 15, 27.5}));
}

TEST(MovingAverageTest, WeightedMovingAverage)
{
    const CIndicatorData source = MakeCloses({12, 6, 30, 0});
    CIndicatorData destination = source.MakeOutputSeries();
    MovingAverageByType(3, 3, source, destination, kMaClose, kMaVolume, nullptr, true);
    // Line 3: (6 x 1 + 30 x 2) / 3, the zero's weight 3 used up.
    EXPECT_EQ(FieldUnits(destination, kMaVolume), Units({0, 0, 19, 22}));
    EXPECT_EQ(destination.first, 2);
}

TEST(MovingAverageTest, ShortPeriodsCopy)
{
    // Source range 2..5, destination range 3..6: the copy covers 3..5; with the adjust
    // flag the exponential form moves the first index back by 1 - n (not below 0).
    struct Case
    {
        int32_t type, n, first;
    };
    const Case cases[] = {
        {1, 0, 3}, {1, 1, 3}, {1, -3, 3}, {3, 0, 3}, {3, 1, 3}, {3, -3, 3},
        {2, 0, 2}, {2, 1, 3}, {2, -3, 0}, {9, 0, 2}, {9, 1, 3}, {9, -3, 0},
        {2, std::numeric_limits<int32_t>::min(), 0},
    };
    for (const Case& c : cases)
    {
        CIndicatorData source = MakeCloses({1, 2, 3, 4, 5, 6, 7, 8});
        source.first = 2;
        source.last = 5;
        CIndicatorData destination = source.MakeOutputSeries();
        destination.first = 3;
        destination.last = 6;
        FillAll(destination, kMaVolume, kMaUntouched);
        MovingAverageByType(c.type, c.n, source, destination, kMaClose, kMaVolume, nullptr, true);
        EXPECT_EQ(FieldUnits(destination, kMaVolume),
                  Units({kMaUntouched, kMaUntouched, 0, 4, 5, 6, kMaUntouched, kMaUntouched}))
            << "type " << c.type << " n " << c.n;
        EXPECT_EQ(destination.first, c.first) << "type " << c.type << " n " << c.n;
        EXPECT_EQ(destination.last, 5) << "type " << c.type << " n " << c.n;
    }
}

TEST(MovingAverageTest, UnknownTypeLeavesDestination)
{
    for (int32_t type : {0, 4, 5, 8})
    {
        const CIndicatorData source = MakeCloses({1, 2, 3});
        CIndicatorData destination = source.MakeOutputSeries();
        destination.last = 1;
        FillAll(destination, kMaVolume, kMaUntouched);
        MovingAverageByType(type, 2, source, destination, kMaClose, kMaVolume, nullptr, true);
        EXPECT_EQ(FieldUnits(destination, kMaVolume), Units({kMaUntouched, kMaUntouched, kMaUntouched}));
        EXPECT_EQ(destination.last, 1);
    }
}

TEST(MovingAverageTest, LaterDestinationGetsTrueAverages)
{
    // A destination whose range starts after the first full window still receives the
    // averages of the source's windows: the running state follows the source.
    struct Case
    {
        int32_t type;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {1, {0, 0, 0, 0, 4, 5, 6, 7}},            // simple, n 3, values 1..8
        {2, {0, 0, 0, 0, 4, 5, 6, 7}},            // exponential: seed 2, then +1 per line
    };
    for (const Case& c : cases)
    {
        const CIndicatorData source = MakeCloses({1, 2, 3, 4, 5, 6, 7, 8});
        CIndicatorData destination = source.MakeOutputSeries();
        destination.first = 4;
        MovingAverageByType(c.type, 3, source, destination, kMaClose, kMaVolume, nullptr, false);
        EXPECT_EQ(FieldUnits(destination, kMaVolume), Units(c.expected)) << "type " << c.type;
    }
}

// The fed average sees each value only once it is produced, so a window that read
// a line before its producer ran would average the 777s left in the field.
TEST(MovingAverageTest, FedAverageProducesEveryLineBeforeUsingIt)
{
    struct Producer
    {
        CQuoteLineRec* lines;
        static void Produce(void* context, int64_t i)
        {
            static_cast<Producer*>(context)->lines[i].close = BPrice::FromDouble(double(i + 1));
        }
    };
    const struct
    {
        int32_t n;
        std::vector<double> expected;
    } cases[] = {
        {3, {0, 0, 2, 3, 4, 5, 6, 7, 8, 9}},
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, // a period of 1 copies the produced values
    };
    for (const auto& c : cases)
    {
        CIndicatorData data = MakeCloses(std::vector<double>(10, kMaUntouched));
        Producer producer{vexil::kernel::MutableLinesOf(data)};
        SimpleMovingAverageFed(c.n, data, data, kMaClose, kMaVolume, nullptr, true, &Producer::Produce, &producer);
        EXPECT_EQ(FieldUnits(data, kMaVolume), Units(c.expected)) << c.n;
    }
}

} // namespace
