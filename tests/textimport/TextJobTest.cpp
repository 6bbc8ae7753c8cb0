#include "tests/textimport/ImportFixture.h"
#include "tests/foundation/FileSizeLimit.h"

#include "foundation/BDateLimits.h"
#include "foundation/ErrorTexts.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CQFileRec.h"
#include "quotes/CSecurityType.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "quotes/QuoteFileNames.h"
#include "textimport/CUTITextJob.h"
#include "textimport/UTIQuoteWriter.h"
#include "textimport/UTIReport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexil::test {
namespace {

using TextJobTest = ImportTest;

// The bytes the import reads at a time, for one scope.
class ReadPieceSize
{
public:
    explicit ReadPieceSize(size_t bytes) { CUTITextJob::SetReadPieceSize(bytes); }
    ~ReadPieceSize() { CUTITextJob::SetReadPieceSize(0); }
    ReadPieceSize(const ReadPieceSize&) = delete;
    ReadPieceSize& operator=(const ReadPieceSize&) = delete;
};

TEST_F(TextJobTest, RunsOfOneTickerMergeTogetherAndTheLaterDuplicateWins)
{
    const auto done = Import("AAA,03/04/2024,1,2,0.5,1.5,100\n"
                             "AAA,03/05/2024,1,2,0.5,1.6,100\n"
                             "BBB,03/04/2024,5,6,4,5.5,200\n"
                             "AAA,03/06/2024,1,2,0.5,1.7,100\n"
                             "AAA,03/06/2024,1,2,0.5,1.8,100\n",
                             Settings());
    EXPECT_EQ(done.result, kUTIResultCompleted);
    EXPECT_EQ(Merges(), (std::vector<std::pair<std::string, int32_t>>{{"AAA", 2}, {"BBB", 1}, {"AAA", 1}}));
    const auto aaa = Lines("AAA");
    ASSERT_EQ(aaa.size(), 3u);
    EXPECT_DOUBLE_EQ(aaa[2].close.GetDouble(), 1.8);
    EXPECT_TRUE(Contains(done, "5 lines of text were encountered.\n5 lines were successfully imported.\n"));
    EXPECT_TRUE(Contains(done, "The following tickers were added to your database:\n\nAAA (Stock)\nBBB (Stock)\n"));
}

// With writes failing as on a full disk, the report the user reads says once a
// session that it is not in the import log; the log keeps its old text.
TEST_F(TextJobTest, AnImportLogThatCannotBeWrittenIsToldOnceInTheReport)
{
    std::filesystem::create_directories(GetUTILogPath().parent_path());
    const std::string old(6000, 'o');
    std::ofstream(GetUTILogPath(), std::ios::binary) << old;
    const std::string told = "* This report could not be kept in the import log: ";
    StFileSizeLimit full(3000);   // room for the quote files, not for the log
    ASSERT_TRUE(full.IsSet());
    const int32_t first = Import("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings()).id;
    EXPECT_TRUE(WaitFor([&] { return Queue().GetCompletedJob(first).report.ToUTF8().find(told) != std::string::npos; }));
    const int32_t second = Import("AAA,03/05/2024,1,2,0.5,1.5,100\n", Settings()).id;
    // The queue writes the log before it runs the next job.
    EXPECT_EQ(Import("AAA,03/06/2024,1,2,0.5,1.5,100\n", Settings()).result, kUTIResultCompleted);
    EXPECT_EQ(Queue().GetCompletedJob(second).report.ToUTF8().find(told), std::string::npos);
    CUTIQueue::StopQueue();
    full.Restore();
    EXPECT_EQ(Lines("AAA").size(), 3u);
    std::ifstream in(GetUTILogPath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), old);
}

TEST_F(TextJobTest, ALineOfDelimitersOnlyIsNoRecord)
{
    struct Case
    {
        int16_t delimiter;
        std::string junk;
        std::string ticker;
    };
    for (const Case& c : {Case{1, ",,", "AAA"}, Case{2, "   ", "BBB"}, Case{0, "\t\t\t", "CCC"}})
    {
        SCOPED_TRACE(c.delimiter);
        CUTISettingsRec s = Settings();
        s.delimiter = c.delimiter;
        const auto line = [&c, d = s.GetDelimiterChar()](const char* day) {
            std::string text = c.ticker;
            for (const char* field : {day, "1", "2", "0.5", "1.5", "100"})
                text += d + std::string(field);
            return text + "\n";
        };
        const auto done = Import(line("03/04/2024") + c.junk + "\n" + line("03/05/2024"), s);
        EXPECT_EQ(done.errorCount, 0);
        EXPECT_TRUE(Contains(done, "2 lines of text were encountered.\n2 lines were successfully imported.\n"));
        EXPECT_TRUE(Contains(done, "No errors."));
        EXPECT_EQ(Lines(c.ticker.c_str()).size(), 2u);
    }
}

TEST_F(TextJobTest, ADatePastTheLastTypableDateIsAnErrorAndNeverLandsOnIt)
{
    const auto done = Import("AAA,12/31/2039,1,2,0.5,1.5,100\nAAA,01/02/2045,7,8,6,7.5,300\n", Settings());
    EXPECT_EQ(done.errorCount, 1);
    EXPECT_TRUE(Contains(done, "1 line was successfully imported.\n1 line was skipped due to an error:\n\n"
                               "Date later than 12/31/2039:  01/02/2045\n  AAA,01/02/2045,"));
    const auto lines = Lines("AAA");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].date, kLastTypableDate.GetSeconds());
    EXPECT_DOUBLE_EQ(lines[0].close.GetDouble(), 1.5);
    EXPECT_DOUBLE_EQ(lines[0].volume.GetDouble(), 100);
}

