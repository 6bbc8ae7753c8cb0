/*
 * Runs whole download sessions against a loopback peer that misbehaves in a chosen way, and
 * compares the report, the files on disk and the stored quote lines with what that failure should
 * leave. A test writes its quote files, starts peer and task through StartTask, then either lets
 * RunSession wait for the report or uses StartSession and WaitForState to step in half way. Tail
 * strips the common header, so expected texts begin at the first line after it. The fixture fixes
 * the clock at 8 January 2008, 18:00, and the dates in requests and replies depend on that.
 */
#include "tests/download/DialDataSessionFixture.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BOTTCP.h"
#include "foundation/BCFString.h"
#include "foundation/BUPrefs.h"
#include "foundation/ErrorTexts.h"
#include "quotes/PortfolioFileTickers.h"
#include "quotes/QFileReadCache.h"
#include "tests/foundation/LoopbackSocket.h"

#include <vector>

namespace vexil::test {
namespace {

// Start of the report when the database holds one ticker and that ticker is out of date. The run
// of spaces and the closing blank line take part in exact comparisons.
constexpr const char* kCounts = "Symbols reviewed:                1\nSymbols requiring updates:  1\n\n";
constexpr const char* kNotUpdated = "Your quotes database was not updated.";

// The run time can be predicted because SetUp fixes the clock. It goes through the same date
// formatting call with the same arguments each time, so no formatted time is spelled out here.
std::string FailureHeader()
{
    return std::string("Dial Data Session Report\nRun time: ") +
           MakeDate(2008, 1, 8, 18, 0, 0).GetDateTimeString(1, true).ToUTF8() +
           "\n\nDates: 1/1/08 - 1/8/08\nTickers: Entire database\n\n--------------------------------------\n\n";
}

// The report after its header; the header must be the usual one but for the dates.
std::string Tail(const std::string& report)
{
    const std::string rule = "--------------------------------------\n\n";
    const size_t at = report.find(rule);
    // Header problems come back as text with the whole report attached, so a failing comparison in
    // the caller prints what was really received.
    if (at == std::string::npos)
        return "no header: " + report;
    const std::string header = report.substr(0, at + rule.size());
    const std::string usual = FailureHeader();
    const size_t dates = header.find("Dates: ");
    // Compares the part before the dates and the part from the tickers line on, and leaves out
    // what lies between. Without a "Dates: " line the position is npos, both whole headers are
    // compared, and the difference is reported before the second test runs.
    if (header.compare(0, dates, usual, 0, dates) != 0 ||
        header.substr(header.find("\nTickers")) != usual.substr(usual.find("\nTickers")))
        return "other header: " + report;
    return report.substr(at + rule.size());
}

// Builds the expected text from an exception with the code, operation, domain and peer address
// that the session should report, so a change of wording in the error texts does not break the
// tests.
std::string TimeoutMessage()
{
    BException e(kTimedOut, kNetOpReceive, 0, kNetworkDomain);
    e.subjectName = BCFString("127.0.0.1");
    return GetErrorMessage(e).ToUTF8();
}

// Gives IBM lines for consecutive days from 7 January: a count of 2 yields 080107 and 080108. The
// count must not exceed 3, because day 10 would make the seven-digit date 0801010 and shift the
// columns after it.
std::string IBMLines(int count)
{
    std::string reply;
    for (int day = 7; day < 7 + count; ++day)
        reply += ReplyLine("IBM", "08010" + std::to_string(day), "1.00", "2.00", "0.50", "1.50", "100") + "\r\n";
    return reply;
}

using DialDataSessionFailureTest = DialDataSessionTest;

// Each case ends before any quote line is imported. The first three fail or finish in the checks
// made before connecting, the last two during login, and the symbol counts appear in the report
// from the third case on.
TEST_F(DialDataSessionFailureTest, ChecksAndLoginFailuresEndTheSessionWithTheirTexts)
{
    struct Case
    {
        const char* name;
        bool tickers;              // the database holds IBM with lines to 4 January
        bool upToDate;             // IBM already holds the 8th
        bool noStartNoAccount;     // request without start date and account without id
        DialDataPeer::Fault fault;
        std::string tail;
    };
    // The first case has two faults at once, no start date and no account id. Its text names the
    // start date alone, which pins the order of the two checks.
    const Case cases[] = {
        {"110 comes before 100", true, false, true, DialDataPeer::Fault::None,
         "* An error was encountered before attempting to connect to Dial Data:\nInvalid Start Date.\n\n"},
        {"140: no tickers", false, false, false, DialDataPeer::Fault::None,
         "* An error was encountered before attempting to connect to Dial Data:\n"
         "Your Vexil database contains no tickers to update.\n\n"},
        {"150: nothing to update", true, true, false, DialDataPeer::Fault::None,
         "Symbols reviewed:                1\nSymbols requiring updates:  0\n\n"
         "* None of the specified quote files require updating.\n\n"},
        {"200: wrong account", true, false, false, DialDataPeer::Fault::WrongAccount,
         std::string(kCounts) + "* Failed to login with your UserID and password.\n\n"},
        {"time-out on the first prompt", true, false, false, DialDataPeer::Fault::SilentAtStart,
         std::string(kCounts) + "* " + TimeoutMessage() + "\n\n"},
    };
    bool first = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp and TearDown once per test, not per case. The first case uses
        // the tree already set up, and the last one is left for the framework to tear down.
        if (!first)
        {
            TearDown();
            SetUp();
        }
        first = false;
        // The request ends on 8 January, so a file that already holds the 8th needs nothing, while
        // one that stops at the 4th does.
        if (c.tickers)
            MakeFile("IBM", 1, c.upToDate ? std::initializer_list<int>{2, 3, 4, 7, 8} : std::initializer_list<int>{2, 3, 4});
        const std::filesystem::path request = GetDataFolders().dialData / "Dial Data Request";
        std::filesystem::create_directories(request.parent_path());
        const std::filesystem::path capture = GetDataFolders().dialData / "Dial Data Capture";
        // Both files get recognisable old content, so that the check at the end of the loop can
        // tell an untouched file from one written again.
        std::ofstream(request, std::ios::binary) << "old request";
        std::ofstream(capture, std::ios::binary) << "old capture";
        CDialData& task = StartTask(IBMLines(1), c.fault);
        // A short login limit keeps the case with the silent peer from holding up the test.
        task.SetLoginTimeout(1);
        CDialDataSessionRec rec = Request();
        if (c.noStartNoAccount)
        {
            // A default date stands for a missing one. The account is changed after StartTask,
            // because StartTask sets up the account that matches the local peer and would
            // otherwise put the id back.
            rec.startDate = BDate();
            CDialDataAccountRec account = task.GetAccount();
            account.accountID = BCFString();
            task.SetAccount(account);
        }
        EXPECT_EQ(Tail(RunSession(task, rec)), c.tail);
        // Checks fail before the files of the last session are touched.
        if (!c.tickers || c.upToDate || c.noStartNoAccount)
        {
            EXPECT_EQ(ReadFileBytes(request), "old request");
            EXPECT_EQ(ReadFileBytes(capture), "old capture");
        }
    }
}

// Both connections fail before login, one while finding the host and one while connecting, and the
// system's error number must appear in the report beside the words.
TEST_F(DialDataSessionFailureTest, AFailedConnectionIsReportedInWords)
{
    const uint16_t closedPort = ClosedLoopbackPort();
    const struct
    {
        // Kept as a std::string with an explicit length, since building it from a plain literal
        // would stop at the NUL: the 7 covers "no", the NUL and "host". The 111 in the second case
        // is the Linux number for a refused connection.
        std::string domain;
        const char* words;
    } cases[] = {
        // A name holding a NUL is refused before any resolver is asked.
        {std::string("no\0host", 7), "Host not found (OS Error 98765) while attempting to connect to the server"},
        {"127.0.0.1", "Connection refused (OS Error 111) while attempting to connect to the server"},
    };
    bool first = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.words);
        if (!first)
        {
            TearDown();
            SetUp();
        }
        first = false;
        MakeFile("IBM", 1, {2, 3, 4});
        CDialData& task = StartTask(IBMLines(1));
        BUPrefs::SaveLong(CDialData::GetClassName() + BCFString("Port"), closedPort);
        CDialDataAccountRec account = task.GetAccount();
        // The domain is set on the running task but used by the next one, so the account has to
        // survive the stop below.
        account.domain = BCFString::FromUTF8(c.domain);
        task.SetAccount(account);
        CDialData::StopDialData();   // the port is read when the task starts
        // Asks for the task again instead of using the reference from StartTask, which belongs to
        // the task just stopped.
        const std::string tail = Tail(RunSession(CDialData::GetDialData(), Request()));
        EXPECT_NE(tail.find(c.words), std::string::npos) << tail;
    }
}

