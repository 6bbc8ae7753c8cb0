/*
 * Checks the reading, writing and recognition of HQ and DQ documents against byte images built by
 * hand. Good images are read into document contents and compared value by value, and are also
 * streamed in and out again to show that no byte changes. Damaged ones must raise an error and
 * leave the contents empty. A stored line points to its ticker or file record by a one-based
 * index, and that record's decimals give the scale of the line's prices.
 */
#include "textimport/HQDQDocument.h"

#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BVectorStream.h"
#include "foundation/ErrorTexts.h"
#include "foundation/StOpenForRead.h"
#include "tests/foundation/TestEnvironment.h"
#include "tests/textimport/HQDQFixtures.h"
#include "textimport/FBHQDQFiles.h"
#include "textimport/HQDQImportJob.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

using HQDQDocumentTest = QuoteDatabaseTest;

// The two tickers have different decimals, so a line scaled by the wrong record would show: 123456
// at 4 decimals is 12.3456, and 155000 at 5 decimals is 1.55.
std::vector<uint8_t> TwoTickerDQ()
{
    return DQDocument("Thank you", {{"spx", 3, 4}, {"ABC", 1, 5}},
                      {{1, kMarch14, 123400, 124000, 123000, 123456, 0, 0},
                       {2, kMarch13, 150000, 160000, 140000, 155000, 1000, 0},
                       {2, kMarch14, 155000, 170000, 150000, 165000, 2000, 7}});
}

// Market Data with its column head, Market Data without one, and a Stock file whose
// column head does not count.
std::vector<uint8_t> ThreeFileHQ()
{
    std::vector<uint8_t> b;
    // The header counts 3 files, 2 lines and 2 column heads; MKU has neither a head nor a line.
    PutDocHeader(b, "vXLj", "Your history", 3, 2, 2);
    PutQFile(b, "MKT", "Advances", 7, 0, 0, 31, 1);
    PutQFile(b, "MKU", "", 7, 0, 0, 31, 0);
    PutQFile(b, "STK", "Stock Co", 1, 5, 3, 63, 1);
    PutColumnHead(b, 1, {"Adv", "Dec", "Unch", "UpVol", "DnVol", "Total"});
    PutColumnHead(b, 3, {"A", "B", "C", "D", "E", "F"});
    PutStoredLine(b, {1, kMarch14, 0, 0, 0, 1500, 0, 0});
    PutStoredLine(b, {3, kMarch14, 100000, 110000, 90000, 105000, 300, 0});
    return b;
}

// Streams the bytes into a File and returns what it writes back. The input must be used up, as
// bytes left over would mean a part of the document was not read.
template <class File>
std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& bytes)
{
    BDataStream in;
    in.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
    File file;
    file.StreamIn(in);
    EXPECT_EQ(in.GetBytesLeft(), 0);
    BVectorStream out;
    file.StreamOut(out);
    const auto& data = out.GetData().items;
    return {data.begin(), data.end()};
}

TEST_F(HQDQDocumentTest, DocumentsWriteBackByteForByte)
{
    // The lower-case spx has to survive the round trip, although the ticker read from it must
    // equal SPX.
    EXPECT_EQ(RoundTrip<FB::DQFile>(TwoTickerDQ()), TwoTickerDQ());
    EXPECT_EQ(RoundTrip<FB::HQFile>(ThreeFileHQ()), ThreeFileHQ());
}

TEST_F(HQDQDocumentTest, DQDocumentReadsEveryLineInFileOrder)
{
    DQDocumentContents doc;
    ReadDQDocument(doc, AsText(TwoTickerDQ()));
    EXPECT_EQ(doc.message.ToUTF8(), "Thank you");
    ASSERT_EQ(doc.quotes.items.size(), 3u);
    const CDQData& index = doc.quotes.items[0];
    EXPECT_EQ(index.ticker, Ticker("SPX", 3));
    EXPECT_EQ(index.line.date, kMarch14);
    EXPECT_EQ(index.line.close, 12.3456);
    EXPECT_EQ(index.line.open, 12.34);
    // Two lines of one ticker stay two records.
    EXPECT_EQ(doc.quotes.items[1].ticker, Ticker("ABC", 1));
    EXPECT_EQ(doc.quotes.items[2].ticker, Ticker("ABC", 1));
    EXPECT_EQ(doc.quotes.items[1].line.close, 1.55);
    // Volume and open interest are not scaled by the decimals, so 2000 stays 2000.
    EXPECT_EQ(doc.quotes.items[2].line.volume, 2000.0);
    EXPECT_EQ(doc.quotes.items[2].line.openInterest, 7.0);
}