TEST_F(TextJobTest, ADateThatDoesNotExistIsAnErrorCarryingItsText)
{
    for (const char* date : {"02/30/2024", "04/31/2024", "02/29/2023", "13/01/2024"})
    {
        SCOPED_TRACE(date);
        const auto done = Import("AAA,03/01/2024,1,2,0.5,1.5,100\nAAA," + std::string(date) + ",7,8,6,7.5,300\n",
                                 Settings());
        EXPECT_EQ(done.errorCount, 1);
        EXPECT_TRUE(Contains(done, "Invalid Date Field:  " + std::string(date) + "\n  AAA," + date + ","));
        const auto lines = Lines("AAA");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(lines[0].close.GetDouble(), 1.5);   // 1 March keeps its own prices
    }
}

TEST_F(TextJobTest, AnErrorEntryShowsATabDelimitedLineWithItsTabs)
{
    CUTISettingsRec s = Settings();
    s.delimiter = 0;
    const auto done = Import("AAA\t03/04/2024\t1\t2\t0.5\t1.5\t100\nAAA\t03/32/2024\t1\t2\t0.5\t1.5\t100\n", s);
    EXPECT_EQ(done.errorCount, 1);
    EXPECT_TRUE(Contains(done, "Invalid Date Field:  03/32/2024\n  AAA\t03/32/2024\t1\t2\t0.5\t1.5\t100\n"));
    EXPECT_EQ(done.report.ToUTF8().find("\\x09"), std::string::npos);
}

TEST_F(TextJobTest, AControlCharacterInATickerOrNameIsRefusedAndShownEscaped)
{
    CUTISettingsRec s = Settings();
    s.fields = {2, 6, 7, 8, 9, 10, 11, 4, 0, 0, 0, 0};   // the name in the eighth column
    const std::string text = "AAA,03/04/2024,1,2,0.5,1.5,100,Alpha\n" + std::string("A\0B", 3) +
                             ",03/04/2024,1,2,0.5,1.5,100,Nul\n"
                             "CCC,03/04/2024,1,2,0.5,1.5,100,Gam\x01ma\n";
    const auto done = Import(text, s);
    EXPECT_EQ(done.errorCount, 2);
    EXPECT_TRUE(Contains(done, "Invalid Ticker Symbol Field:  A\\x00B\n  A\\x00B,03/04/2024,"));
    EXPECT_TRUE(Contains(done, "Invalid Name Field:  Gam\\x01ma\n  CCC,03/04/2024,1,2,0.5,1.5,100,Gam\\x01ma\n"));
    EXPECT_EQ(done.report.ToUTF8().find('\0'), std::string::npos);
    EXPECT_EQ(Lines("AAA").size(), 1u);
    EXPECT_EQ(Merges(), (std::vector<std::pair<std::string, int32_t>>{{"AAA", 1}}));

    // Typed rather than imported: the quote file is not made, and the message shows
    // the NUL escaped.
    CQFileRec spec;
    spec.ticker = MakeTickerIDFromText(BCFString::FromMacRoman(std::string("X\0Y", 3)), 1);
    ASSERT_EQ(spec.ticker.GetTickerView(), std::string_view("X\0Y", 3));
    try
    {
        UTIProcessorWriter().CreateFile(spec);
        ADD_FAILURE() << "created";
    }
    catch (const BException& e)
    {
        const std::string message = GetErrorMessage(e).ToUTF8();
        EXPECT_NE(message.find("X\\x00Y"), std::string::npos) << message;
        EXPECT_EQ(message.find('\0'), std::string::npos);
    }
}

