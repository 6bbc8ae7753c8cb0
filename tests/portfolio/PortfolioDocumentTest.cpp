// The portfolio document: slot reuse, trade data, column slots, and the
// 'VXLp'/'VXLv' streams byte for byte, their checks and damaged input.
#include "portfolio/CPortfolioDocRec.h"

#include "foundation/BException.h"
#include "containers/BVector.h"
#include "foundation/BFingerprintedFileRef.h"
#include "tests/portfolio/PortfolioBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace vexil::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Indexes = std::vector<int32_t>;

// Exercises the portfolio document as a table of rows and columns whose slots are reused, and as a
// stream that must match hand-built bytes. Row 0 is reserved and column 0 holds the ticker, so the
// first ones added get index 1. DefaultHeader and Written supply the expected and actual bytes for
// most stream tests. Several tests feed in damaged streams or unusable slots and then check that
// the document holds what it held before, because a failed read must not leave half its rows
// behind.
CTickerID DocTicker(const char* symbol, int16_t secType = 1)
{
    CTickerID id;
    id.Set(MakeTickerSymbol(BCFString::FromUTF8(symbol)), secType);
    return id;
}

// Formats, switches, the empty file reference and twelve "Untitled" labels.
BigEndian& DefaultHeader(BigEndian& b)
{
    b.U(3, 2).U(0, 1).U(0, 1).U(2, 2).U(0, 1).U(0, 1).U(2, 2).U(0, 1).U(0, 1).U(1, 1).U(0, 1);
    // The reference's bytes come from its own StreamOut, so a change in its format moves both the
    // expected and the actual bytes and does not fail these tests.
    BVectorStream ref;
    BFingerprintedFileRef().StreamOut(ref);
    b.Raw(BytesOf(ref));
    for (int i = 0; i < 12; ++i)
        b.Text("Untitled");
    return b;
}

Bytes Written(const CPortfolioDocRec& doc, OSType type, const Indexes* order = nullptr)
{
    BVectorStream s;
    doc.StreamOut(s, type, order);
    // The fingerprint is blanked so that streams from separate documents can be compared whole. A
    // test about the fingerprint itself must call StreamOut directly.
    return ZeroFingerprint(BytesOf(s));
}

TEST(PortfolioDocument, NewDocumentWritesNoRowsAndTheTickerColumn)
{
    CPortfolioDocRec doc;
    // The reserved row 0 is included in GetRowCount but not in rowsInUse, so an empty document
    // reports 1 and 0.
    EXPECT_EQ(doc.GetRowCount(), 1);
    EXPECT_EQ(doc.rowsInUse, 0);
    EXPECT_EQ(doc.columnsInUse, 1);
    EXPECT_TRUE(doc.GetTickers().empty());

    BigEndian want;
    want.FileHeader("VXLp");
    // After the header come the row count, 0, and the column count, 1. The view stream below has
    // no row count at all, only the columns.
    DefaultHeader(want).U(0, 4).U(1, 4).Column(9999, "Ticker");
    EXPECT_EQ(Written(doc, kPortfolioFileType), want.bytes);

    BigEndian view;
    view.FileHeader("VXLv");
    DefaultHeader(view).U(1, 4).Column(9999, "Ticker");
    EXPECT_EQ(Written(doc, kPortfolioViewFileType), view.bytes);
}

