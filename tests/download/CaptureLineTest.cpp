/*
 * Checks the steps that turn a fixed-column line of the service into a quote line, each called
 * directly without a session or a data tree. The number scan is tested alone and through the
 * parser, whose odd results for long decimals come from where the scan stops. Market-data
 * conversion and index rounding then work on lines whose values are already filled in. The last
 * test covers the plain text helpers for option symbols, request lines and type guesses.
 */
#include "download/CaptureLines.h"

#include "foundation/BPrice.h"
#include "quotes/CQuoteLineRec.h"
#include "tests/download/DialDataFixture.h"
#include "tests/download/DialDataSessionFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

using namespace vexil::download;

// Six numbers in the column order of a reply line, so that a case can give them in braces.
struct Values
{
    double open, high, low, close, volume, interest;
};

// Compares with exact equality, no tolerance: the expected numbers must be what a BPrice holds
// after the conversion.
void ExpectValues(const CQuoteLineRec& line, const Values& v)
{
    EXPECT_TRUE(line.open == v.open) << line.open.GetDouble();
    EXPECT_TRUE(line.high == v.high) << line.high.GetDouble();
    EXPECT_TRUE(line.low == v.low) << line.low.GetDouble();
    EXPECT_TRUE(line.close == v.close) << line.close.GetDouble();
    EXPECT_TRUE(line.volume == v.volume) << line.volume.GetDouble();
    EXPECT_TRUE(line.openInterest == v.interest) << line.openInterest.GetDouble();
}

TEST(CaptureLineTest, ValuesComeFromFieldsOrFromTheScan)
{
    // With more than five decimals the scan goes on right after the fifth: the
    // high is read from "67      2.00" (no number), the low and close a field late.
    // A 77-character line: the open is 11 wide, pushing everything after it one column.
    const std::string wide = "IBM     080107" + std::string("12345.67890") + "    101.25     99.75    100.00" +
                             "    1234567          0";
    const std::string manyDecimals = "IBM     080107" + std::string("  1.1234567") + "      2.00      3.00      4.00" +
                                     "         10          0";
    struct Case
    {
        const char* name;
        std::string line;
        // An ordinary line has 8 columns of symbol, 6 of date, four prices of 10 and two numbers
        // of 11: 76. With a 24-column symbol that becomes 92.
        size_t length;
        BDate date;
        Values values;
        // Cases that read well leave this out. NoDate is kept apart from Unreadable, though both
        // leave the line with the empty date.
        CaptureReading reading = CaptureReading::Read;
    };
    // A bad date does not stop the parser: the values after it are still read. A bad value reads
    // as zero and makes the whole line Unreadable. Two-digit years turn at 40, so 39 is 2039 and
    // 40 is 1940.
    const Case cases[] = {
        {"76 characters", ReplyLine("IBM", "080107", "100.50", "101.25", "99.75", "100.00", "1234567", "0"), 76,
         MakeDate(2008, 1, 7), {100.5, 101.25, 99.75, 100, 1234567, 0}},
        {"77 characters", wide, 77, MakeDate(2008, 1, 7), {12345.6789, 101.25, 99.75, 100, 1234567, 0}},
        {"more than 5 decimals", manyDecimals, 77, MakeDate(2008, 1, 7), {1.12345, 0, 3, 4, 10, 0},
         CaptureReading::Unreadable},
        {"long option line", ReplyLine("IBM 08/01/19 100C", "080107", "5.50", "6.00", "5.00", "5.25", "10", "20", 24),
         92, MakeDate(2008, 1, 7), {5.5, 6, 5, 5.25, 10, 20}},
        {"year 39 is 2039", ReplyLine("IBM", "391231", "1", "1", "1", "1"), 76, MakeDate(2039, 12, 31), {1, 1, 1, 1, 0, 0}},
        {"year 40 is 1940", ReplyLine("IBM", "400101", "1", "1", "1", "1"), 76, MakeDate(1940, 1, 1), {1, 1, 1, 1, 0, 0}},
        {"no such day", ReplyLine("IBM", "080230", "1", "1", "1", "1"), 76, BDate(), {1, 1, 1, 1, 0, 0},
         CaptureReading::Unreadable},
        {"no date digits", ReplyLine("IBM", "08JAN7", "1", "1", "1", "1"), 76, BDate(), {1, 1, 1, 1, 0, 0},
         CaptureReading::Unreadable},
        {"the service's no date", ReplyLine("IBM", "000000", "1", "1", "1", "1"), 76, BDate(), {1, 1, 1, 1, 0, 0},
         CaptureReading::NoDate},
        {"a value that is no number", ReplyLine("IBM", "080107", "1", "1", "1", "1 1/2"), 76, MakeDate(2008, 1, 7),
         {1, 1, 1, 0, 0, 0}, CaptureReading::Unreadable},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Guards the case itself, since the expected values hold only for these column positions.
        // A mismatch ends the whole test, not just this case.
        ASSERT_EQ(c.line.size(), c.length);
        CQuoteLineRec line;
        EXPECT_EQ(ParseCaptureValues(c.line, line), c.reading);
        EXPECT_EQ(line.date, c.date.GetSeconds());
        ExpectValues(line, c.values);
    }
}

