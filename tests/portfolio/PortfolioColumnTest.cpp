// The column record: its 218-byte empty form, a full round trip, and which
// slots decide whether two columns compute the same cells.
#include "portfolio/CPortfolioColRec.h"

#include "tests/portfolio/PortfolioBytes.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {


// Pins down the column record from three sides: the bytes it streams, what clearing it resets, and
// when two columns count as the same computation. The stream tests compare against bytes built by
// hand with BigEndian, then read them back into another record. The comparison tests start from
// two equal columns and change one thing, since IsSameComputation looks only at the slots that the
// column's kind uses. Its second argument leaves the names out of the comparison.
TEST(PortfolioColumn, DefaultColumnIs218BytesAndReadsBack)
{
    BVectorStream s;
    CPortfolioColRec().StreamOut(s);
    EXPECT_EQ(BytesOf(s), BigEndian().Column(0).bytes);
    // The fixed part is 4 for the kind, 10 flags, 40 for the ints, 80 for the prices and 40 for
    // the dates, 174 in all; the name and ten strings, all empty, take 4 bytes each, and 174 + 44
    // = 218.
    EXPECT_EQ(s.GetLength(), 218);
    s.SetPosition(0);
    // Starts with a kind and a name, so the checks below fail if StreamIn leaves either one as it
    // was.
    CPortfolioColRec back(kPortfolioKindQuote, BCFString::FromUTF8("x"));
    back.StreamIn(s);
    EXPECT_EQ(back.kind, 0);
    EXPECT_FALSE(back.name.IsNotEmpty());
    EXPECT_TRUE(back.IsSameComputation(CPortfolioColRec(), false));
}

TEST(PortfolioColumn, EveryFieldRoundTripsInStreamOrder)
{
    CPortfolioColRec column(kPortfolioKindTradingSystem, BCFString::FromUTF8("Sys"));
    column.flags[9] = 1;
    column.ints[0] = -7;
    column.prices[2] = BPrice::FromDouble(1.5);
    column.dates[0] = BDate(86400);
    column.strings[0] = BCFString::FromUTF8("Cross");
    BVectorStream s;
    column.StreamOut(s);

    BigEndian want;
    want.U(301, 4).Text("Sys");
    for (int i = 0; i < 10; ++i)
        want.U(i == 9 ? 1 : 0, 1);
    // A negative int is written as its 32-bit two's complement, here 0xFFFFFFF9.
    want.U(uint32_t(-7), 4);
    for (int i = 1; i < 10; ++i)
        want.U(0, 4);
    // Prices go out as scaled doubles, 100000 to the unit, so 1.5 is written as 150000.0.
    for (int i = 0; i < 10; ++i)
        want.Double(i == 2 ? 150000.0 : 0.0);
    want.U(86400, 4);
    for (int i = 1; i < 10; ++i)
        want.U(0, 4);
    want.Text("Cross");
    for (int i = 1; i < 10; ++i)
        want.Text("");
    EXPECT_EQ(BytesOf(s), want.bytes);

    s.SetPosition(0);
    CPortfolioColRec back;
    back.StreamIn(s);
    EXPECT_TRUE(back.IsSameComputation(column, false));
    // The comparison above skips slots this kind does not use, so the flags and the price are
    // checked on their own.
    EXPECT_EQ(back.flags, column.flags);
    EXPECT_EQ(back.prices[2].GetScaled(), 150000.0);
}

TEST(PortfolioColumn, ConstructedWithKindHasParametersAtZero)
{
    CPortfolioColRec column(kPortfolioKindQuote, BCFString::FromUTF8("Close"));
    EXPECT_EQ(column.ints[0], 0);
    column.ints[3] = 5;
    // Passing false clears the parameter slots and keeps the kind; passing true clears the kind
    // too.
    column.SetDefaults(false);
    EXPECT_EQ(column.kind, kPortfolioKindQuote);
    EXPECT_EQ(column.ints[3], 0);
    column.SetDefaults(true);
    EXPECT_EQ(column.kind, 0);
}

struct SameCase
{
    int32_t kind;
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*change)(CPortfolioColRec&);
    bool same;
};

TEST(PortfolioColumn, IsSameComputationTable)
{
    // Each row changes one slot of a copy. The paired rows show that the kind decides: int 2
    // counts for Change but not for Quote, and the case of the holiday name counts for Days Owned
    // but not for Audit.
    const SameCase cases[] = {
        {kPortfolioKindCandlestick, "any slot", [](CPortfolioColRec& c) { c.ints[0] = 3; }, true},
        {kPortfolioKindRank, "flag 0", [](CPortfolioColRec& c) { c.flags[0] = 1; }, false},
        {kPortfolioKindRank, "unused int", [](CPortfolioColRec& c) { c.ints[0] = 1; }, true},
        {kPortfolioKindQuote, "date 0", [](CPortfolioColRec& c) { c.dates[0] = BDate(5); }, false},
        {kPortfolioKindQuote, "int 2", [](CPortfolioColRec& c) { c.ints[2] = 1; }, true},
        {kPortfolioKindChange, "int 2", [](CPortfolioColRec& c) { c.ints[2] = 1; }, false},
        {kPortfolioKindMovingAverage, "date 0", [](CPortfolioColRec& c) { c.dates[0] = BDate(5); }, true},
        {kPortfolioKindAudit, "holiday case",
         [](CPortfolioColRec& c) { c.strings[0] = BCFString::FromUTF8("US"); }, true},
        {kPortfolioKindDaysOwned, "holiday case",
         [](CPortfolioColRec& c) { c.strings[0] = BCFString::FromUTF8("US"); }, false},
        {kPortfolioKindROI, "flag 1", [](CPortfolioColRec& c) { c.flags[1] = 0; }, false},
        {kPortfolioKindPnL, "flag 1", [](CPortfolioColRec& c) { c.flags[1] = 0; }, true},
        {kPortfolioKindTradingSystem, "int 1", [](CPortfolioColRec& c) { c.ints[1] = 2; }, false},
        {kPortfolioKindCustomIndicator, "int 1", [](CPortfolioColRec& c) { c.ints[1] = 2; }, true},
    };
    for (const SameCase& test : cases) {
        CPortfolioColRec a(test.kind, BCFString::FromUTF8("N"));
        // The flag 1 rows clear this flag; if it started at 0 they would compare two equal columns
        // and the ROI row could not differ.
        a.flags[1] = 1;
        a.strings[0] = BCFString::FromUTF8("us");
        CPortfolioColRec b = a;
        test.change(b);
        EXPECT_EQ(a.IsSameComputation(b, false), test.same) << test.kind << " " << test.what;
    }
}

TEST(PortfolioColumn, NamesCompareIgnoringCaseUnlessIgnored)
{
    CPortfolioColRec a(kPortfolioKindRank, BCFString::FromUTF8("Rank"));
    CPortfolioColRec b(kPortfolioKindRank, BCFString::FromUTF8("RANK"));
    CPortfolioColRec c(kPortfolioKindRank, BCFString::FromUTF8("Place"));
    EXPECT_TRUE(a.IsSameComputation(b, false));
    EXPECT_FALSE(a.IsSameComputation(c, false));
    EXPECT_TRUE(a.IsSameComputation(c, true));
    // Leaving out the names does not leave out the kind: equal names with different kinds are
    // still different computations.
    EXPECT_FALSE(a.IsSameComputation(CPortfolioColRec(kPortfolioKindSecurityName, a.name), true));
}

} // namespace
} // namespace vexil::test