TEST(PortfolioDocument, RowsWithTradeDataByteForByte)
{
    CPortfolioDocRec doc;
    doc.AddTickers({DocTicker("AB"), DocTicker("XY", 2)});
    CPortfolioTradeDataRec trade;
    trade.shares = BPrice::FromDouble(100);
    trade.comment = BCFString::FromUTF8("c");
    trade.purchaseDate = BDate(172800);
    trade.customValues[7] = BPrice::FromDouble(2);
    trade.customTexts[3] = BCFString::FromUTF8("t4");
    EXPECT_TRUE(doc.SetTradeData(2, &trade, nullptr));

    BigEndian want;
    want.FileHeader("VXLp");
    DefaultHeader(want).U(2, 4);
    // The byte after each ticker says whether trade data follows: 1 here, and 0 for AB, whose row
    // ends there.
    want.Ticker("XY", 2).U(1, 1);
    // 100 shares are written as 10000000.0, at 100000 to the unit. The 100000.0 after them was not
    // set by this test: that field of a new trade record starts at 1.0.
    want.Double(10000000.0).Double(100000.0).U(172800, 4).Double(0).Double(0).Double(0);
    want.U(0, 4).Double(0).Double(0).Double(0);
    for (int i = 0; i < 7; ++i)
        want.Double(0);
    // The text of customTexts[3] comes fourth, after three empty ones, and the comment closes the
    // record.
    want.Double(200000.0).Text("").Text("").Text("").Text("t4").Text("c");
    want.Ticker("AB", 1).U(0, 1);
    want.U(1, 4).Column(9999, "Ticker");
    // The order lists row indexes, so XY from row 2 is written first. Reading numbers the rows
    // afresh in stream order, which makes XY row 1 in the copy.
    const Indexes order{2, 1};
    const Bytes bytes = Written(doc, kPortfolioFileType, &order);
    EXPECT_EQ(bytes, want.bytes);

    CPortfolioDocRec back;
    BVectorStream s = StreamOf(bytes);
    back.StreamIn(s);
    ASSERT_EQ(back.rowsInUse, 2);
    EXPECT_EQ(back.GetRow(1)->ticker, DocTicker("XY", 2));
    const CPortfolioTradeDataRec& read = *back.GetRow(1)->tradeData;
    EXPECT_EQ(read.customValues[7].GetScaled(), 200000.0);
    EXPECT_TRUE(read.customTexts[3].IsEqual(BCFString::FromUTF8("t4"), true));
    EXPECT_TRUE(read.comment.IsEqual(BCFString::FromUTF8("c"), true));
    EXPECT_EQ(back.GetRow(2)->tradeData, nullptr);
    EXPECT_EQ(Written(back, kPortfolioFileType), bytes);
}

TEST(PortfolioDocument, FreeRowsAreReusedHighestFirst)
{
    CPortfolioDocRec doc;
    doc.AddTickers({DocTicker("A"), DocTicker("B"), DocTicker("C"), DocTicker("D"), DocTicker("E"), DocTicker("F"),
                    DocTicker("G")});
    // Only 3, 5 and 7 are removed. The reserved row, the repeated 3 and the indexes out of range
    // are passed over, so 7 rows become 4.
    doc.RemoveRows({3, 5, 7, 0, 3, 99, -1});
    EXPECT_EQ(doc.rowsInUse, 4);
    Indexes added;
    doc.AddTickers({DocTicker("X"), DocTicker("Y"), DocTicker("Z"), DocTicker("A")}, &added);
    // The three free slots go first, from the highest down; the fourth ticker finds none left and
    // extends the table to row 8.
    EXPECT_EQ(added, (Indexes{7, 5, 3, 8}));
    EXPECT_EQ(doc.rowsInUse, 8);
    // Both rows holding A are found although the symbol is given in lower case, and ReplaceTicker
    // below changes both of them.
    EXPECT_EQ(doc.FindRowsByTicker(DocTicker("a")), (Indexes{1, 8}));
    doc.ReplaceTicker(DocTicker("A"), DocTicker("Q"));
    EXPECT_EQ(doc.FindRowsByTicker(DocTicker("Q")), (Indexes{1, 8}));
}

TEST(PortfolioDocument, SetTradeDataResults)
{
    CPortfolioDocRec doc;
    doc.AddTickers({DocTicker("A")});
    CPortfolioTradeDataRec trade;
    trade.shares = BPrice::FromDouble(5);
    CPortfolioTradeDataRec old;
    // The result is true only when a record is created where there was none. Replacing and
    // removing both return false and hand the previous record back through the last argument.
    EXPECT_FALSE(doc.SetTradeData(1, nullptr, &old));    // no record, none given
    EXPECT_EQ(doc.GetRow(1)->tradeData, nullptr);
    EXPECT_TRUE(doc.SetTradeData(1, &trade, &old));      // created
    EXPECT_FALSE(doc.SetTradeData(2, &trade, &old));     // no such row
    trade.shares = BPrice::FromDouble(6);
    EXPECT_FALSE(doc.SetTradeData(1, &trade, &old));     // replaced
    EXPECT_EQ(old.shares.GetDouble(), 5.0);
    EXPECT_EQ(doc.GetRow(1)->tradeData->shares.GetDouble(), 6.0);
    EXPECT_FALSE(doc.SetTradeData(1, nullptr, &old));    // removed
    EXPECT_EQ(old.shares.GetDouble(), 6.0);
    EXPECT_EQ(doc.GetRow(1)->tradeData, nullptr);
}