TEST_F(HQDQDocumentTest, HQDocumentNamesOnlyMarketDataFilesWithAColumnHead)
{
    HQDocumentContents doc;
    ReadHQDocument(doc, AsText(ThreeFileHQ()));
    EXPECT_EQ(doc.message.ToUTF8(), "Your history");
    ASSERT_EQ(doc.files.items.size(), 3u);
    const CQFileRec& named = doc.files.items[0];
    EXPECT_EQ(named.ticker, Ticker("MKT", 7));
    EXPECT_EQ(named.GetName().ToUTF8(), "Advances");
    EXPECT_EQ(named.decimalPlaces, 999);
    EXPECT_EQ(named.namedFieldCount, 6);
    EXPECT_EQ(named.columnBits, 31);
    EXPECT_EQ(named.GetFieldName(0).ToUTF8(), "Adv");
    EXPECT_EQ(named.GetFieldName(5).ToUTF8(), "Total");
    // MKU stores column bits 31 and STK stores 63, yet both must read as 0 because neither file
    // gets names. STK's 5 decimals do not reach its spec either.
    for (size_t i : {size_t(1), size_t(2)})
    {
        const CQFileRec& plain = doc.files.items[i];
        EXPECT_EQ(plain.namedFieldCount, 0) << i;
        EXPECT_EQ(plain.columnBits, 0) << i;
        EXPECT_EQ(plain.GetFieldName(0).ToUTF8(), "") << i;
        EXPECT_EQ(plain.decimalPlaces, 999) << i;
    }
    ASSERT_EQ(doc.quotes.items.size(), 2u);
    // fileIndex stays one-based in the contents, so index 1 means files.items[0]. That file has 0
    // decimals and 1500 is kept as it is; STK, index 3, has 5, which turns 100000 into 1.0.
    EXPECT_EQ(doc.quotes.items[0].fileIndex, 1);
    EXPECT_EQ(doc.quotes.items[0].line.close, 1500.0);
    EXPECT_EQ(doc.quotes.items[1].fileIndex, 3);
    EXPECT_EQ(doc.quotes.items[1].line.open, 1.0);
    EXPECT_EQ(doc.quotes.items[1].line.volume, 300.0);
}

TEST_F(HQDQDocumentTest, EncodingTruncatesAndRefusesWhatInt32CannotHold)
{
    CQuoteLineRec line;
    line.date = kMarch14;
    line.close = BPrice::FromDouble(12.34567);
    line.volume = BPrice::FromDouble(2147483647.0);
    // 12.34567 at 4 decimals scales to 123456.7 and is cut to 123456, not rounded up, so reading
    // it back gives 12.3456. The volume is the largest int32 and still fits.
    const FB::HQDQqLineRec stored = EncodeHQDQLine(line, 2, 4);
    EXPECT_EQ(stored.fileIndex, 2);
    EXPECT_EQ(stored.date, kMarch14);
    EXPECT_EQ(stored.close, 123456);
    EXPECT_EQ(stored.volume, 2147483647);
    CQuoteLineRec back;
    ConvertHQDQLineToQuoteLine(stored, 4, back);
    EXPECT_EQ(back.close, 12.3456);

    line.close = BPrice::FromDouble(21474.83647);
    // At 5 decimals this is exactly 2147483647, the highest price that can be stored at that
    // scale.
    EXPECT_EQ(EncodeHQDQLine(line, 1, 5).close, 2147483647);
    line.close = BPrice::FromDouble(-0.000019);
    // The scaled value is -0.19; rounding down would have given -1.
    EXPECT_EQ(EncodeHQDQLine(line, 1, 4).close, 0);   // toward zero
    struct Case
    {
        double close;
        double volume;
    };
    // The first close scales to 2147483648, one past the largest int32. The second scales to
    // -2147483648, which is refused too, although an int32 can hold it. The third fails on its
    // unscaled volume alone, since a close of 1 fits.
    for (const Case c : {Case{21474.83648, 0}, Case{-21474.83648, 0}, Case{1, 2147483648.0}})
    {
        line.close = BPrice::FromDouble(c.close);
        line.volume = BPrice::FromDouble(c.volume);
        try
        {
            EncodeHQDQLine(line, 1, 5);
            ADD_FAILURE() << c.close << " " << c.volume << " was stored";
        }
        catch (const BException& e)
        {
            EXPECT_EQ(e.GetCode(), kValueTooLarge);
            EXPECT_EQ(GetErrorMessage(e).ToUTF8(), "A value is too large to be stored.");
        }
    }
}

