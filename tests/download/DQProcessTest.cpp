// The maker's DQ process against a data tree: the document's bytes, the audit,
// extra dates, portfolio refresh, date deletion, the session request and the script.
#include "download/CDQProcessHooks.h"
#include "download/DQProcess.h"
#include "download/CDQAMappingTables.h"
#include "portfolio/PortfolioDocumentTickers.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/QFileReadHandle.h"
#include "textimport/FBHQDQFiles.h"
#include "foundation/BDataStream.h"
#include "tests/download/DQProcessFixture.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

using Bytes = std::vector<uint8_t>;

const CTickerID kProcessIBM = Ticker("IBM", 1);
const CTickerID kSPX = Ticker("SPX", 3);

// The 370-byte header of a DQ document.
Bytes DQHeader(const std::string& message, int records, int lines)
{
    // The parts add up to the 370 bytes: 6 for this text with its length byte, 2 for the number,
    // 256 for the message, three counts of 2 and 100 zeros.
    Bytes b = {4, 'v', 'X', 'L', 'i', 0};
    PutBE(b, 1020, 2);
    PutPString(b, message, 256);
    PutBE(b, records, 2);
    PutBE(b, lines, 2);
    PutBE(b, 0, 2);
    b.insert(b.end(), 100, 0);
    return b;
}

// A ticker record takes 28 bytes. The name field of 12 includes the length byte, which leaves room
// for 11 characters. The decimals tell how the prices of this ticker are scaled in the lines.
void PutTicker(Bytes& b, const std::string& ticker, int type, int decimals)
{
    PutPString(b, ticker, 12);
    PutBE(b, type, 2);
    PutBE(b, 0, 2);
    PutBE(b, decimals, 2);
    b.insert(b.end(), 10, 0);
}

// A line takes 36 bytes. The index is the position of its ticker record, counted from 1, and the
// prices come already scaled: 98.25 with five decimals is 9825000.
void PutLine(Bytes& b, int index, uint32_t date, int32_t o, int32_t h, int32_t l, int32_t c, int32_t v)
{
    PutBE(b, index, 2);
    PutBE(b, date, 4);
    for (int32_t value : {o, h, l, c, v})
        PutBE(b, uint32_t(value), 4);
    PutBE(b, 0, 2);   // reserved
    PutBE(b, 0, 4);   // open interest
    PutBE(b, 0, 4);   // reserved
}

FB::DQFile ReadDocument(const std::filesystem::path& path)
{
    const std::string bytes = [&] {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }();
    BDataStream stream;
    // The stream reads from the string's own memory, so the string has to stay alive until
    // StreamIn is done.
    stream.SetReadOnlyBuffer(bytes.data(), int32_t(bytes.size()));
    FB::DQFile doc;
    doc.StreamIn(stream);
    return doc;
}

class DQProcess : public DQProcessTest
{
protected:
    void SetUp() override
    {
        DQProcessTest::SetUp();
        // Fixes today's document name and makes Thursday the 4th the previous trading day.
        SetNow(MakeDate(2007, 1, 5, 18, 0));   // a Friday
    }
    // IBM and SPX with lines on the 4th and 5th; ALL holds them and MISSING, IF holds SPX.
    void MakeTwoTickers()
    {
        MakeQuotes(kProcessIBM, {{MakeDate(2007, 1, 4), 97, 98, 96, 97.5, 1000},
                                 {MakeDate(2007, 1, 5), 98.25, 99.5, 97.125, 99, 1234567}});
        MakeQuotes(kSPX, {{MakeDate(2007, 1, 4), 1410.5, 1410.5, 1410.5, 1410.5},
                          {MakeDate(2007, 1, 5), 1418.25, 1420.5, 1410.75, 1419}});
        // MISSING has no quote file and gives the one error the tests count. The caller still has
        // to call Apply.
        mSettings.allPortfolio = MakePortfolio("ALL", {kSPX, kProcessIBM, Ticker("MISSING", 1)});
        mSettings.ifPortfolio = MakePortfolio("IF", {kSPX});
        mSettings.runScript = false;
    }
    // The name is DQ followed by month, day and two-digit year of the fixed clock.
    std::filesystem::path Document() const { return mOutput / "DQ010507"; }
};