TEST(CaptureLineTest, TheNumberScanStopsFiveDecimalsAfterThePoint)
{
    const std::string line = "  1.1234567 12 ";
    // Positions count from 1. The first number ends with the 5 at position 9, which leaves the
    // scan at 10, on the 6.
    size_t position = 1;
    EXPECT_EQ(ReadCaptureNumber(line, position), "1.12345");
    EXPECT_EQ(position, 10u);
    // The scan goes on inside the same digits and, having met no point, runs to the end of the 15
    // characters. Outer blanks are dropped, the inner one stays, and position 16 is one past the
    // end, where the next read gives an empty text.
    EXPECT_EQ(ReadCaptureNumber(line, position), "67 12");
    EXPECT_EQ(position, 16u);
    EXPECT_EQ(ReadCaptureNumber(line, position), "");
}

TEST(CaptureLineTest, MarketDataLinesAreBuiltFieldByField)
{
    struct Case
    {
        const char* symbol;
        Values in;
        Values out;
    };
    // *NADV scales open, high and low by 100 and makes the close their sum: 1234 + 567 + 100 =
    // 1901. *nhi and *NLO take the close times 100 into open or high, whatever the letter case.
    // The three VO symbols put the volume times 10 into open, high or low. *TOEXC and *TOEXP
    // spread volume and open interest unscaled over two price fields. A symbol without a rule,
    // such as *SPX, ends with six zeros.
    const Case cases[] = {
        {"*NADV", {12.34, 5.67, 1.00, 9, 8, 7}, {1234, 567, 100, 1901, 0, 0}},
        {"*nhi", {1, 2, 3, 15, 8, 7}, {1500, 0, 0, 0, 0, 0}},
        {"*NLO", {1, 2, 3, 7, 8, 7}, {0, 700, 0, 0, 0, 0}},
        {"*AADVO", {1, 2, 3, 4, 12, 7}, {120, 0, 0, 0, 0, 0}},
        {"*ODEVO", {1, 2, 3, 4, 12, 7}, {0, 120, 0, 0, 0, 0}},
        {"*NISVO", {1, 2, 3, 4, 12, 7}, {0, 0, 120, 0, 0, 0}},
        {"*TOEXC", {1, 2, 3, 4, 12, 7}, {0, 12, 0, 7, 0, 0}},
        {"*TOEXP", {1, 2, 3, 4, 12, 7}, {12, 0, 7, 0, 0, 0}},
        {"*SPX", {1, 2, 3, 4, 12, 7}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.symbol);
        CQuoteLineRec line;
        line.date = 123;
        // Starts non-zero to show that the conversion clears it, while the date must come through
        // unchanged.
        line.secondWord = 9;
        line.open = BPrice::FromDouble(c.in.open);
        line.high = BPrice::FromDouble(c.in.high);
        line.low = BPrice::FromDouble(c.in.low);
        line.close = BPrice::FromDouble(c.in.close);
        line.volume = BPrice::FromDouble(c.in.volume);
        line.openInterest = BPrice::FromDouble(c.in.interest);
        ConvertMarketDataLine(line, BCFString(c.symbol));
        EXPECT_EQ(line.date, 123u);
        EXPECT_EQ(line.secondWord, 0);
        ExpectValues(line, c.out);
    }
}

TEST(CaptureLineTest, IndexPricesRoundToThreeDecimalsHalvesUp)
{
    CQuoteLineRec line;
    line.open = BPrice::FromDouble(1234.56789);
    // Lies exactly halfway and goes up to 1.001, while 1.0004 below goes down to 1. The volume
    // keeps all its decimals, as only prices are rounded.
    line.high = BPrice::FromDouble(1.0005);
    line.low = BPrice::FromDouble(1.0004);
    line.close = BPrice::FromDouble(2);
    line.volume = BPrice::FromDouble(1.23456);
    RoundIndexPrices(line);
    ExpectValues(line, {1234.568, 1.001, 1.0, 2, 1.23456, 0});
}

TEST(CaptureLineTest, SymbolsRequestLinesAndTypeGuesses)
{
    // The slashes go and the type letter moves ahead of the strike. The texts below lack a strike,
    // a type or the slashes and come back unchanged instead of half converted.
    EXPECT_EQ(ServiceOptionSymbolToTicker(BCFString("IBM 08/01/19 100C")).ToUTF8(), "IBM080119C100");
    EXPECT_EQ(ServiceOptionSymbolToTicker(BCFString("IBM 08/01/19")).ToUTF8(), "IBM 08/01/19");
    EXPECT_EQ(ServiceOptionSymbolToTicker(BCFString("IBM 080119 C")).ToUTF8(), "IBM 080119 C");
    EXPECT_EQ(ServiceOptionSymbolToTicker(BCFString("SHORT 1 2C")).ToUTF8(), "SHORT 1 2C");
    // Dates have no leading zeros and a two-digit year. They are written in the order given, even
    // when the second is the earlier one.
    EXPECT_EQ(MakeRequestLine(BCFString("IBM"), MakeDate(2007, 1, 5), MakeDate(1999, 12, 31)), "(IBM) 1/5/07 12/31/99\r");
    struct Case
    {
        const char* ticker;
        int16_t type;
    };
    // The guess uses the text alone: a leading star gives 3, five letters ending in X give 2, a
    // root with four digits gives 4. The month-letter form SP08H is not taken for a future and
    // falls to 1.
    for (const Case& c : {Case{"*SPX", 3}, Case{"FUNDX", 2}, Case{"ABCDE", 1}, Case{"IBM", 1}, Case{"SP08H", 1},
                          Case{"SP0308", 4}, Case{"IBM080119C10", 5}})
        EXPECT_EQ(GuessCaptureSecType(c.ticker), c.type) << c.ticker;
}

} // namespace
} // namespace vexil::test
