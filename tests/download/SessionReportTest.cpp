/*
 * Checks how a Dial Data session is summed up at its end: the report text, the result an exception
 * turns into, and the two logs the report goes to. The tests drive the shared CDialData task
 * directly: they set its counters or its state, call MakeSessionReport or HandleSessionError, and
 * read a report back with GetLastReport. MakeSessionReport stores the report, writes the logs and
 * leaves the task in kStateReporting, so a test that changes the task's state puts it back to
 * kStateIdle before it ends.
 */
#include "download/DialDataLogs.h"
#include "foundation/BException.h"
#include "tests/download/DialDataSessionFixture.h"
#include "tests/foundation/FileSizeLimit.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vexil::test {
namespace {

using SessionReportTest = DialDataSessionTest;

// A session for IBM over the first week of 2008, run at its end.
CDialDataSessionRec IbmRequest()
{
    CDialDataSessionRec request;
    request.startDate = MakeDate(2008, 1, 1);
    request.endDate = MakeDate(2008, 1, 8);
    request.tickersCategory = kDialDataOneTicker;
    // A ticker of type 1 appears in the report header as "IBM (Stock)".
    request.ticker = Ticker("IBM", 1);
    request.sessionTime = MakeDate(2008, 1, 8, 18, 0, 0);
    return request;
}

// The fixed pieces of an expected report, kept apart because a session that stops early leaves out
// the later ones.
constexpr const char* kRule = "--------------------------------------\n\n";
constexpr const char* kSymbols = "Symbols reviewed:                12\nSymbols requiring updates:  7\n\n";
// 100 lines processed less 10 failed gives 90 imported, so this piece fits only rows whose
// failedLines is 10.
constexpr const char* kRecords = "Records downloaded:    100\nRecords imported:         90\n\nQuote files updated:   6\n\n";

// Each row ends a session in one way and gives the text that follows the common header. Results
// -30 and 10 show no counts, results 40, -70 and 80 show the symbols, and results -90, 90, 200 and
// 999 show the records as well.
TEST_F(SessionReportTest, ClosingLinesFollowHowTheSessionEnded)
{
    struct Case
    {
        const char* name;
        int32_t result;
        const char* error;
        const char* warning;
        // failedLines lowers the imported count and brings up the closing line. failedFiles only
        // changes that line's wording, where 0 and 1 both read "a quote file".
        int32_t failedFiles, failedLines, applied;
        bool adjust;
        std::string tail;
    };
    const std::string s = kSymbols;
    const std::string r = kRecords;
    // The rows that are cancelled or end in an error carry 10 failed lines too, which shows that
    // the cancel or error text takes the place of the failed-lines paragraph. In a finished
    // session the order is counts, distributions, network warning, failed lines.
    const Case cases[] = {
        {"cancel while contacting", -30, "", "", 0, 10, 0, true,
         "* User cancelled the session prior to downloading any data.  Your quotes database was not updated.\n\n"},
        {"error before contact", 10, "Invalid End Date.", "", 0, 10, 0, true,
         "* An error was encountered before attempting to connect to Dial Data:\nInvalid End Date.\n\n"},
        {"log-in failure", 40, "Failed to login with your UserID and password.", "", 0, 10, 0, true,
         s + "* Failed to login with your UserID and password.\n\n"},
        {"cancel while downloading", -70, "", "", 0, 10, 0, true,
         s + "* User cancelled the session prior to importing any data.  Your quotes database was not updated.\n\n"},
        {"error while downloading", 80, "Broken.", "", 0, 10, 0, true,
         s + "* An error was encountered while attemting to download data:\nBroken.\n\n"},
        {"cancel while importing", -90, "", "", 0, 10, 0, true,
         s + r + "* User cancelled the session prior to importing all of the downloaded data.\n\n"},
        {"no data", 90, "Dial Data responded to the request with no data.", "", 0, 10, 0, true,
         s + r + "* Dial Data responded to the request with no data.\n\n"},
        {"one file failed", 200, "", "", 1, 10, 0, true,
         s + r + "* 10 lines could not be imported due an error with a quote file.\n\n"},
        {"two files failed", 200, "", "", 2, 10, 0, true,
         s + r + "* 10 lines could not be imported due to errors with 2 quote files.\n\n"},
        {"one distribution, not adjusted, and a network warning", 200, "", "Lost.", 0, 10, 1, false,
         s + r + "A mutual fund distribution was detected in this session.\n\n"
                 "* A network error was encountered while downloading data:\nLost.\n\n"
                 "* 10 lines could not be imported due an error with a quote file.\n\n"},
        {"three distributions adjusted", 999, "", "", 0, 10, 3, true,
         s + r + "3 mutual fund distributions were detected in this session.  The quotes files were "
                 "automatically back-adjusted for the distributions.\n\n* 10 lines could not be imported due an "
                 "error with a quote file.\n\n"},
        {"no errors", 200, "", "", 0, 0, 0, true,
         s + "Records downloaded:    100\nRecords imported:         100\n\nQuote files updated:   6\n\nNo errors.\n\n"},
    };
    CDialData& task = CDialData::GetDialData();
    CDialDataSessionRec request = IbmRequest();
    request.recollectCount = 2;
    request.flags = kDialDataAutomated;
    // recollectCount 2 becomes " + recollect 2" after the dates, and kDialDataAutomated adds
    // "Automated" to the title.
    const std::string header = "Dial Data Automated Session Report\nRun time: " +
                               request.sessionTime.GetDateTimeString(1, true).ToUTF8() +
                               "\n\nDates: 1/1/08 - 1/8/08 + recollect 2\nTickers: IBM (Stock)\n\n" + kRule;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The counters are fields of the shared task, not arguments, so each row sets them again
        // and does not depend on what the row before left.
        task.tickersExamined = 12;
        task.tickersRequested = 7;
        task.replyLinesReceived = 100;
        task.replyLinesProcessed = 100;
        task.tickersUpdated = 6;
        CDialDataImportTotals totals;
        totals.failedQuoteFiles = c.failedFiles;
        totals.failedLines = c.failedLines;
        totals.distributionsApplied = c.applied;
        task.MakeSessionReport(request, c.result, BCFString(c.error), totals, BCFString(c.warning), c.adjust);
        BCFString report;
        int64_t stamp = 0;
        task.GetLastReport(report, stamp);
        EXPECT_EQ(report.ToUTF8(), header + c.tail);
        EXPECT_EQ(task.GetSessionState(), CDialData::kStateReporting);
    }
    task.SetSessionState(CDialData::kStateIdle);
}