TEST_F(TextJobTest, WeekendFilteredWithoutEntryEvenWhenAlerting)
{
    CUTISettingsRec s = Settings();
    s.filterWeekends = true;
    s.errorAction = 1;
    const auto done = Import("AAA,03/08/2024,1,2,0.5,1.5,100\nAAA,03/09/2024,1,2,0.5,1.5,100\n", s);
    EXPECT_EQ(done.errorCount, 0);
    EXPECT_TRUE(Contains(done, "1 line was successfully imported.\n1 weekend date was filtered out.\n\nNo errors."));
}

TEST_F(TextJobTest, NoDateColumnFailsBeforeWriting)
{
    CUTISettingsRec s = Settings();
    s.fields = {2, 0, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0};
    const auto done = Import("AAA,x,1,2,0.5,1.5,100\n", s);
    EXPECT_EQ(done.result, kUTIResultFailed);
    EXPECT_TRUE(Contains(done, "This file could not be imported: None of the specified fields indicate which Date "
                               "should be updated.\n\nYour quotes database was not updated.\n"));
    EXPECT_TRUE(Merges().empty());
}

TEST_F(TextJobTest, HeaderRowIsABadDateAndCreatesNothing)
{
    const auto done = Import("Symbol,Date,Open,High,Low,Close,Volume\nAAA,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    EXPECT_TRUE(Contains(done, "1 line was skipped due to an error:\n\nInvalid Date Field:  Date\n  Symbol,Date,"));
    EXPECT_TRUE(Contains(done, "The following ticker was added to your database:\n\nAAA (Stock)\n"));
}

TEST_F(TextJobTest, AHeaderRowWiderThanItsLinesCreatesNoTickerWithAutoCreate)
{
    // Settings come from the file: detection over the body, the tag for new symbols.
    const auto path = WriteSource("<NEWSYMBOLS> AUTO CREATE\n"
                                  "TICKER,DATE,OPEN,HIGH,LOW,CLOSE,VOLUME,ADJUSTED CLOSE,DIVIDENDS\n"
                                  "AAA,03/04/2024,1,2,0.5,1.5,100\n"
                                  "BBB,03/04/2024,5,6,4,5.5,200\n"
                                  "AAA,03/05/2024,1,2,0.5,1.6,100\n");
    const auto done = Finish(Queue().EnqueueDocuments(path));
    EXPECT_EQ(Merges(), (std::vector<std::pair<std::string, int32_t>>{{"AAA", 1}, {"BBB", 1}, {"AAA", 1}}));
    EXPECT_EQ(Lines("AAA").size(), 2u);
    EXPECT_EQ(Lines("BBB").size(), 1u);
    EXPECT_TRUE(Contains(done, "The following tickers were added to your database:\n\nAAA (Stock)\nBBB (Stock)\n"));
    for (const char* stray : {"TICKER", "03/04/2024", "03/05/2024"})
        EXPECT_FALSE(std::filesystem::exists(GetDataFolders().quotes / GetQuoteFileRelativePath(Ticker(stray, 1))))
            << stray;
}

// The report from its list of added tickers to its end, with every line ended by
// a line feed whatever the report uses.
std::string AddedPart(const CUTICompletedJob& job)
{
    std::string report = job.report.ToUTF8();
    const size_t at = report.find("The following ticker");
    if (at == std::string::npos)
        return "none added in:\n" + report;
    std::string part;
    for (size_t i = at; i < report.size(); ++i)
    {
        if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n')
            continue;
        part += report[i] == '\r' ? '\n' : report[i];
    }
    return part;
}

// A ticker this import created is held by the database for the lines after it,
// for the type guess of a line without a type as for an exact look-up, before
// its lines are written; the import never looks ahead.
TEST_F(TextJobTest, ALineWithoutATypeFindsTheTickerCreatedJustBeforeIt)
{
    const std::string header = "<FIELDS>  CLOSE, TYPE, DATE, TICKER\r<NEWSYMBOLS>  AUTO CREATE\r<DELIM>COMMA\r\r";
    struct Case
    {
        const char* what;
        const char* ticker;
        const char* before;   // imported first, when not empty
        const char* lines;
        std::vector<std::pair<int16_t, std::vector<double>>> closes;   // per security type of the ticker
        const char* added;
    };
    const Case cases[] = {
        {"a blank type after an index", "XYZ", "", "10,I,2023-07-03,XYZ\r11,,2023-07-05,XYZ\r", {{3, {10, 11}}},
         "The following ticker was added to your database:\n\nXYZ (Index)\n\n"},
        {"an unknown type after an index", "XYU", "", "10,I,2023-07-03,XYU\r11,Z,2023-07-05,XYU\r",
         {{3, {10, 11}}}, "The following ticker was added to your database:\n\nXYU (Index)\n\n"},
        {"a blank type first", "XYB", "", "11,,2023-07-05,XYB\r10,I,2023-07-03,XYB\r", {{1, {11}}, {3, {10}}},
         "The following tickers were added to your database:\n\nXYB (Stock)\nXYB (Index)\n\n"},
        {"a stock created beside a listed index", "XYS", "9,I,2023-07-03,XYS\r",
         "10,S,2023-07-05,XYS\r11,,2023-07-06,XYS\r", {{1, {10, 11}}, {3, {9}}},
         "The following ticker was added to your database:\n\nXYS (Stock)\n\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (*c.before != 0)
        {
            ASSERT_EQ(Finish(Queue().EnqueueDocuments(WriteSource(header + c.before, "before.txt"))).result,
                      kUTIResultCompleted);
        }
        const auto done = Finish(Queue().EnqueueDocuments(WriteSource(header + c.lines, "xyz.txt")));
        EXPECT_EQ(done.result, kUTIResultCompleted);
        EXPECT_EQ(AddedPart(done), c.added);
        CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
        EXPECT_EQ(db.FindSecTypeOfTicker(Ticker(c.ticker, 1)), c.closes.front().first);
        for (int16_t secType = 1; secType <= kSecTypeCount; ++secType)
        {
            SCOPED_TRACE(secType);
            const auto expected = std::find_if(c.closes.begin(), c.closes.end(),
                                               [&](const auto& closes) { return closes.first == secType; });
            ASSERT_EQ(db.ContainsTicker(Ticker(c.ticker, secType)), expected != c.closes.end());
            if (expected == c.closes.end())
                continue;
            std::vector<double> read;
            for (const CQuoteLineRec& line : Lines(c.ticker, secType))
                read.push_back(line.close.GetDouble());
            std::sort(read.begin(), read.end());
            EXPECT_EQ(read, expected->second);
        }
    }
}

TEST_F(TextJobTest, ACancelledImportReportsTotalsThatAddUpAndTheLogAgrees)
{
    // The log is written once the queue has nothing more to run.
    const auto logHolds = [](const std::string& text) {
        return WaitFor([&] {
            std::ifstream in(GetUTILogPath(), std::ios::binary);
            const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            return log.find(text) != std::string::npos;
        });
    };
    // Cancelled before its first line, while it asks for the date its lines lack:
    // still a report, nothing imported.
    CUTISettingsRec noDates = Settings();
    noDates.fields = {2, 0, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0};
    noDates.errorAction = 1;
    const int32_t early = Enqueue("AAA,1,2,0.5,1.5,100\n", noDates);
    ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStateHaltNeedDate; }));
    Queue().CancelJob(early);
    const auto atStart = Finish(early);
    EXPECT_EQ(atStart.result, kUTIResultCancelled);
    EXPECT_TRUE(Contains(atStart, "User cancelled the import prior to completion.  Partial results follow:\n\n"
                                  "0 lines of text were encountered.\n0 lines were successfully imported.\n"));
    EXPECT_TRUE(logHolds("0 lines of text were encountered.\n0 lines were successfully imported.\n"));

    // Cancelled while BBB is merged: CCC's file is made, but its lines never land.
    const std::string text = "AAA,03/04/2024,1,2,0.5,1.5,100\nAAA,03/05/2024,1,2,0.5,1.6,100\n"
                             "BBB,03/04/2024,5,6,4,5.5,200\nBBB,03/05/2024,5,6,4,5.6,200\n"
                             "CCC,03/04/2024,7,8,6,7.5,300\nCCC,03/05/2024,7,8,6,7.6,300\n";
    int32_t id = 0;
    mWrites.beforeMerge = [&](const std::string& ticker) {
        if (ticker == "BBB")
            Queue().CancelJob(id);
    };
    Queue().SetPaused(true);
    id = Enqueue(text, Settings());
    ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStatePaused; }));
    Queue().ReleaseJob(id);
    const auto partWay = Finish(id);
    mWrites.beforeMerge = nullptr;
    Queue().SetPaused(false);
    EXPECT_EQ(partWay.result, kUTIResultCancelled);
    const std::string totals = "6 lines of text were encountered.\n4 lines were successfully imported.\n"
                               "2 lines were not imported because the import was cancelled.\n";
    EXPECT_TRUE(Contains(partWay, totals));
    EXPECT_TRUE(Contains(partWay, "The following tickers were added to your database:\n\nAAA (Stock)\nBBB (Stock)\n"));
    EXPECT_EQ(partWay.report.ToUTF8().find("CCC (Stock)"), std::string::npos);
    EXPECT_TRUE(logHolds(totals));
    EXPECT_TRUE(Lines("CCC").empty());

    // Imported again, whole: every file holds exactly its lines.
    const auto again = Import(text, Settings());
    EXPECT_EQ(again.result, kUTIResultCompleted);
    for (const char* ticker : {"AAA", "BBB", "CCC"})
        EXPECT_EQ(Lines(ticker).size(), 2u) << ticker;
}