// Covers what happens once a reply has begun. A broken transfer does not discard what arrived: the
// received lines are imported, and the network error is reported next to the counts and "No
// errors.", which speaks for the import.
TEST_F(DialDataSessionFailureTest, CaptureOutcomes)
{
    const std::string lines = IBMLines(2);
    // Common start of the reports in which both lines, 7 and 8 January, arrive and are stored.
    // What follows it differs by case.
    const std::string counted = std::string(kCounts) + "Records downloaded:    2\nRecords imported:         2\n\n" +
                                "Quote files updated:   1\n\n";
    struct Case
    {
        const char* name;
        std::string reply;
        DialDataPeer::Fault fault;
        std::string tail;
        // Lines added to the three that MakeFile wrote, so 2 means five lines in the file
        // afterwards.
        int linesImported;
    };
    // In the malformed case the count of 4 comes from the 84-character garbage, IBM's 7th, 32nd
    // and 8th. The row of 75 Qs is one character short of a 76-character reply line and is not
    // counted. Two of the four are stored. The close case sends the two lines twice, and its count
    // of 2 shows that the second pair was not received. The peer's close is expected to carry the
    // same time-out text as a missing end text.
    const Case cases[] = {
        {"300: short lines only", "SHORT LINE\r\nANOTHER\r\n", DialDataPeer::Fault::None,
         std::string(kCounts) + "Records downloaded:    0\nRecords imported:         0\n\nQuote files updated:   0\n\n" +
             "* Dial Data responded to the request with no data.\n\n",
         0},
        {"paced bytes", lines, DialDataPeer::Fault::Paced, counted + "No errors.\n\n", 2},
        {"close mid-reply", lines + lines, DialDataPeer::Fault::CloseMidReply,
         counted + "* A network error was encountered while downloading data:\n" + TimeoutMessage() + "\n\nNo errors.\n\n",
         2},
        {"no end text", lines, DialDataPeer::Fault::NoEndText,
         counted + "* A network error was encountered while downloading data:\n" + TimeoutMessage() + "\n\nNo errors.\n\n",
         2},
        {"malformed lines between blocks",
         "garbage that is long enough to be counted as a reply line but is no quote at all....\r\n" +
             IBMLines(1) + std::string(75, 'Q') + "\r\n" + ReplyLine("IBM", "080132", "1", "1", "1", "1") + "\r\n" +
             ReplyLine("IBM", "080108", "1.00", "2.00", "0.50", "1.50", "100") + "\r\n",
         DialDataPeer::Fault::None,
         // Lines of no known ticker and short lines are dropped without a word; IBM's
         // line of 32 January is an error, not a record.
         std::string(kCounts) + "Records downloaded:    4\nRecords imported:         2\n\nQuote files updated:   1\n\n" +
             "* 1 downloaded line could not be read:\n" + ReplyLine("IBM", "080132", "1", "1", "1", "1") + "\n\n",
         2},
        {"an unmapped symbol's line", lines + ReplyLine("ZZZZ", "080107", "1.00", "1.00", "1.00", "1.00") + "\r\n",
         DialDataPeer::Fault::None,
         std::string(kCounts) + "Records downloaded:    3\nRecords imported:         2\n\nQuote files updated:   1\n\n" +
             "No errors.\n\n",
         2},
    };
    bool first = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!first)
        {
            TearDown();
            SetUp();
        }
        first = false;
        MakeFile("IBM", 1, {2, 3, 4});
        CDialData& task = StartTask(c.reply, c.fault);
        EXPECT_EQ(Tail(RunSession(task, Request())), c.tail);
        EXPECT_EQ(Lines("IBM", 1).GetCount(), 3 + c.linesImported);
    }
}

