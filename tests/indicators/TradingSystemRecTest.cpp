// The trading-system record: its stream form against hand-made bytes, its
// defaults, rule resolution and the check, the descriptions and the menu.
#include "indicators/CTradingSystemRec.h"

#include "foundation/BVectorStream.h"
#include "indicators/FormulaIndicatorKinds.h"
#include "indicators/TradingSystemCheck.h"
#include "indicators/TradingSystemTexts.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using RecBytes = std::vector<uint8_t>;

// Shifting instead of copying memory makes the result independent of the host's byte order: 13
// becomes 00 00 00 0D.
void Long(RecBytes& b, uint32_t v)
{
    // The counter must be signed, since the loop ends when it drops from 0 to -8.
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(uint8_t(v >> shift));
}
// A four-byte length, then the characters with no terminator. An empty string is just the four
// zero bytes of its length.
void Text(RecBytes& b, const std::string& s)
{
    Long(b, uint32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}
// The scaled value's double, big-endian.
void Price(RecBytes& b, double value)
{
    // An amount of 1.5 is streamed as the double 150000.0.
    const double scaled = value * 100000;
    uint64_t bits;
    std::memcpy(&bits, &scaled, 8);
    // The high word goes first, so the two calls together give eight bytes in big-endian order.
    Long(b, uint32_t(bits >> 32));
    Long(b, uint32_t(bits));
}

// Copies the bytes out so that they outlive the local stream. Comparing records in this form also
// covers streamed fields that a test does not name.
RecBytes Written(const CTradingSystemRec& rec)
{
    BVectorStream stream;
    rec.StreamOut(stream);
    const auto& v = stream.GetData();
    return RecBytes(v.begin(), v.end());
}

class TradingSystemRecTest : public vexil::test::TestEnvironment
{
protected:
    void SetUp() override
    {
        vexil::test::TestEnvironment::SetUp();
        vexil::RegisterFormulaIndicatorKinds();
    }
};

TEST_F(TradingSystemRecTest, StreamFormMatchesHandMadeBytes)
{
    // Fields not set here keep their defaults, so the expected bytes pin those defaults too.
    CTradingSystemRec rec;
    rec.EnterLongFormula = BCFString("C > 5");
    rec.ExitLongType = 13;
    rec.ExitLongFormula = BCFString("kept");
    rec.EntryExecution.OrderType = 4;
    rec.EntryExecution.UseLimit = 1;
    rec.EntryExecution.LimitTriggerAmt = BPrice::FromDouble(1.5);
    rec.EntryExecution.LimitTriggerType = 1;
    rec.EntryExecution.TriggerBool = 1;
    rec.EntryExecution.TriggerPeriods = 3;
    rec.Stops.MaxTradeLenBool = 1;
    rec.Stops.MaxTradeLenPeriod = 20;
    rec.ExtraText = BCFString("x");
    rec.Name = BCFString("Breakout");

    RecBytes b;
    // Each rule is its type followed by its formula. The comma operator runs its operands from
    // left to right, so the bytes are appended in reading order.
    Long(b, 1), Text(b, "C > 5");          // Enter Long
    Long(b, 13), Text(b, "kept");          // Exit Long: Not Used keeps its formula
    Long(b, 4), Text(b, "");               // Enter Short: same as Exit Long
    Long(b, 3), Text(b, "");               // Exit Short: same as Enter Long
    // Entry execution, 47 bytes.
    Long(b, 4), Long(b, 1), b.push_back(1), b.push_back(0);
    // The limit is an amount, an amount type and a basis. The 1 was set above and the 4 is the
    // default basis; the stop that follows has the defaults 2 and 4.
    Price(b, 1.5), Long(b, 1), Long(b, 4);
    Price(b, 0), Long(b, 2), Long(b, 4);
    b.push_back(1), Long(b, 3);
    // Exit execution, the defaults.
    Long(b, 1), Long(b, 1), b.push_back(0), b.push_back(0);
    Price(b, 0), Long(b, 2), Long(b, 4), Price(b, 0), Long(b, 2), Long(b, 4), b.push_back(0), Long(b, 0);
    // Stops, 73 bytes: loss, profit, trailing, trigger-after, inactivity, maximum length.
    for (int i = 0; i < 3; ++i)
        b.push_back(0), Price(b, 0), Long(b, 2);
    // These 12 bytes have no flag of their own. With three stops of 13 bytes before them, 17 for
    // inactivity and 5 for maximum length, the block comes to 73.
    Price(b, 0), Long(b, 2);
    b.push_back(0), Long(b, 0), Price(b, 0), Long(b, 2);
    b.push_back(1), Long(b, 20);
    b.push_back(0);                        // password flag
    Text(b, "");                           // empty password: empty slot
    Text(b, "x"), Text(b, "Breakout");
    // Checks the hand-made bytes themselves. The first 4 * 4 is the four rule types and the last
    // one the four formula lengths; the 5 and 12 are the closing texts with their lengths. The sum
    // is 230.
    EXPECT_EQ(b.size(), 4 * 4 + 5 + 4 + 47 + 47 + 73 + 1 + 4 + 5 + 12 + 4 * 4);

    EXPECT_EQ(Written(rec), b);

    BVectorStream in;
    in.WriteBytes(b.data(), int32_t(b.size()));
    // Reading has to start at the first byte, not where the writing stopped.
    in.SetPosition(0);
    CTradingSystemRec read;
    read.StreamIn(in);
    // Writing the read record again shows up a field that reading dropped or misplaced.
    EXPECT_EQ(Written(read), b);
    EXPECT_EQ(read.ExitLongFormula.ToUTF8(), "kept");
    EXPECT_EQ(read.EntryExecution, rec.EntryExecution);
    EXPECT_EQ(read.Stops, rec.Stops);
}

// An unchanged record with a password gives different bytes on the second write, so the stored
// form is tested through Verify and not by comparing bytes. Both forms must accept the password,
// here with a small t for the capital.
TEST_F(TradingSystemRecTest, EachWriteOfAPasswordVerifiesIt)
{
    CTradingSystemRec rec;
    rec.PasswordFlag = 1;
    rec.Password.Set(BCFString("Turtle"));
    const RecBytes first = Written(rec);
    const RecBytes second = Written(rec);
    EXPECT_NE(first, second);
    for (const RecBytes& b : {first, second}) {
        BVectorStream in;
        in.WriteBytes(b.data(), int32_t(b.size()));
        in.SetPosition(0);
        CTradingSystemRec read;
        read.StreamIn(in);
        EXPECT_EQ(read.PasswordFlag, 1);
        EXPECT_TRUE(read.Password.Verify(BCFString("turtle")));
    }
}

// Rules are numbered 1 to 4 in stream order. In these rows types 3, 4 and 5 mean the same as rules
// 1, 2 and 3, and types 8, 9 and 10 their opposites. A loop, or the opposite of an unused rule,
// resolves to 1100. In {13, 1, 9, 10} rule 4 is the opposite of rule 3, itself the opposite of
// rule 2, so it resolves to 4, the same as rule 2.
TEST_F(TradingSystemRecTest, ResolutionAndCheck)
{
    struct Case
    {
        const char* what;
        int32_t types[4];
        int32_t resolved[4];
        // 0 is a pass. With no custom formula in the four rules the result is 1000, even though
        // they also resolve to 1100.
        int32_t check;
    };
    const Case cases[] = {
        {"defaults stop and reverse", {1, 1, 4, 3}, {1, 1, 4, 3}, 0},
        {"no custom formula", {4, 3, 8, 9}, {1100, 1100, 1100, 1100}, 1000},
        {"enter long and exit long refer to each other", {4, 3, 1, 13}, {1100, 1100, 1, 13}, 1100},
        {"opposite of a custom exit long", {13, 1, 9, 13}, {13, 1, 9, 13}, 0},
        {"two opposites cancel", {13, 1, 9, 10}, {13, 1, 9, 4}, 0},
        {"opposite of an unused rule", {13, 1, 8, 13}, {13, 1, 1100, 13}, 1100},
        {"same as a chain to an unused rule", {1, 13, 4, 5}, {1, 13, 13, 13}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTradingSystemRec rec;
        for (int32_t rule = 1; rule <= 4; ++rule) {
            rec.SetRuleType(rule, c.types[rule - 1]);
            // A valid formula in all four rules, used or not, leaves the types as the only cause
            // of the result.
            rec.SetRuleFormula(rule, BCFString("C > O"));
        }
        for (int32_t rule = 1; rule <= 4; ++rule)
            EXPECT_EQ(ResolveRuleSource(rec, rec.GetRuleType(rule)), c.resolved[rule - 1]) << "rule " << rule;
        EXPECT_EQ(CheckTradingSystem(rec), c.check);
    }

    // The first custom formula with a syntax error names its rule; a rule that is
    // not a custom formula is not checked.
    for (int32_t rule = 1; rule <= 4; ++rule) {
        CTradingSystemRec rec;
        for (int32_t r = 1; r <= 4; ++r) {
            rec.SetRuleType(r, 1);
            rec.SetRuleFormula(r, BCFString(r == rule ? "C +" : "C > O"));
        }
        // The codes run from 2 for rule 1 to 5 for rule 4.
        EXPECT_EQ(CheckTradingSystem(rec), 1 + rule);
        rec.SetRuleType(rule, 13);
        EXPECT_EQ(CheckTradingSystem(rec), 0);
    }
}

TEST_F(TradingSystemRecTest, Descriptions)
{
    CTradingSystemStopsRec stops;
    EXPECT_EQ(GetTradingSystemStopsText(stops).ToUTF8(), "None");
    stops.MaxTradeLenBool = 1;
    stops.MaxTradeLenPeriod = 20;
    EXPECT_EQ(GetTradingSystemStopsText(stops).ToUTF8(), "Max Trade Length Stop:  20 Periods\r");
    // The text has its own order: the loss stop comes before the length stop that was switched on
    // first. Type 1 prints a percentage, the default type points.
    stops.LossStopBool = 1;
    stops.LossStopAmt = BPrice::FromDouble(2.5);
    stops.TrailingStopBool = 1;
    stops.TrailingStopAmt = BPrice::FromDouble(10);
    stops.TrailingStopType = 1;
    stops.TrailingStopTriggerAfterAmt = BPrice::FromDouble(1.25);
    EXPECT_EQ(GetTradingSystemStopsText(stops).ToUTF8(),
              "Loss Stop:  2.5 Pts\rTrailing Stop:  10% After 1.25 Pts Of Profit\r"
              "Max Trade Length Stop:  20 Periods\r");

    struct Case
    {
        int32_t orderType, whenTaken;
        uint8_t useLimit, useStop, cancel;
        const char* text;
    };
    // WhenTaken 3 reads as 2 periods because 1 stands for today, and 9 falls back to today. The
    // break before the cancel line is written even when no order precedes it, as in the last row.
    const Case cases[] = {
        {1, 1, 0, 0, 0, "Market on Close - Orders Taken Today"},
        {0, 3, 0, 0, 0, "Market on Close - Orders Taken In 2 Periods"},
        {2, 2, 0, 0, 0, "Market on Open - Orders Taken Next Period"},
        {2, 9, 0, 0, 0, "Market on Open - Orders Taken Today"},
        {4, 1, 0, 0, 0, ""},
        {4, 1, 1, 1, 1, "Limit Orders 1.5% From Today's Low\rStop Orders 0.75 Pts From Today's High\r"
                        "Cancel After 3 Periods"},
        {3, 1, 0, 1, 0, "Stop Orders 0.75 Pts From Today's High"},
        {4, 1, 0, 0, 1, "\rCancel After 3 Periods"},
    };
    for (const Case& c : cases) {
        CTradingSystemExecutionRec e;
        e.OrderType = c.orderType;
        e.WhenTaken = c.whenTaken;
        e.UseLimit = c.useLimit;
        e.UseStop = c.useStop;
        e.TriggerBool = c.cancel;
        // The amounts are set in all rows, so a row with a flag off also shows that the unused
        // order stays out of the text.
        e.LimitTriggerAmt = BPrice::FromDouble(1.5);
        e.LimitTriggerType = 1;
        e.LimitTriggerBasis = 3;
        e.StopTriggerAmt = BPrice::FromDouble(0.75);
        e.StopTriggerBasis = 2;
        e.TriggerPeriods = 3;
        EXPECT_EQ(GetTradingSystemOrderText(e).ToUTF8(), c.text);
    }
}

TEST_F(TradingSystemRecTest, RuleTypeMenu)
{
    const vexil::MenuModel menu = BuildTradingSystemRuleTypeMenu();
    // This must stop the test on failure, since the loop dereferences items up to this count.
    ASSERT_EQ(menu.GetCount(), 13);
    // Positions count from 1, like the rule types, while GetItem counts from 0.
    for (int32_t position = 1; position <= 13; ++position) {
        const vexil::MenuItem& item = *menu.GetItem(position - 1);
        const bool separator = position == 2 || position == 7 || position == 12;
        EXPECT_EQ(item.separator, separator) << position;
        if (separator)
            continue;
        EXPECT_TRUE(item.showLiterally);
        EXPECT_EQ(item.text.ToUTF8(), GetTradingSystemRuleTypeText(position).ToUTF8());
        EXPECT_EQ(item.command, position == 1 ? vexil::kRuleCustomFormulaCommand : 0u);
    }
    EXPECT_EQ(GetTradingSystemRuleTypeText(9).ToUTF8(), "Opposite of \"Exit Long\" Rule");
    EXPECT_EQ(GetTradingSystemRuleTypeText(2).ToUTF8(), "");
}

} // namespace