TEST_F(DQProcess, TheDocumentHoldsTodayAndThePreviousTradingDayOfIFTickers)
{
    MakeTwoTickers();
    Apply();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(MakeDQFile());
    // Two tickers have records. IBM gives one line and SPX, being in IF, two, which makes three
    // lines; MISSING is the error.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DQ Process:  Making DQ File.\n"
              "DQ Process:  MakeDQFile complete.  Num Tickers/Records/Errors: 2 / 3 / 1\n");

    // "Vexil" and the trade mark sign in Mac Roman (0xAA).
    Bytes expected = DQHeader("Vexil\xAA for 1/5/07  (Group1)", 2, 3);
    // IBM comes first although ALL lists SPX first: the records are in ticker order, and the line
    // indexes follow them.
    PutTicker(expected, "IBM", 1, 5);
    PutTicker(expected, "SPX", 3, 4);
    const uint32_t jan5 = 3250800000u;   // 37,625 days after 1 January 1904
    const uint32_t jan4 = jan5 - 86400;
    // Prices are scaled by the record's decimals, but the volume is written as it is.
    PutLine(expected, 1, jan5, 9825000, 9950000, 9712500, 9900000, 1234567);
    PutLine(expected, 2, jan5, 14182500, 14205000, 14107500, 14190000, 0);
    // Lines go by day, today's first. IBM also has quotes for the 4th, but gets no line for it as
    // it is not in IF.
    PutLine(expected, 2, jan4, 14105000, 14105000, 14105000, 14105000, 0);
    EXPECT_EQ(ReadBytes(Document()), expected);

    // Written again the same day, the document is replaced whole.
    std::ofstream(Document(), std::ios::app) << std::string(5000, 'x');
    testing::internal::CaptureStdout();
    EXPECT_TRUE(MakeDQFile());
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadBytes(Document()), expected);
}

TEST_F(DQProcess, ThePreviousTradingDaySkipsTheHolidaysOfTheList)
{
    // Counting back from here, the weekend is skipped and then Friday, as a holiday of the list.
    // That leaves Thursday the 4th.
    SetNow(MakeDate(2007, 1, 8, 18, 0));   // the Monday after Friday 5 January
    CHolidaysDBRec list;
    list.name = BCFStringMut(BCFString("Exchange"));
    list.holidays.Insert(CHoliday(MakeDate(2007, 1, 5), BCFString("Closed")));
    CHolidaysDB::GetHolidaysDB().AddHolidayFile(list, true, nullptr, nullptr);
    MakeQuotes(kSPX, {{MakeDate(2007, 1, 4), 1, 1, 1, 1}, {MakeDate(2007, 1, 8), 2, 2, 2, 2}});
    mSettings.allPortfolio = MakePortfolio("ALL", {kSPX});
    mSettings.ifPortfolio = MakePortfolio("IF", {kSPX});
    // The list is found by this name, so it must equal the one given to the list above.
    mSettings.holidayList = BCFString("Exchange");
    Apply();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(MakeDQFile());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Errors: 1 / 2 / 0"), std::string::npos);
    const FB::DQFile doc = ReadDocument(mOutput / "DQ010807");
    ASSERT_EQ(doc.lines.items.size(), 2u);
    // Today's line comes first, so the second is that of the previous trading day.
    EXPECT_EQ(doc.lines.items[1].date, MakeDate(2007, 1, 4).GetSeconds());
}

TEST_F(DQProcess, PassingTheAuditThresholdWritesNothing)
{
    // 26 IF tickers missing twice, 13 missing once: 65 misses; the 66th comes at
    // position 39 of 100.
    std::vector<CTickerID> all, ifTickers;
    for (int i = 0; i < 100; ++i)
    {
        char name[8];
        // The letters keep the tickers in order of i when sorted, so the misses fall where
        // planned: 26 * 2 + 13 = 65 after the first 39 tickers.
        std::snprintf(name, sizeof name, "%c%02d", i < 26 ? 'A' : (i < 39 ? 'B' : 'C'), i);
        all.push_back(Ticker(name, 1));
        if (i < 26)
            ifTickers.push_back(Ticker(name, 1));
    }
    mSettings.allPortfolio = MakePortfolio("ALL", all);
    mSettings.ifPortfolio = MakePortfolio("IF", ifTickers);
    // Exactly 65 misses are still allowed; only the next one, from the first C ticker, stops the
    // run.
    mSettings.auditThreshold = 65;
    Apply();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(MakeDQFile());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DQ Process:  Making DQ File.\n"
              "DQ Process:  MakeDQFile failed.  Audit Threshold: 65.  Percent processed: 39\n");
    // The run stops without leaving a partial document behind.
    EXPECT_TRUE(std::filesystem::is_empty(mOutput));
}