TEST_F(HQDQDocumentTest, RecognisedByExtensionOrByTheTagInAFullHeader)
{
    // A header with all counts zero is a complete document of 370 bytes, enough for the tag to be
    // recognised.
    std::vector<uint8_t> dqHead, hqHead;
    PutDocHeader(dqHead, "vXLi", "", 0, 0, 0);
    PutDocHeader(hqHead, "vXLj", "", 0, 0, 0);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool dq;
        bool hq;
    };
    // The extension is enough by itself and its letter case does not matter, so x.DQ counts with
    // two bytes of text in it and y.Hq with none. Without an extension the tag decides, but only
    // in a full header: "short" has the right tag and 369 of the 370 bytes, and is refused.
    const Case cases[] = {
        {"x.DQ", {'h', 'i'}, true, false},
        {"y.Hq", {}, false, true},
        {"daily", dqHead, true, false},
        {"history", hqHead, false, true},
        {"short", std::vector<uint8_t>(dqHead.begin(), dqHead.end() - 1), false, false},
        {"missing.txt", {}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto path = Environment().Root() / c.name;
        // This file is left out on purpose: for a path that does not exist the checks must answer
        // false, not throw.
        if (std::string(c.name) != "missing.txt")
            WriteBytes(path, c.bytes);
        BFile file(path);
        EXPECT_EQ(IsDQDocument(file), c.dq);
        EXPECT_EQ(IsHQDocument(file), c.hq);
        EXPECT_EQ(IsHQDQDocumentFile(file), c.dq || c.hq);
        // Looking for the tag means reading the file, and the checks must not leave it open.
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST_F(HQDQDocumentTest, DamagedDocumentsFailClearlyAndLeaveTheContentsEmpty)
{
    std::vector<uint8_t> negative;
    PutDocHeader(negative, "vXLi", "", -1, 0, 0);
    std::vector<uint8_t> countPastEnd;
    PutDocHeader(countPastEnd, "vXLi", "", 1, 0, 0);
    const std::vector<StoredLine> noLines;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The first three cases fail on the header or its counts: 100 bytes are too few, -1 is no
    // count, and one ticker is promised where the file ends. Line indexes start at 1, so 0 is
    // refused, and so is 3 with two tickers. The last case has a valid index but a ticker with 12
    // decimals.
    const Case cases[] = {
        {"short header", std::vector<uint8_t>(100, 0)},
        {"negative count", negative},
        {"count past the end", countPastEnd},
        {"line of record 0", DQDocument("m", {{"A", 1, 5}}, {{0, kMarch14, 1, 1, 1, 1, 0, 0}})},
        {"line past the records", DQDocument("m", {{"A", 1, 5}, {"B", 1, 5}}, {{3, kMarch14, 1, 1, 1, 1, 0, 0}})},
        {"decimals out of range", DQDocument("m", {{"A", 1, 12}}, {{1, kMarch14, 1, 1, 1, 1, 0, 0}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto path = Environment().Root() / "doc.dq";
        WriteBytes(path, c.bytes);
        BFile file(path);
        StOpenForRead open(file);
        DQDocumentContents doc;
        try
        {
            ReadDQDocument(doc, file);
            ADD_FAILURE() << "read";
        }
        catch (const BException& e)
        {
            EXPECT_EQ(e.GetCode(), kFileDamaged);
            EXPECT_NE(GetErrorMessage(e).ToUTF8().find("doc.dq: The file is damaged"), std::string::npos)
                << GetErrorMessage(e).ToUTF8();
        }
        // Several cases have a readable header with the message "m", yet none of it may remain: a
        // failed read gives no partial contents.
        EXPECT_TRUE(doc.quotes.items.empty());
        EXPECT_EQ(doc.message.ToUTF8(), "");
    }

    std::vector<uint8_t> hq = ThreeFileHQ();
    // The offset skips the header, three file records, two column heads and the first line: 370 +
    // 312 + 264 + 36 = 982. One more byte reaches the low half of the big-endian file index, which
    // changes from 3 to 4.
    hq[370 + 3 * 104 + 2 * 132 + 36 + 1] = 4;   // the second line names a fourth file
    HQDocumentContents doc;
    EXPECT_THROW(ReadHQDocument(doc, AsText(hq)), BException);
    EXPECT_TRUE(doc.files.items.empty());
    EXPECT_TRUE(doc.quotes.items.empty());
}

} // namespace
} // namespace vexil::test