TEST(PortfolioDocument, ColumnSlots)
{
    CPortfolioDocRec doc;
    const CPortfolioColRec quote(kPortfolioKindQuote, BCFString::FromUTF8("Close"));
    EXPECT_EQ(doc.AddColumn(quote), 1);
    EXPECT_EQ(doc.AddColumn(quote), 2);
    EXPECT_EQ(doc.AddColumn(quote), 3);
    // Leaves the ticker and slot 3 in use. Columns then fill the lowest free slot, 1 before 2, the
    // opposite of the rows' rule.
    doc.RemoveColumn(1);
    doc.RemoveColumn(2);
    EXPECT_EQ(doc.columnsInUse, 2);
    EXPECT_EQ(doc.AddColumn(quote), 1);
    // A named slot is taken only if it is free: 1 was refilled just above, while 2 is still empty.
    EXPECT_FALSE(doc.AddColumnAt(quote, 1));
    EXPECT_TRUE(doc.AddColumnAt(quote, 2));
    doc.RemoveColumn(0);
    EXPECT_EQ(doc.AddColumn(quote), 4);    // slot 0 is never taken
    // An index outside the table gives kind 0 instead of failing, on either side.
    EXPECT_EQ(doc.GetColumnKind(-1), 0);
    EXPECT_EQ(doc.GetColumnKind(doc.GetColumnCount()), 0);
    CPortfolioColRec old;
    doc.ReplaceColumn(1, CPortfolioColRec(kPortfolioKindRank, BCFString()), &old);
    EXPECT_EQ(old.kind, kPortfolioKindQuote);
    EXPECT_EQ(doc.GetColumnKind(1), kPortfolioKindRank);
}

TEST(PortfolioDocument, HeaderChecksAndDamageLeaveTheDocumentUnchanged)
{
    CPortfolioDocRec source;
    source.AddTickers({DocTicker("A")});
    const Bytes good = Written(source, kPortfolioFileType);

    struct Case
    {
        const char* what;
        Bytes bytes;
        int32_t code;    // 0: any BException
    };
    Bytes view = Written(source, kPortfolioViewFileType);
    Bytes tooNew = good;
    tooNew[11] = 0x23;    // version 803 (0x0323)
    // The version is stored high byte first at offsets 10 and 11, so these two bytes make 0x0323.
    tooNew[10] = 0x03;
    Bytes hugeCount = good;
    // Counts back from the end: 218 + 6 for the column named "Ticker", 4 for the column count, 21
    // for the single row and 4 for the row count itself.
    const size_t rowCountAt = good.size() - 4 - 218 - 6 - 4 - 21;
    // Sets the top byte of the count, which turns 1 row into 0x7F000001 rows that the stream
    // cannot hold.
    hugeCount[rowCountAt] = 0x7F;
    Bytes longTicker = good;
    // The first byte after the row count is the length of the first ticker.
    longTicker[rowCountAt + 4] = 18;
    Bytes cut(good.begin(), good.end() - 3);
    BigEndian high;
    high.FileHeader("VXLp");
    // Says 65 columns: 64 of kind 0 fill slots 0 to 63, and the one with a real kind lands at slot
    // 64, which is refused.
    DefaultHeader(high).U(0, 4).U(65, 4);
    for (int i = 0; i < 64; ++i)
        high.Column(0);
    high.Column(100);
    const Case cases[] = {
        {"view as portfolio", view, 900001}, {"version + 802", tooNew, 900002},
        {"row count", hugeCount, 0},         {"ticker length 18", longTicker, 0},
        {"cut short", cut, 0},               {"column at slot 64", high.bytes, 0},
    };
    for (const Case& test : cases) {
        CPortfolioDocRec doc;
        // This row is the witness: each failed read must leave it as the only one.
        doc.AddTickers({DocTicker("KEEP")});
        BVectorStream s = StreamOf(test.bytes);
        try {
            doc.StreamIn(s);
            // Reached only if the damaged stream was accepted; without it the missing exception,
            // and with it the code check, would go unnoticed.
            ADD_FAILURE() << test.what;
        } catch (const BException& e) {
            if (test.code != 0) {
                EXPECT_EQ(e.code, test.code) << test.what;
            }
        }
        EXPECT_EQ(doc.rowsInUse, 1) << test.what;
        EXPECT_EQ(doc.GetTickers(), std::vector<CTickerID>{DocTicker("KEEP")}) << test.what;
    }

    Bytes within = good;
    within[11] = 0x21;    // version 801 (0x0321) is still read
    within[10] = 0x03;
    CPortfolioDocRec doc;
    BVectorStream s = StreamOf(within);
    doc.StreamIn(s);
    EXPECT_EQ(doc.rowsInUse, 1);
}