TEST_F(DQProcess, TickersAndValuesTheDocumentCannotHoldCountAsMissing)
{
    // One more than the 11 characters the record has room for, so no record is made.
    const CTickerID longTicker = Ticker("ABCDEFGHIJKL", 1);   // 12 characters
    MakeQuotes(longTicker, {{MakeDate(2007, 1, 5), 1, 1, 1, 1}});
    // 50000 * 100000 is 5,000,000,000, above the int32 limit of 2,147,483,647. With five decimals
    // the highest price that fits is 21474.83647.
    MakeQuotes(kProcessIBM, {{MakeDate(2007, 1, 5), 50000, 50000, 50000, 50000}});   // x 10^5 passes int32
    mSettings.allPortfolio = MakePortfolio("ALL", {longTicker, kProcessIBM});
    mSettings.ifPortfolio = MakePortfolio("IF", {});
    Apply();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(MakeDQFile());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Ticker too long for the DQ File: ABCDEFGHIJKL\n"), std::string::npos);
    EXPECT_NE(out.find("Quote too large for the DQ File: IBM\n"), std::string::npos);
    // IBM keeps its ticker record but gets no line, the long ticker gets neither, and both count
    // as errors.
    EXPECT_NE(out.find("Errors: 1 / 0 / 2\n"), std::string::npos);
    const FB::DQFile doc = ReadDocument(Document());
    ASSERT_EQ(doc.tickers.items.size(), 1u);
    // The first byte of the stored name is its length, 3 for IBM.
    EXPECT_EQ(doc.tickers.items[0].ticker[0], 3);
}

TEST_F(DQProcess, ExtraDatesAddRecordsAndLinesOfTheListedDays)
{
    MakeTwoTickers();
    mSettings.extraDates = true;
    Apply();
    // ZZZ has no quotes and is passed over without a record or an error. IBM has none for the 3rd
    // but gets a record for each of its two dates.
    WriteSource("Extra Dates", "ZZZ,S,1/4/07\r\nIBM,S,1/3/07\r\nIBM,S,1/4/07\r\n");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(MakeDQFile());
    std::string out = testing::internal::GetCapturedStdout();
    // The two tickers become four with both IBM records, but only the date that had a quote counts
    // as added, so the three lines become four. The error is still MISSING.
    EXPECT_NE(out.find("DQ Process:  Added 1 Extra Dates.\n"
                       "DQ Process:  MakeDQFile complete.  Num Tickers/Records/Errors: 4 / 4 / 1\n"),
              std::string::npos);
    FB::DQFile doc = ReadDocument(Document());
    ASSERT_EQ(doc.lines.items.size(), 4u);
    EXPECT_EQ(doc.lines.items[3].fileIndex, 4);   // the second IBM record; the third has no line
    EXPECT_EQ(doc.lines.items[3].date, MakeDate(2007, 1, 4).GetSeconds());

    std::filesystem::remove(mSource / "Extra Dates");
    testing::internal::CaptureStdout();
    // A missing list is reported but does not fail the run: the document is made with the two
    // ordinary tickers.
    EXPECT_TRUE(MakeDQFile());
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("DQ Process:  Problem processing Extra Dates.\n"), std::string::npos);
    EXPECT_EQ(ReadDocument(Document()).tickers.items.size(), 2u);
}

