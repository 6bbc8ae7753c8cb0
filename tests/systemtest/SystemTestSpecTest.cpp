// The system test set-up: its stream form, counts, descriptions,
// accounting preferences and the check before a run.
#include "systemtest/CSystemTestSpecRec.h"
#include "systemtest/SystemTestSpecCheck.h"

#include "foundation/BDateLimits.h"
#include "foundation/BException.h"
#include "foundation/BFingerprintedFileRef.h"
#include "foundation/BPricePrefs.h"
#include "foundation/BUPrefs.h"
#include "foundation/BVectorStream.h"
#include "indicators/CTradingSystemRec.h"
#include "tests/systemtest/SystemTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

using vexil::test::PutBE;
using vexil::test::SystemTestTest;
using Bytes = std::vector<uint8_t>;

// Writes a price the way the record stream holds it: multiplied by 100000 and then stored as the
// raw bits of that double, not as an integer. For 12.5 the eight bytes are the bit pattern of
// 1250000.0. The memcpy is needed because reading a double through an integer pointer would be
// undefined behaviour.
void PutPrice(Bytes& b, double plain)
{
    const double scaled = plain * 100000;
    uint64_t bits;
    std::memcpy(&bits, &scaled, 8);
    PutBE(b, bits, 8);
}

// Gives the bytes a record writes, so that the tests can compare two records through their
// streams. Such a comparison covers just the fields that StreamOut writes.
template <class T>
Bytes Streamed(const T& rec)
{
    BVectorStream s;
    rec.StreamOut(s);
    const auto& data = s.GetData().items;
    return Bytes(data.begin(), data.end());
}

BVectorStream SpecStreamOf(const Bytes& bytes)
{
    BVectorStream s;
    s.WriteBytes(bytes.data(), int32_t(bytes.size()));
    // Back to the start, so that the StreamIn that follows reads from the first byte.
    s.SetPosition(0);
    return s;
}

// Builds one of the Values, End or Step lists. The three are parallel: the entry at one index in
// each list belongs to the same parameter, so a test has to give them equal lengths.
BVector<BPrice> SpecPrices(std::initializer_list<double> values)
{
    BVector<BPrice> v(uint8_t(1));
    for (double d : values)
        v.items.push_back(BPrice::FromDouble(d));
    return v;
}

// The expected bytes are built by hand, field by field, so a change in field order or width fails
// here even if writing and reading still agree with each other. The size is three 4-byte types,
// one flag byte and seven 8-byte prices: 12 + 1 + 56 = 69.
TEST(SystemTestSpecTest, AccountingBlockIsSixtyNineBytes)
{
    Bytes expected;
    PutBE(expected, 3, 4);            // TradeSizeType: percent of equity
    PutPrice(expected, 100);          // NumShares
    PutPrice(expected, 5000);         // Dollars
    PutPrice(expected, 50);           // PercentToTrade
    PutPrice(expected, 20000);        // StartingEquity
    PutPrice(expected, 12.5);         // Commissions
    PutBE(expected, 2, 4);            // CommissionType: an amount
    expected.push_back(1);            // RoundTurn
    PutPrice(expected, 0.25);         // Slippage
    PutBE(expected, 1, 4);            // SlippageType: percent
    PutPrice(expected, 4);            // IdleInterestRate
    // Checks the hand-built bytes themselves, before any record is compared with them.
    ASSERT_EQ(expected.size(), 69u);

    CSystemTestAcctgRec a;
    a.TradeSizeType = 3;
    a.NumShares = BPrice::FromDouble(100);
    a.Dollars = BPrice::FromDouble(5000);
    a.PercentToTrade = BPrice::FromDouble(50);
    a.StartingEquity = BPrice::FromDouble(20000);
    a.Commissions = BPrice::FromDouble(12.5);
    a.CommissionType = 2;
    a.RoundTurn = 1;
    a.Slippage = BPrice::FromDouble(0.25);
    a.SlippageType = 1;
    a.IdleInterestRate = BPrice::FromDouble(4);
    EXPECT_EQ(Streamed(a), expected);

    BVectorStream in = SpecStreamOf(expected);
    // Starts from defaults and is filled from the hand-built bytes rather than from the output of
    // a, so reading is tested independently of writing.
    CSystemTestAcctgRec b;
    b.StreamIn(in);
    EXPECT_EQ(Streamed(b), expected);
}

