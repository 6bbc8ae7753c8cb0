// The HQ maker: order rows' ranges and prices, and the HQ document's bytes.
#include "download/CCorvaneHQAdminRec.h"
#include "download/HQMaker.h"
#include "tests/download/DQProcessFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

using Bytes = std::vector<uint8_t>;

const CTickerID kMakerIBM = Ticker("IBM", 1);
const CTickerID kMKT = Ticker("MKT", 7);

// Refresh works out the range and price from the quotes on file and the current date, so a test
// sets those up before calling this.
CCorvaneHQAdminRec Row(const CTickerID& ticker, int32_t code)
{
    CCorvaneHQAdminRec row;
    row.ticker = ticker;
    row.rangeCode = code;
    row.Refresh();
    return row;
}

class HQMaker : public DQProcessTest
{
protected:
    BFile Target() { return BFile(mOutput, BCFString("ABC12-3_12345")); }
    bool Make(const std::vector<CCorvaneHQAdminRec>& rows)
    {
        BFile target = Target();
        return MakeHQFile(BVector<CCorvaneHQAdminRec>(rows, 1), target);
    }
};

// The start goes back three months per quarter, to the first of that month, and then on to the
// first line there is: from 17 May 2007 one quarter gives 1 February, and so the line of the 2nd.
// The end is the last line not after today, the 16th. The all-dates code ignores today and reaches
// the line of the 18th.
TEST_F(HQMaker, QuarterRangesStartOnTheFirstOfAMonthAndMoveInsideTheLines)
{
    MakeQuotes(kMakerIBM, {{MakeDate(2006, 10, 31), 1, 1, 1, 1}, {MakeDate(2006, 11, 1), 1, 1, 1, 1},
                           {MakeDate(2007, 1, 31), 1, 1, 1, 1}, {MakeDate(2007, 2, 2), 1, 1, 1, 1},
                           {MakeDate(2007, 2, 16), 1, 1, 1, 1}, {MakeDate(2007, 5, 16), 1, 1, 1, 1},
                           {MakeDate(2007, 5, 18), 1, 1, 1, 1}});
    struct Case
    {
        BDate today;
        int32_t code;
        BDate start, end;
    };
    const Case cases[] = {
        {MakeDate(2007, 5, 17), 1, MakeDate(2007, 2, 2), MakeDate(2007, 5, 16)},
        {MakeDate(2007, 2, 17), 1, MakeDate(2006, 11, 1), MakeDate(2007, 2, 16)},
        {MakeDate(2007, 5, 17), CCorvaneHQAdminRec::kAllDates, MakeDate(2006, 10, 31), MakeDate(2007, 5, 18)},
        // No line on or after 1 February 2008.
        {MakeDate(2008, 5, 17), 1, BDate(), BDate()},
    };
    for (const Case& c : cases)
    {
        SetNow(c.today);
        const CCorvaneHQAdminRec row = Row(kMakerIBM, c.code);
        EXPECT_EQ(row.rangeStart, c.start) << c.today.GetSeconds();
        EXPECT_EQ(row.rangeEnd, c.end) << c.today.GetSeconds();
    }

    // A custom range that ends before it starts costs nothing.
    CCorvaneHQAdminRec custom = Row(kMakerIBM, CCorvaneHQAdminRec::kCustomRange);
    // Row has already refreshed without these dates, so the row needs another Refresh after they
    // change.
    custom.customStart = MakeDate(2007, 2, 1);
    custom.customEnd = MakeDate(2006, 11, 1);
    custom.Refresh();
    EXPECT_EQ(custom.price, BPrice());
    // The code is a number of quarters: 4 and 16 read as years, 7 as quarters, and 13 has no text.
    EXPECT_EQ(Row(kMakerIBM, 4).GetRangeText().ToUTF8(), "1 YEAR");
    EXPECT_EQ(Row(kMakerIBM, 16).GetRangeText().ToUTF8(), "4 YEARS");
    EXPECT_EQ(Row(kMakerIBM, 7).GetRangeText().ToUTF8(), "7 QTRS");
    EXPECT_EQ(Row(kMakerIBM, 13).GetRangeText().ToUTF8(), "");
}

TEST_F(HQMaker, APeriodOfNinetyDaysCostsAQuarter)
{
    struct Case
    {
        int16_t type;
        uint32_t days;
        double price;
    };
    // Each full 90 days costs 0.25: 7305 / 90 gives 81 quarters, hence 20.25. Type 4 stops at 1.00
    // for the same period.
    const Case cases[] = {{1, 89, 0}, {1, 90, 0.25}, {1, 365, 1.0}, {1, 7305, 20.25}, {4, 7305, 1.0}, {4, 90, 0.25}};
    for (const Case& c : cases)
    {
        CCorvaneHQAdminRec row;
        row.ticker = Ticker("X", c.type);
        row.rangeStart = MakeDate(1980, 1, 1);
        row.rangeEnd = BDate(row.rangeStart.GetSeconds() + c.days * 86400);
        row.CalcPrice();
        EXPECT_EQ(row.price, BPrice::FromDouble(c.price)) << c.type << " " << c.days;
    }
}