TEST_F(DQProcess, ThePortfolioUpdateChangesOnlyTheRows)
{
    mSettings.allPortfolio = MakePortfolio("ALL", {Ticker("OLD", 1)});
    mSettings.ifPortfolio = MakePortfolio("IF", {});
    Apply();
    // The two lists differ on purpose in separator, quotation marks and line ending; both forms
    // have to be read. IBM appears twice to show what happens to duplicates.
    WriteSource("*DQ ALL", "IBM\tS\r\nSPX\tI\r\nIBM\tS\r\n");
    WriteSource("*DQ INDEX:FUTURES:DATA", "\"SPX\",\"I\"\n");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(UpdateDQPortfolios());
    // The spelling belongs to the expected text and has to match the process letter for letter.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DQ Process:  Updated Porfolios.\n");

    BFile file(ResolveAliasToFSRef(mSettings.allPortfolio.Get()));
    CPortfolioDocRec doc;
    CPortfolioWindowStateRec state;
    {
        StOpenForRead open(file);
        doc.StreamIn(file);
        // Reads in the order in which the fixture wrote: the document, then the window state.
        state.StreamIn(file);
    }
    std::vector<CTickerID> rows;
    for (int32_t index : doc.GetRowIndexes())
        rows.push_back(doc.GetRow(index)->ticker);
    // The rows follow the list, duplicate included, and OLD is gone: the update replaces the rows
    // rather than adding to them.
    EXPECT_EQ(rows, (std::vector<CTickerID>{kProcessIBM, kSPX, kProcessIBM}));
    EXPECT_EQ(doc.header.showAveragesRow, 1);
    // The fixture added one column, which sits at index 1 after the one the document already had.
    ASSERT_EQ(doc.GetColumnCount(), 2);
    EXPECT_EQ(doc.GetColumnKind(1), 3);
    EXPECT_EQ(state.Zoomed, 1);
    EXPECT_EQ(state.ScrollPosition, 7u);
    BVectorSorted<CTickerID> ifTickers;
    ReadPortfolioDocumentTickers(mSettings.ifPortfolio.Get(), ifTickers);
    EXPECT_EQ(ifTickers.items, (std::vector<CTickerID>{kSPX}));

    // Without the lists nothing changes and no line is written.
    std::filesystem::remove(mSource / "*DQ ALL");
    testing::internal::CaptureStdout();
    // One missing list is enough to make the whole update return false.
    EXPECT_FALSE(UpdateDQPortfolios());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DQProcess, TheIFTickersLoseTheirLastOneOrTwoDates)
{
    const CTickerID oneLine = Ticker("ES", 4);
    MakeQuotes(kSPX, {{MakeDate(2007, 1, 3), 1, 1, 1, 1}, {MakeDate(2007, 1, 4), 1, 1, 1, 1},
                      {MakeDate(2007, 1, 5), 1, 1, 1, 1}});
    MakeQuotes(oneLine, {{MakeDate(2007, 1, 5), 1, 1, 1, 1}});
    // The three cover the cases: SPX has more than two dates, ES a single one, and IBM no quote
    // file, which must not make the deletion fail.
    mSettings.ifPortfolio = MakePortfolio("IF", {kSPX, oneLine, kProcessIBM});
    Apply();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(DeleteIFDDates());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "DQ Process:  Deleted IFD Dates.\n");
    {
        QFileReadHandle spx(kSPX);
        ASSERT_EQ(spx->lines.GetCount(), 1);
        // Of the 3rd, 4th and 5th only the oldest is left.
        EXPECT_EQ(spx->lines[0].date, MakeDate(2007, 1, 3).GetSeconds());
        QFileReadHandle es(oneLine);
        // Losing its only line leaves an empty quote file that can still be opened.
        EXPECT_EQ(es->lines.GetCount(), 0);
    }
    // Without an IF portfolio the step returns false and writes no message.
    mSettings.ifPortfolio = StHandleHolder();
    Apply();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DeleteIFDDates());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DQProcess, TheSessionRequestAsksForTheALLPortfolioAYearBack)
{
    mSettings.allPortfolio = MakePortfolio("ALL", {kProcessIBM});
    Apply();
    CDialDataSessionRec request;
    request.startDate = MakeDate(2006, 12, 1);
    request.ticker = kProcessIBM;
    request.flags = kDialDataAutomated;
    SetDQSessionRequest(request);
    // With the default start date flag of 1 the start moves to 1 January of the year before
    // today's, whatever the request held. The end becomes today.
    EXPECT_EQ(request.startDate, MakeDate(2006, 1, 1));
    EXPECT_EQ(request.endDate, MakeDate(2007, 1, 5));
    EXPECT_EQ(request.recollectCount, 2);
    EXPECT_EQ(request.tickersCategory, kDialDataPortfolioTickers);
    EXPECT_EQ(ResolveAliasToFSRef(request.portfolio.Get()), ResolveAliasToFSRef(mSettings.allPortfolio.Get()));
    // The ticker and the flags of the caller pass through unchanged.
    EXPECT_EQ(request.ticker, kProcessIBM);
    EXPECT_EQ(request.flags, kDialDataAutomated);

    // With 2 the start date of the request is left alone.
    mSettings.startDateFlag = 2;
    Apply();
    request.startDate = MakeDate(2006, 12, 1);
    SetDQSessionRequest(request);
    EXPECT_EQ(request.startDate, MakeDate(2006, 12, 1));
}

