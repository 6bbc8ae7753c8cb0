/*
 * Tests the record that says which tickers a batch job works on: by security type, from an
 * explicit list, or from a portfolio file. The kind decides which of the other fields count, and
 * the same record is described, counted and expanded into tickers. It is also written to a stream
 * and to the preferences, which do not keep the same fields. The fixture fills the index with four
 * known tickers, so that selections by type have fixed answers. A last small test checks the
 * default dates of the batch records.
 */
#include "quotes/CBatchTickerSelectionRec.h"

#include "foundation/AliasRecord.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BVectorStream.h"
#include "quotes/CBatchProcessesRecs.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/PortfolioFileTickers.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace vexil::test {
namespace {

namespace fs = std::filesystem;

// Also serves as a comparison of whole records: two are taken as equal when they stream the same
// bytes.
std::vector<uint8_t> Streamed(const CBatchTickerSelectionRec& record)
{
    BVectorStream stream;
    record.StreamOut(stream);
    const auto& data = stream.GetData().items;
    return {data.begin(), data.end()};
}

void StreamInBytes(CBatchTickerSelectionRec& record, const std::vector<uint8_t>& bytes)
{
    BDataStream stream;
    stream.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
    record.StreamIn(stream);
}

// Inserts one ticker at a time, leaving each one's place to the sorted vector.
BVectorSorted<CTickerID> List(std::initializer_list<CTickerID> tickers)
{
    BVectorSorted<CTickerID> list;
    for (const CTickerID& ticker : tickers)
        list.Insert(ticker);
    return list;
}

class TickerSetRecordTest : public QuoteDatabaseTest
{
protected:
    // Adds two stocks, one index and one fund, deliberately out of order. These are index records
    // alone, with no quote files behind them. The base SetUp has to run first, because it prepares
    // the environment the database lives in.
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
        for (const CTickerID& ticker : {Ticker("MSFT", 1), Ticker("AAPL", 1), Ticker("$SPX", 3), Ticker("VFIAX", 2)}) {
            CVadovuRurozeRec record;
            record.InitFromTickerID(ticker);
            db.AddOrReplaceRecord(record);
        }
    }

    // A portfolio file in the workspace (a document header and nothing else) and
    // the alias record of it.
    StHandle PortfolioAlias(const char* name)
    {
        // The 20-byte file is written before its alias is made, so the alias is taken of a file
        // that exists. Tests can later delete it to make the alias fail to resolve.
        const fs::path path = GetDataFolders().portfolios / name;
        std::vector<uint8_t> bytes;
        PutBE(bytes, 0x56584C61, 4);          // creator 'VXLa'
        PutBE(bytes, 0x56584C70, 4);          // file type
        PutBE(bytes, 1, 4);                   // version
        PutBE(bytes, 0x0123456789ABCDEF, 8);  // fingerprint
        WriteBytes(path, bytes);
        return StHandle(NewAliasRecordHandle(path), false);
    }
};

TEST(TickerSetStreamTest, DefaultRecordIs17Bytes)
{
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x02,   // kind 2: security types
        0x00, 0x00, 0x00, 0x01,   // type bits: stocks
        0xFF, 0xFF, 0xFF, 0xFF,   // portfolio file handle: none (size -1, no bytes)
        0x00,                     // ticker list: duplicates not allowed
        0x00, 0x00, 0x00, 0x00,   // ticker count 0
    };
    // The sizes add up to 4 + 4 + 4 + 1 + 4 = 17 bytes; the absent handle costs only its size
    // field.
    EXPECT_EQ(expected, Streamed(CBatchTickerSelectionRec()));
}

