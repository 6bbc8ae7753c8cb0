// The 'VXLr' results document: the window-state rows byte for byte, a full
// round trip, the version and type checks, the totals row stored twice and
// read once, and damaged files.
#include "systemtest/SystemTestResultsDocument.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BVectorStream.h"
#include "tests/systemtest/SystemTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using vexil::SystemTestResultsDocument;
using vexil::test::PutBE;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kColB = 0x434F4C42u;   // 'COLB'

Bytes BytesOf(BVectorStream& s)
{
    const auto& data = s.GetData().items;
    return Bytes(data.begin(), data.end());
}

BVectorStream ResultsStreamOf(const Bytes& bytes)
{
    BVectorStream s;
    s.WriteBytes(bytes.data(), int32_t(bytes.size()));
    s.SetPosition(0);
    return s;
}

// The long header of a document whose fingerprint is 0x0102030405060708.
Bytes Header(const char* type = "VXLr", uint32_t version = 1)
{
    Bytes b;
    for (const char* code : {"VXLa", type})
        b.insert(b.end(), code, code + 4);
    PutBE(b, version, 4);
    PutBE(b, 0x0102030405060708ull, 8);
    return b;
}

Bytes Written(const SystemTestResultsDocument& doc)
{
    BVectorStream s = ResultsStreamOf(Header());   // an old file's header: its fingerprint stays
    doc.StreamOutDocument(s);
    return BytesOf(s);
}

class SystemTestResultsDocumentTest : public vexil::test::SystemTestTest
{
protected:
    // A document of two tested items and one excluded, with the totals row
    // shown as the last tested entry.
    SystemTestResultsDocument Filled()
    {
        SystemTestResultsDocument doc;
        doc.Spec.TestType = 4;
        doc.Spec.Scope.TradingSystems.Insert(SaveSystem("Alpha", "C > 1", "C < 1"));
        doc.ParameterNames.items = {BCFString("Length"), BCFString("Level")};
        for (int32_t i = 0; i < 3; ++i) {
            auto s = std::make_shared<CSystemTestItemSummaryRec>(i, doc.Spec.Scope.TradingSystems[0]);
            s->Stats.TradesAll = 10 + i;
            s->Stats.NetPL = BPrice::FromDouble(12.5 * i);
            s->Trades.items.resize(size_t(i));
            (i == 2 ? doc.ExcludedItems : doc.TestedItems).items.push_back(s);
        }
        doc.ExcludedItems[0]->ErrorCode = 2;
        doc.Totals->Stats.TradesAll = 10;
        doc.TestedItems.items.push_back(doc.Totals);
        doc.RunStart = BDate(3700000000u);
        doc.RunFinish = BDate(3700000042u);
        doc.TradingSystem.EnterLongFormula = BCFString("C > 1");
        doc.SettingsRecapText = BCFString("Recap");
        return doc;
    }
};

TEST_F(SystemTestResultsDocumentTest, WindowStateRowsAreByteExact)
{
    SystemTestResultsDocument doc;
    CSystemTestResultsWindowStateRec& w = doc.WindowState;
    w.Bounds = Rect{10, 20, 300, 400};
    w.Zoomed = 1;
    w.SplitterPosition = 250;
    w.ListScrollPosition = 7;
    w.SelectedEntry = 3;
    w.SortKeys.items = {{2, kColB + 1}, {1, kColB}};
    w.Format.PriceDecimals = 3;
    w.Format.PriceNegativeParens = 1;
    w.Format.PriceNegativeRed = 0;
    w.Format.ColumnBits = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 20);
    w.ReportSection = 4;

    Bytes expected = Header();              // row 1
    for (int v : {10, 20, 300, 400})        // row 2: top, left, bottom, right
        PutBE(expected, uint16_t(v), 2);
    expected.push_back(1);                  // row 3: zoomed
    PutBE(expected, 250, 4);                // row 4: splitter
    PutBE(expected, 7, 4);                  // row 5: scroll
    PutBE(expected, 3, 4);                  // row 6: selected entry
    PutBE(expected, 0, 4);                  // row 7: no list state
    PutBE(expected, 10, 4);                 // row 8: sort key maximum
    PutBE(expected, 2, 4);                  // row 9: two keys
    PutBE(expected, 2, 4);                  // row 10: descending '% Net P&L', ascending 'Ticker'
    PutBE(expected, 0x434F4C43u, 4);
    PutBE(expected, 1, 4);
    PutBE(expected, 0x434F4C42u, 4);
    PutBE(expected, 3, 2);                  // row 11: price decimals
    expected.push_back(1);                  // row 12: parentheses
    expected.push_back(0);                  // row 13: red
    PutBE(expected, 2, 2);                  // row 14: percent decimals
    expected.push_back(0);                  // row 15
    expected.push_back(1);                  // row 16
    PutBE(expected, 0x00100016u, 4);        // row 17: column bits 1, 2, 4, 20
    PutBE(expected, 4, 4);                  // row 18: report section
    ASSERT_EQ(expected.size(), 20u + 65u);

    const Bytes written = Written(doc);
    ASSERT_GT(written.size(), expected.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + long(expected.size())), expected);

    // Unused column bits and a section that names none are not taken.
    Bytes odd = written;
    odd[20 + 57] = 0xFF;                    // top byte of the column bits
    odd[20 + 64] = 2;                       // section 2 is a separator
    BVectorStream in = ResultsStreamOf(odd);
    SystemTestResultsDocument back;
    back.StreamInDocument(in);
    EXPECT_EQ(back.WindowState.Format.ColumnBits, w.Format.ColumnBits);
    EXPECT_EQ(back.WindowState.ReportSection, 1);
    EXPECT_EQ(back.WindowState.Bounds.bottom, 300);
    EXPECT_EQ(back.WindowState.SortKeys.GetCount(), 2);
}