TEST_F(TextJobTest, UnknownTickerHaltsOnceAndSkippingMakesEntries)
{
    CUTISettingsRec s = Settings();
    s.newSymbolAction = 2;
    s.errorAction = 1;
    const int32_t id = Enqueue("ZZZ,03/04/2024,1,2,0.5,1.5,100\nZZZ,03/05/2024,1,2,0.5,1.5,100\n", s);
    ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStateHaltNewSymbol; }));
    EXPECT_EQ(Queue().GetHaltDetails().ticker.GetDescription().ToUTF8(), "ZZZ (Stock)");
    Queue().AnswerHaltSkip(id, nullptr);
    const auto done = Finish(id);   // a second halt would never finish
    EXPECT_EQ(done.errorCount, 2);
    EXPECT_TRUE(Contains(done, "Ticker does not exist in your database:  ZZZ (Stock)\n  ZZZ,03/04/2024"));
}

// A ticker created for its lines is known to the lines after it however its text is
// written, though its file waits for those lines: one question, one file.
TEST_F(TextJobTest, ATickerCreatedForItsLinesIsAskedForOnce)
{
    CUTISettingsRec s = Settings();
    s.newSymbolAction = 2;
    s.errorAction = 1;
    const int32_t id = Enqueue("ZZZ,03/04/2024,1,2,0.5,1.5,100\nzzz,03/05/2024,1,2,0.5,1.5,100\n", s);
    ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStateHaltNewSymbol; }));
    CQFileRec record;
    record.ticker = Ticker("ZZZ", 1);
    Queue().AnswerHaltSkip(id, &record);
    const auto done = Finish(id);   // a second question would never be answered
    EXPECT_EQ(done.errorCount, 0);
    EXPECT_EQ(Merges(), (std::vector<std::pair<std::string, int32_t>>{{"ZZZ", 2}}));
    EXPECT_EQ(Lines("ZZZ").size(), 2u);
}

