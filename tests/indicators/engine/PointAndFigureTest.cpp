// Point-and-figure columns, box sizes and reversal levels, values worked out by hand.
#include "indicators/engine/PointAndFigure.h"

#include "indicators/engine/CChartPointFigureRec.h"
#include "tests/indicators/engine/QuoteLineUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using vexil::test::LineUnits;

// Checks how closes are turned into point-and-figure columns, and checks separately the box
// bounds, reversal levels and automatic box size. MakeCloses builds a daily source series, the
// chart builder turns it into a series with one line per column, and both that result and the
// expected columns are flattened to rows of doubles for one comparison. Expected values pass
// through the same rounding to whole scaled units as the results, which is what makes exact
// equality usable. The tests share no changing state, so their order does not matter.
constexpr uint32_t kFirstDate = 34722u * 86400u;   // a midnight in 2013

double Units(double plain)
{
    return BPrice::FromDouble(plain).Nearest();
}

// One line per close, a day apart; High and Low bracket the close by spread.
CQuoteLineSeries MakeCloses(const std::vector<double>& closes, double spread = 0)
{
    // Open, volume and open interest are left at their defaults; a case that needs them fills them
    // in afterwards.
    CQuoteLineSeries series;
    for (size_t i = 0; i < closes.size(); ++i)
    {
        CQuoteLineRec line;
        line.date = kFirstDate + uint32_t(i) * 86400u;
        line.close = BPrice::FromDouble(closes[i]);
        line.high = BPrice::FromDouble(closes[i] + spread);
        line.low = BPrice::FromDouble(closes[i] - spread);
        series.InsertLine(line);
    }
    return series;
}

struct Column
{
    uint32_t day;   // index of the source line the column began on
    double open, high, low, close, volume, openInterest;
};

// Each row has the order that LineUnits gives: date, open, high, low, close, volume, open
// interest. The two must change together.
std::vector<std::vector<double>> Expected(const std::vector<Column>& columns)
{
    std::vector<std::vector<double>> out;
    for (const Column& c : columns)
        out.push_back({double(kFirstDate + c.day * 86400u), Units(c.open), Units(c.high), Units(c.low),
                       Units(c.close), Units(c.volume), Units(c.openInterest)});
    return out;
}

