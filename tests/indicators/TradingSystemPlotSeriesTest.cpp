// The plot series of a trading system from hand-made signal series.
#include "indicators/TradingSystemPlotSeries.h"

#include "tests/indicators/engine/KernelTestSeries.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vexil::test::MakeData;
using vexil::test::Prices;

// A signal series over n bars, no events and flat marks.
CIndicatorData PlotSignals(int32_t n)
{
    return MakeData(std::vector<Prices>(size_t(n)));
}

void Mark(CIndicatorData& s, int32_t bar, double open, double close)
{
    auto& line = s.series.GetLines().items[size_t(bar)];
    line.open = BPrice::FromDouble(open);
    line.close = BPrice::FromDouble(close);
}

void PlotEvent(CIndicatorData& s, int32_t bar, int32_t code, double price)
{
    auto& line = s.series.GetLines().items[size_t(bar)];
    line.high = BPrice::FromDouble(price);
    line.secondWord = code;
}

std::vector<double> PlotField(const CIndicatorData& d, BPrice CQuoteLineRec::*field)
{
    std::vector<double> out;
    for (int32_t i = 0; i < d.GetCount(); ++i)
        out.push_back((d.series[i].*field).GetDouble());
    return out;
}

TEST(TradingSystemPlotSeriesTest, TradeLineAndPoints)
{
    // Long from the close of bar 1 at 10 to the close of bar 5 at 12.
    const CIndicatorData quotes = MakeData({{10, 10, 10, 10}, {10, 10, 10, 10}, {11, 11, 11, 11}, {11, 11, 11, 11},
                                            {12, 12, 12, 12}, {12, 12, 12, 12}});
    CIndicatorData s = PlotSignals(6);
    PlotEvent(s, 1, 11, 10);
    Mark(s, 1, 0, 10);
    for (int32_t bar = 2; bar <= 4; ++bar)
        Mark(s, bar, 10, 10);
    PlotEvent(s, 5, 8, -12);
    Mark(s, 5, 10, 0);

    CIndicatorData line = quotes.MakeOutputSeries();
    BuildTradeLineSeries(quotes, s, line);
    EXPECT_EQ(PlotField(line, &CQuoteLineRec::open), (std::vector<double>{0, 10, 10.5, 11, 11.5, 12}));
    EXPECT_EQ(PlotField(line, &CQuoteLineRec::volume), (std::vector<double>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(PlotField(line, &CQuoteLineRec::low), (std::vector<double>{0, 10, 11, 11, 12, 12}));

    ComputeTradePoints(s, nullptr);
    EXPECT_EQ(PlotField(s, &CQuoteLineRec::volume), (std::vector<double>{0, 0, 0, 0, 0, 2}));

    // Still open at the end: drawn to the last close, exited on the last bar.
    CIndicatorData open = PlotSignals(4);
    PlotEvent(open, 1, 11, 10);
    Mark(open, 1, 0, 10);
    Mark(open, 2, 10, 10);
    Mark(open, 3, 10, 10);
    const CIndicatorData fourBars = MakeData({{9, 9, 9, 9}, {10, 10, 10, 10}, {12, 12, 12, 12}, {13, 13, 13, 13}});
    CIndicatorData drawn = fourBars.MakeOutputSeries();
    BuildTradeLineSeries(fourBars, open, drawn);
    EXPECT_EQ(PlotField(drawn, &CQuoteLineRec::open), (std::vector<double>{0, 10, 11.5, 13}));
    EXPECT_EQ(PlotField(drawn, &CQuoteLineRec::volume), (std::vector<double>{0, 0, 0, 1}));
}

TEST(TradingSystemPlotSeriesTest, PositionEnvelopeIncludesTheEntryPrice)
{
    // Bought at 8 by a limit order on bar 1, sold at the close of bar 3; no bar
    // trades below 9.
    const CIndicatorData quotes =
        MakeData({{10, 12, 9, 10}, {10, 12, 9, 10}, {10, 12, 9, 11}, {10, 12, 9, 11}, {10, 12, 9, 10}});
    CIndicatorData s = PlotSignals(5);
    PlotEvent(s, 1, 15, 8);
    Mark(s, 1, 0, 8);
    Mark(s, 2, 8, 8);
    PlotEvent(s, 3, 8, -11);
    Mark(s, 3, 8, 0);
    CIndicatorData o = quotes.MakeOutputSeries();
    BuildTradePositionSeries(quotes, s, o);
    EXPECT_EQ(PlotField(o, &CQuoteLineRec::openInterest), (std::vector<double>{0, 1, 1, 0, 0}));
    EXPECT_EQ(PlotField(o, &CQuoteLineRec::open), (std::vector<double>{0, 8, 8, 0, 0}));
    EXPECT_EQ(PlotField(o, &CQuoteLineRec::close), (std::vector<double>{0, 11, 11, 0, 0}));
    EXPECT_EQ(PlotField(o, &CQuoteLineRec::low), (std::vector<double>{0, 8, 8, 8, 0}));
    EXPECT_EQ(PlotField(o, &CQuoteLineRec::high), (std::vector<double>{0, 12, 12, 12, 0}));

    CIndicatorData states = quotes.MakeOutputSeries();
    BuildPositionStateSeries(quotes, s, states);
    // Bar 1 filled by an order during the bar: Volume 1 with no Open mark.
    EXPECT_EQ(PlotField(states, &CQuoteLineRec::volume), (std::vector<double>{0, 1, 1, 1, 0}));
    EXPECT_EQ(PlotField(states, &CQuoteLineRec::open), (std::vector<double>{0, 0, 1, 1, 0}));
}

} // namespace