TEST(PortfolioDocument, ResaveKeepsTheFingerprint)
{
    CPortfolioDocRec doc;
    BigEndian file;
    file.FileHeader("VXLp");
    DefaultHeader(file).U(0, 4).U(1, 4).Column(9999, "Ticker");
    // Gives each of the eight fingerprint bytes its own index as value, so a fingerprint that is
    // replaced, shifted or reversed on saving shows up.
    for (size_t i = 12; i < 20; ++i)
        file.bytes[i] = uint8_t(i);
    BVectorStream s = StreamOf(file.bytes);
    doc.StreamIn(s);
    // Reading has moved the position on; the second save must start at 0 to write over the first.
    s.SetPosition(0);
    doc.StreamOut(s, kPortfolioFileType);
    EXPECT_EQ(BytesOf(s), file.bytes);
}

TEST(PortfolioDocument, RowListRoundTripsAndRefusesDamageWhole)
{
    CPortfolioDocRec doc;
    doc.AddTickers({DocTicker("A"), DocTicker("B")});
    BVectorStream s;
    doc.WriteRows(s, {2, 1});
    CPortfolioDocRec other;
    Indexes added;
    s.SetPosition(0);
    other.ReadRows(s, &added);
    // The stream holds B and then A. ReadRows puts them into free slots in that order, so B
    // becomes row 1 of the new document.
    EXPECT_EQ(added, (Indexes{1, 2}));
    EXPECT_EQ(other.GetTickers(), (std::vector<CTickerID>{DocTicker("B"), DocTicker("A")}));

    Bytes cut = BytesOf(s);
    // One missing byte spoils only the last row, yet the first must not be added either: the count
    // stays at 2.
    cut.resize(cut.size() - 1);
    BVectorStream damaged = StreamOf(cut);
    EXPECT_THROW(other.ReadRows(damaged), BException);
    EXPECT_EQ(other.rowsInUse, 2);
}