TEST(PointAndFigure, BuildsColumns)
{
    CChartPointFigureRec fixed;   // box 1, three-box reversal, Close basis
    // Each variant copies the defaults and changes one setting, so a differing result comes from
    // that setting alone.
    CChartPointFigureRec scale = fixed;
    scale.boxMethod = vexil::kPnFBoxPriceScale;
    CChartPointFigureRec percent = fixed;
    percent.reversalMethod = vexil::kPnFReversalPercent;
    CChartPointFigureRec highLow = fixed;
    highLow.priceBasis = 0;
    struct Case
    {
        std::string name;
        CChartPointFigureRec settings;
        CQuoteLineSeries source;
        std::vector<Column> expected;
    };
    // Every line gets its own volume, 100 to 600, and open interest, 10 to 60, so a change in
    // which lines feed a column shows in the numbers.
    CQuoteLineSeries withVolume = MakeCloses({10.2, 10.9, 11.5, 12.4, 9.8, 9.0});
    for (int32_t i = 0; i < 6; ++i)
    {
        withVolume.GetLines().items[size_t(i)].volume = BPrice::FromDouble(100.0 * (i + 1));
        withVolume.GetLines().items[size_t(i)].openInterest = BPrice::FromDouble(10.0 * (i + 1));
    }
    // In the first case 12.4 lies in the box 12 to 13, so the rising column ends at 13. The close
    // 9.8 is below 13 - 3 = 10 and starts a column on day 4, opening one box under 12, at 11. With
    // High and Low, the single line spans 9.7 to 10.7, whose boxes start at 9 and 10: the open and
    // the close.
    const std::vector<Case> cases = {
        {"a rising column, then a falling one", fixed,
         MakeCloses({10.2, 10.9, 11.5, 12.4, 9.8}),
         {{0, 10.2, 13, 10.2, 13, 0, 1}, {4, 11, 11, 9.8, 9.8, 0, 0}}},
        {"volumes average the column's lines; the first column's open interest is the box", fixed, withVolume,
         {{0, 10.2, 13, 10.2, 13, 350, 1}, {4, 11, 11, 9, 9, 600, 60}}},
        {"one line is one column from the lower bounds of its boxes", fixed, MakeCloses({10.2}, 0.5),
         {{0, 10, 10.2, 10.2, 10, 0, 0}}},
        {"one line with High and Low", highLow, MakeCloses({10.2}, 0.5),
         {{0, 9, 10.7, 9.7, 10, 0, 0}}},
        {"a first fall below three boxes makes a falling first column", fixed, MakeCloses({10.2, 10.5, 6.5}),
         {{0, 10.2, 10.2, 6.5, 6.5, 0, 1}}},
        {"a price equal to the reversal level does not reverse", fixed, MakeCloses({10.2, 12.4, 10}),
         {{0, 10.2, 12.4, 10.2, 10, 0, 1}}},
        {"the price scale marks the first column -1", scale, MakeCloses({10.2, 12.4, 10.9}),
         {{0, 10.2, 12.5, 10.2, 12.5, 0, -1}, {2, 11.5, 11.5, 10.9, 10.9, 0, 0}}},
        {"percent reversal", percent, MakeCloses({100, 110, 104}),
         {{0, 100, 111, 100, 111, 0, 1}, {2, 109, 109, 104, 104, 0, 0}}},
        {"an empty series has no columns", fixed, CQuoteLineSeries(), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Comparing whole rows also catches a missing or extra column and a wrong start date.
        EXPECT_EQ(LineUnits(BuildPointAndFigure(c.source, c.settings)), Expected(c.expected));
    }
}

TEST(PointAndFigure, BoxBounds)
{
    struct Case
    {
        double price, box;
        int32_t method;
        double lower, upper, used;
    };
    // A price on a boundary belongs to the box above it, so 13 gives 13 to 14. For 0.3 and 0.1 a
    // plain floor of the quotient in doubles would give 2 and the wrong box. -0.5 must round down
    // to -1, not towards zero. Method 2 ignores the box of 7 passed in, and a zero box gives zeros
    // throughout.
    const std::vector<Case> cases = {
        {12.4, 1, 0, 12, 13, 1},       {13, 1, 0, 13, 14, 1},          {0.3, 0.1, 0, 0.3, 0.4, 0.1},
        {19.99, 7, 2, 19.5, 20, 0.5},  {20, 7, 2, 20, 21, 1},          {99.99, 7, 2, 99, 100, 1},
        {100, 7, 2, 100, 102, 2},      {12.4, 0, 0, 0, 0, 0},          {-0.5, 1, 0, -1, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.price);
        const vexil::BoxBounds bounds = GetBoxBounds(BPrice::FromDouble(c.price), BPrice::FromDouble(c.box), c.method);
        EXPECT_EQ(bounds.lower.Nearest(), Units(c.lower));
        EXPECT_EQ(bounds.upper.Nearest(), Units(c.upper));
        EXPECT_EQ(bounds.box.Nearest(), Units(c.used));
    }
}

TEST(PointAndFigure, ReversalLevels)
{
    CChartPointFigureRec boxes;
    CChartPointFigureRec percent;
    percent.reversalMethod = vexil::kPnFReversalPercent;
    const BPrice box = BPrice::FromDouble(1.0);
    const BPrice high = BPrice::FromDouble(12.4);
    const BPrice low = BPrice::FromDouble(9.8);
    // The falling level follows the high: 12.4 is in the box ending at 13, and 13 - 3 = 10. The
    // rising one follows the low: 9 + 3 = 12.
    EXPECT_EQ(ReversalLevel(vexil::ReversalDirection::down, boxes, box, high, low).Nearest(), Units(10));
    EXPECT_EQ(ReversalLevel(vexil::ReversalDirection::up, boxes, box, high, low).Nearest(), Units(12));
    // The percent levels work from the prices themselves, not their boxes: 12.4 * 0.95 = 11.78 and
    // 9.8 * 1.05 = 10.29.
    EXPECT_EQ(ReversalLevel(vexil::ReversalDirection::down, percent, box, high, low).Nearest(), Units(11.78));
    EXPECT_EQ(ReversalLevel(vexil::ReversalDirection::up, percent, box, high, low).Nearest(), Units(10.29));
}

TEST(PointAndFigure, AutoBoxSize)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<double, double>> cases = {
        {50, 2.5}, {150, 5}, {300, 5}, {1000, 25}, {0.5, 0.025}, {199.99, 5}, {200, 2.5},
        {0, 0.000025}, {-5, 0.000025},
        // Not a usable price level: the default box instead of a search without end.
        {inf, 1}, {nan, 1}, {1e300, 1},
    };
    for (const auto& [close, box] : cases)
    {
        SCOPED_TRACE(close);
        CQuoteLineSeries series = MakeCloses({1, 1});
        // Only the last close changes, while the earlier line and this line's High and Low stay at
        // 1, so the size has to come from the last close.
        series.GetLines().items.back().close = BPrice::FromDouble(close);
        EXPECT_EQ(AutoBoxSize(series).Nearest(), Units(box));
    }
    // With no last line to read, the size is the same default of 1 that unusable closes get.
    EXPECT_EQ(AutoBoxSize(CQuoteLineSeries()).Nearest(), Units(1));
}

} // namespace