// HandleSessionError is passed no exception, so it has to look at the one being handled, and each
// call therefore sits inside a catch block. Codes 990 and 94502 give the negated state (990 in
// state 90 gives -90), codes 999 and 9112 give 999 and stop the run, and the other rows give the
// state itself with a message.
TEST_F(SessionReportTest, HandleSessionErrorJudgesTheExceptionInFlight)
{
    struct Case
    {
        int32_t code;
        int32_t state;
        int32_t result;
        bool keepRunning;
        const char* error;
    };
    const Case cases[] = {
        {990, 90, -90, true, ""},
        {94502, 70, -70, true, ""},
        {999, 70, 999, false, ""},
        {9112, 50, 999, false, ""},
        {100, 10, 10, true, "Invalid UserID.  Please click the Account button in the Dial Data window."},
        {111, 10, 10, true, "Invalid End Date."},
        {150, 20, 20, true, "None of the specified quote files require updating."},
        {300, 90, 90, true, "Dial Data responded to the request with no data."},
    };
    CDialData& task = CDialData::GetDialData();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        task.SetSessionState(c.state);
        // Starts as true, so a row that expects false shows that the handler cleared it.
        bool keepRunning = true;
        int32_t result = 10;
        BCFString error;
        try
        {
            throw BException(c.code);
        }
        catch (...)
        {
            task.HandleSessionError(keepRunning, result, error, CDialDataSessionRec());
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(keepRunning, c.keepRunning);
        EXPECT_EQ(error.ToUTF8(), c.error);
    }
    // An exception that is not a BException leaves result and error as they were passed in: the
    // last row set state 90, yet the result stays 10.
    bool keepRunning = true;
    int32_t result = 10;
    BCFString error;
    try
    {
        throw std::runtime_error("not ours");
    }
    catch (...)
    {
        task.HandleSessionError(keepRunning, result, error, CDialDataSessionRec());
    }
    EXPECT_EQ(result, 10);
    EXPECT_TRUE(error.ToUTF8().empty());
    task.SetSessionState(CDialData::kStateIdle);
}

TEST_F(SessionReportTest, LogsKeepTheirFirstHundredThousandCharacters)
{
    using vexil::download::CutToCharacters;
    const std::u16string pair = u"a\U0001F600";   // a character outside the basic plane: two units
    // The limit counts UTF-16 units but does not split a pair. The text has three units, so a
    // limit of 2 falls inside the pair and only "a" is left, while 3 keeps it all.
    EXPECT_EQ(CutToCharacters(BCFString(pair), 2).View(), u"a");
    EXPECT_EQ(CutToCharacters(BCFString(pair), 3).View(), pair);
    EXPECT_EQ(CutToCharacters(BCFString(u"abc"), 2).View(), u"ab");

    const std::filesystem::path log = GetDataFolders().logs / "Dial Data Results Log";
    std::filesystem::create_directories(log.parent_path());
    // The old log fills the limit exactly, so whatever is put in front pushes as many characters
    // off its end.
    const std::string old(100000, 'o');
    std::ofstream(log, std::ios::binary) << old;
    vexil::download::WriteDialDataLogs(BCFString("NEW\n\n"), BCFString());
    const std::string separator = "================================================\n\n";
    const std::string written = ReadFileBytes(log);
    // "NEW" and its two newlines take 5 characters, so the old text keeps 100000 less 5 less the
    // separator, and the file stays at 100000.
    EXPECT_EQ(written, "NEW\n\n" + separator + old.substr(0, 100000 - 5 - separator.size()));
    EXPECT_FALSE(std::filesystem::exists(GetDataFolders().logs / "Dial Data Mutual Fund Distributions Log"));

    // The newer distributions go in front of the older ones, with a shorter separator than the
    // results log uses.
    vexil::download::WriteDialDataLogs(BCFString("R\n\n"), BCFString("D1\n"));
    vexil::download::WriteDialDataLogs(BCFString("R\n\n"), BCFString("D2\n"));
    EXPECT_EQ(ReadFileBytes(GetDataFolders().logs / "Dial Data Mutual Fund Distributions Log"), "D2\n----------\nD1\n");
}