TEST_F(HQMaker, TheDocumentHoldsEachRowInOrder)
{
    MakeQuotes(kMakerIBM, {{MakeDate(2007, 1, 4), 97, 98, 96, 97.5, 1000},
                           {MakeDate(2007, 1, 5), 98.25, 99.5, 97.125, 99, 1234567}},
               "Intl Business Machines");
    MakeQuotes(kMKT, {{MakeDate(2007, 1, 5), 1500.7, 1600, 1400, 1550.9}}, "", {"Advancing Issues NYS", "Declines"});
    SetNow(MakeDate(2007, 1, 8, 12, 0));
    // IBM is ordered twice and is written twice: the rows become files 1, 2 and 3, and the lines
    // of file 1 come again under 3.
    ASSERT_TRUE(Make({Row(kMakerIBM, 9999), Row(kMKT, 9999), Row(kMakerIBM, 9999)}));

    Bytes b = {4, 'v', 'X', 'L', 'j', 0};
    PutBE(b, 1020, 2);
    PutPString(b, "Thank you for using Historical Quotes from Corvane.", 256);
    PutBE(b, 3, 2);   // quote files
    PutBE(b, 5, 2);   // lines
    PutBE(b, 1, 2);   // column heads
    b.insert(b.end(), 100, 0);
    // Quote files: ticker, name, type, decimals, display decimals, columns, lines, 1.
    const auto file = [&](const std::string& ticker, const std::string& name, int type, int decimals, int display,
                          int columns, int lines) {
        PutPString(b, ticker, 12);
        PutPString(b, name, 34);
        for (int value : {type, decimals, display, columns, lines, 1})
            PutBE(b, value, 2);
        // Fills the entry up to 104 bytes: 12 + 34 + 6 x 2 + 46.
        b.insert(b.end(), 46, 0);
    };
    file("IBM", "Intl Business Machines", 1, 5, 3, 63, 2);
    file("MKT", "", 7, 0, 0, 31, 1);
    file("IBM", "Intl Business Machines", 1, 5, 3, 63, 2);
    // The Market Data file's field names, cut to 15 characters.
    PutBE(b, 2, 2);
    // A 16-byte field holds a length byte and 15 characters, so "Advancing Issues NYS" loses its
    // end.
    PutPString(b, "Advancing Issue", 16);
    PutPString(b, "Declines", 16);
    // The record has six name slots; those without a name are written empty.
    for (int i = 0; i < 4; ++i)
        PutPString(b, "", 16);
    b.insert(b.end(), 34, 0);
    const uint32_t jan5 = 3250800000u;   // 37,625 days after 1 January 1904
    const uint32_t jan4 = jan5 - 86400;
    const auto line = [&](int index, uint32_t date, std::vector<uint32_t> values) {
        PutBE(b, index, 2);
        PutBE(b, date, 4);
        for (uint32_t value : values)
            PutBE(b, value, 4);
        b.insert(b.end(), 10, 0);   // reserved, open interest 0, reserved
    };
    // Prices are written times 10^5, matching the 5 decimals in the file entry: 97.5 becomes
    // 9750000. The volume is written as it is.
    line(1, jan4, {9700000, 9800000, 9600000, 9750000, 1000});
    line(1, jan5, {9825000, 9950000, 9712500, 9900000, 1234567});
    // With 0 decimals the fraction is dropped, not rounded: 1550.9 becomes 1550.
    line(2, jan5, {1500, 1600, 1400, 1550, 0});
    line(3, jan4, {9700000, 9800000, 9600000, 9750000, 1000});
    line(3, jan5, {9825000, 9950000, 9712500, 9900000, 1234567});
    EXPECT_EQ(ReadBytes(mOutput / "ABC12-3_12345"), b);
}

TEST_F(HQMaker, AnOrderTheDocumentCannotHoldWritesNothing)
{
    // One copy of these 16,400 lines fits, but two make 32,800, more than the 32,767 a signed
    // 16-bit count can hold.
    std::vector<Quote> many;
    for (uint32_t day = 0; day < 16400; ++day)
        many.push_back({BDate(MakeDate(1950, 1, 1).GetSeconds() + day * 86400), 1, 1, 1, 1});
    MakeQuotes(kMakerIBM, many);
    // Twelve characters and a length byte need 13 bytes; the ticker field has 12.
    const CTickerID longTicker = Ticker("ABCDEFGHIJKL", 1);
    MakeQuotes(longTicker, {{MakeDate(2007, 1, 4), 1, 1, 1, 1}});
    const CTickerID big = Ticker("BIG", 1);
    MakeQuotes(big, {{MakeDate(2007, 1, 4), 50000, 50000, 50000, 50000}});   // x 10^5 passes int32
    CCorvaneHQAdminRec missing;
    missing.ticker = Ticker("NONE", 1);
    const std::vector<std::vector<CCorvaneHQAdminRec>> orders = {
        {Row(kMakerIBM, 9999), missing},
        {Row(kMakerIBM, 9999), Row(kMakerIBM, 9999)},   // 32,800 lines
        {Row(longTicker, 9999)},
        {Row(big, 9999)},
    };
    testing::internal::CaptureStdout();
    for (const auto& rows : orders)
    {
        EXPECT_FALSE(Make(rows));
        EXPECT_FALSE(std::filesystem::exists(mOutput / "ABC12-3_12345"));
    }
    // Of the four orders, the one with the oversized price alone prints a message; the others are
    // refused silently.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "HQ Maker:  Quote too large for the HQ File: BIG\n");
    // The same ticker ordered once succeeds, so the first two refusals come from the missing
    // ticker and the line total.
    EXPECT_TRUE(Make({Row(kMakerIBM, 9999)}));
}

} // namespace
} // namespace vexil::test
