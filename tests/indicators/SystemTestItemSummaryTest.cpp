// Item summaries of system tests: the statistics and trade bytes, the summary's
// stream form, totals and display names.
#include "indicators/CSystemTestItemSummaryRec.h"

#include "foundation/AliasRecord.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BVectorStream.h"
#include "quotes/CDataFoldersRec.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

using SummaryBytes = std::vector<char>;

// Overwrites four bytes in place, highest byte first: 0x01020304 becomes 1, 2, 3, 4. The buffer
// must already reach at + 4, since nothing here grows it or checks the offset.
void PutLong(SummaryBytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(v >> (24 - 8 * i));
}
// A price is streamed as the bits of a double holding value x 100000, so 2.5 is stored as
// 250000.0. Taking the bits as one integer and writing its high half first gives the same bytes
// whatever the host's byte order.
void PutPrice(SummaryBytes& b, size_t at, double value)
{
    const double scaled = value * 100000;
    uint64_t bits;
    std::memcpy(&bits, &scaled, 8);
    PutLong(b, at, uint32_t(bits >> 32));
    PutLong(b, at + 4, uint32_t(bits));
}

template <class T>
SummaryBytes Streamed(const T& rec)
{
    BVectorStream s;
    rec.StreamOut(s);
    return s.GetData().items;
}

// Writing leaves the position at the end, so the stream is rewound before StreamIn; otherwise the
// record would find no bytes to read.
template <class T>
T Read(const SummaryBytes& bytes)
{
    BVectorStream s;
    s.WriteBytes(bytes.data(), int32_t(bytes.size()));
    s.SetPosition(0);
    T rec;
    rec.StreamIn(s);
    return rec;
}

using SystemTestItemSummaryTest = vexil::test::TestEnvironment;

TEST_F(SystemTestItemSummaryTest, StatisticsBytes)
{
    // At least one field is set in each run of the layout and the rest stay zero, so a field that
    // is missing, added or of another width shifts a value away from its expected offset.
    CSystemTestStatsRec stats;
    stats.TradesAll = 1;
    stats.PLAll = BPrice::FromDouble(2.5);
    stats.DaysTotal = 7;
    stats.LargestWinner = BPrice::FromDouble(1);
    stats.LongestWinners = 3;
    stats.BeginningEquity = BPrice::FromDouble(100);
    stats.CurrentPosition = 2;
    stats.OpenEntryDate = BDate(0x01020304);
    stats.TradedLastDay = 4;
    stats.BuyHoldPL = BPrice::FromDouble(-1);
    stats.BarsInRange = 5;
    stats.RangeBegin = BDate(0xA0B0C0D0);
    stats.FirstIndex = 11;
    stats.LastPrice = BPrice::FromDouble(0.5);
    stats.ExcludedLeadingDates = 9;

    // Offsets by the layout: 9 int32, 18 prices, 11 int32, 8 prices, 8 int32,
    // 11 prices, int32, uint32, 2 prices, int32, 12 prices, 2 int32, 2 uint32,
    // 2 int32, price, int32.
    SummaryBytes expected(568, 0);
    // The offsets follow by adding up the runs: 9 int32 put the first price at 36, 18 prices lead
    // to 180, 11 int32 to 224, 8 prices to 288, and so on to the last int32 at 564, which ends at
    // 568.
    PutLong(expected, 0, 1);
    PutPrice(expected, 36, 2.5);
    PutLong(expected, 180, 7);
    PutPrice(expected, 224, 1);
    PutLong(expected, 288, 3);
    PutPrice(expected, 320, 100);
    PutLong(expected, 408, 2);
    PutLong(expected, 412, 0x01020304);
    PutLong(expected, 432, 4);
    PutPrice(expected, 436, -1);
    PutLong(expected, 532, 5);
    PutLong(expected, 540, 0xA0B0C0D0);
    PutLong(expected, 548, 11);
    PutPrice(expected, 556, 0.5);
    PutLong(expected, 564, 9);
    EXPECT_EQ(Streamed(stats), expected);
    // Reading the expected bytes and streaming them out again tests StreamIn over the whole layout
    // without comparing field by field.
    EXPECT_EQ(Streamed(Read<CSystemTestStatsRec>(expected)), expected);
}

TEST_F(SystemTestItemSummaryTest, TradeBytes)
{
    CSystemTestTradeListRec trade;
    trade.Type = 2;
    trade.Bars = 3;
    trade.EntryDate = BDate(100);
    trade.ExitDate = BDate(200);
    trade.PLPoints = BPrice::FromDouble(-1.5);
    trade.PLPercent = BPrice::FromDouble(-3);
    trade.ExitReason = -1;
    trade.Position = BPrice::FromDouble(-50);
    // Four int32 (16 bytes), two prices (16), one int32 and one price make 44 bytes.
    SummaryBytes expected(44, 0);
    PutLong(expected, 0, 2);
    PutLong(expected, 4, 3);
    PutLong(expected, 8, 100);
    PutLong(expected, 12, 200);
    PutPrice(expected, 16, -1.5);
    PutPrice(expected, 24, -3);
    PutLong(expected, 32, 0xFFFFFFFF);
    PutPrice(expected, 36, -50);
    EXPECT_EQ(Streamed(trade), expected);
    EXPECT_EQ(Streamed(Read<CSystemTestTradeListRec>(expected)), expected);
}