TEST_F(SystemTestTest, DefaultSpecificationStreamsToItsSizeAndBack)
{
    const CSystemTestSpecRec spec;
    EXPECT_EQ(spec.TestType, 1);
    EXPECT_EQ(spec.Scope.ScopeEndDate, vexil::kLastTypableDate);
    EXPECT_EQ(spec.Scope.Ticker.GetTicker(), BCFString("AAPL"));
    const size_t reference = Streamed(BFingerprintedFileRef()).size();
    const size_t selection = Streamed(CBatchTickerSelectionRec()).size();
    const Bytes bytes = Streamed(spec);
    // The file reference and the ticker selection are measured, since their sizes belong to other
    // types; the rest is fixed. The last term is three lists of five prices, each with 1 + 4 bytes
    // ahead of its 5 * 8 bytes of prices, so 45 bytes a list and 135 together. Changing the
    // default number of parameters changes this sum.
    EXPECT_EQ(bytes.size(), 4 + reference + 4 + 4 + 20 + selection + 1 + 4 + 69 + 3 * (1 + 4 + 5 * 8));

    CSystemTestSpecRec other;
    // The target is made different from the defaults first, so that a read which skips a field
    // shows up. The one-entry list must be replaced and not extended: the count afterwards is 5,
    // not 1 or 6.
    other.TestType = 3;
    other.Optimize.Values = SpecPrices({7});
    BVectorStream in = SpecStreamOf(bytes);
    other.StreamIn(in);
    EXPECT_EQ(Streamed(other), bytes);
    EXPECT_EQ(other.Optimize.Values.GetCount(), 5);
}

TEST_F(SystemTestTest, SpecificationKeepsItsSystemsAndDocumentThroughAStream)
{
    CSystemTestSpecRec spec;
    spec.TestType = 4;
    spec.TradingSystemFileRef = SaveSystem("Alpha", "C > 10", "C < 9");
    // Zulu goes in before Alpha but is expected at index 1 after the round trip, so the list does
    // not keep the order of insertion.
    spec.Scope.TradingSystems.Insert(SaveSystem("Zulu", "C > 10", "C < 9"));
    spec.Scope.TradingSystems.Insert(spec.TradingSystemFileRef);
    spec.Scope.TradingSystems.Insert(spec.TradingSystemFileRef);   // the same path replaces
    ASSERT_EQ(spec.Scope.TradingSystems.GetCount(), 2);
    // Two parameters instead of the default five, so the lists must carry their own length through
    // the stream.
    spec.Optimize.Values = SpecPrices({10, 2});
    spec.Optimize.End = SpecPrices({30, 2});
    spec.Optimize.Step = SpecPrices({5, 0});
    const Bytes bytes = Streamed(spec);
    CSystemTestSpecRec back;
    BVectorStream in = SpecStreamOf(bytes);
    back.StreamIn(in);
    EXPECT_EQ(Streamed(back), bytes);
    EXPECT_EQ(GetAliasTargetName(back.TradingSystemFileRef.Get()), BCFString("Alpha.tradingsystem"));
    ASSERT_EQ(back.Scope.TradingSystems.GetCount(), 2);
    EXPECT_EQ(GetAliasTargetName(back.Scope.TradingSystems[1].Get()), BCFString("Zulu.tradingsystem"));

    // A cut anywhere in the record is a clear stream error, never a crash.
    for (size_t cut : {size_t(3), size_t(40), bytes.size() - 100, bytes.size() - 1}) {
        // Each cut gets a new stream and a new record, so no round depends on what a failed read
        // left behind. The cuts range from 3 bytes, too few for even one 4-byte number, to a
        // record that lacks just its last byte.
        BVectorStream shortIn = SpecStreamOf(Bytes(bytes.begin(), bytes.begin() + long(cut)));
        CSystemTestSpecRec partial;
        EXPECT_THROW(partial.StreamIn(shortIn), BException) << cut;
    }
}