// Rows put back by an undo or redo take the slots they held, whatever slot the
// highest-first rule would give; a slot in use refuses the whole list.
TEST(PortfolioDocument, RowsPutBackTakeTheirOwnSlotsOrNone)
{
    CPortfolioDocRec doc;
    doc.AddTickers({DocTicker("A"), DocTicker("B"), DocTicker("C"), DocTicker("D")});
    BVectorStream s;
    doc.WriteRows(s, {2, 4});
    doc.RemoveRows({2, 4});
    s.SetPosition(0);
    // Adding by the usual rule would fill slot 4 first and leave B and D swapped; the list of
    // slots sends B back to 2 and D to 4.
    doc.ReadRowsAt(s, {2, 4});
    EXPECT_EQ(doc.GetTickers(), (std::vector<CTickerID>{DocTicker("A"), DocTicker("B"), DocTicker("C"), DocTicker("D")}));
    EXPECT_TRUE(doc.freeRows.empty());
    EXPECT_EQ(doc.rowsInUse, 4);

    struct Case
    {
        const char* what;
        Indexes slots;
        bool taken;
    } cases[] = {
        {"a slot in use", {1, 5}, true},
        {"the reserved row", {0, 5}, true},
        {"one slot twice", {5, 5}, true},
        {"more rows than slots", {5}, true},
        {"slots past the last: the gap is free", {7, 5}, false},
    };
    for (const Case& c : cases) {
        CPortfolioDocRec copy;
        // Adding four tickers to a new document fills rows 1 to 4, so slot 5 is the first one past
        // the end.
        copy.AddTickers(doc.GetTickers());
        std::vector<CPortfolioRowRec> rows(2);
        rows[0].ticker = DocTicker("X");
        rows[1].ticker = DocTicker("Y");
        rows[1].tradeData = std::make_unique<CPortfolioTradeDataRec>();
        rows[1].tradeData->shares = BPrice::FromDouble(777);
        if (c.taken) {
            EXPECT_THROW(copy.RestoreRows(std::move(rows), c.slots), BException) << c.what;
            // Cases such as {1, 5} and {5, 5} include a slot that is free, and still no row is
            // placed.
            EXPECT_EQ(copy.GetRowIndexes(), (Indexes{1, 2, 3, 4})) << c.what;
            EXPECT_EQ(copy.rowsInUse, 4) << c.what;
            continue;
        }
        copy.RestoreRows(std::move(rows), c.slots);
        // X goes to 7 and Y to 5, pairing rows with slots by position and not by size. Slot 6
        // becomes a free row, and the next ticker added takes it.
        EXPECT_EQ(copy.GetRowIndexes(), (Indexes{1, 2, 3, 4, 5, 7})) << c.what;
        EXPECT_EQ(copy.GetRow(7)->ticker, DocTicker("X")) << c.what;
        ASSERT_NE(copy.GetRow(5)->tradeData, nullptr) << c.what;
        EXPECT_EQ(copy.GetRow(5)->tradeData->shares, BPrice::FromDouble(777)) << c.what;
        EXPECT_EQ(copy.freeRows, (std::set<int32_t>{6})) << c.what;
        EXPECT_EQ(copy.rowsInUse, 6) << c.what;
        Indexes added;
        copy.AddTickers({DocTicker("Z")}, &added);
        EXPECT_EQ(added, (Indexes{6})) << c.what;
    }
}

} // namespace

namespace {

TEST(PortfolioDocument, TickerChangesReplaceOnlyUnknownTickers)
{
    CPortfolioDocRec doc;
    doc.AddTickers({DocTicker("OLD"), DocTicker("KEPT"), DocTicker("LOST"), DocTicker("OLD")});
    // A known ticker is never replaced, even when newTicker has an answer for it: KEPT stays
    // although WRONG is offered.
    const auto known = [](const CTickerID& id) { return id == DocTicker("KEPT"); };
    const auto newTicker = [](const CTickerID& id) {
        if (id == DocTicker("OLD"))
            return DocTicker("NEW", 2);
        if (id == DocTicker("KEPT"))
            return DocTicker("WRONG");
        // An empty ticker means there is no replacement, so LOST keeps its row and its symbol.
        return CTickerID();
    };
    EXPECT_TRUE(CPortfolioDocRec::ApplyTickerChanges(doc, known, newTicker));
    EXPECT_EQ(doc.GetTickers(),
              (std::vector<CTickerID>{DocTicker("NEW", 2), DocTicker("KEPT"), DocTicker("LOST"), DocTicker("NEW", 2)}));
    // With every ticker known nothing changes, and the result says so.
    EXPECT_FALSE(CPortfolioDocRec::ApplyTickerChanges(doc, [](const CTickerID&) { return true; }, newTicker));

    BVector<CTickerID> unique(0);    // refuses duplicates: NEW is kept once
    doc.CopyTickersTo(unique);
    EXPECT_EQ(unique.GetCount(), 3);
}

} // namespace
} // namespace vexil::test
