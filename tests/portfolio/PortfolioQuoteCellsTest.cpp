// The quote kinds' cells over small hand-made series.
#include "portfolio/PortfolioQuoteCells.h"

#include "tests/foundation/TestEnvironment.h"
#include "tests/portfolio/PortfolioTestColumn.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {


// Feeds small price series and hand-filled records to the functions that compute quote cells and
// compares the results with values worked out by hand. Lines builds a series with one line a day,
// so record i carries the date Day(i), and QP turns plain numbers into prices. The Column helper
// takes a kind and the leading ints that select what the cell shows. Results arrive in a cell
// record as a price, an integer or an empty mark, and some functions also return whether they know
// the choice.
BPrice QP(double value)
{
    return BPrice::FromDouble(value);
}

// 2024-01-01 (a Monday) plus day days.
uint32_t Day(int32_t day)
{
    BDate date;
    date.SetDate(2024, 1, 1);
    // Dates are counted in seconds, so Day(2) is 2024-01-03 at the time of day that SetDate
    // leaves.
    return date.GetSeconds() + uint32_t(day) * BDate::kSecondsPerDay;
}

// One line a day from 2024-01-01: Open, High, Low, Close, Volume.
CQuoteLineSeries Lines(std::initializer_list<std::array<double, 5>> rows)
{
    CQuoteLineSeries lines;
    int32_t day = 0;
    for (const auto& r : rows) {
        CQuoteLineRec line;
        line.date = Day(day++);
        line.open = QP(r[0]);
        line.high = QP(r[1]);
        line.low = QP(r[2]);
        line.close = QP(r[3]);
        line.volume = QP(r[4]);
        lines.InsertLine(line);
    }
    return lines;
}

TEST(PortfolioQuoteCells, PurchaseChoicesMeasureFromThePurchase)
{
    const CQuoteLineSeries lines = Lines({{1, 1, 1, 10, 0}, {1, 1, 1, 11, 0}, {1, 1, 1, 12, 0}});
    CPortfolioTradeDataRec trade;
    trade.purchaseDate = BDate(Day(1));
    // The purchase on Day(1) matches record 1. The date Day(2) passed alongside is used only by
    // choice 15, which finds record 2.
    EXPECT_EQ(FindChoiceRecord(lines, true, 13, BDate(Day(2)), &trade), 1);     // Since Purchase
    EXPECT_EQ(FindChoiceRecord(lines, false, 14, BDate(Day(2)), &trade), 1);    // Purchase Date
    EXPECT_EQ(FindChoiceRecord(lines, false, 14, BDate(Day(2)), nullptr), -1);  // no trade data
    EXPECT_EQ(FindChoiceRecord(lines, false, 15, BDate(Day(2)), &trade), 2);    // Specified Date
    // Counts back from the last record: 2 less one day is 1.
    EXPECT_EQ(FindChoiceRecord(lines, false, 3, BDate(), nullptr), 1);          // One Day Prior
    EXPECT_EQ(FindChoiceRecord(lines, false, 7, BDate(), nullptr), -1);         // a separator
}

TEST(PortfolioQuoteCells, ChangeInPointsAndPercent)
{
    const CQuoteLineSeries lines = Lines({{1, 1, 1, 8, 0}, {1, 1, 1, 10, 0}});
    CPortfolioCellDataRec points, percent, fromZero;
    ComputeChangeCell(lines, Column(110, {16, 1, 1}), nullptr, points);
    ComputeChangeCell(lines, Column(110, {16, 1, 2}), nullptr, percent);
    ComputeChangeCell(lines, Column(110, {32, 1, 2}), nullptr, fromZero);
    EXPECT_NEAR(points.value.GetDouble(), 2.0, 1e-9);
    // The Close goes from 8 to 10: 2 points, and as a fraction of the starting value 2 / 8 = 0.25,
    // not 25.
    EXPECT_NEAR(percent.value.GetDouble(), 0.25, 1e-9);
    // A change measured from zero has no percentage, so the cell is marked empty instead of
    // dividing.
    EXPECT_TRUE(fromZero.empty);
}