TEST(SystemTestSpecTest, CountsParameterCombinations)
{
    struct Case
    {
        // These lists only point at arrays made by the braces below. The arrays live as long as
        // the cases table because Case is an aggregate initialised in place; giving Case a
        // constructor that takes the lists would leave them dangling.
        std::initializer_list<double> start, end, step;
        int32_t count;
        int32_t expected;
    };
    // Each parameter contributes the values from start to end inclusive, and the contributions
    // multiply. 10 to 20 by 5 is 10, 15, 20, so 3; 1 to 3 and 1 to 4 by 1 give 3 * 4 = 12. A zero
    // step, or one that leads away from the end, counts as one value, while 20 to 10 by -5 gives
    // 3. 0 to 1 by 0.1 must give 11 although 0.1 is not exact in binary. With a count of 0 the
    // lists are ignored and the result is 1. Totals beyond int32_t stop at INT32_MAX, as for
    // 100001 cubed.
    const Case cases[] = {
        {{10}, {20}, {5}, 1, 3},
        {{10}, {20}, {0}, 1, 1},
        {{20}, {10}, {5}, 1, 1},
        {{20}, {10}, {-5}, 1, 3},
        {{10}, {10}, {3}, 1, 1},
        {{1, 1}, {3, 4}, {1, 1}, 2, 12},
        {{0}, {1}, {0.1}, 1, 11},
        {{0}, {1}, {0.3}, 1, 4},
        {{1, 1}, {3, 4}, {1, 1}, 0, 1},
        {{0, 0, 0}, {100000, 100000, 100000}, {1, 1, 1}, 3, INT32_MAX},
        {{0}, {1e12}, {0.00001}, 1, INT32_MAX},
    };
    for (const Case& c : cases) {
        CSystemTestSpecRec spec;
        spec.Optimize.Values = SpecPrices(c.start);
        spec.Optimize.End = SpecPrices(c.end);
        spec.Optimize.Step = SpecPrices(c.step);
        EXPECT_EQ(spec.CountOptimizeCombinations(c.count), c.expected) << c.expected;
        // Type 2 is the optimize run, whose number of tests is the number of combinations.
        // INT32_MAX doubles as the mark for too many, so the two methods must agree on it.
        spec.TestType = 2;
        EXPECT_EQ(spec.HasTooManyTests(c.count), c.expected == INT32_MAX) << c.expected;
    }
}

TEST(SystemTestSpecTest, CountsTestsByType)
{
    CSystemTestSpecRec spec;
    spec.Optimize.Values = SpecPrices({10});
    spec.Optimize.End = SpecPrices({20});
    spec.Optimize.Step = SpecPrices({5});
    spec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
    spec.Scope.BatchTickers.tickers.Insert(vexil::test::Ticker("IBM", 1));
    spec.Scope.BatchTickers.tickers.Insert(vexil::test::Ticker("MSFT", 1));
    // Indexed by test type. Type 1 is one test, type 2 has the three values 10, 15 and 20, and
    // type 3 has one test for each of the two tickers. Type 4 gives 0 because no trading system
    // was added, and 0 and 5 are not run types.
    const int32_t expected[] = {0, 1, 3, 2, 0, 0};
    for (int32_t type = 0; type <= 5; ++type) {
        spec.TestType = type;
        EXPECT_EQ(spec.CountTests(1), expected[type]) << type;
    }
}