TEST_F(TextJobTest, FailedMergeKeepsTheNextTickersLinesInTheirOwnFile)
{
    mWrites.failTicker = "AAA";
    const auto done = Import("AAA,03/04/2024,1,2,0.5,1.5,100\nAAA,03/05/2024,1,2,0.5,1.5,100\n"
                             "BBB,03/04/2024,5,6,4,5.5,200\nBBB,03/05/2024,5,6,4,5.5,200\n",
                             Settings());
    EXPECT_TRUE(Lines("AAA").empty());
    EXPECT_EQ(Lines("BBB").size(), 2u);
    EXPECT_EQ(done.errorCount, 2);   // one entry and one lost line
    EXPECT_TRUE(Contains(done, "2 lines were successfully imported.\n2 lines were skipped due to an error:\n\n"));
}

TEST_F(TextJobTest, TenThousandErrorsDetailedOfMore)
{
    std::string text;
    for (int i = 0; i < 10001; ++i)
        text += "AAA,bad,1\n";
    const auto done = Import(text, Settings());
    EXPECT_EQ(done.errorCount, 10001);
    EXPECT_TRUE(Contains(done, "10001 lines were skipped due to errors:\n\n"));
    EXPECT_TRUE(Contains(done, "(Only the first 10000 errors are detailed in this report.)\n\n"));
}