TEST_F(DQProcess, WithoutADocumentTheScriptIsLaunchedDirectly)
{
    // The file has to exist for the launch to go ahead; the seam only records the launch and
    // nothing is executed.
    std::ofstream(mSource / "send mail") << "#!/bin/sh\n";
    mSettings.makeDQFile = false;
    mSettings.runScript = true;
    // With the session switched off, the finish leaves out the line about logging off Dial Data.
    mSettings.doDialDataSession = false;
    Apply();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(FinishDQProcess());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "DQ Process:  Launched script.\nDQ Process:  ********** Done **********\n\n");
    const auto launches = mLauncher.GetLaunches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].file, mSource / "send mail");
    EXPECT_TRUE(launches[0].arguments.empty());

    // A script that is not there throws out of the finish, before the "Done" line.
    std::filesystem::remove(mSource / "send mail");
    testing::internal::CaptureStdout();
    EXPECT_THROW(FinishDQProcess(), BException);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DQProcess, SettingsWithoutPreferencesTakeTheDefaults)
{
    CDQAdminSettingsRec settings;
    // A field without a stored preference and without a default keeps what it held, which this
    // value shows.
    settings.holidayList = BCFString("Kept");
    ReadDQProcessSettings(settings);
    EXPECT_TRUE(settings.makePortfolios && settings.deleteIFDDates && settings.doDialDataSession &&
                settings.makeDQFile && settings.runScript);
    EXPECT_FALSE(settings.extraDates);
    EXPECT_EQ(settings.startDateFlag, 1);
    EXPECT_EQ(settings.auditThreshold, 65);
    EXPECT_EQ(settings.holidayList.ToUTF8(), "Kept");
    EXPECT_EQ(settings.sourcePath.ToUTF8(), (GetDataFolders().root / "DQ Process" / "Vendor Files" / "DQ").string());
    EXPECT_EQ(settings.scriptPath.ToUTF8(), (GetDataFolders().root / "DQ Process" / "DQ Email Script").string());
    EXPECT_EQ(settings.allPortfolio.Get(), nullptr);

    mSettings.allPortfolio = MakePortfolio("ALL", {kProcessIBM});
    mSettings.extraDates = true;
    mSettings.auditThreshold = 12;
    mSettings.holidayList = BCFString("");
    WriteDQProcessSettings(mSettings);
    // Reads into the same record, so the values must now come from the preferences and replace the
    // defaults read above.
    ReadDQProcessSettings(settings);
    EXPECT_TRUE(settings.extraDates);
    EXPECT_EQ(settings.auditThreshold, 12);
    EXPECT_EQ(settings.holidayList.ToUTF8(), "");
    EXPECT_EQ(settings.outputPath.ToUTF8(), mOutput.string());
    // The portfolio is stored as an alias and compared by the file it leads to, not by its bytes.
    EXPECT_EQ(ResolveAliasToFSRef(settings.allPortfolio.Get()), GetDataFolders().portfolios / "ALL");
    EXPECT_EQ(settings.ifPortfolio.Get(), nullptr);
}

TEST_F(DQProcess, AnAutomatedSessionRunsThePreSessionStepsOnTheTask)
{
    CDialData& task = PrepareDueDQSession();
    // Needed after the preparation, which only changes mSettings.
    Apply();
    // Completes the pair of lists; without it the update would do nothing and its message would be
    // missing below.
    WriteSource("*DQ INDEX:FUTURES:DATA", "SPX,I\n");
    ASSERT_TRUE(task.IsDQProcessDue());

    testing::internal::CaptureStdout();
    task.StartAutomatedSession(kDialDataAutomated);
    ASSERT_TRUE(mSession.WaitForSessions(1));
    // The first wait sees the session reached, this one the steps that follow it. The output may
    // be read only after both, or the closing lines could be missing.
    ASSERT_TRUE(WaitForIdle(task));
    CDialData::StopDialData();
    const std::string out = testing::internal::GetCapturedStdout();
    const size_t begin = out.find("\nDQ Process:  ********** Begin **********\n");
    // One unbroken text, so the two steps and the connection must come right after one another in
    // this order.
    const size_t updated = out.find("DQ Process:  Updated Porfolios.\nDQ Process:  Deleted IFD Dates.\n"
                                    "DQ Process:  Connecting to Dial Data. . .\n");
    const size_t done = out.find("DQ Process:  Logged off Dial Data.\nDQ Process:  ********** Done **********\n");
    EXPECT_NE(begin, std::string::npos) << out;
    EXPECT_LT(begin, updated);
    EXPECT_LT(updated, done);
    // npos is the largest value of its type, so the comparison above would hold even if the
    // closing lines were missing; this check catches that.
    EXPECT_NE(done, std::string::npos) << out;
    const CDialDataSessionRec request = mSession.Requests().at(0);
    EXPECT_EQ(request.recollectCount, 2);
    EXPECT_EQ(request.tickersCategory, kDialDataPortfolioTickers);
    BVectorSorted<CTickerID> all;
    ReadPortfolioDocumentTickers(mSettings.allPortfolio.Get(), all);
    // ALL was empty before the start, so IBM can only have come from the list, through the update
    // on the task.
    EXPECT_EQ(all.items, (std::vector<CTickerID>{kProcessIBM}));
}

} // namespace
} // namespace vexil::test