TEST(SystemTestSpecTest, DescribesAccountingAndParameters)
{
    // One record is changed step by step from here on, so each expected text also depends on the
    // settings made above it.
    CSystemTestAcctgRec a;
    EXPECT_EQ(a.GetDescription(false).ToUTF8(), "1 Fixed Share per Trade; $0 Comm/Slip");
    EXPECT_EQ(a.GetDescription(true).ToUTF8(), "1 Share/Trade; $0 Comm/Slip");
    a.NumShares = BPrice();   // a run of no shares trades one, and its description says so
    EXPECT_EQ(a.GetDescription(false).ToUTF8(), "1 Fixed Share per Trade; $0 Comm/Slip");
    a.NumShares = BPrice::FromDouble(1500);
    a.Commissions = BPrice::FromDouble(0.5);
    a.Slippage = BPrice::FromDouble(0.125);
    // Slippage becomes a plain amount while the commission keeps its default type and reads as a
    // percentage. As soon as the costs are not both zero, the joint "$0 Comm/Slip" splits into two
    // parts.
    a.SlippageType = 2;
    EXPECT_EQ(a.GetDescription(false).ToUTF8(), "1,500 Fixed Shares per Trade; 0.5% Commissions; 0.125 Slippage");
    // The 1,500 shares stay in the record but drop out of the text, because the size type decides
    // which of the size fields is described.
    a.TradeSizeType = 2;
    a.Dollars = BPrice::FromDouble(2500);
    a.CommissionType = 2;
    a.Commissions = BPrice::FromDouble(9.95);
    EXPECT_EQ(a.GetDescription(true).ToUTF8(), "$2,500 /Trade; $9.95 Comm; 0.125 Slip");
    // Percent of equity is the size type whose text also names the starting equity and the idle
    // interest. With both costs back at zero the joint cost text returns, although both cost types
    // are still 2.
    a.TradeSizeType = 3;
    a.PercentToTrade = BPrice::FromDouble(50);
    a.StartingEquity = BPrice::FromDouble(10000);
    a.Commissions = a.Slippage = BPrice();
    EXPECT_EQ(a.GetDescription(false).ToUTF8(),
              "50% of Equity per Trade; Starting Equity $10,000; $0 Comm/Slip; 0% Idle Interest");

    CSystemTestOptimizeRec optimize;
    // The second parameter has a zero step and equal ends. With the flag true it still prints as a
    // range, 2-2/0; with false each parameter shows just its start value. The count, not the
    // length of names, decides how many are printed, so 0 gives an empty text.
    optimize.Values = SpecPrices({10, 2});
    optimize.End = SpecPrices({30, 2});
    optimize.Step = SpecPrices({5, 0});
    BVector<BCFString> names;
    names.items = {BCFString("Length"), BCFString("Level")};
    EXPECT_EQ(optimize.GetParameterText(2, names, true).ToUTF8(), "Length: 10-30/5, Level: 2-2/0");
    EXPECT_EQ(optimize.GetParameterText(2, names, false).ToUTF8(), "Length: 10, Level: 2");
    EXPECT_EQ(optimize.GetParameterText(0, names, true).ToUTF8(), "");

    EXPECT_EQ(GetTradeSizeTypeText(2).ToUTF8(), "Fixed Dollar Amount");
    // One past the last size type: an unknown code gives an empty text.
    EXPECT_EQ(GetTradeSizeTypeText(4).ToUTF8(), "");
    const vexil::MenuModel sizes = BuildTradeSizeTypeMenu();
    // Stops the test before GetItem's result is dereferenced for a row that might not exist. Rows
    // count from 0 and types from 1, so row 2 is type 3.
    ASSERT_EQ(sizes.GetCount(), 3);
    EXPECT_EQ(sizes.GetItem(2)->text.ToUTF8(), "Percent of Equity");
    EXPECT_TRUE(sizes.GetItem(2)->showLiterally);
    const vexil::MenuModel types = BuildSystemTestTypeMenu();
    ASSERT_EQ(types.GetCount(), 4);
    EXPECT_EQ(types.GetItem(3)->text.ToUTF8(), "Batch Systems Run");
}

