/*
 * Checks a quote adjustment from proposal to undo: which kind, amount and date are proposed for a
 * run of closes, how the adjustment is put into words, and how the action rewrites the earlier
 * lines of a file. The pure functions run over tables of cases. The action tests share a fixture
 * that makes one file and keeps a copy of its lines, and they compare the file with that copy
 * after an undo or a refusal.
 */
#include "quotes/CQFileSplitAction.h"
#include "quotes/CQuoteAdjustRec.h"

#include "tests/quotes/QuoteEditorFixture.h"

#include <vector>

namespace vexil::test {
namespace {

// Close i is dated Day(i), so a day number in the cases below is also an index into the closes.
BVector<CQuoteLineRec> Closes(const std::vector<double>& closes)
{
    BVector<CQuoteLineRec> lines(1);
    for (size_t i = 0; i < closes.size(); ++i)
        lines.items.push_back(QuoteLine(int32_t(i), closes[i]));
    return lines;
}

TEST(QuoteAdjustmentProposal, FollowsTheNewestJumpOrTheChosenLine)
{
    struct Case
    {
        const char* what;
        std::vector<double> closes;
        int16_t secType;
        int32_t chosenDay;
        int16_t kind;
        double amount;
        int32_t day;
    };
    // For security type 1 the newest jump gives both ratio and date: 100 to 51 is a ratio of 1.96
    // and is proposed as 2, 10 to 30 as 1/3. Without a jump the amount is 2 and the date is the
    // chosen day. The climb from 0 to 10.1 does not count, or day 2 would win over day 1. The
    // other types propose 2.5 or 1.5 here, not the 2 that the same halved close would suggest for
    // a stock.
    const Case cases[] = {
        {"fall 100 to 51", {100, 100, 51, 52}, 1, 3, 1, 2, 2},
        {"rise 10 to 30", {10, 30, 31}, 1, 2, 1, 1.0 / 3, 1},
        {"no jump", {10, 10.5, 10.2, 10.1}, 1, 2, 1, 2, 2},
        {"no jump, last line", {10, 10.5, 10.2, 10.1}, 1, 3, 1, 2, 3},
        {"two jumps: the newer", {100, 50, 51, 17, 17}, 1, 4, 1, 3, 3},
        {"one line", {10}, 1, 0, 1, 2, 0},
        {"a fall to 0 is a jump", {10, 0, 10.1}, 1, 2, 1, 2, 1},
        {"fund", {100, 50}, 2, 1, 2, 2.5, 1},
        {"futures", {100, 50}, 4, 1, 3, 1.5, 1},
        {"option", {100, 50}, 5, 1, 3, 1.5, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CQuoteAdjustRec proposal = ProposeQuoteAdjustment(Closes(c.closes), c.secType, BDate(Day(c.chosenDay)));
        EXPECT_EQ(c.kind, proposal.kind);
        EXPECT_TRUE(proposal.amount == c.amount) << proposal.amount.GetDouble();
        EXPECT_EQ(Day(c.day), proposal.date.GetSeconds());
    }
}

TEST(QuoteAdjustmentText, NamesTheRatioItemOrTheNumber)
{
    struct Case
    {
        int16_t kind;
        double amount;
        uint32_t date;
        const char* expected;
    };
    // 1.5 is found among the known ratios and reads "3 for 2", while 1.7 matches none and is
    // printed as a number. A negative amount is refused for a split but accepted for kind 3.
    const Case cases[] = {
        {1, 1.0 / 3, Day(0), "A 1 for 3 stock split.\rAll quotes prior to 3/4/24 will be adjusted for the split."},
        {1, 1.5, Day(0), "A 3 for 2 stock split.\rAll quotes prior to 3/4/24 will be adjusted for the split."},
        {1, 1.7, Day(0), "A 1.7 stock split.\rAll quotes prior to 3/4/24 will be adjusted for the split."},
        {2, 0.5, Day(1), "A $0.50 per unit distribution.\rAll quotes prior to 3/5/24 will be adjusted for the "
                         "distribution."},
        {3, -1.25, Day(0), "An adjustment of -1.25 indicates the new contract trades -1.25 higher than the previous "
                           "contract.  All quotes prior to 3/4/24 will be increased by -1.25 to eliminate the "
                           "premium gap."},
        {1, 2, 0, "Invalid Adjustment Date."},
        {1, -2, Day(0), "Invalid Adjustment Amount."},
        {2, 0, Day(0), "Invalid Adjustment Amount."},
    };
    for (const Case& c : cases)
    {
        CQuoteAdjustRec adjust{c.kind, BDate(c.date), BPrice::FromDouble(c.amount)};
        EXPECT_EQ(c.expected, GetAdjustmentExplanation(adjust).ToUTF8());
    }
    const SplitRatio* sixth = FindSplitRatioForAmount(BPrice::FromDouble(1.5));
    ASSERT_NE(nullptr, sixth);
    EXPECT_EQ(6, sixth->item);
    EXPECT_EQ(nullptr, FindSplitRatioForAmount(BPrice::FromDouble(1.7)));
    EXPECT_EQ(9, FindSplitRatioForAmount(BPrice::FromDouble(1.0 / 3))->item);
    const MenuModel menu = MakeSplitRatioMenu();
    EXPECT_EQ(13, menu.GetCount());
    EXPECT_EQ(FourCharCode("2fr3"), menu.GetItem(12)->command);
}

TEST(QuoteAdjustmentText, FillsPlaceholdersInTurnAndRefusesBadFactors)
{
    BCFStringMut text(BCFString("zz yy xx xx"));
    // The values go to xx, yy and zz in that order, wherever these stand in the text. Each value
    // fills one occurrence, so the second xx stays.
    FillPlaceholders(text, BCFString("1"), BCFString("2"), BCFString("3"));
    EXPECT_EQ("3 2 1 xx", text.ToUTF8());
    // The factor is price / (price + amount), here 9 / 10 = 0.9. With -9 the divisor would be 0
    // and with -10 the factor would be negative, so both give no factor.
    EXPECT_TRUE(*GetDistributionFactor(BPrice::FromDouble(9), BPrice::FromDouble(1)) == 0.9);
    EXPECT_FALSE(GetDistributionFactor(BPrice::FromDouble(9), BPrice::FromDouble(-9)));
    EXPECT_FALSE(GetDistributionFactor(BPrice::FromDouble(9), BPrice::FromDouble(-10)));
}

class QuoteSplitActionTest : public QuoteEditorTest
{
protected:
    // Days 0..2 before the adjustment on day 3, which stays as it is.
    void MakeAcme()
    {
        MakeFile(Stock("ACME"), {QuoteLine(0, 10, 1000, 40), QuoteLine(1, 11, 3000, 50), QuoteLine(2, 12.5, 500, 60),
                                  QuoteLine(3, 9, 700, 70)});
        mBefore = FileLines(Stock("ACME"));
    }
    // Walks the field bits 2, 4, 8 up to 64 and compares scaled values exactly, so an undo that
    // calculated backwards and left a rounding remainder would fail.
    void ExpectRestored()
    {
        const CQuoteLineVector after = FileLines(Stock("ACME"));
        ASSERT_EQ(mBefore.GetCount(), after.GetCount());
        for (int32_t i = 0; i < after.GetCount(); ++i)
            for (int16_t bit = 2; bit <= 64; bit = int16_t(bit * 2))
                EXPECT_EQ(mBefore[i].GetField(bit).GetScaled(), after[i].GetField(bit).GetScaled());
    }
    CQuoteLineVector mBefore;
};

TEST_F(QuoteSplitActionTest, AdjustsEarlierLinesAndUndoRestoresThemExactly)
{
    struct Case
    {
        int16_t kind;
        double amount;
        double close1, volume1, interest1;   // line of day 1 afterwards
    };
    // Day 1 starts with prices of 11, volume 3000 and open interest 50. The split halves the
    // prices and doubles the volume, the distribution multiplies prices and open interest by 0.9,
    // and kind 3 adds 1.5 to the prices alone.
    const Case cases[] = {
        {1, 2, 5.5, 6000, 50},
        {2, 1, 9.9, 3000, 45},       // factor 9 / (9 + 1)
        {3, 1.5, 12.5, 3000, 50},
    };
    MakeAcme();
    FakeQuoteEditorHost& host = Open(Stock("ACME"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Add(new CQFileSplitAction(&host, CQuoteAdjustRec{c.kind, BDate(Day(3)), BPrice::FromDouble(c.amount)}));
        const CQuoteLineVector after = FileLines(Stock("ACME"));
        EXPECT_TRUE(after[1].close == c.close1 && after[1].open == c.close1 && after[1].high == c.close1 &&
                    after[1].low == c.close1)
            << after[1].close.GetDouble();
        EXPECT_TRUE(after[1].volume == c.volume1);
        EXPECT_TRUE(after[1].openInterest == c.interest1);
        EXPECT_TRUE(after[3].close == 9.0 && after[3].volume == 700.0);
        // The file is not made again for the next case, which therefore relies on this undo to
        // start from the same lines.
        mUndoer.Undo(true);
        ExpectRestored();
        mUndoer.DeleteActionsFrom(0);
    }
    const std::string notes = CTickerNotesDB::GetTickerNotesDB().GetNotes(Stock("ACME")).ToUTF8();
    EXPECT_NE(std::string::npos, notes.find("*  A 2:1 Stock Split was recorded for all quotes prior to 3/7/24.  *"));
    // The searched text is 44 characters long, so finding it at size - 44 means that the notes end
    // with it.
    EXPECT_EQ(notes.size() - 44, notes.rfind("\r\r*  The previous adjustment was Undone.  *\r"));
}

TEST_F(QuoteSplitActionTest, RefusesWhatWouldWipeOutTheHistory)
{
    struct Case
    {
        int16_t kind;
        uint32_t date;
        double amount;
    };
    // The refusals in turn: a zero amount, no line before the date, no date, a negative split, and
    // a distribution of -9 on a close of 9, which would divide by 0.
    const Case cases[] = {
        {1, Day(3), 0}, {1, Day(0), 2}, {1, 0, 2}, {1, Day(3), -2}, {2, Day(3), -9},
        {2, Day(5), 1},   // no line that day: refused without a beep
    };
    MakeAcme();
    FakeQuoteEditorHost& host = Open(Stock("ACME"));
    for (const Case& c : cases)
        Add(new CQFileSplitAction(&host, CQuoteAdjustRec{c.kind, BDate(c.date), BPrice::FromDouble(c.amount)}));
    EXPECT_EQ(0, Steps());
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(5, mAlerts.GetBeepCount());
    ExpectRestored();
}

} // namespace
} // namespace vexil::test