TEST(TickerSetStreamTest, ReadingSortsTheListAndShortDataChangesNothing)
{
    std::vector<uint8_t> bytes = {
        0x00, 0x00, 0x00, 0x01,   // kind 1: explicit list
        0x00, 0x00, 0x00, 0x00,   // type bits: none
        0x00, 0x00, 0x00, 0x02,   // portfolio file handle: 2 bytes
        0xAB, 0xCD,               //   its bytes
        0x00,                     // ticker list: duplicates not allowed
        0x00, 0x00, 0x00, 0x02,   // ticker count 2, stored out of order:
    };
    PutPString(bytes, "MSFT", 18);   // ticker: length byte + 17
    PutBE(bytes, 1, 2);              // security type: stock
    PutPString(bytes, "AAPL", 18);
    PutBE(bytes, 1, 2);

    CBatchTickerSelectionRec record;
    StreamInBytes(record, bytes);
    EXPECT_EQ(1, record.kind);
    EXPECT_EQ(0, record.typeBits);
    ASSERT_EQ(2, GetHandleSize(record.portfolioFile.Get()));
    ASSERT_EQ(2, record.tickers.GetCount());
    // AAPL comes first although MSFT was stored first, so the order in the file is not relied on.
    EXPECT_EQ(Ticker("AAPL", 1), record.tickers[0]);
    EXPECT_EQ(Ticker("MSFT", 1), record.tickers[1]);

    // Cuts the last byte of the second ticker's type, so everything before it still reads well.
    // The record must nevertheless stay at its defaults, which means that it may change only once
    // all of the data has been read.
    bytes.resize(bytes.size() - 1);
    CBatchTickerSelectionRec untouched;
    EXPECT_THROW(StreamInBytes(untouched, bytes), BException);
    EXPECT_EQ(Streamed(CBatchTickerSelectionRec()), Streamed(untouched));
}