TEST_F(SystemTestTest, DescribesRunsByType)
{
    CSystemTestSpecRec spec;
    spec.Optimize.Values = SpecPrices({1, 1});
    spec.Optimize.End = SpecPrices({3, 4});
    spec.Optimize.Step = SpecPrices({1, 1});
    spec.Scope.BatchTickers.kind = CBatchTickerSelectionRec::kExplicitList;
    spec.Scope.BatchTickers.tickers.Insert(vexil::test::Ticker("IBM", 1));
    spec.Scope.TradingSystems.Insert(SaveSystem("A", "C > 1", "C < 1"));
    // Indexed by test type, with an empty text for type 0. AAPL is the default ticker, which this
    // test never sets; the batch run over securities leaves it out because it has its own list.
    // The 12 combinations are 3 * 4 from the two parameters passed as the count.
    const char* expected[] = {"", "Single Run using AAPL", "Optimize Run of 12 Parameter Combinations using AAPL",
                              "Batch Run of 1 Securities", "Batch Run of 1 Trading Systems using AAPL"};
    for (int32_t type = 0; type <= 4; ++type) {
        spec.TestType = type;
        EXPECT_EQ(spec.GetDescription(2).ToUTF8(), expected[type]);
    }
    // The type is still 4 from the loop, and a batch of systems is titled by its run type. A
    // single run is titled by its system's file name, so it has no title until the reference is
    // set.
    EXPECT_EQ(spec.GetTitleText().ToUTF8(), "Batch Systems Run");
    spec.TestType = 1;
    EXPECT_EQ(spec.GetTitleText().ToUTF8(), "");
    spec.TradingSystemFileRef = SaveSystem("Breakout", "C > 1", "C < 1");
    EXPECT_EQ(spec.GetTitleText().ToUTF8(), "Breakout.tradingsystem");
}

TEST_F(SystemTestTest, AccountingPreferencesRoundTripAndKeepAbsentFields)
{
    CSystemTestAcctgRec a;
    a.TradeSizeType = 2;
    a.Dollars = BPrice::FromDouble(2500.5);
    a.RoundTurn = 1;
    a.SlippageType = 2;
    a.WriteDefaultPrefs(BCFString("P"));
    double stored = 0;
    // Reads one key directly to pin its form: the caller's prefix, then SystemTestAcctg, then the
    // field name. The value is stored as the plain 2500.5, without the stream's factor of 100000.
    // The exact comparison works because 2500.5 has an exact binary form.
    ASSERT_TRUE(BUPrefs::LoadDouble(BCFString("PSystemTestAcctgDollars"), stored));
    EXPECT_EQ(stored, 2500.5);
    CSystemTestAcctgRec b;
    b.ReadDefaultPrefs(BCFString("P"));
    EXPECT_EQ(Streamed(b), Streamed(a));
    CSystemTestAcctgRec c;
    // Nothing was written under the prefix Absent, so the read must leave this value alone instead
    // of resetting it to a default or zero.
    c.Commissions = BPrice::FromDouble(3);
    c.ReadDefaultPrefs(BCFString("Absent"));
    EXPECT_EQ(c.Commissions, 3.0);
}

