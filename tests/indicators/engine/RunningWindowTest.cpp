// The constant-time window kernels against the per-window methods, bar by bar, over
// seeded random series with missing values, flat stretches, huge spikes and tiny
// prices.

#include "indicators/engine/MovingAverages.h"
#include "indicators/engine/PackedLines.h"
#include "indicators/engine/WindowDrivers.h"
#include "indicators/engine/WindowStatistics.h"

#include "tests/indicators/engine/EquivalenceSeries.h"
#include "tests/indicators/engine/ReferenceWindowMethods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace {

namespace ref = vexil::test::reference;
constexpr int16_t kWindowClose = vexil::kQuoteFieldClose;
constexpr int16_t kWindowVolume = vexil::kQuoteFieldVolume;
constexpr int16_t kWindowOI = vexil::kQuoteFieldOpenInterest;

// Random lines (zero gaps, flat stretches, spikes of 10^9, stretches at 0.0001) read
// by their closes.
CIndicatorData RandomSeries(int32_t count, uint32_t seed, bool zeroIsMissing)
{
    CIndicatorData data;
    data.series = vexil::test::RandomLines(count, seed);
    data.SetWholeSeries(vexil::kPeriodicityDaily);
    data.zeroIsMissing = zeroIsMissing ? 1 : 0;
    return data;
}

// Fails on the first bar where the two differ by a whole scaled unit or more.
void ExpectSameUnits(const std::vector<double>& expected, const CIndicatorData& actual, int16_t field)
{
    for (int32_t i = 0; i < actual.GetCount(); ++i) {
        const double got = actual.series[i].GetField(field).GetScaled();
        if (!(std::fabs(got - expected[size_t(i)]) < 1.0)) {
            ADD_FAILURE() << "bar " << i << ": expected " << expected[size_t(i)] << " scaled, got " << got;
            return;
        }
    }
}

struct WindowCase
{
    int32_t count;
    int32_t n;
    bool zeroIsMissing;
    uint32_t seed;
};

const WindowCase kCases[] = {
    {10'000, 10, true, 1}, {10'000, 200, true, 2}, {10'000, 2, false, 3}, {10'000, 37, false, 4},
    {10'000, 3, true, 5},  {1'000'000, 20, true, 6}, {1'000'000, 30, false, 7},
};

TEST(RunningWindowTest, WeightedAverageMatchesEveryWindowSummedAfresh)
{
    for (const WindowCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.count << " bars, n " << c.n << ", zim " << c.zeroIsMissing);
        CIndicatorData data = RandomSeries(c.count, c.seed, c.zeroIsMissing);
        data.first = 5;
        CIndicatorData out = data.MakeOutputSeries();
        WeightedMovingAverage(c.n, data, out, kWindowClose, kWindowVolume, nullptr, false);
        const std::vector<double> v = ref::Column(data, kWindowClose);
        std::vector<double> expected(v.size(), 0.0);
        for (int64_t i = 5 + c.n - 1; i < int64_t(v.size()); ++i)
            expected[size_t(i)] = ref::WeightedAverage(v, c.n, c.zeroIsMissing, i).GetScaled();
        ExpectSameUnits(expected, out, kWindowVolume);
    }
}

TEST(RunningWindowTest, StandardDeviationMatchesEveryWindowSummedAfresh)
{
    for (const WindowCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.count << " bars, n " << c.n << ", zim " << c.zeroIsMissing);
        const CIndicatorData data = RandomSeries(c.count, c.seed, c.zeroIsMissing);
        CIndicatorData out = data.MakeOutputSeries();
        StdDevSeries(c.n, data, out, kWindowClose, kWindowOI, kWindowVolume, nullptr, false);
        const std::vector<double> v = ref::Column(data, kWindowClose);
        std::vector<double> expected(v.size(), 0.0);
        for (int64_t i = c.n - 1; i < int64_t(v.size()); ++i) {
            const BPrice mean = out.series[int32_t(i)].volume;   // the moving average it wrote first
            EXPECT_LT(std::fabs(mean.GetScaled() - ref::Average(v, c.n, c.zeroIsMissing, i).GetScaled()), 1.0);
            expected[size_t(i)] = ref::StdDev(mean, v, c.n, c.zeroIsMissing, i).GetScaled();
        }
        ExpectSameUnits(expected, out, kWindowOI);
    }
}

TEST(RunningWindowTest, RegressionForecastMatchesEveryWindowSummedAfresh)
{
    for (const WindowCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.count << " bars, n " << c.n << ", zim " << c.zeroIsMissing);
        CIndicatorData data = RandomSeries(c.count, c.seed, c.zeroIsMissing);
        const double offset = double(c.seed % 3) * 5.0;
        // Lines before the first full window keep what they held.
        std::vector<double> expected = ref::Column(data, kWindowVolume);
        LinearRegressionForecast(c.n, offset, data, kWindowClose, 0, c.count - 1, data, kWindowVolume);
        const std::vector<double> v = ref::Column(data, kWindowClose);
        for (int64_t i = c.n - 1; i < int64_t(v.size()); ++i)
            expected[size_t(i)] = ref::RegressionForecast(v, c.n, c.zeroIsMissing, i, offset).GetScaled();
        ExpectSameUnits(expected, data, kWindowVolume);
    }
}

