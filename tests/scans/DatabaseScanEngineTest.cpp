/*
 * Runs the scan engine over small quote files and checks how it sorts securities into hits, misses
 * and failures. The fixture builds a database, collects tickers in one scan record and compares a
 * whole result, hit list included, in one step. Most tests vary a formula and a date range, others
 * use a saved indicator or trading system, and one calls the signal-line test directly without a
 * scan. The last two check that the number of workers does not alter the outcome and that a
 * cancelled run stops early and leaves the engine usable.
 */
#include "scans/CDatabaseScanEngine.h"

#include "formula/VoskKeywordTable.h"
#include "foundation/AliasRecord.h"
#include "foundation/BFile.h"
#include "foundation/BMPQueue.h"
#include "foundation/MPDuration.h"
#include "indicators/CCustomIndicatorSpec.h"
#include "indicators/CCustomIndicatorWindowStateRec.h"
#include "indicators/CTradingSystemRec.h"
#include "indicators/CTradingSystemWindowStateRec.h"
#include "indicators/CustomIndicatorDocument.h"
#include "indicators/TradingSystemDocument.h"
#include "quotes/CQuoteLineRec.h"
#include "quotes/CQuotesDBProcessor.h"
#include "quotes/CVadovuRurozeDB.h"
#include "tests/quotes/QuoteDatabaseFixture.h"
#include "tests/quotes/QuoteFileWriting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vexil::test {
namespace {

using Clock = std::chrono::steady_clock;

// January 2008: the 1st is a Tuesday, the 5th and 6th a weekend.
BDate Jan(int32_t day)
{
    return CalendarDay(2008, 1, day);
}

class ScanEngineTest : public QuoteDatabaseTest
{
protected:
    void SetUp() override
    {
        QuoteDatabaseTest::SetUp();
        CreateQuotesDatabase();
        // Built before any test hands formula text to the engine.
        BuildKeywordTable();
        mQueue = CQuotesDBProcessor::NewReplyQueue();
        CVadovuRurozeDB::GetVadovuRurozeDB();
        // The starting point for each test: a formula, a listed selection and its own dates. Tests
        // based on a document change only the criterion and the document.
        mScan.criterion = kScanCustomFormula;
        mScan.selection.kind = CBatchTickerSelectionRec::kExplicitList;
        mScan.dateRangeKind = kScanRangeCustom;
    }

    void TearDown() override
    {
        CQuotesDBProcessor::DisposeReplyQueue(mQueue);
        QuoteDatabaseTest::TearDown();
    }

    // A stock whose close on each listed day of January 2008 is 10 + the day.
    void MakeFile(const char* ticker, std::initializer_list<int32_t> days)
    {
        CQFileRec spec;
        spec.ticker = Ticker(ticker, 1);
        ASSERT_EQ(WriteQuoteFile(mQueue, spec, January2008Lines(days)), 0) << ticker;
        Select(ticker);
    }

    // Takes complete lines, for tests that need closes of their own or dates beyond January 2008.
    void MakeFile(const char* ticker, const std::vector<CQuoteLineRec>& lines)
    {
        CQFileRec spec;
        spec.ticker = Ticker(ticker, 1);
        CQuoteLineVector all;
        for (const CQuoteLineRec& line : lines)
            all.Insert(line);
        ASSERT_EQ(WriteQuoteFile(mQueue, spec, all), 0) << ticker;
        Select(ticker);
    }

    // Does not ask whether a quote file exists, which lets a test select a ticker without one.
    void Select(const char* ticker) { mScan.selection.tickers.Insert(Ticker(ticker, 1)); }

    void Range(BDate begin, BDate end)
    {
        mScan.begDate = begin;
        mScan.endDate = end;
    }