TEST_F(TextJobTest, ZeroDivisorFailsTheJobBeforeWriting)
{
    CUTISettingsRec s = Settings();
    s.adjustFields = true;
    s.adjustments.operations[3] = kUTIAdjustDivide;
    const auto done = Import("AAA,03/04/2024,1,2,0.5,1.5,100\n", s);
    EXPECT_EQ(done.result, kUTIResultFailed);
    EXPECT_TRUE(Merges().empty());
}

TEST_F(TextJobTest, TickersAndNamesOnlyCreateAndRenameWithoutImportingLines)
{
    CUTISettingsRec s = Settings();
    s.fields = {2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    s.replaceSecurityNames = true;
    struct Case
    {
        std::string name;
        const char* expected;
    };
    const Case cases[] = {
        {"Alpha Corp", "Alpha Corp"},
        {"Alpha Corporation", "Alpha Corporation"},
        {std::string(50, 'x'), "Alpha Corporation"},   // too long for a quote file: left as it was
    };
    for (const Case& c : cases)
    {
        const auto done = Import("AAA," + c.name + "\n", s);
        EXPECT_TRUE(Contains(done, "1 line of text was encountered.\n0 lines were successfully imported.\n"));
        QFileReadHandle file(Ticker("AAA", 1));
        EXPECT_EQ(file->spec.GetName().ToUTF8(), c.expected);
    }
    EXPECT_TRUE(Merges().empty());
}

// Exports quote numbers written with thousands separators, and names holding commas:
// such a field is read whole, a doubled quote inside it as one; a quote that never
// closes leaves its field cut at the commas as before.
TEST_F(TextJobTest, QuotedFieldsKeepTheirCommas)
{
    CUTISettingsRec s = Settings();
    s.fields = {2, 4, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0};
    s.replaceSecurityNames = true;
    const auto done = Import("AAA,\"Alpha, Inc.\",03/04/2024,\"1,234.5\",2,0.5,1.5,\"1,460,499\"\n"
                             "AAA, \"Alpha \"\"A\"\", Inc.\" ,03/05/2024,1,2,0.5,1.5,\"2,235,929\"\n"
                             "BBB,\"Beta,03/04/2024,1,2,0.5,1.5,100\n",
                             s);
    EXPECT_TRUE(Contains(done, "3 lines were successfully imported."));
    const auto aaa = Lines("AAA");
    ASSERT_EQ(aaa.size(), 2u);
    EXPECT_DOUBLE_EQ(aaa[0].open.GetDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(aaa[0].volume.GetDouble(), 1460499);
    EXPECT_DOUBLE_EQ(aaa[1].volume.GetDouble(), 2235929);
    EXPECT_EQ(QFileReadHandle(Ticker("AAA", 1))->spec.GetName().ToUTF8(), "Alpha \"A\", Inc.");
    // Unclosed: the name is "Beta" and the date its next field, as before.
    const auto bbb = Lines("BBB");
    ASSERT_EQ(bbb.size(), 1u);
    EXPECT_DOUBLE_EQ(bbb[0].volume.GetDouble(), 100);
    EXPECT_EQ(QFileReadHandle(Ticker("BBB", 1))->spec.GetName().ToUTF8(), "Beta");
}

TEST_F(TextJobTest, ExistingDatesKeptAndCounted)
{
    Import("AAA,03/04/2024,1,2,0.5,1.5,100\n", Settings());
    CUTISettingsRec s = Settings();
    s.existingDateAction = 0;
    const auto done = Import("AAA,03/04/2024,9,9,9,9,900\nAAA,03/05/2024,1,2,0.5,1.5,100\n", s);
    EXPECT_TRUE(Contains(done, "2 lines of text were encountered.\n1 line was successfully imported.\n1 line was "
                               "skipped because the date already exists in your database.\n"));
    EXPECT_DOUBLE_EQ(Lines("AAA")[0].close.GetDouble(), 1.5);
}

// The quote files of tickers as one FNV-1a digest of their bytes, in the order given.
uint64_t QuoteFilesDigest(const std::vector<std::string>& tickers)
{
    uint64_t digest = 1469598103934665603ull;
    for (const std::string& ticker : tickers)
    {
        const auto path = QFileReadCache::GetQFileReadCache().GetQuotesFolder() /
                          GetQuoteFileRelativePath(Ticker(ticker.c_str(), 1));
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(bytes.empty()) << ticker;
        for (const unsigned char c : bytes)
            digest = (digest ^ c) * 1099511628211ull;
    }
    return digest;
}

// Lines of tickers in turn, runs of `run` lines each, dates from 1990 on, ended by
// CR LF, LF and CR in turn, with blanks and quotes around some fields, and no line
// end after the last line.
std::string OddlyEndedText(const std::vector<std::string>& tickers, int32_t lines, int32_t run)
{
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string text;
    char line[160];
    for (int32_t i = 0; i < lines; ++i)
    {
        const std::string& ticker = tickers[size_t(i / run) % tickers.size()];
        const int32_t n = i % run;
        const int written = std::snprintf(line, sizeof line, "%s, %02d/%02d/%04d ,\"%d.%02d\",%d.5,%d.25,%d.75,%d",
                                          ticker.c_str(), 1 + n / 28 % 12, 1 + n % 28, 1990 + n / 336, 10 + n % 90,
                                          i % 100, 11 + n % 90, 9 + n % 90, 10 + n % 90, 1000 + i);
        text.append(line, size_t(written));
        if (i + 1 < lines)
            text += ends[i % 3];
    }
    return text;
}

// Files read whole and parsed where they lie give the quote files the reading into a
// cleared copy gave: the digests are those of that reading. The large file's storage
// holds whole huge pages, and the last line of each ends at the last byte read.
TEST_F(TextJobTest, FilesImportToTheSameQuoteFilesAsBefore)
{
    struct Case
    {
        std::vector<std::string> tickers;
        int32_t lines;
        int32_t run;
        uint64_t digest;
    };
    const Case cases[] = {
        {{"AAA", "BBB", "HHH"}, 90, 30, 0xe9201405fdb2bcceull},
        {{"CCC", "DDD", "EEE", "FFF", "GGG"}, 60'000, 12'000, 0x7731944d3ae9a03bull},   // about 3 MB
    };
    for (const Case& c : cases)
    {
        const std::string text = OddlyEndedText(c.tickers, c.lines, c.run);
        const auto done = Import(text, Settings());
        EXPECT_EQ(done.result, kUTIResultCompleted);
        EXPECT_TRUE(Contains(done, std::to_string(c.lines) + " lines were successfully imported."));
        const auto last = Lines(c.tickers.back().c_str());
        ASSERT_EQ(last.size(), size_t(c.run));
        EXPECT_DOUBLE_EQ(last.back().volume.GetDouble(), 1000 + c.lines - 1);
        EXPECT_EQ(QuoteFilesDigest(c.tickers), c.digest) << std::hex << QuoteFilesDigest(c.tickers);
    }
    // An empty file imports nothing and fails nothing.
    const auto empty = Import("", Settings());
    EXPECT_EQ(empty.result, kUTIResultCompleted);
    EXPECT_TRUE(Contains(empty, "0 lines of text were encountered."));
}

// A line cut at a piece's end carries over, whatever the piece size: the quote files
// are those of the file read at once.
TEST_F(TextJobTest, AFileReadInSmallPiecesImportsAsAWholeOne)
{
    const std::vector<std::string> tickers{"AAA", "BBB", "HHH"};
    const std::string text = OddlyEndedText(tickers, 90, 30);
    for (const size_t piece : {1, 2, 7, 64, 1000})
    {
        SCOPED_TRACE(piece);
        const ReadPieceSize size(piece);
        const auto done = Import(text, Settings());
        EXPECT_EQ(done.errorCount, 0);
        EXPECT_TRUE(Contains(done, "90 lines of text were encountered.\n90 lines were successfully imported.\n"));
        EXPECT_EQ(QuoteFilesDigest(tickers), 0xe9201405fdb2bcceull) << std::hex << QuoteFilesDigest(tickers);
    }
}

// A file that becomes shorter while it is imported: the whole lines before the cut
// are imported and counted, the line it cuts and those after are not, and the job
// ends with an error naming the file. Cut once between the count of its lines and
// their import (while the job asks for a date), once after its first piece (as the
// first ticker's lines are merged).
TEST_F(TextJobTest, AFileCutShortWhileImportedKeepsTheLinesBeforeTheCut)
{
    const auto cutTo = [this](size_t length) {
        std::filesystem::resize_file(Environment().Root() / "quotes.txt", length);
    };
    const auto check = [this](const CUTICompletedJob& done, const std::vector<std::pair<std::string, size_t>>& kept,
                              const std::vector<std::string>& none) {
        EXPECT_EQ(done.result, kUTIResultCompleted);
        EXPECT_EQ(done.errorCount, 1);
        int32_t lines = 0;
        for (const auto& [ticker, count] : kept)
            lines += int32_t(count);
        const std::string totals = std::to_string(lines) + " lines of text were encountered.\n" +
                                   std::to_string(lines) + " lines were successfully imported.\n";
        EXPECT_TRUE(Contains(done, totals));
        EXPECT_TRUE(Contains(done, "The source file became shorter while it was imported: quotes.txt\n"));
        for (const auto& [ticker, count] : kept)
            EXPECT_EQ(Lines(ticker.c_str()).size(), count) << ticker;
        for (const std::string& ticker : none)
            EXPECT_FALSE(
                std::filesystem::exists(GetDataFolders().quotes / GetQuoteFileRelativePath(Ticker(ticker.c_str(), 1))))
                << ticker;
    };

    // Lines of 20 bytes, no date column: cut into DDD's line while the date is asked.
    CUTISettingsRec noDates = Settings();
    noDates.fields = {2, 7, 8, 9, 10, 11, 0, 0, 0, 0, 0, 0};
    noDates.errorAction = 1;
    const int32_t id = Enqueue("AAA,1,2,0.5,1.5,100\nBBB,1,2,0.5,1.5,100\nCCC,1,2,0.5,1.5,100\n"
                               "DDD,1,2,0.5,1.5,100\nEEE,1,2,0.5,1.5,100\n",
                               noDates);
    ASSERT_TRUE(WaitFor([&] { return Queue().GetState() == kUTIStateHaltNeedDate; }));
    EXPECT_EQ(Queue().GetLinesTotal(), 5);
    cutTo(70);
    Queue().AnswerHaltDate(id, BDate::ParseBytes("03/04/2024", false, false));
    check(Finish(id), {{"AAA", 1}, {"BBB", 1}, {"CCC", 1}}, {"DDD", "EEE"});

    // Lines of 31 bytes read 64 at a time: as AAA is merged the second piece is in,
    // and the file is cut into CCC's second line.
    const ReadPieceSize size(64);
    std::string text;
    for (const char* ticker : {"FFF", "GGG", "HHH", "JJJ"})
        for (const char* day : {"03/04/2024", "03/05/2024"})
            text += std::string(ticker) + "," + day + ",1,2,0.5,1.5,100\n";
    ASSERT_EQ(text.size(), 8u * 31);
    mWrites.beforeMerge = [&](const std::string& ticker) {
        if (ticker == "FFF")
            cutTo(5 * 31 + 10);
    };
    const auto done = Import(text, Settings());
    mWrites.beforeMerge = nullptr;
    check(done, {{"FFF", 2}, {"GGG", 2}, {"HHH", 1}}, {"JJJ"});
}

} // namespace
} // namespace vexil::test
