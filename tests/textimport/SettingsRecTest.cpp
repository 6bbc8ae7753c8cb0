/*
 * Checks the import settings record: its stored bytes, comparison, price adjustments, default
 * number format and description. StreamOut and StreamIn have to agree on one fixed layout, so the
 * bytes are compared with a list built by hand and not only read back by the same class. A change
 * to the order or width of a stored field breaks that first test, and with it the reading of
 * settings already saved.
 */
#include "textimport/CUTISettingsRec.h"

#include "foundation/BException.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BVectorStream.h"
#include "quotes/CQuoteLineRec.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

class SettingsRecTest : public TestEnvironment
{
};

std::vector<uint8_t> Bytes(const CUTISettingsRec& rec)
{
    BVectorStream stream;
    rec.StreamOut(stream);
    const auto& data = stream.GetData();
    return std::vector<uint8_t>(data.items.begin(), data.items.end());
}

// Numbers of 16 bits are stored with the high byte first.
void Put16(std::vector<uint8_t>& b, int v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// The sum is 1 + 2 + 24 for auto-detect, delimiter and fields, 6 for the actions, 2 + 9 + 4 for
// flags and skip rules, 2 + 4 for the filters and the holiday file, 1 + 6 x 10 for the
// adjustments, 1 + 4 for the mapping and 2 + 2 for the formats: 124. An empty name still takes 4
// bytes.
TEST_F(SettingsRecTest, DefaultRecordIs124HandMadeBytes)
{
    std::vector<uint8_t> expected;
    expected.push_back(1);   // autoDetect
    Put16(expected, 0);      // delimiter tab
    for (int i = 0; i < 12; ++i)
        Put16(expected, 0);   // fields
    Put16(expected, 0);       // errorAction log
    Put16(expected, 0);       // newSymbolAction skip
    Put16(expected, 1);       // existingDateAction replace
    expected.insert(expected.end(), {0, 0});   // replace names, skip lines
    for (int i = 0; i < 3; ++i)
    {
        expected.push_back(0);   // length rule flag
        Put16(expected, 0);      // its length
    }
    expected.insert(expected.end(), {0, 0, 0, 0});   // no text rules
    expected.insert(expected.end(), {0, 0});         // weekend, holiday filters
    expected.insert(expected.end(), {0, 0, 0, 0});   // holiday file name ""
    expected.push_back(0);                           // adjustFields
    for (int i = 0; i < 6; ++i)
    {
        Put16(expected, 0);                              // operation
        expected.insert(expected.end(), 8, uint8_t(0));  // amount 0.0
    }
    expected.push_back(0);                           // mapTickers
    expected.insert(expected.end(), {0, 0, 0, 0});   // mapping file name ""
    Put16(expected, 0);                              // dateFormat USA
    Put16(expected, 0);                              // numberFormat USA

    CUTISettingsRec rec;
    EXPECT_EQ(expected.size(), 124u);
    EXPECT_EQ(Bytes(rec), expected);
}

// Many fields get a value other than the default, since a field that StreamIn forgot would
// otherwise still compare equal.
TEST_F(SettingsRecTest, RoundTripKeepsEveryField)
{
    CUTISettingsRec rec;
    rec.autoDetect = false;
    rec.delimiter = 1;
    rec.fields = {2, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0, 4};
    rec.errorAction = 1;
    rec.newSymbolAction = 3;
    rec.existingDateAction = 0;
    rec.skipSpecificLines = true;
    rec.skipRules.skipShorter = true;
    rec.skipRules.skipShorterLength = 5;
    rec.filterHolidays = true;
    rec.holidayFileName = BCFString::FromUTF8("Börse");
    rec.adjustFields = true;
    rec.adjustments.operations[3] = kUTIAdjustDivide;
    rec.adjustments.amounts[3] = BPrice::FromDouble(2.5);
    rec.mapTickers = true;
    rec.mappingFileName = BCFString("Map");
    rec.dateFormat = 1;
    rec.numberFormat = 3;

    BVectorStream stream;
    rec.StreamOut(stream);
    // Writing leaves the position at the end, so it goes back to the start before reading.
    stream.SetPosition(0);
    CUTISettingsRec back;
    back.StreamIn(stream);
    EXPECT_TRUE(back == rec);
    // Equality ignores case in names, so the exact characters need a check of their own.
    EXPECT_EQ(back.holidayFileName.ToUTF8(), "Börse");

    BCFString other = BCFString::FromUTF8("BÖRSE");
    back.holidayFileName = other;
    EXPECT_TRUE(back == rec);   // names compare ignoring case
    // Prices are scaled by 100000, so this amount is 250001 against 250000, a difference of one
    // unit.
    back.adjustments.amounts[3] = BPrice::FromDouble(2.50001);
    EXPECT_FALSE(back == rec);
}

TEST_F(SettingsRecTest, ShortStreamThrowsAndLeavesRecord)
{
    CUTISettingsRec rec;
    rec.delimiter = 2;
    auto bytes = Bytes(CUTISettingsRec());
    // The cut at 100 of 124 bytes falls among the adjustments, long after the delimiter in bytes 1
    // and 2. The record still has its delimiter 2 afterwards, so StreamIn may not store values in
    // it before the whole stream has been read.
    bytes.resize(100);
    BVectorStream stream;
    stream.WriteBytes(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
    EXPECT_THROW(rec.StreamIn(stream), BException);
    EXPECT_EQ(rec.delimiter, 2);
}

TEST_F(SettingsRecTest, AdjustmentsTable)
{
    struct Case
    {
        int16_t op;
        double amount;
        double value;
        double expectedScaled;
    };
    // Operation 2 multiplies, 3 divides, 5 adds and 6 subtracts; 0, 1 and 4 leave the value as it
    // is. Results are scaled by 100000: 10 / 4 = 2.5 gives 250000 and 10 + 1.5 gives 1150000.
    // Dividing by 0 gives the price's own error value.
    const Case cases[] = {
        {0, 2, 10, 1000000},     {1, 2, 10, 1000000},         {4, 2, 10, 1000000},
        {2, 2, 10, 2000000},     {3, 4, 10, 250000},          {5, 1.5, 10, 1150000},
        {6, 1.5, 10, 850000},    {3, 0, 10, BPrice::kDivideByZero},
    };
    for (const Case& c : cases)
    {
        CUTIAdjustments adj;
        adj.operations[0] = c.op;
        adj.amounts[0] = BPrice::FromDouble(c.amount);
        EXPECT_DOUBLE_EQ(adj.ApplyOne(0, BPrice::FromDouble(c.value)).GetScaled(), c.expectedScaled) << c.op;
    }
    CUTIAdjustments adj;
    EXPECT_FALSE(adj.IsActive());
    // The amount was never set and is 0, so choosing division alone makes both the active and the
    // zero-divisor check true.
    adj.operations[5] = 3;
    EXPECT_TRUE(adj.IsActive());
    EXPECT_TRUE(adj.HasZeroDivisor());
    CQuoteLineRec line;
    line.close = BPrice::FromDouble(3);
    adj.operations[5] = 0;
    // Slot 3 acts on the close: 3 x 2 = 6. Slot 5 was cleared first so that no division by zero is
    // left.
    adj.operations[3] = 2;
    adj.amounts[3] = BPrice::FromDouble(2);
    adj.Apply(line);
    EXPECT_DOUBLE_EQ(line.close.GetDouble(), 6);
}

TEST_F(SettingsRecTest, NumberFormatFollowsPriceMarkers)
{
    struct Case
    {
        char thousands, decimal;
        int16_t expected;
    };
    // The record picks its number format when it is constructed, so the markers must be set
    // before. A pair that fits no format, such as two points, falls back to 0.
    const Case cases[] = {{'.', ',', 2}, {' ', ',', 3}, {'\'', '.', 4}, {'.', '.', 0}, {',', '.', 0}};
    for (const Case& c : cases)
    {
        BPricePrefs::Get().thousandsMarker = c.thousands;
        BPricePrefs::Get().decimalMarker = c.decimal;
        EXPECT_EQ(CUTISettingsRec().numberFormat, c.expected) << c.thousands << c.decimal;
    }
}

TEST_F(SettingsRecTest, Description)
{
    CUTISettingsRec rec;
    // Auto-detect is on in this default record, yet the text still names the stored delimiter and
    // formats. With no field assigned the list reads "Ignore".
    EXPECT_EQ(rec.GetDescription().ToUTF8(),
              "Parsing: Tab  Ignore\r"
              "Processing: Log Errors, Skip New Symbols, Replace Existing Dates\r"
              "Adjustments: None\r"
              "Dates: Month Day Year\r"
              "Numbers: USA\r");
    rec.delimiter = 1;
    // The four zeros at the end do not appear in the text; only the eight assigned fields are
    // listed.
    rec.fields = {2, 3, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0};
    rec.newSymbolAction = 3;
    rec.replaceSecurityNames = rec.skipSpecificLines = rec.filterWeekends = rec.filterHolidays = true;
    rec.holidayFileName = BCFString("US");
    rec.adjustFields = rec.mapTickers = true;
    rec.mappingFileName = BCFString("M");
    rec.dateFormat = 1;
    rec.numberFormat = 2;
    // Options that are off are left out, and a file name follows its option after a colon. Lines
    // end in CR, the last one too.
    EXPECT_EQ(rec.GetDescription().ToUTF8(),
              "Parsing: Comma  Ticker-Security Type-Date-Open-High-Low-Close-Volume\r"
              "Processing: Log Errors, Auto Create New Symbols, Replace Existing Dates, Replace Existing Security "
              "Names, Skip Specific Lines, Filter Weekends, Filter Holidays: US\r"
              "Adjustments: Adjust Fields, Map Tickers: M\r"
              "Dates: Day Month Year\r"
              "Numbers: Europe\r");
}

} // namespace
} // namespace vexil::test