TEST_F(SystemTestTest, CheckFindsTheFirstProblem)
{
    const auto rows = vexil::test::Sawtooth(vexil::test::kJan3, 20);
    AddTicker("IBM", rows);
    const StHandle noParameters = SaveSystem("Plain", "C > 11", "C < 10");
    const StHandle withParameters = SaveSystem("Tuned", "Level : 11; C > Level", "C < 10");
    // One day, in seconds, after the last quote, so a scope that begins here contains no quotes.
    // The lambdas below capture this and the handles by reference, so they must outlive the table.
    BDate afterQuotes(rows.back().date + 86400);

    struct Case
    {
        const char* what;
        int32_t type;
        int32_t expected;
        // Applied to a specification that would pass as a single run, so that a case breaks only
        // what it names.
        std::function<void(CSystemTestSpecRec&)> change;
    };
    // An expected 0 means the run may start; other values are the code of the first problem found.
    // In the first type 4 case the single system is cleared as well, yet the answer is 110 and not
    // 100: a batch of systems looks at its list instead. A missing begin date gives the same 500
    // as reversed dates.
    const Case cases[] = {
        {"runs", 1, 0, [](CSystemTestSpecRec&) {}},
        {"systems list empty", 4, 110, [](CSystemTestSpecRec& s) { s.TradingSystemFileRef = StHandle(); }},
        {"no system", 1, 100, [](CSystemTestSpecRec& s) { s.TradingSystemFileRef = StHandle(); }},
        {"nothing to optimise", 2, 300, [](CSystemTestSpecRec&) {}},
        {"optimise with a parameter", 2, 0,
         [&](CSystemTestSpecRec& s) { s.TradingSystemFileRef = withParameters; }},
        {"optimise over too many values to count", 2, 310,
         [&](CSystemTestSpecRec& s) {
             // The system needs a parameter here, as one without any is the case for 300. About
             // 1e11 / 0.00001 = 1e16 values then go far beyond what an int32_t can count.
             s.TradingSystemFileRef = withParameters;
             s.Optimize.Values = SpecPrices({1});
             s.Optimize.End = SpecPrices({99999999999});
             s.Optimize.Step = SpecPrices({0.00001});
         }},
        {"begin after end", 1, 500,
         [](CSystemTestSpecRec& s) { std::swap(s.Scope.ScopeBegDate, s.Scope.ScopeEndDate); }},
        {"no begin", 1, 500, [](CSystemTestSpecRec& s) { s.Scope.ScopeBegDate = BDate(); }},
        {"quotes end before begin", 1, 510, [&](CSystemTestSpecRec& s) { s.Scope.ScopeBegDate = afterQuotes; }},
        {"ticker not listed", 1, 210,
         [](CSystemTestSpecRec& s) { s.Scope.Ticker = vexil::test::Ticker("NONE", 1); }},
        {"no ticker", 1, 200, [](CSystemTestSpecRec& s) { s.Scope.Ticker = CTickerID(); }},
        {"empty selection", 3, 220, [](CSystemTestSpecRec& s) { s.Scope.BatchTickers.kind = 1; }},
        {"selection checks the system first", 3, 100, [](CSystemTestSpecRec& s) {
             // Two problems at once, to pin the order: the missing system (100) is reported ahead
             // of the empty selection (220).
             s.Scope.BatchTickers.kind = 1;
             s.TradingSystemFileRef = StHandle();
         }},
    };
    for (const Case& c : cases) {
        CSystemTestSpecRec spec;
        spec.TestType = c.type;
        spec.TradingSystemFileRef = noParameters;
        spec.Scope.Ticker = vexil::test::Ticker("IBM", 1);
        c.change(spec);
        EXPECT_EQ(CheckSystemTestSpec(spec), c.expected) << c.what;
        // Given the system as a read leaves it, the check finds the same.
        CTradingSystemRec read;
        // Nothing is asserted about the read itself. The cases without a system pass an empty
        // handle here, and the check must still give their 100 or 110 from the record that
        // results.
        CTradingSystemRec::ReadFromFile(spec.TradingSystemFileRef, read, false);
        EXPECT_EQ(CheckSystemTestSpec(spec, read), c.expected) << c.what;
    }

    // Kept after the loop because the cases use this file. The handle is still set but its target
    // is gone, which must count as having no system.
    std::filesystem::remove(GetDataFolders().tradingSystems / "Plain.tradingsystem");
    CSystemTestSpecRec deleted;
    deleted.TradingSystemFileRef = noParameters;
    deleted.Scope.Ticker = vexil::test::Ticker("IBM", 1);
    EXPECT_EQ(CheckSystemTestSpec(deleted), 100);
}

TEST(SystemTestSpecTest, ErrorTextsHaveTheirTitles)
{
    struct Case
    {
        int32_t code;
        const char* title;
        const char* message;
    };
    // Codes for absent input get the first title and the others the second, even a code that is
    // not known. For 9111 the message must stay as the caller passed it, which is why each round
    // starts with the text "unchanged".
    const Case cases[] = {
        {110, "Required Information is Missing", "Please add at least one Trading System for the Batch Systems Test."},
        {200, "Required Information is Missing", "Please provide a ticker symbol for the System Test."},
        {220, "Required Information is Missing",
         "Please specify at least one valid security for the Batch Tickers System Test."},
        {3, "Invalid System Test Specification", "The specified Trading System contains a syntax error."},
        {300, "Invalid System Test Specification",
         "The specified Trading System has no Parameters and therefore cannot be Optimized."},
        {510, "Invalid System Test Specification", "There are no quotes within the specified range of dates."},
        {9111, "Invalid System Test Specification", "unchanged"},
    };
    for (const Case& c : cases) {
        BCFString title;
        BCFString message("unchanged");
        GetSystemTestSpecErrorText(c.code, title, message);
        EXPECT_EQ(title.ToUTF8(), c.title) << c.code;
        EXPECT_EQ(message.ToUTF8(), c.message) << c.code;
    }
}

} // namespace