// A window of whole units slides in an int64 sum that must give exactly the doubles
// of the window summed afresh in doubles, up to the largest values a running sum
// takes (and with negative ones); half units now and then, whole zeros that count as
// missing and values too large for a running sum send the windows that hold them
// elsewhere, and the windows after them back.
TEST(RunningWindowTest, SimpleAverageOfWholeUnitsIsTheWindowSummedAfresh)
{
    struct WholeCase
    {
        int64_t n;
        int64_t top;      // values are whole units of -top..top
        bool zeroIsMissing;
        double odd;       // put at every 97th line unless 0
    };
    const WholeCase cases[] = {
        {7, 999'999'999'999, false, 0.0},   {2, 999'999'999'999, false, 0.5}, {300, 30'000'000'000, false, 0.0},
        {10, 10'000'000, true, 0.0},        {10, 3, true, 0.0},               {25, 10'000'000, false, 1e12},
        {25, 10'000'000, false, 0.0001},
    };
    for (const WholeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "n " << c.n << ", top " << c.top << ", odd " << c.odd);
        std::mt19937_64 random(uint64_t(c.n * 31 + c.top));
        std::uniform_int_distribution<int64_t> whole(-c.top, c.top);
        std::vector<double> v(5'000);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = c.odd != 0.0 && i % 97 == 50 ? c.odd : double(whole(random));
        std::vector<double> got(v.size(), -1.0);
        vexil::kernel::SlideSimpleAverage([&v](int64_t j) { return v[size_t(j)]; }, c.n, 0, int64_t(v.size()) - 1,
                                          c.zeroIsMissing, [&got](int64_t i, double average) { got[size_t(i)] = average; });
        for (int64_t i = c.n - 1; i < int64_t(v.size()); ++i)
        {
            double sum = 0.0;
            int64_t used = 0;
            bool whole = true;
            for (int64_t j = i - c.n + 1; j <= i; ++j)
            {
                whole = whole && v[size_t(j)] == std::floor(v[size_t(j)]) && std::fabs(v[size_t(j)]) < 1e12;
                if (c.zeroIsMissing && v[size_t(j)] == 0.0)
                    continue;
                sum += v[size_t(j)];
                ++used;
            }
            const double expected = used > 0 ? sum / double(used) : 0.0;
            if (whole)
                ASSERT_EQ(got[size_t(i)], expected) << "bar " << i;
            else
                ASSERT_LT(std::fabs(got[size_t(i)] - expected), 1.0) << "bar " << i;
        }
    }
}

// The whole-unit loops test two values at once: each pair of a table of values at and
// around the bound, half units, zeros, NaN and infinities must pass exactly when both
// values are whole units within the bound (and not 0 where zeros are missing).
TEST(RunningWindowTest, PairsOfWholeUnitsPassTheirTestExactlyWhenBothAreWhole)
{
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double bound : {999'999'999'999.0, 1e15, 3.0})
    {
        const double values[] = {0.0,       -0.0,          1.0,          -1.0,          0.5,           -0.5,
                                 bound,     -bound,        bound + 1.0,  -bound - 1.0,  bound - 0.5,   bound + 0.5,
                                 1e-5,      4503599627370497.0, 9007199254740993.0, 1e300, infinity, -infinity,
                                 std::numeric_limits<double>::quiet_NaN(), 123456.0};
        const auto alone = [bound](double x, bool zeroIsMissing) {
            return x == std::floor(x) && std::fabs(x) <= bound && !(zeroIsMissing && x == 0.0);
        };
        for (const bool zeroIsMissing : {false, true})
            for (const double a : values)
                for (const double b : values)
                    EXPECT_EQ(vexil::kernel::BothWholeWithin(a, b, bound, zeroIsMissing),
                              alone(a, zeroIsMissing) && alone(b, zeroIsMissing))
                        << a << ", " << b << " within " << bound << (zeroIsMissing ? ", zeros missing" : "");
    }
}

// How many values lead as whole units, worked out a few lanes at a time: one odd value
// at each place of runs of every length up to three lanes of four and a tail, in both
// lane forms, must stop the lead exactly there; the largest size reported must cover
// every value of the lead (the deviation takes 64-bit spreads below it).
TEST(RunningWindowTest, WholeLeadStopsAtTheFirstOddValueInEveryLane)
{
    const double bound = 1e9;
    const double odd[] = {0.5, -0.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(),
                          bound + 1.0};
    double values[15];
    for (int64_t k = 0; k < 15; ++k)
        values[k] = (k % 2 == 0 ? 1.0 : -1.0) * double(1 + k * k * 1000);
    for (const bool baseline : {false, true})
        for (int64_t count = 0; count <= 15; ++count)
            for (int64_t at = 0; at <= count; ++at)
                for (const double value : odd)
                    for (const bool zeroIsMissing : {false, true})
                    {
                        std::optional<vexil::kernel::BaselineLanesScope> lanes;
                        if (baseline)
                            lanes.emplace();
                        double run[15];
                        std::copy(values, values + count, run);
                        if (at < count)
                            run[at] = value;
                        // -0 is a whole 0: odd only where zeros are missing.
                        const bool stops = at < count && !(value == 0.0 && !zeroIsMissing);
                        const int64_t lead = stops ? at : count;
                        double largest = 0.0;
                        const int64_t whole = vexil::kernel::WholeLeadOf(run, count, bound, zeroIsMissing, largest);
                        SCOPED_TRACE(std::to_string(count) + " values, " + std::to_string(value) + " at " +
                                     std::to_string(at) + (baseline ? ", two lanes" : "") +
                                     (zeroIsMissing ? ", zeros missing" : ""));
                        ASSERT_EQ(whole, lead);
                        for (int64_t k = 0; k < whole; ++k)
                            ASSERT_GE(largest, std::fabs(run[k])) << k;
                    }
}

// The packed steps give bit for bit the same doubles in the four-lane form as in the
// baseline two-lane one (and in the one-line tail either leaves): random prices with
// rounding edges, -0, NaN and infinities among them, over counts that end on every lane.
TEST(RunningWindowTest, PackedStepsGiveTheSameBitsInEitherLaneForm)
{
    std::mt19937 random(41);
    std::uniform_real_distribution<double> price(-2e6, 2e6);
    const double edges[] = {0.0, -0.0, 0.49999999999999994, -0.5, 0.5, 1e-300, 2.5e15,
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    constexpr int64_t kCount = vexil::kernel::kPackedBlock;
    double inputs[5][kCount];
    for (auto& row : inputs)
        for (double& value : row)
            value = random() % 4 == 0 ? edges[random() % std::size(edges)] : price(random);
    // Windows of 26 whole units sliding over the block, small enough for 64-bit spreads
    // and large enough to need 128 bits.
    std::uniform_int_distribution<int64_t> small(-2'000'000, 2'000'000), large(-830'000'000, 830'000'000);
    double smallAdded[kCount], smallDropped[kCount], largeAdded[kCount], largeDropped[kCount];
    for (int64_t k = 0; k < kCount; ++k)
    {
        smallAdded[k] = double(small(random));
        largeAdded[k] = double(large(random));
        smallDropped[k] = k >= 26 ? smallAdded[k - 26] : 0.0;
        largeDropped[k] = k >= 26 ? largeAdded[k - 26] : 0.0;
    }
    struct Outputs
    {
        double typicals[kCount], distances[kCount], readings[kCount], means[kCount], deviations[kCount],
            wideMeans[kCount], wideDeviations[kCount];
        bool rough;
    };
    const auto work = [&](int64_t count, bool baseline) {
        std::optional<vexil::kernel::BaselineLanesScope> lanes;
        if (baseline)
            lanes.emplace();
        Outputs out{};
        out.rough = vexil::kernel::TypicalPricesOf(inputs[0], inputs[1], inputs[2], count, out.typicals);
        vexil::kernel::DistancesOf(inputs[0], inputs[3], count, out.distances);
        vexil::kernel::ChannelReadingsOf(inputs[0], inputs[3], inputs[1], inputs[4], count, out.readings);
        int64_t sum = 0;
        uint64_t squares = 0;
        vexil::kernel::SlideWholeSums(26, sum, squares, smallAdded, smallDropped, count, true, out.means,
                                      out.deviations);
        sum = 0;
        squares = 0;
        vexil::kernel::SlideWholeSums(26, sum, squares, largeAdded, largeDropped, count, false, out.wideMeans,
                                      out.wideDeviations);
        return out;
    };
    for (int64_t count = 0; count <= kCount; ++count)
    {
        const Outputs wide = work(count, false), narrow = work(count, true);
        EXPECT_EQ(wide.rough, narrow.rough) << count;
        EXPECT_EQ(std::memcmp(wide.typicals, narrow.typicals, 7 * sizeof wide.typicals), 0) << count;
    }
}

// The whole sums slide to the window summed afresh: the same integers, so the same
// means and deviations bit for bit. Signed values up to each size the step is given
// (the 64-bit spreads' and the largest), with a stretch at minus that size where the
// sum is most negative; pieces of every length of a block, so that the sums carry
// from one call to the next and lane groups end anywhere, in both lane forms.
TEST(RunningWindowTest, WholeSumsSlideAsTheWindowSummedAfresh)
{
    for (const int64_t n : {2, 7, 26})
        for (const bool narrow : {true, false})
            for (const bool baseline : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "n " << n << (narrow ? ", narrow" : ", wide")
                                                << (baseline ? ", baseline lanes" : ""));
                std::optional<vexil::kernel::BaselineLanesScope> lanes;
                if (baseline)
                    lanes.emplace();
                const double top = narrow ? vexil::kernel::WholeNarrowBound(n) : vexil::kernel::WholeDeviationBound(n);
                std::mt19937_64 random(uint64_t(n) * 3 + (narrow ? 1 : 0));
                std::uniform_int_distribution<int64_t> whole(-int64_t(top), int64_t(top));
                std::vector<double> added(600), dropped(added.size()), means(added.size()), deviations(added.size());
                for (size_t i = 0; i < added.size(); ++i)
                    added[i] = i >= 100 && i < 140 ? -top : i % 7 == 3 ? top : double(whole(random));
                for (size_t i = 0; i < added.size(); ++i)
                    dropped[i] = i >= size_t(n) ? added[i - size_t(n)] : 0.0;
                int64_t sum = 0;
                uint64_t squares = 0;
                for (int64_t at = 0, step = 0; at < int64_t(added.size()); ++step)
                {
                    const int64_t piece =
                        std::min<int64_t>(1 + step * 37 % vexil::kernel::kWholeBlock, int64_t(added.size()) - at);
                    vexil::kernel::SlideWholeSums(n, sum, squares, &added[size_t(at)], &dropped[size_t(at)], piece,
                                                  narrow, &means[size_t(at)], &deviations[size_t(at)]);
                    at += piece;
                }
                for (int64_t i = 0; i < int64_t(added.size()); ++i)
                {
                    __int128 windowSum = 0, windowSquares = 0;
                    for (int64_t j = std::max<int64_t>(0, i - n + 1); j <= i; ++j)
                    {
                        const int64_t value = int64_t(added[size_t(j)]);
                        windowSum += value;
                        windowSquares += __int128(value) * value;
                    }
                    const __int128 spread = n * windowSquares - windowSum * windowSum;
                    ASSERT_EQ(means[size_t(i)], double(int64_t(windowSum)) / double(n)) << "line " << i;
                    ASSERT_EQ(deviations[size_t(i)], std::sqrt(double(spread) / double(n * n))) << "line " << i;
                }
            }
}

} // namespace

// A compensated sum holds the same doubles as the larger-operand-first form of the
// same sum, which finds each addition's rounding error by taking the larger operand
// first: the error is exact either way. Pairs where either operand is the larger,
// ties, cancellations and errors of a whole unit at 2^53, then a seeded run of mixed
// sizes and signs, compared after every addition.
TEST(RunningWindowTest, CompensatedSumsKeepTheLargerFirstError)
{
    struct LargerFirst
    {
        double sum = 0.0;
        double compensation = 0.0;
        void Add(double value)
        {
            const double t = sum + value;
            compensation += std::fabs(sum) >= std::fabs(value) ? (sum - t) + value : (value - t) + sum;
            sum = t;
        }
    };
    const auto expectSame = [](const std::vector<double>& values) {
        vexil::kernel::NeumaierSum sum;
        LargerFirst reference;
        for (size_t k = 0; k < values.size(); ++k)
        {
            sum.Add(values[k]);
            reference.Add(values[k]);
            ASSERT_EQ(sum.sum, reference.sum) << k;
            ASSERT_EQ(sum.compensation, reference.compensation) << k;
        }
    };
    const double twoTo53 = 9007199254740992.0;
    const std::vector<double> pairs[] = {
        {0.1, 0.2},          {1e-5, 1e12},        {1e12, 1e-5},  {twoTo53, 1.0},  {1.0, twoTo53},
        {twoTo53, -1.0},     {-3.7, 3.7},         {2.5, 2.5},    {-1e12, 0.3},    {0.3, -1e12},
        {1e12 / 3.0, -1e-3}, {-1e-3, 1e12 / 3.0}, {0.0, -0.7},   {123456.789, -123456.78901},
    };
    for (const std::vector<double>& pair : pairs)
    {
        SCOPED_TRACE(std::to_string(pair[0]) + " + " + std::to_string(pair[1]));
        ASSERT_NO_FATAL_FAILURE(expectSame(pair));
    }
    std::mt19937 random(31);
    std::uniform_real_distribution<double> exponent(-5.0, 12.0), unit(-1.0, 1.0);
    std::vector<double> mixed(4'000);
    for (double& value : mixed)
        value = unit(random) * std::pow(10.0, exponent(random));
    expectSame(mixed);
}