// Waits up to 5 s for the state; false when it did not come.
bool WaitForState(CDialData& task, int32_t state)
{
    // Polls for exactly this state, so a state that comes and goes between two polls is missed.
    // Callers therefore wait for states that a stalled peer or a very long reply keeps up for a
    // while.
    for (int i = 0; i < 5000 && task.GetSessionState() != state; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return task.GetSessionState() == state;
}

// A cancel before the import must leave the quote files as they were, end the session quickly
// although the peer sends nothing more, and keep the task alive for further sessions.
TEST_F(DialDataSessionFailureTest, CancelDuringAStalledCaptureEndsWithinTwoSeconds)
{
    MakeFile("IBM", 1, {2, 3, 4});
    // Its recollected days are planned for emptying, but only just before a merge.
    MakeFile("NYSE H/L", 7, {2, 3, 4});
    CDialData& task = StartTask(IBMLines(1), DialDataPeer::Fault::Stall);
    BCFString report;
    int64_t stamp = 0;
    // RunSession would block until the report is made, so the session is started directly and the
    // cancel is sent from here while the download hangs.
    task.StartSession(Request(2));
    ASSERT_TRUE(WaitForState(task, CDialData::kStateDownloading));
    const auto start = std::chrono::steady_clock::now();
    task.GetCommandQueue().Notify(kTaskCancelCommand);
    ASSERT_TRUE(WaitForIdle(task));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Read after the task is idle, so the text is the finished report of the cancelled session.
    task.GetLastReport(report, stamp);
    EXPECT_EQ(Tail(report.ToUTF8()), "Symbols reviewed:                2\nSymbols requiring updates:  2\n\n"
                                     "* User cancelled the session prior to importing any data.  " +
                                         std::string(kNotUpdated) + "\n\n");
    // This is the difference from the quit command, which ends the task as well.
    EXPECT_TRUE(task.IsRunning());
    // The recollect count of 2 marks days of this file for emptying. Three remaining lines show
    // that the cancel came before that step.
    EXPECT_EQ(Lines("NYSE H/L", 7).GetCount(), 3);
}

TEST_F(DialDataSessionFailureTest, QuitMidSessionMakesTheReportAndEndsTheTask)
{
    MakeFile("IBM", 1, {2, 3, 4});
    CDialData& task = StartTask(IBMLines(1), DialDataPeer::Fault::Stall);
    task.StartSession(Request());
    ASSERT_TRUE(WaitForState(task, CDialData::kStateDownloading));
    task.GetCommandQueue().Notify(kTaskQuitCommand);
    // Allows about two seconds for the task to stop, counted in polls of one millisecond.
    for (int i = 0; i < 2000 && task.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(task.IsRunning());
    BCFString report;
    int64_t stamp = 0;
    // The report must remain readable from the task object after the task has stopped running. A
    // stamp other than 0 shows that one was made.
    task.GetLastReport(report, stamp);
    EXPECT_NE(stamp, 0);
    // The data tree is new, so the log holds this one report and can be compared whole.
    EXPECT_EQ(ReadFileBytes(GetDataFolders().logs / "Dial Data Results Log"), report.ToUTF8());
}

// Here the download is complete and the cancel arrives during the import, so the report has
// another text than a cancel during the capture.
TEST_F(DialDataSessionFailureTest, CancelWhileReadingTheCaptureEndsWithMinus90)
{
    MakeFile("IBM", 1, {2, 3, 4});
    // Many lines of a symbol no ticker has keep the reading busy long enough.
    std::string reply;
    const std::string unknown = ReplyLine("ZZZZ", "080107", "1.00", "1.00", "1.00", "1.00") + "\r\n";
    // At 78 bytes a line with its line end, this makes a reply of 15.6 million bytes.
    for (int i = 0; i < 200000; ++i)
        reply += unknown;
    CDialData& task = StartTask(reply);
    task.StartSession(Request());
    ASSERT_TRUE(WaitForState(task, CDialData::kStateImporting));
    task.GetCommandQueue().Notify(kTaskCancelCommand);
    ASSERT_TRUE(WaitForIdle(task));
    BCFString report;
    int64_t stamp = 0;
    task.GetLastReport(report, stamp);
    const std::string tail = Tail(report.ToUTF8());
    // The full 200000 is expected although reading was interrupted, so the number of downloaded
    // records must not depend on how far the import got.
    EXPECT_NE(tail.find("Records downloaded:    200000\n"), std::string::npos) << tail;
    EXPECT_NE(tail.find("* User cancelled the session prior to importing all of the downloaded data.\n\n"),
              std::string::npos)
        << tail;
}

// The damage does not show while the session is planned, so both symbols count as requiring an
// update. It shows when IBM's lines are to be stored, and MSFT must still be imported after that.
TEST_F(DialDataSessionFailureTest, AWriterFailureCostsOneTickerOnly)
{
    MakeFile("IBM", 1, {2, 3, 4});
    MakeFile("MSFT", 1, {2, 3, 4});
    // IBM's quote file is damaged behind the database's back.
    const std::filesystem::path damaged = QFileReadCache::GetQFileReadCache().GetQuoteFilePath(Ticker("IBM", 1), false);
    QFileReadCache::DisposeQFileReadCache();
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << "not a quote file";
    const std::string reply = IBMLines(2) + ReplyLine("MSFT", "080107", "3.00", "3.00", "3.00", "3.00") + "\r\n";
    CDialData& task = StartTask(reply);
    const std::string tail = Tail(RunSession(task, Request()));
    // Of three downloaded lines, IBM's two are lost and MSFT's one is stored. "No errors." is
    // absent because the failed lines are reported in its place.
    EXPECT_EQ(tail, "Symbols reviewed:                2\nSymbols requiring updates:  2\n\n"
                    "Records downloaded:    3\nRecords imported:         1\n\nQuote files updated:   1\n\n"
                    "* 2 lines could not be imported due an error with a quote file.\n\n");
    EXPECT_EQ(Lines("MSFT", 1).GetCount(), 4);
}

TEST_F(DialDataSessionFailureTest, ALineOf20MBIsCutAndTheSessionCompletes)
{
    MakeFile("IBM", 1, {2, 3, 4});
    // The 20 MB of x have no line end of their own, so they reach the reader as one enormous line
    // after the two valid ones.
    const std::string reply = IBMLines(2) + std::string(20 * 1024 * 1024, 'x');
    CDialData& task = StartTask(reply);
    const std::string tail = Tail(RunSession(task, Request()));
    EXPECT_NE(tail.find("Records imported:         2\n"), std::string::npos) << tail.substr(0, 400);
    EXPECT_NE(tail.find("No errors."), std::string::npos);
    // The 4 extra bytes are the end text the peer sends after the reply, "END" and a carriage
    // return. The long line is thus cut when it is read, not in the capture file.
    EXPECT_EQ(std::filesystem::file_size(GetDataFolders().dialData / "Dial Data Capture"), reply.size() + 4);
    EXPECT_EQ(Lines("IBM", 1).GetCount(), 5);
}

// Unlike a time-out, reaching the limit abandons the import: the two valid IBM lines at the head
// of the capture are not stored, and the report has no record counts.
TEST_F(DialDataSessionFailureTest, AFloodPastTheCaptureLimitEndsTheSessionAtTheLimit)
{
    MakeFile("IBM", 1, {2, 3, 4});
    BUPrefs::SaveLong(CDialData::GetClassName() + BCFString("CaptureLimitMB"), 1);
    std::string flood = IBMLines(2);
    const std::string junk = std::string(78, 'x') + "\r\n";
    // Adds 80 bytes at a time until the reply passes 3 MB, well beyond the limit of 1 MB.
    while (flood.size() < (size_t(3) << 20))
        flood += junk;
    CDialData& task = StartTask(flood);
    BException limit(kSpoolLimitReached, kNetOpReceive, 0, kNetworkDomain);
    limit.subjectName = BCFString("127.0.0.1");
    EXPECT_EQ(Tail(RunSession(task, Request())), std::string(kCounts) +
                                                     "* An error was encountered while attemting to download data:\n" +
                                                     GetErrorMessage(limit).ToUTF8() + "\n\n");
    // The expected report above is built with the same function, so it would match even if this
    // error had no text of its own. This check makes sure that it has one.
    EXPECT_NE(GetErrorMessage(limit).ToUTF8().find("capture limit"), std::string::npos);
    const std::filesystem::path capture = GetDataFolders().dialData / "Dial Data Capture";
    // The file must stop at exactly 1048576 bytes and hold the start of the reply unchanged, even
    // where that cuts a line in two.
    EXPECT_EQ(std::filesystem::file_size(capture), size_t(1) << 20);
    EXPECT_EQ(ReadFileBytes(capture), flood.substr(0, size_t(1) << 20));
    EXPECT_EQ(Lines("IBM", 1).GetCount(), 3);
}

// A peer that keeps sending a little could put off a plain receive time-out again and again. The
// deadline limits the capture as a whole and has its own error code, and the lines received by
// then are still imported.
TEST_F(DialDataSessionFailureTest, APeerThatTricklesIsCutOffAtTheDeadlineAndItsLinesImported)
{
    MakeFile("IBM", 1, {2, 3, 4});
    CDialData& task = StartTask(IBMLines(2), DialDataPeer::Fault::Trickle);
    task.SetCaptureDeadline(1500);
    BException deadline(kReceiveDeadlinePassed, kNetOpReceive, 0, kNetworkDomain);
    deadline.subjectName = BCFString("127.0.0.1");
    EXPECT_EQ(Tail(RunSession(task, Request())),
              std::string(kCounts) + "Records downloaded:    2\nRecords imported:         2\n\n" +
                  "Quote files updated:   1\n\n* A network error was encountered while downloading data:\n" +
                  GetErrorMessage(deadline).ToUTF8() + "\n\nNo errors.\n\n");
    EXPECT_EQ(Lines("IBM", 1).GetCount(), 5);
}

TEST_F(DialDataSessionFailureTest, ProgressMovesWhileTheReplyArrives)
{
    MakeFile("IBM", 1, {2, 3, 4});
    std::string reply;
    // Unknown symbols are enough here, because progress is measured during the download and not by
    // what is imported. The paced peer makes the 400 lines last over several polls.
    for (int i = 0; i < 400; ++i)
        reply += ReplyLine("ZZZZ", "080107", "1.00", "1.00", "1.00", "1.00") + "\r\n";
    CDialData& task = StartTask(reply, DialDataPeer::Fault::Paced);
    task.StartSession(Request());
    std::vector<double> seen;
    // States up to downloading keep the loop going, which includes idle before the task has picked
    // up the session. Samples are taken in the downloading state alone.
    for (int i = 0; i < 5000 && task.GetSessionState() <= CDialData::kStateDownloading; ++i)
    {
        if (task.GetSessionState() == CDialData::kStateDownloading)
            seen.push_back(task.GetProgress());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(WaitForIdle(task));
    // Two samples are the least that can show movement. Only the first and last are compared, so
    // repeated values in between do no harm.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_GT(seen.back(), seen.front());
}

} // namespace
} // namespace vexil::test

namespace vexil::test {
namespace {

// A portfolio's tickers come from the registered reader; an unreadable portfolio is
// 120 and an empty one 121, both named in the report's tickers line.
TEST_F(DialDataSessionFailureTest, APortfolioSessionAsksForItsTickersOnly)
{
    // Both files are equally out of date, so a request that names MSFT alone can only come from
    // the portfolio.
    MakeFile("IBM", 1, {2, 3, 4});
    MakeFile("MSFT", 1, {2, 3, 4});
    const std::filesystem::path file = GetDataFolders().portfolios / "My Portfolio";
    std::ofstream(file, std::ios::binary) << "portfolio";
    CDialDataSessionRec request = Request();
    request.tickersCategory = kDialDataPortfolioTickers;
    request.portfolio.Adopt(BFile(file).NewAlias());
    CDialData& task = StartTask(IBMLines(1));

    // No reader is registered yet, so the portfolio cannot be read even though its file exists.
    const std::string unread = RunSession(task, request);
    EXPECT_NE(unread.find("Tickers: My Portfolio\n\n"), std::string::npos) << unread;
    EXPECT_NE(unread.find("* Portfolio not found.\n\n"), std::string::npos) << unread;

    std::vector<const char*> tickers;
    // The list is captured by reference, so changing it between sessions changes what the next
    // session finds. RunSession returns after the session has ended, which keeps the change from
    // meeting a running one.
    RegisterPortfolioTickersReader([&tickers](Handle) {
        std::vector<CTickerID> list;
        for (const char* ticker : tickers)
            list.push_back(Ticker(ticker, 1));
        return list;
    });
    const std::string empty = RunSession(task, request);
    EXPECT_NE(empty.find("* My Portfolio is empty.\n\n"), std::string::npos) << empty;

    tickers = {"MSFT"};
    const std::string done = RunSession(task, request);
    EXPECT_NE(done.find("Symbols reviewed:                1\nSymbols requiring updates:  1\n\n"), std::string::npos)
        << done;
    // The file ends on Friday 4 January, so the request starts on Monday the 7th.
    EXPECT_EQ(ReadFileBytes(GetDataFolders().dialData / "Dial Data Request"), "(MSFT) 1/7/08 1/8/08\r");
    // The reader refers to a local vector and must be removed before that vector goes out of
    // scope.
    RegisterPortfolioTickersReader({});
}

} // namespace
} // namespace vexil::test