TEST(PortfolioQuoteCells, RangeChoices)
{
    // All Dates in File: High 14, Low 6; the last line's Close 12.
    const CQuoteLineSeries lines = Lines({{10, 14, 9, 10, 0}, {8, 11, 6, 12, 0}, {12, 13, 10, 12, 0}});
    struct Case
    {
        int32_t type;
        double value;
        int32_t flag;
    };
    // Type 1 is High less Low, 14 - 6 = 8. Type 6 is how far the Close lies below the High, (14 -
    // 12) / 14, and type 7 how far above the Low, (12 - 6) / 6 = 1.
    for (const Case& c : {Case{1, 8, 0}, Case{3, 14, 0}, Case{4, 6, 0}, Case{6, 2.0 / 14, 0}, Case{7, 1, 0}}) {
        CPortfolioCellDataRec cell;
        EXPECT_TRUE(ComputeRangeCell(lines, Column(111, {c.type, 12}), nullptr, cell));
        EXPECT_NEAR(cell.value.GetDouble(), c.value, 1e-5) << c.type;
    }
    CPortfolioCellDataRec flag, unknown;
    ComputeRangeCell(lines, Column(111, {9, 12}), nullptr, flag);
    // The last line, with High 13 and Low 10, reaches neither end of the range 6 to 14, so there
    // is no signal.
    EXPECT_EQ(flag.intValue, 0);
    const CQuoteLineSeries newHigh = Lines({{10, 12, 9, 10, 0}, {11, 15, 10, 15, 0}});
    const CQuoteLineSeries newLow = Lines({{10, 12, 9, 10, 0}, {9, 10, 5, 6, 0}});
    CPortfolioCellDataRec high, low;
    ComputeRangeCell(newHigh, Column(111, {9, 12}), nullptr, high);
    ComputeRangeCell(newLow, Column(111, {9, 12}), nullptr, low);
    // The last line raises the High from 12 to 15, which gives 1; in the other series it lowers
    // the Low from 9 to 5, which gives -1.
    EXPECT_EQ(high.intValue, 1);
    EXPECT_EQ(low.intValue, -1);
    // Type 2 is not a range choice, and the function says so by returning false.
    EXPECT_FALSE(ComputeRangeCell(lines, Column(111, {2, 12}), nullptr, unknown));
}

TEST(PortfolioQuoteCells, MovingAverageDisplays)
{
    const ScopedTestEnvironment environment;
    // Closes 12, 12, 9, 16: the 3-bar simple average is 37 / 3, the one before
    // it 11 above the Close 9; the last Close 16 crosses above.
    const CQuoteLineSeries lines = Lines({{1, 1, 1, 12, 0}, {1, 1, 1, 12, 0}, {1, 1, 1, 9, 0}, {1, 1, 1, 16, 0}});
    struct Case
    {
        int32_t display;
        double value;
        int32_t flag;
    };
    // Display 3 is the Close less the average, 16 - 37 / 3 = 11 / 3, and display 4 divides that by
    // the average, giving 11 / 37. Displays 6 and 7 answer through intValue and leave the value at
    // 0.
    for (const Case& c : {Case{1, 37.0 / 3, 0}, Case{3, 11.0 / 3, 0}, Case{4, 11.0 / 37, 0}, Case{6, 0, 1}, Case{7, 0, 1}}) {
        CPortfolioCellDataRec cell;
        EXPECT_TRUE(ComputeMovingAverageCell(lines, Column(112, {c.display, 3, 1}), cell));
        EXPECT_NEAR(cell.value.GetDouble(), c.value, 1e-5) << c.display;
        EXPECT_EQ(cell.intValue, c.flag) << c.display;
    }
    CPortfolioCellDataRec tooLong;
    ComputeMovingAverageCell(lines, Column(112, {1, 5, 1}), tooLong);
    // Five bars cannot be averaged over four lines, so the cell is empty and not a shorter
    // average.
    EXPECT_TRUE(tooLong.empty);
}

TEST(PortfolioQuoteCells, FileDates)
{
    CVadovuRurozeRec record;
    record.count = 2;
    record.firstLine.date = Day(0);
    record.lastLine.date = Day(3);
    CPortfolioCellDataRec count, first, last, none;
    ComputeFileDatesCell(record, Column(12, {4}), count);
    ComputeFileDatesCell(record, Column(12, {1}), first);
    ComputeFileDatesCell(record, Column(12, {2}), last);
    EXPECT_EQ(count.intValue, 2);
    // The cell keeps the date in its signed intValue; the cast brings it back to the unsigned
    // seconds that Day returns.
    EXPECT_EQ(uint32_t(first.intValue), Day(0));
    EXPECT_EQ(uint32_t(last.intValue), Day(3));
    // The first and last lines keep their dates, so only the zero count can make the cell empty.
    record.count = 0;
    ComputeFileDatesCell(record, Column(12, {2}), none);
    EXPECT_TRUE(none.empty);
}

TEST(PortfolioQuoteCells, TradingSystemSignals)
{
    struct Case
    {
        double high, openInterest;
        int32_t word;
        int32_t want;
    };
    // With word 1 the sign of the value gives 1 or -1. With word 0 the sign turns round and the
    // size is 2: -12 gives 2 and 12 gives -2. A value of 0 gives no signal.
    for (const Case& c : {Case{12, 0, 1, 1}, Case{-12, 0, 1, -1}, Case{-12, 0, 0, 2}, Case{12, 0, 0, -2},
                          Case{-12, -11, 0x100, -1}, Case{0, 0, 0, 0}}) {
        CQuoteLineRec line;
        line.high = QP(c.high);
        line.openInterest = QP(c.openInterest);
        line.secondWord = c.word;
        EXPECT_EQ(ReadTradingSystemCell(line, 1), c.want) << c.high << " " << c.openInterest;
    }
    CQuoteLineRec held;
    held.close = QP(-12);
    // Selector 2 reads the Close where selector 1 read the High, and only the sign of -12 matters.
    EXPECT_EQ(ReadTradingSystemCell(held, 2), -1);
}

} // namespace
} // namespace vexil::test