    // Leaves the engine to the caller, who can then read its counters or start it again.
    static void RunScan(CDatabaseScanEngine& engine, const CDatabaseScanSpecRec& scan)
    {
        engine.StartScan(scan);
        // Ends the wait after a minute, so a stuck scan fails the test. The ASSERT below leaves
        // only this function; the caller still goes on.
        const auto limit = Clock::now() + std::chrono::seconds(60);
        while (engine.GetStatus() == kScanStatusRunning && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_NE(engine.GetStatus(), kScanStatusRunning);
    }

    struct Counts
    {
        int32_t scanned, hits, withoutHit, failed;
        std::vector<std::string> hitList;
        // Compares the hit list element by element, so the order of the hits counts as well as
        // their names.
        bool operator==(const Counts&) const = default;
    };

    static Counts Results(CDatabaseScanEngine& engine)
    {
        Counts counts{engine.GetScanned(), engine.GetHits(), engine.GetWithoutHit(), engine.GetFailed(), {}};
        // The list is read only after a finished run; for a cancelled one it stays empty here.
        if (engine.GetStatus() == kScanStatusFinished)
            for (const CTickerID& hit : engine.GetHitList().items)
                counts.hitList.emplace_back(hit.GetTickerView());
        return counts;
    }

    Counts Scan(int32_t workers = 0)
    {
        // A new engine for each scan, so no counter or hit carries over from an earlier case.
        CDatabaseScanEngine engine(workers);
        RunScan(engine, mScan);
        EXPECT_EQ(engine.GetStatus(), kScanStatusFinished);
        return Results(engine);
    }

    BMPQueue* mQueue = nullptr;
    CDatabaseScanSpecRec mScan;
};

TEST_F(ScanEngineTest, AnEmptySelectionFinishesWithNothingCounted)
{
    mScan.formula = BCFString("C > 0");
    Range(Jan(7), Jan(9));
    CDatabaseScanEngine engine;
    RunScan(engine, mScan);
    EXPECT_EQ(engine.GetStatus(), kScanStatusFinished);
    EXPECT_EQ(engine.GetTotal(), 0);
    EXPECT_EQ(engine.GetPosition(), 0);
    EXPECT_EQ(Results(engine), (Counts{0, 0, 0, 0, {}}));
    // The run date is set even when there was nothing to scan.
    EXPECT_NE(engine.GetRunDate().GetSeconds(), 0u);
}

TEST_F(ScanEngineTest, ARangeCountsHitsMissesAndFailures)
{
    MakeFile("AAA", {2, 3, 4, 7, 8, 9, 10, 11});   // Jan 9 closes at 19: a hit
    MakeFile("BBB", {2, 3, 4});                    // ends before the range: failed
    MakeFile("CCC", {2, 3, 4, 7, 8});              // 17 and 18 only: no hit
    MakeFile("DDD", {});                           // no line at all: failed
    Select("GONE");                                // no quote file: failed
    MakeFile("EEE", {28, 29, 30});                 // begins after the range: failed
    // The comparison is strict, so CCC's 18 on the 8th is not enough. CCC has lines inside the
    // range and is a miss, whereas a security with no line there is a failure.
    mScan.formula = BCFString("C > 18");
    Range(Jan(7), Jan(9));
    // Six scanned: AAA hits, CCC misses, and BBB, DDD, GONE and EEE fail.
    EXPECT_EQ(Scan(), (Counts{6, 1, 1, 4, {"AAA"}}));
}

TEST_F(ScanEngineTest, OneDateNeedsALineOnThatDate)
{
    MakeFile("AAA", {7, 8, 9});
    MakeFile("BBB", {7, 9});
    MakeFile("CCC", {7, 8, 9});
    // Only the close of the 8th, 18, lies between the bounds. BBB has lines on either side but
    // none on that date, so it fails instead of counting as a miss.
    mScan.formula = BCFString("C > 17.5 AND C < 18.5");
    Range(Jan(8), Jan(8));
    // CCC was added last and also sorts last, so this removes it whatever order the list keeps.
    mScan.selection.tickers.items.pop_back();   // CCC not selected
    EXPECT_EQ(Scan(), (Counts{2, 1, 0, 1, {"AAA"}}));
}

TEST_F(ScanEngineTest, AWeekendRangeTestsOnlyItsSaturdayAndFails)
{
    MakeFile("AAA", {2, 3, 4, 7, 8});
    // True on any line that is tested, so the absence of a hit can only mean that no line was.
    mScan.formula = BCFString("1");
    Range(Jan(5), Jan(6));
    EXPECT_EQ(Scan(), (Counts{1, 0, 0, 1, {}}));
}

TEST_F(ScanEngineTest, ARangeWiderThanTheQuotesTestsTheDatesThereAre)
{
    MakeFile("AAA", {7, 8, 9});
    mScan.formula = BCFString("C > 18");
    // The range reaches past the quotes on both sides, from 17 December to 31 January. Missing
    // dates at the ends do not make the security fail, and the 9th closes at 19, a hit.
    BDate before;
    before.SetDate(2007, 12, 17);
    Range(before, Jan(31));
    EXPECT_EQ(Scan(), (Counts{1, 1, 0, 0, {"AAA"}}));
}

TEST_F(ScanEngineTest, TheRangesDaysAndTheLinesValidRangeDecide)
{
    // Closes 12 to 18 on the 2nd to the 8th, the weekend included.
    MakeFile("AAA", {2, 3, 4, 5, 6, 7, 8});
    struct Case
    {
        const char* what;
        const char* formula;
        int32_t from, to;
        Counts expected;
    };
    // From the 4th to the 6th only Friday's close of 14 is tested, below 14.5. From the 5th,
    // Saturday is the first day and its 15 is a hit. In the other cases the condition itself holds
    // on every line, but a sum of three closes first exists on the 4th, so a range ending on the
    // 3rd has no hit and one ending on the 4th has.
    const Case cases[] = {
        {"weekend lines inside a range are not tested", "C > 14.5", 4, 6, {1, 0, 1, 0, {}}},
        {"the range's first day is tested, weekend or not", "C > 14.5", 5, 6, {1, 1, 0, 0, {"AAA"}}},
        // The indicator's first line is blank wherever an earlier line is not yet valid.
        {"an earlier line not valid yet", "# Total := Summation(C, 3); C > 0", 2, 3, {1, 0, 1, 0, {}}},
        {"an earlier line valid", "# Total := Summation(C, 3); C > 0", 2, 4, {1, 1, 0, 0, {"AAA"}}},
        // A line whose Previous sits inside a function is evaluated from the text,
        // which answers with quote lines rather than values.
        {"from the text, an earlier line not valid yet", "# Total := Summation(C, 3); X := If(C > Prev(), C, Prev()); X > 0",
         2, 3, {1, 0, 1, 0, {}}},
        {"from the text, an earlier line valid", "# Total := Summation(C, 3); X := If(C > Prev(), C, Prev()); X > 0", 2,
         4, {1, 1, 0, 0, {"AAA"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mScan.formula = BCFString(c.formula);
        Range(Jan(c.from), Jan(c.to));
        EXPECT_EQ(Scan(), c.expected);
    }
}

// A scan reads overflowing values as every formula stores them: an infinite
// product as the division-by-zero value with its sign, the difference of two
// such products (not a number) as 0, which is no hit.
TEST_F(ScanEngineTest, OverflowingValuesAreTheDivisionByZeroValueAndNaNIsNoHit)
{
    MakeFile("AAA", {7, 8, 9});
    Range(Jan(7), Jan(9));
    // Ten to the 300th squared is 10^600, past the largest double of about 1.8 × 10^308, hence
    // infinite. The last two cases share one expression: compared with 0 it is true and a hit,
    // while by itself it is 0 and a miss.
    const struct
    {
        const char* formula;
        Counts expected;
    } cases[] = {
        {"Power(10,300) * Power(10,300) = 99999999999999", {1, 1, 0, 0, {"AAA"}}},
        {"-Power(10,300) * Power(10,300) = -99999999999999", {1, 1, 0, 0, {"AAA"}}},
        {"Power(10,300)*Power(10,300) - Power(10,300)*Power(10,300) = 0", {1, 1, 0, 0, {"AAA"}}},
        {"Power(10,300)*Power(10,300) - Power(10,300)*Power(10,300)", {1, 0, 1, 0, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        mScan.formula = BCFString(c.formula);
        EXPECT_EQ(Scan(), c.expected);
    }
}

TEST_F(ScanEngineTest, ACustomIndicatorDocumentIsTestedByItsFirstLine)
{
    // Needed before the scan, which has to load the saved indicator document by its reference.
    RegisterFormulaDocuments();
    CCustomIndicatorSpec spec;
    spec.SetFormulaText(BCFString("C > 18"));
    BFile file(GetDataFolders().customIndicators, BCFString("Above 18.custind"));
    SaveCustomIndicatorDocument(file, spec, CCustomIndicatorWindowStateRec());
    MakeFile("AAA", {7, 8, 9});
    MakeFile("BBB", {7, 8});
    mScan.criterion = kScanCustomIndicator;
    // The reference is made after the file has been saved, and the name must match the one used
    // above.
    mScan.documentRef = StHandle(NewAliasRecordHandle(GetDataFolders().customIndicators / "Above 18.custind"), false);
    Range(Jan(7), Jan(9));
    // AAA reaches 19 on the 9th; BBB stops at 18, which is not above 18.
    EXPECT_EQ(Scan(), (Counts{2, 1, 1, 0, {"AAA"}}));
    // Takes the loader away again so that it does not stay set for later tests.
    SetCustomIndicatorDocumentLoader(nullptr);
}

TEST_F(ScanEngineTest, TradingSystemConditionsFollowTheSignals)
{
    // Long once the close passes 17, never out: AAA enters on the 8th or the day
    // after and stays long; BBB closes at 17 at most and stays flat.
    CTradingSystemRec system;
    system.EnterLongFormula = BCFString("C > 17");
    // Closes here are all positive, so this exit never fires and a position once opened stays
    // open.
    system.ExitLongFormula = BCFString("C < 0");
    system.EnterShortType = kRuleNotUsed;
    system.ExitShortType = kRuleNotUsed;
    BFile file(GetDataFolders().tradingSystems, BCFString("Breakout.tradingsystem"));
    SaveTradingSystemDocument(file, system, CTradingSystemWindowStateRec());
    mScan.documentRef =
        StHandle(NewAliasRecordHandle(GetDataFolders().tradingSystems / "Breakout.tradingsystem"), false);
    MakeFile("AAA", {2, 3, 4, 7, 8, 9, 10, 11});
    MakeFile("BBB", {2, 3, 4, 7});
    // AAA's closes run from 17 to 21 in this range. BBB has just the line of the 7th, at 17, which
    // is enough to be tested, so it counts as a miss and not as a failure.
    Range(Jan(7), Jan(11));
    struct Case
    {
        int32_t criterion;
        Counts expected;
    };
    // AAA's entry satisfies taken, entry and long, but nothing ever exits or goes short. One
    // matching line anywhere in the range is enough, which is why AAA can be a hit for both long
    // and flat.
    const Case cases[] = {
        {kScanTradeTaken, {2, 1, 1, 0, {"AAA"}}},
        {kScanTradeEntry, {2, 1, 1, 0, {"AAA"}}},
        {kScanTradeExit, {2, 0, 2, 0, {}}},
        {kScanIsLong, {2, 1, 1, 0, {"AAA"}}},
        {kScanIsShort, {2, 0, 2, 0, {}}},
        // Both are flat on the 7th, where the walk begins.
        {kScanIsFlat, {2, 2, 0, 0, {"AAA", "BBB"}}},
    };
    for (const Case& c : cases) {
        mScan.criterion = c.criterion;
        EXPECT_EQ(Scan(), c.expected) << c.criterion;
    }
}

TEST_F(ScanEngineTest, AMissingDocumentFailsEverySecurity)
{
    MakeFile("AAA", {7, 8, 9});
    Range(Jan(7), Jan(9));
    // The document reference is left unset. The scan still runs to its end, since Scan expects the
    // finished status, and the security is counted as failed.
    for (const int32_t criterion : {kScanCustomIndicator, kScanTradeEntry}) {
        mScan.criterion = criterion;
        EXPECT_EQ(Scan(), (Counts{1, 0, 0, 1, {}})) << criterion;
    }
}

TEST_F(ScanEngineTest, SignalLinesAreTestedByCriterion)
{
    // Signals travel in ordinary quote lines, with fields put to another use. The close gives the
    // position after the line by its sign: 12.5 is long, -11 is short, 0 is flat. The codes hold
    // up to two events, the first in the low byte, with 1 for an entry and 2 for an exit: 0x102 is
    // an exit followed by an entry, 0x201 the reverse.
    const auto line = [](double high, int32_t codes, double openInterest, double close) {
        CQuoteLineRec l;
        l.high = BPrice::FromDouble(high);
        l.secondWord = codes;
        l.openInterest = BPrice::FromDouble(openInterest);
        l.close = BPrice::FromDouble(close);
        return l;
    };
    struct Case
    {
        const char* what;
        CQuoteLineRec line;
        bool taken, entry, exit, isLong, isShort, isFlat;
    };
    // Position and events are independent. A line that enters and exits again counts as both
    // events yet ends flat, and one that merely holds a short position counts as no event at all.
    const Case cases[] = {
        {"flat, no event", line(0, 0, 0, 0), false, false, false, false, false, true},
        {"long entry", line(12.5, 0x1, 0, 12.5), true, true, false, true, false, false},
        {"exit to flat", line(-13, 0x2, 0, 0), true, false, true, false, false, true},
        {"exit then short entry", line(-13, 0x102, -13, -13), true, true, true, false, true, false},
        {"entry then exit", line(12, 0x201, -14, 0), true, true, true, false, false, true},
        {"holding short", line(0, 0, 0, -11), false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDatabaseScanEngine::TestSignalLine(kScanTradeTaken, c.line), c.taken) << c.what;
        EXPECT_EQ(CDatabaseScanEngine::TestSignalLine(kScanTradeEntry, c.line), c.entry) << c.what;
        EXPECT_EQ(CDatabaseScanEngine::TestSignalLine(kScanTradeExit, c.line), c.exit) << c.what;
        EXPECT_EQ(CDatabaseScanEngine::TestSignalLine(kScanIsLong, c.line), c.isLong) << c.what;
        EXPECT_EQ(CDatabaseScanEngine::TestSignalLine(kScanIsShort, c.line), c.isShort) << c.what;
        EXPECT_EQ(CDatabaseScanEngine::TestSignalLine(kScanIsFlat, c.line), c.isFlat) << c.what;
        // A formula criterion is not answered from signal lines, so the result is false whatever
        // the line holds.
        EXPECT_FALSE(CDatabaseScanEngine::TestSignalLine(kScanCustomFormula, c.line)) << c.what;
    }
}

TEST_F(ScanEngineTest, OneWorkerAndAllCoresAgree)
{
    const char* names[] = {"A1", "B2", "C3", "D4", "E5", "F6", "G7", "H8", "I9", "J10", "K11", "L12"};
    int32_t n = 0;
    for (const char* name : names) {
        std::vector<CQuoteLineRec> lines;
        // The first day runs from the 2nd to the 4th and the last from the 27th to the 31st, so
        // the files differ in length while each covers the scanned week of the 21st to the 25th.
        for (int32_t day = 2 + n % 3; day <= 31 - n % 5; ++day) {
            // Weekends get no line, so the line before a Monday is Friday's.
            if (Jan(day).IsWeekend())
                continue;
            CQuoteLineRec l;
            l.date = Jan(day).GetSeconds();
            // A repeatable pattern of closes between 10 and 26, different for each file. For A1,
            // where n is 0, the 18th gives 54 % 17 = 3 and closes at 13, and the 21st gives 63 %
            // 17 = 12 and closes at 22. That is more than 4 above 13, so A1 is a hit.
            l.close = BPrice::FromDouble(10.0 + ((day * (n + 3)) % 17));
            l.volume = BPrice::FromDouble(100);
            lines.push_back(l);
        }
        MakeFile(name, lines);
        ++n;
    }
    // A thirteenth ticker without a file, so that a failure is part of the comparison too.
    Select("NONE");
    mScan.formula = BCFString("C > Ref(C, -1) + 4");
    Range(Jan(21), Jan(25));
    // The single worker serves as the reference. The check for at least one hit keeps the
    // comparison from passing on two empty lists.
    const Counts one = Scan(1);
    EXPECT_EQ(one.scanned, 13);
    EXPECT_EQ(one.hits + one.withoutHit + one.failed, 13);
    EXPECT_GT(one.hits, 0);
    // Equality includes the hit list, so eight workers must also deliver the hits in the same
    // order.
    EXPECT_EQ(Scan(8), one);
}

TEST_F(ScanEngineTest, CancelEndsALongRunLongBeforeItsEnd)
{
    std::vector<CQuoteLineRec> lines;
    BDate day;
    day.SetDate(1990, 1, 1);
    // Six thousand weekdays from 1990 make each security slow enough for a cancel to arrive in the
    // middle of the run.
    for (int32_t i = 0; i < 6000; ++i, day.NextWeekday()) {
        CQuoteLineRec l;
        l.date = day.GetSeconds();
        // Spreads the closes over 50 to 150: each step moves by 41 up or 60 down. The product
        // stays below 48 million, well within 32 bits.
        l.close = BPrice::FromDouble(50.0 + (i * 7919) % 101);
        l.volume = BPrice::FromDouble(100);
        lines.push_back(l);
    }
    const char* names[] = {"AA", "AB", "AC", "AD", "AE", "AF", "AG", "AH", "AI", "AJ", "AK", "AL"};
    for (const char* name : names)
        MakeFile(name, lines);
    // The twelve files over and over: the list allows them again.
    mScan.selection.tickers.allowDuplicates = 1;
    // With the twelve added by MakeFile the selection holds 412 entries, far more than can be done
    // before the cancel.
    for (int32_t i = 0; i < 400; ++i)
        mScan.selection.tickers.items.push_back(Ticker(names[i % 12], 1));
    // Averages over 10 and 50 lines and a low over 20, evaluated across the whole range, add to
    // the work for each security.
    mScan.formula = BCFString("Summation(C, 10) / 10 > Summation(C, 50) / 50 AND C > Lowest(C, 20) * 1.01");
    Range(BDate(lines.front().date), BDate(lines.back().date));

    // Two workers. How soon a cancel lands (a tenth of a second) is measured by
    // the scan benchmark in an optimised build; here, on a sanitised build and a
    // busy machine, the test asks only that the run stops long before its end.
    CDatabaseScanEngine engine(2);
    engine.StartScan(mScan);
    // Waits until a few securities are done, so the cancel meets a run in progress. The status is
    // checked as well, since otherwise a run that ended early could keep the loop going.
    while (engine.GetPosition() < 3 && engine.GetStatus() == kScanStatusRunning)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(engine.GetStatus(), kScanStatusRunning) << "the run ended before it could be cancelled";
    const auto asked = Clock::now();
    engine.Cancel();
    // Waits longer than the one second allowed below, so that a slow cancel is reported with the
    // time it really took.
    while (engine.GetStatus() == kScanStatusRunning && Clock::now() - asked < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    // A cancelled run goes back to no status and never shows as finished.
    EXPECT_EQ(engine.GetStatus(), kScanStatusNone);
    EXPECT_LT(took.count(), 1000);
    // The position survives the cancel and shows how far the run got: less than half of the 412
    // entries.
    EXPECT_LT(engine.GetPosition(), 200);
    // The counters are cleared, so the few securities already done do not show up as a partial
    // result.
    EXPECT_EQ(Results(engine), (Counts{0, 0, 0, 0, {}}));

    // The task serves the next run.
    mScan.selection.tickers.items.resize(2);
    // True on each tested line, so both remaining securities must be hits. A counter left over
    // from the cancelled run would show in the totals.
    mScan.formula = BCFString("1");
    RunScan(engine, mScan);
    EXPECT_EQ(Results(engine), (Counts{2, 2, 0, 0, {"AA", "AB"}}));
}

} // namespace
} // namespace vexil::test
