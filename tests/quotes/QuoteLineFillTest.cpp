// Filling a quote line's missing Open, High and Low from its Close.
#include "quotes/QuoteLineFill.h"

#include "quotes/CQuoteLineRec.h"

#include <gtest/gtest.h>

namespace {

CQuoteLineRec FillLine(double open, double high, double low, double close)
{
    CQuoteLineRec line;
    // Above INT32_MAX (2147483647), so the date fits a 32-bit field only if that is unsigned. It
    // and the 7 below are non-zero, so a copy that leaves them out can show.
    line.date = 3000000000u;
    line.secondWord = 7;
    line.open = BPrice::FromDouble(open);
    line.high = BPrice::FromDouble(high);
    line.low = BPrice::FromDouble(low);
    line.close = BPrice::FromDouble(close);
    line.volume = BPrice::FromDouble(500);
    line.openInterest = BPrice::FromDouble(0);
    return line;
}

TEST(QuoteLineFillTest, ZeroOpenHighLowTakeTheClose)
{
    // Each row holds a source line and the open, high and low expected after the copy; the close
    // must equal the source's. Each zero is filled on its own: 10, 0, 9 with close 11 becomes 10,
    // 11, 9.
    const struct
    {
        CQuoteLineRec source;
        double open, high, low;
    } cases[] = {
        {FillLine(10, 12, 9, 11), 10, 12, 9},          // complete: unchanged
        {FillLine(0, 0, 0, 11), 11, 11, 11},           // close only
        {FillLine(10, 0, 9, 11), 10, 11, 9},           // missing high
        {FillLine(0.000004, 12, 9, 11), 11, 12, 9},    // rounds to 0: missing
        {FillLine(0, 0, 0, 0), 0, 0, 0},               // nothing recorded
    };
    for (const auto& c : cases)
    {
        CQuoteLineRec filled;
        CopyQuoteLineFillOHL(filled, c.source);
        // Expected prices go through FromDouble and Nearest too, so both sides are rounded alike.
        EXPECT_EQ(filled.open.Nearest(), BPrice::FromDouble(c.open).Nearest());
        EXPECT_EQ(filled.high.Nearest(), BPrice::FromDouble(c.high).Nearest());
        EXPECT_EQ(filled.low.Nearest(), BPrice::FromDouble(c.low).Nearest());
        EXPECT_EQ(filled.close.Nearest(), c.source.close.Nearest());
        EXPECT_EQ(filled.volume.Nearest(), c.source.volume.Nearest());
        EXPECT_EQ(filled.date, c.source.date);
        EXPECT_EQ(filled.secondWord, 7);
    }
}

} // namespace
