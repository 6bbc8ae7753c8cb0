// The window state after a portfolio's model and the 'VXLv' view file, byte
// for byte, with their refusals.
#include "portfolio/CPortfolioDocRec.h"
#include "portfolio/CPortfolioWindowStateRec.h"
#include "portfolio/PortfolioViewFile.h"

#include "foundation/BException.h"
#include "tests/portfolio/PortfolioBytes.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {


// Builds the expected bytes field by field and compares them with what the streams wrote, so a
// change of order or width fails even if writing and reading still agree. The same stream is then
// rewound and read back. Damaged or foreign input must end in a BException. EmptyRef() gives the
// bytes of an unset file reference, taken from its own StreamOut, so its layout is not checked
// here.
std::vector<uint8_t> EmptyRef()
{
    BVectorStream ref;
    BFingerprintedFileRef().StreamOut(ref);
    return BytesOf(ref);
}

TEST(PortfolioWindowState, ByteForByteAndBack)
{
    CPortfolioWindowStateRec state;
    state.Bounds = Rect{10, 20, 300, 400};
    state.Zoomed = 1;
    state.ScrollPosition = 7;
    state.Selection = {2, 1};
    state.SortKeys.items.push_back({kBrowserSortDescending, FourCharCode("COLA") + 3});
    BVectorStream s;
    state.StreamOut(s);

    BigEndian want;
    want.U(10, 2).U(20, 2).U(300, 2).U(400, 2).U(1, 1).U(7, 4);
    want.U(1, 1).U(2, 4).U(8, 4).U(2, 4).U(1, 4);
    want.U(0, 4).Raw(EmptyRef());
    want.U(3, 4).U(1, 4).U(2, 4).U(FourCharCode("COLA") + 3, 4);
    EXPECT_EQ(BytesOf(s), want.bytes);

    s.SetPosition(0);
    CPortfolioWindowStateRec back;
    back.StreamIn(s);
    EXPECT_EQ(back.Selection, state.Selection);
    EXPECT_EQ(back.Bounds.bottom, 300);
    EXPECT_EQ(back.Zoomed, 1);
    ASSERT_EQ(back.SortKeys.GetCount(), 1);
    EXPECT_EQ(back.SortKeys[0].column, FourCharCode("COLA") + 3);
    EXPECT_EQ(s.GetBytesLeft(), 0);

    std::vector<uint8_t> huge = want.bytes;
    // The count takes bytes 14 to 17, high byte first. Setting byte 16 turns 2 into 0x7F02, or
    // 32514, while only two selected rows follow, so the read has to throw.
    huge[16] = 0x7F;    // selection count
    BVectorStream damaged = StreamOf(huge);
    EXPECT_THROW(back.StreamIn(damaged), BException);
}

TEST(PortfolioView, ColumnCountFollowsTheHeaderAndReadsBack)
{
    CPortfolioDocRec doc;
    doc.AddColumn(CPortfolioColRec(kPortfolioKindQuote, BCFString::FromUTF8("Close")));
    doc.header.showAveragesRow = 1;
    BBrowserSortKeys keys(3);
    keys.items.push_back({kBrowserSortAscending, FourCharCode("COLA")});
    BVectorStream s;
    WritePortfolioView(s, doc, nullptr, keys);

    // The header's bytes come from its own StreamOut, so this checks where the header stands in
    // the file and not its inner layout.
    BVectorStream headerOnly;
    doc.header.StreamOut(headerOnly);
    BigEndian want;
    want.FileHeader("VXLv").Raw(BytesOf(headerOnly)).U(2, 4).Column(9999, "Ticker").Column(100, "Close");
    want.U(0, 4).U(3, 4).U(1, 4).U(1, 4).U(FourCharCode("COLA"), 4);
    // The fingerprint is zeroed before comparing, so the expected bytes need no computed value.
    EXPECT_EQ(ZeroFingerprint(BytesOf(s)), want.bytes);

    s.SetPosition(0);
    const PortfolioView view = ReadPortfolioView(s);
    ASSERT_EQ(view.columns.size(), 2u);
    EXPECT_EQ(view.columns[1].kind, kPortfolioKindQuote);
    EXPECT_EQ(view.header.showAveragesRow, 1);
    EXPECT_EQ(view.sortKeys.GetCount(), 1);

    s.SetPosition(0);
    CPortfolioDocRec other;
    try {
        // The same bytes that were just read as a view must be refused here with code 900001.
        other.StreamIn(s);
        ADD_FAILURE() << "a view read as a portfolio";
    } catch (const BException& e) {
        EXPECT_EQ(e.code, 900001);
    }
}

} // namespace
} // namespace vexil::test