// With writes failing as on a full disk, the report the user reads says once a
// session that it is not in the log; the log keeps its old text and no log is created.
TEST_F(SessionReportTest, ALogThatCannotBeWrittenIsToldOnceInTheReport)
{
    const std::filesystem::path log = GetDataFolders().logs / "Dial Data Results Log";
    const std::filesystem::path funds = GetDataFolders().logs / "Dial Data Mutual Fund Distributions Log";
    std::filesystem::create_directories(log.parent_path());
    const std::string old(4000, 'o');
    std::ofstream(log, std::ios::binary) << old;
    CDialData& task = CDialData::GetDialData();
    CDialDataImportTotals totals;
    // 200 lines of 10 characters make 2000, twice the limit.
    for (int i = 0; i < 200; ++i)   // longer than the writes allowed below
        totals.distributionsText.Append(BCFString("FUND 0.25\n"));
    // Each call stands for one finished session, so two calls show what the second report of the
    // same run says.
    const auto report = [&] {
        task.MakeSessionReport(IbmRequest(), 200, BCFString(), totals, BCFString(), false);
        task.SetSessionState(CDialData::kStateIdle);
        BCFString text;
        int64_t stamp = 0;
        task.GetLastReport(text, stamp);
        return text.ToUTF8();
    };
    // Set only once the old log is on disk, since writing its 4000 bytes would itself break the
    // limit.
    StFileSizeLimit full(1000);
    ASSERT_TRUE(full.IsSet());
    const std::string first = report();
    EXPECT_FALSE(task.LastReportKeptInLogs());
    const std::string second = report();
    // Told once, but neither report is in the logs.
    EXPECT_FALSE(task.LastReportKeptInLogs());
    full.Restore();
    const std::string told = "* This report could not be kept in the Dial Data logs: ";
    EXPECT_NE(first.find(told), std::string::npos) << first;
    EXPECT_EQ(second.find(told), std::string::npos) << second;
    // The old text is whole, so a failed write neither replaces the log nor cuts it short.
    EXPECT_EQ(ReadFileBytes(log), old);
    EXPECT_FALSE(std::filesystem::exists(funds));
}

// Another program's line reader sees the results log one report line a line, an
// older log written with carriage returns included.
TEST_F(SessionReportTest, TheResultsLogReadsOneReportLineALine)
{
    const std::filesystem::path log = GetDataFolders().logs / "Dial Data Results Log";
    std::filesystem::create_directories(log.parent_path());
    // A lone \r, a \r\n and another lone \r. The reader is to see three lines: the \r\n counts as
    // one break and the last \r ends an empty line.
    std::ofstream(log, std::ios::binary) << "Dial Data Session Report\rOld line\r\n\r";
    CDialData& task = CDialData::GetDialData();
    task.MakeSessionReport(IbmRequest(), 200, BCFString(), CDialDataImportTotals(), BCFString(), false);
    task.SetSessionState(CDialData::kStateIdle);
    BCFString report;
    int64_t stamp = 0;
    task.GetLastReport(report, stamp);

    std::vector<std::string> expected;
    std::istringstream reportLines(report.ToUTF8());
    for (std::string line; std::getline(reportLines, line);)
        expected.push_back(line);
    // An assertion that ends the test, because front and back below need a vector that is not
    // empty.
    ASSERT_GT(expected.size(), 8u);
    EXPECT_EQ(expected.front(), "Dial Data Session Report");
    EXPECT_EQ(expected.back(), "");   // the closing paragraph's blank line
    // After the report come the separator with its blank line and then the three lines of the old
    // log.
    for (const char* line : {"================================================", "", "Dial Data Session Report",
                             "Old line", ""})
        expected.push_back(line);
    // Read in binary mode, so a carriage return left in the file would show up as part of a line.
    std::ifstream in(log, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace vexil::test