TEST_F(TickerSetRecordTest, DescribeCountAndExpand)
{
    struct Case
    {
        const char* name;
        int32_t kind, typeBits;
        BVectorSorted<CTickerID> list;
        const char* description;
        std::vector<CTickerID> tickers;   // in the order a sorted out list holds them
    };
    // A type's bit is 1 shifted left by the type less one: stocks 1, funds 2, indexes 4, and 127
    // for all seven. Names follow the type order while tickers sort by symbol, so funds are named
    // first but $SPX comes before VFIAX. Listed tickers such as ZZZ count even when the index does
    // not have them. An unknown kind selects nothing, although its bits and list are filled.
    const Case cases[] = {
        {"default: stocks", 2, 1, {}, "Stocks", {Ticker("AAPL", 1), Ticker("MSFT", 1)}},
        {"every type is All", 2, 127, {}, "All",
         {Ticker("$SPX", 3), Ticker("AAPL", 1), Ticker("MSFT", 1), Ticker("VFIAX", 2)}},
        {"no type is None", 2, 0, {}, "None", {}},
        {"plural names in type order", 2, 4 | 2, {}, "Mutual Funds, Indexes", {Ticker("$SPX", 3), Ticker("VFIAX", 2)}},
        {"one listed ticker", 1, 0, List({Ticker("ZZZ", 1)}), "1 item from the VadovuRuroze.", {Ticker("ZZZ", 1)}},
        {"three listed tickers", 1, 0, List({Ticker("A", 1), Ticker("B", 1), Ticker("C", 4)}),
         "3 items from the VadovuRuroze.", {Ticker("A", 1), Ticker("B", 1), Ticker("C", 4)}},
        {"empty list", 1, 0, {}, "None", {}},
        {"unknown kind", 9, 127, List({Ticker("A", 1)}), "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBatchTickerSelectionRec record;
        record.kind = c.kind;
        record.typeBits = c.typeBits;
        record.tickers = c.list;
        EXPECT_EQ(BCFString(c.description), record.GetDescription());
        EXPECT_EQ(int32_t(c.tickers.size()), record.CountTickers());
        BVectorSorted<CTickerID> out;
        // Put in beforehand to show that GetTickers replaces what the list holds instead of adding
        // to it.
        out.Insert(Ticker("STALE", 1));
        record.GetTickers(out);
        EXPECT_EQ(c.tickers, out.items);
        // A plain list gets the same tickers, each once.
        BVector<CTickerID> plain;
        record.GetTickers(plain);
        // The order in a plain list is not part of the check, so it is sorted before comparing. A
        // ticker delivered twice would still show up as an extra entry.
        std::sort(plain.items.begin(), plain.items.end());
        EXPECT_EQ(c.tickers, plain.items);
    }
}

TEST_F(TickerSetRecordTest, PortfolioTickersComeFromTheRegisteredReader)
{
    CBatchTickerSelectionRec record;
    record.kind = CBatchTickerSelectionRec::kPortfolioFile;
    // No file has been chosen yet, which is described as None and is not an error.
    EXPECT_EQ(BCFString("None"), record.GetDescription());

    record.portfolioFile = PortfolioAlias("Growth");
    EXPECT_EQ(BCFString("Growth"), record.GetDescription());
    // Counting and expanding treat a failure differently: the count falls back to 0, while
    // GetTickers throws. This part must come before the reader is registered below.
    EXPECT_EQ(0, record.CountTickers());   // no reader yet: nothing could be read
    BVector<CTickerID> out;
    EXPECT_THROW(record.GetTickers(out), BException);

    // The reader names MSFT twice on purpose. It throws once the alias no longer resolves, which
    // is how the deleted file shows up further down.
    RegisterPortfolioTickersReader([](Handle alias) {
        if (ResolveAliasToFSRef(alias).empty())
            BException::Throw(-43);
        std::vector<CTickerID> tickers;
        for (const char* text : {"MSFT", "IBM", "MSFT"})
            tickers.push_back(Ticker(text, 1));
        return tickers;
    });
    // Three tickers were read, but the repeated MSFT counts once, and the plain list drops it as
    // well.
    EXPECT_EQ(2, record.CountTickers());
    record.GetTickers(out);
    EXPECT_EQ(2, out.GetCount());

    fs::remove(GetDataFolders().portfolios / "Growth");
    EXPECT_EQ(0, record.CountTickers());
    EXPECT_THROW(record.GetTickers(out), BException);
    // The list still held two tickers from the earlier call, so a failing GetTickers must empty it
    // and not leave old tickers for the caller to use.
    EXPECT_TRUE(out.empty());
}

TEST_F(TickerSetRecordTest, PreferencesKeepTheExplicitList)
{
    CBatchTickerSelectionRec saved;
    saved.kind = CBatchTickerSelectionRec::kExplicitList;
    // Bits 5 are stocks and indexes, 1 + 4. Bits and portfolio are set although the kind is an
    // explicit list, to show that the preferences keep them whatever the kind.
    saved.typeBits = 5;
    saved.tickers = List({Ticker("OLD", 1)});
    saved.portfolioFile = PortfolioAlias("Income");
    saved.WriteToPrefs(BCFString("Scan"));

    CBatchTickerSelectionRec loaded;
    loaded.tickers = List({Ticker("KEEP", 1)});
    loaded.ReadFromPrefs(BCFString("Scan"));
    EXPECT_EQ(CBatchTickerSelectionRec::kExplicitList, loaded.kind);
    EXPECT_EQ(5, loaded.typeBits);
    // The list is neither replaced by the saved OLD nor cleared: reading the preferences leaves it
    // to the caller, so KEEP survives.
    EXPECT_EQ(List({Ticker("KEEP", 1)}).items, loaded.tickers.items);
    EXPECT_EQ(BCFString("Income"), GetAliasTargetName(loaded.portfolioFile.Get()));

    CBatchTickerSelectionRec absent;
    // With nothing stored under the name, the record keeps its defaults.
    absent.ReadFromPrefs(BCFString("Nothing"));
    EXPECT_EQ(Streamed(CBatchTickerSelectionRec()), Streamed(absent));
}

// The defaults come from the records alone, so this suite does without the quote database.
class BatchDefaultsTest : public TestEnvironment
{
};

TEST_F(BatchDefaultsTest, DateRangeSpansEveryTypableDate)
{
    BDate first, last;
    first.SetDate(1960, 1, 1);
    last.SetDate(2039, 12, 31);
    // The adjust, delete and export records each set their own dates, so all three are checked for
    // the same start and, below, the same end.
    for (const BDate& date : {CBatchProcessesAdjustRec().begDate, CBatchProcessesDeleteRec().begDate,
                              CBatchProcessesExportRec().begDate})
        EXPECT_EQ(first, date);
    for (const BDate& date : {CBatchProcessesAdjustRec().endDate, CBatchProcessesDeleteRec().endDate,
                              CBatchProcessesExportRec().endDate})
        EXPECT_EQ(last, date);
    // The last date goes through its text form and back, so a default shown in a date field reads
    // as the same day, not as one in another century.
    EXPECT_EQ(last, StringToDate(last.Format(true, true, false, false, '/')));
}

} // namespace
} // namespace vexil::test