TEST_F(SystemTestResultsDocumentTest, RoundTripsAndReadsTheTotalsOnce)
{
    SystemTestResultsDocument doc = Filled();
    vexil::PrefValue layout;
    layout.Set(BCFString("widths"), vexil::PrefValue(int32_t(90)));
    doc.WindowState.ListUserState = std::make_shared<const vexil::PrefValue>(layout);
    const Bytes bytes = Written(doc);

    SystemTestResultsDocument back;
    BVectorStream in = ResultsStreamOf(bytes);
    back.StreamInDocument(in);
    ASSERT_EQ(back.TestedItems.GetCount(), 2);   // the stored totals entry is dropped
    EXPECT_EQ(back.TestedItems[1]->Stats.TradesAll, 11);
    EXPECT_EQ(back.TestedItems[1]->Trades.GetCount(), 1);
    EXPECT_EQ(back.Totals->ItemIndex, -1);
    EXPECT_EQ(back.Totals->Stats.TradesAll, 10);
    ASSERT_EQ(back.ExcludedItems.GetCount(), 1);
    EXPECT_EQ(back.ExcludedItems[0]->ErrorCode, 2);
    EXPECT_EQ(GetAliasTargetName(back.ExcludedItems[0]->Item.SystemFile.Get()), BCFString("Alpha.tradingsystem"));
    EXPECT_EQ(back.ParameterNames.GetCount(), 2);
    EXPECT_EQ(back.RunFinish.GetSeconds(), 3700000042u);
    EXPECT_EQ(back.SettingsRecapText.ToUTF8(), "Recap");
    EXPECT_EQ(back.TradingSystem.EnterLongFormula.ToUTF8(), "C > 1");
    ASSERT_TRUE(back.WindowState.ListUserState);
    EXPECT_NE(back.WindowState.ListUserState->Find(BCFString("widths")), nullptr);

    // Written again as shown (totals last), the bytes are the same.
    back.TestedItems.items.push_back(back.Totals);
    EXPECT_EQ(Written(back), bytes);
}

TEST_F(SystemTestResultsDocumentTest, RefusesOtherTypesAndNewerVersions)
{
    const Bytes body = [&] {
        const Bytes all = Written(Filled());
        return Bytes(all.begin() + 20, all.end());
    }();
    struct Case
    {
        const char* type;
        uint32_t version;
        int32_t expected;   // 0: reads
    };
    const Case cases[] = {{"VXLr", 1, 0}, {"VXLr", 801, 0}, {"VXLr", 802, 900002}, {"VXLs", 1, 900001}};
    for (const Case& c : cases) {
        Bytes file = Header(c.type, c.version);
        file.insert(file.end(), body.begin(), body.end());
        BVectorStream in = ResultsStreamOf(file);
        SystemTestResultsDocument doc;
        int32_t code = 0;
        try {
            doc.StreamInDocument(in);
        } catch (const BException& e) {
            code = e.GetCode();
        }
        EXPECT_EQ(code, c.expected) << c.type << " " << c.version;
    }
}

TEST_F(SystemTestResultsDocumentTest, DamagedFilesGiveAClearErrorAndStayAsTheyWere)
{
    const Bytes bytes = Written(Filled());
    for (size_t cut : {size_t(10), size_t(60), bytes.size() / 2, bytes.size() - 1}) {
        BVectorStream in = ResultsStreamOf(Bytes(bytes.begin(), bytes.begin() + long(cut)));
        SystemTestResultsDocument doc;
        EXPECT_THROW(doc.StreamInDocument(in), BException) << cut;
    }
    // A tested count far beyond the bytes left is refused before anything is made.
    SystemTestResultsDocument empty;
    empty.ParameterNames.items = {BCFString("ZZZZ")};
    Bytes small = Written(empty);
    const Bytes mark = {'Z', 'Z', 'Z', 'Z'};
    const size_t countAt =
        size_t(std::search(small.begin(), small.end(), mark.begin(), mark.end()) - small.begin()) + 4 + 1;
    ASSERT_EQ(small[countAt + 3], 0);   // no tested entries
    small[countAt] = 0x10;
    BVectorStream in = ResultsStreamOf(small);
    try {
        empty.StreamInDocument(in);
        FAIL() << "a count beyond the file was taken";
    } catch (const BException&) {
    }

    const std::filesystem::path path = GetDataFolders().systemTests / "Cut.systest";
    {
        BFile file(path.parent_path(), BCFString("Cut.systest"));
        Filled().Save(file);
    }
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 3);
    BFile file(path.parent_path(), BCFString("Cut.systest"));
    SystemTestResultsDocument doc;
    EXPECT_THROW(doc.Load(file), BException);
    EXPECT_EQ(std::filesystem::file_size(path), size - 3);
}

} // namespace