TEST_F(SystemTestItemSummaryTest, SummaryStreamForm)
{
    // The size of an empty file reference is measured rather than written as a number, so the sums
    // below hold whatever that size is.
    const size_t emptyReference = Streamed(BFingerprintedFileRef()).size();
    const CSystemTestItemSummaryRec cleared;
    const SummaryBytes bytes = Streamed(cleared);
    // Both the item and the summary end in a one-byte flag and a four-byte count. With no trades
    // following, the trades' flag is therefore the fifth byte from the end.
    EXPECT_EQ(bytes.size(), 4 + 4 + (4 + 0 + 20 + emptyReference + 1 + 4) + 568 + 1 + 4);
    // The values' and the trades' duplicates flags are 1.
    EXPECT_EQ(bytes[8 + 4 + 20 + emptyReference], 1);
    EXPECT_EQ(bytes[bytes.size() - 5], 1);

    // A summary with a trading system, values and trades reads back; the
    // document is located again.
    const std::filesystem::path folder = GetDataFolders().tradingSystems;
    // The length is given as 20 because the text contains zero bytes. The temporary stream closes
    // at the end of this statement, so the file is complete before an alias to it is made.
    std::ofstream(folder / "Sys.tradingsystem", std::ios::binary)
        .write("VXLa" "VXLs" "\0\0\0\1" "\1\2\3\4\5\6\7\x08", 20);
    CSystemTestItemSummaryRec summary(3, BFile(folder / "Sys.tradingsystem").NewAliasHandle());
    summary.ErrorCode = 0;
    summary.Item.Values.push_back(BPrice::FromDouble(10));
    CSystemTestTradeListRec trade;
    trade.EntryDate = BDate(5);
    summary.Trades.push_back(trade);
    // The same trade is added twice on purpose: both must survive the round trip, hence the count
    // of 2 below.
    summary.Trades.push_back(trade);
    summary.Stats.NetPL = BPrice::FromDouble(12);
    const CSystemTestItemSummaryRec read = Read<CSystemTestItemSummaryRec>(Streamed(summary));
    EXPECT_EQ(read.ItemIndex, 3);
    EXPECT_EQ(read.Trades.GetCount(), 2);
    EXPECT_EQ(read.Item.Values.GetCount(), 1);
    EXPECT_EQ(read.Stats.NetPL, 12.0);
    EXPECT_EQ(GetAliasTargetName(read.Item.SystemFile.Get()).ToUTF8(), "Sys.tradingsystem");

    // A trade count beyond the bytes left is refused before anything is made.
    SummaryBytes cut = Streamed(cleared);
    // The trade count is the last four bytes of a cleared summary, so this announces a million
    // trades with no bytes behind them.
    PutLong(cut, cut.size() - 4, 1000000);
    EXPECT_THROW(Read<CSystemTestItemSummaryRec>(cut), BException);
}

TEST_F(SystemTestItemSummaryTest, DisplayNames)
{
    BVector<BPrice> values(uint8_t(1));
    values.push_back(BPrice::FromDouble(10));
    values.push_back(BPrice::FromDouble(2.5));
    // For an optimisation the name is the parameter values joined by a comma and a space, without
    // padding zeros. Name holds the same text after the call.
    CSystemTestItemSummaryRec optimise(0, values);
    EXPECT_EQ(optimise.Item.GetDisplayName(vexil::kTestOptimize).ToUTF8(), "10, 2.5");
    EXPECT_EQ(optimise.Item.Name.ToUTF8(), "10, 2.5");

    CSystemTestItemSummaryRec ticker(1, MakeTickerIDFromText(BCFString("IBM"), 1));
    EXPECT_EQ(ticker.Item.GetDisplayName(vexil::kTestBatchTickers).ToUTF8(), "IBM");

    CSystemTestItemSummaryRec totals;
    totals.ItemIndex = CSystemTestItemSummaryRec::kTotalsIndex;
    EXPECT_EQ(totals.Item.GetDisplayName(vexil::kTestBatchSystems).ToUTF8(), "");
    EXPECT_EQ(totals.Item.GetDisplayName(7).ToUTF8(), "");
}

TEST_F(SystemTestItemSummaryTest, TotalsAverageTheSummedFields)
{
    CSystemTestStatsRec a;
    a.TradesAll = 3;
    a.NetPL = BPrice::FromDouble(5);
    a.CurrentPosition = 2;
    a.LastPrice = BPrice::FromDouble(9);
    // The copy differs only in its trade count, so NetPL sums to 10 and averages back to 5.
    // CurrentPosition and LastPrice take no part in the summing and stay 0 in the totals, though
    // both inputs set them.
    CSystemTestStatsRec b = a;
    b.TradesAll = 4;
    CSystemTestStatsRec totals;
    totals.AddTotals(a);
    totals.AddTotals(b);
    totals.DivideTotals(2);
    EXPECT_EQ(totals.TradesAll, 3);   // 7 / 2, truncated
    EXPECT_EQ(totals.NetPL, 5.0);
    EXPECT_EQ(totals.CurrentPosition, 0);
    EXPECT_EQ(totals.LastPrice, 0.0);
}

} // namespace
