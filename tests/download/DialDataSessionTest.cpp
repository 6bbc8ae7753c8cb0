/*
 * Runs complete sessions against a well-behaved peer and follows the data from the quote files to
 * the requests, the captured reply, the imported lines, the logs and the report. MakeTree and
 * Reply belong together: the symbols in the reply are the converted names of the tickers in the
 * tree, so a change to one usually needs a change to the other. The main test then repeats the
 * session to show that a fund is not adjusted twice, and searches disk and console for the
 * password. A shorter test covers requests limited to today.
 */
#include "tests/download/DialDataSessionFixture.h"

#include "quotes/CVadovuRurozeDB.h"

#include <filesystem>

namespace vexil::test {
namespace {

// The dates are those of the fixture's default Request and the run time is its fixed clock, so
// this fits sessions with that date range only.
std::string SessionHeader(const char* tickers = "Entire database")
{
    return std::string("Dial Data Session Report\nRun time: ") +
           MakeDate(2008, 1, 8, 18, 0, 0).GetDateTimeString(1, true).ToUTF8() +
           "\n\nDates: 1/1/08 - 1/8/08\nTickers: " + tickers + "\n\n--------------------------------------\n\n";
}

BPrice P(double value)
{
    return BPrice::FromDouble(value);
}

// Values are given as open, high, low, close, volume and open interest. Fewer than six leave the
// remaining fields unchecked, and more would read past the array. A missing day ends this helper
// but not the calling test.
void ExpectLine(const CQuoteLineSeries& lines, int day, std::initializer_list<double> values)
{
    const int32_t at = lines.FindDate(MakeDate(2008, 1, day).GetSeconds());
    ASSERT_GE(at, 0) << "no line of day " << day;
    const CQuoteLineRec& line = lines[at];
    SCOPED_TRACE(line.GetText(' ').ToUTF8());
    const BPrice got[] = {line.open, line.high, line.low, line.close, line.volume, line.openInterest};
    size_t i = 0;
    for (double value : values)
    {
        // The expected value passes through BPrice as well, so both sides have the same precision
        // and can be compared exactly.
        EXPECT_TRUE(got[i] == P(value)) << "day " << day << " field " << i << ": " << got[i].GetDouble();
        ++i;
    }
}

// Every byte under root, in one text, to look for what must never be written.
std::string AllFileBytes(const std::filesystem::path& root)
{
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            all += ReadFileBytes(entry.path());
    return all;
}

// Supplies one matching pair of database and reply, covering symbol conversion, price scaling and
// market-data tickers fed by more than one symbol.
class DialDataEndToEndTest : public DialDataSessionTest
{
protected:
    // A stock, a fund with history, a converted index, a live and an expired
    // futures contract, an option and two market-data tickers.
    void MakeTree()
    {
        // Must come before the first file is made, or an index check still under way could run
        // into the new files.
        SettleIndex();
        // Both conversion files hold tab-separated fields ended by a carriage return. The 0.5 in
        // the futures line halves prices: 100 in the reply is stored as 50, while volume and open
        // interest stay as received.
        WriteConversionFile("Corvane Index Conversion", "SPX\t*SPX\t1\r");
        WriteConversionFile("Corvane Futures Conversion", "SP\tSP\t0.5\r");
        MakeFile("IBM", 1, {2, 3, 4});
        MakeFile("FUNDX", 2, {2, 3, 4});
        MakeFile("SPX", 3);
        MakeFile("SP07H", 4, {2});
        MakeFile("SP39Z", 4);
        MakeFile("IBM080119C100", 5);
        MakeFile("NYSE A/D", 7);
        MakeFile("NYSE H/L", 7);
    }
    std::string Reply() const
    {
        // These 17 characters do not fit the usual 8 symbol columns, so the option's line is built
        // with a symbol width of 24.
        std::string longSymbol = "IBM 08/01/19 100C";
        return "CAPTURE FOLLOWS\r\n" +
               ReplyLine("IBM", "080107", "100.50", "101.25", "99.75", "100.00", "1234567", "0") + "\r\n" +
               ReplyLine("IBM", "080108", "100", "102", "99", "101", "200", "0") + "\r\n" +
               ReplyLine("FUNDX", "080107", "10", "10", "10", "10", "0", "250") + "\r\n" +
               ReplyLine("*SPX", "080107", "1234.56789", "1240.0004", "1230.0005", "1234.56789") + "\r\n" +
               ReplyLine("SP1239I", "080107", "100", "102", "98", "101", "5", "7") + "\r\n" +
               ReplyLine(longSymbol, "080107", "5.50", "6.00", "5.00", "5.25", "10", "20", 24) + "\r\n" +
               ReplyLine("*NADV", "080107", "12.34", "5.67", "1.00", "0") + "\r\n" +
               ReplyLine("*NHI", "080107", "0", "0", "0", "15") + "\r\n" +
               ReplyLine("*NLO", "080107", "0", "0", "0", "7") + "\r\n";
    }
};

TEST_F(DialDataEndToEndTest, ASessionLogsInRequestsCapturesImportsAndReports)
{
    MakeTree();
    // The string is a table of expected counts indexed by type. Entry 0 is the total of 8, and the
    // others add up to it: 1, 1, 1, 2, 1, 0 and 2.
    for (int16_t type = 0; type <= 7; ++type)
        EXPECT_EQ(CVadovuRurozeDB::GetVadovuRurozeDB().CountBySecType(type), int32_t("81112102"[type] - '0')) << type;
    const std::string reply = Reply();
    CDialData& task = StartTask(reply);
    const CDialDataGatewayRec gateway = task.GetGateway();
    // Output is captured around the session so that it can be searched for the password at the
    // end.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::vector<int32_t> states;
    const std::string report = RunSession(task, Request(), &states);
    const std::string console = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    // Eight requests for seven tickers: the expired contract is left out, and NYSE H/L needs both
    // *NHI and *NLO. Files with lines to the 4th are asked from the 7th, empty ones from the start
    // date.
    const std::vector<std::string> requests = {
        "(IBM) 1/7/08 1/8/08",     "(FUNDX) 1/7/08 1/8/08", "(*SPX) 1/1/08 1/8/08",
        "(SP1239I) 1/1/08 1/8/08", "(IBM 08/01/19 100C) 1/1/08 1/8/08",
        "(*NADV) 1/1/08 1/8/08",   "(*NHI) 1/1/08 1/8/08",  "(*NLO) 1/1/08 1/8/08",
    };
    std::vector<std::string> expected = {"", gateway.userName.ToUTF8(), gateway.password.ToUTF8(),
                                         gateway.accountLinePrefix.ToUTF8() + "1234 " + kPassword + " " +
                                             gateway.accountLineSuffix.ToUTF8(),
                                         "HIST"};
    expected.insert(expected.end(), requests.begin(), requests.end());
    expected.push_back("BYE");
    expected.push_back("C");
    // Compares the whole conversation, so an extra, missing or misplaced line fails too.
    EXPECT_EQ(mPeer->Lines(), expected);

    std::string requestFile;
    for (const std::string& line : requests)
        requestFile += line + "\r";
    EXPECT_EQ(ReadFileBytes(GetDataFolders().dialData / "Dial Data Request"), requestFile);
    EXPECT_EQ(ReadFileBytes(GetDataFolders().dialData / "Dial Data Capture"), reply + "END\r");

    // Stock volume is stored in hundreds: 1234567 becomes 12345.67.
    ExpectLine(Lines("IBM", 1), 7, {100.5, 101.25, 99.75, 100, 12345.67, 0});
    ExpectLine(Lines("IBM", 1), 8, {100, 102, 99, 101, 2, 0});
    // Index prices are rounded to three decimals, so 1230.0005 becomes 1230.001 and 1240.0004
    // becomes 1240.
    ExpectLine(Lines("SPX", 3), 7, {1234.568, 1240.0, 1230.001, 1234.568, 0, 0});
    ExpectLine(Lines("SP39Z", 4), 7, {50, 51, 49, 50.5, 5, 7});
    ExpectLine(Lines("IBM080119C100", 5), 7, {5.5, 6, 5, 5.25, 10, 20});
    // The received values are multiplied by 100, and the close is their sum: 1234 + 567 + 100 =
    // 1901.
    ExpectLine(Lines("NYSE A/D", 7), 7, {1234, 567, 100, 1901, 0, 0});
    // Two reply lines meet in one quote line: the close of *NHI, 15, gives the open of 1500, and
    // that of *NLO, 7, gives the high of 700.
    ExpectLine(Lines("NYSE H/L", 7), 7, {1500, 700, 0, 0, 0, 0});
    EXPECT_EQ(Lines("SP07H", 4).GetCount(), 1);
    // The fund: the distribution line as received, the history before it adjusted once.
    const CQuoteLineSeries fund = Lines("FUNDX", 2);
    ASSERT_EQ(fund.GetCount(), 4);
    ExpectLine(fund, 7, {10, 10, 10, 10, 250, 250});
    // The 250 in the fund's line means a distribution of 0.25. Earlier prices are multiplied by 10
    // / 10.25, which turns 10 into about 9.756.
    const double adjusted = 10.0 * 10.0 / 10.25;
    ExpectLine(fund, 4, {adjusted, adjusted, adjusted, adjusted, 0, 0});
    EXPECT_EQ(ReadFileBytes(GetDataFolders().logs / "Dial Data Mutual Fund Distributions Log"),
              "01/08/08\tFUNDX\t01/07/08\t0.25000\t*\n");

    // Eight tickers are reviewed and seven need updating, as the expired contract does not. The
    // nine records are the reply's lines without its opening text.
    const std::string expectedReport =
        SessionHeader() +
        "Symbols reviewed:                8\nSymbols requiring updates:  7\n\n"
        "Records downloaded:    9\nRecords imported:         9\n\nQuote files updated:   7\n\n"
        "A mutual fund distribution was detected in this session.  The quotes file was automatically "
        "back-adjusted for the distribution.\n\n"
        "No errors.\n\n";
    EXPECT_EQ(report, expectedReport);
    EXPECT_EQ(ReadFileBytes(GetDataFolders().logs / "Dial Data Results Log"), expectedReport);

    // States only grow during the session and end at idle.
    while (!states.empty() && states.front() == 0)
        states.erase(states.begin());
    // Idle is 0, the lowest state, so idle samples at either end would spoil the order check and
    // are removed first. Equal neighbours are allowed, since polling sees the same state many
    // times.
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 0);
    states.pop_back();
    while (!states.empty() && states.back() == 0)
        states.pop_back();
    EXPECT_TRUE(std::is_sorted(states.begin(), states.end()));

    // A second session (nothing new to import) reports above the first.
    const std::string second = RunSession(task, Request());
    // The newest report goes on top, with a line of equals signs between it and the older text.
    EXPECT_EQ(ReadFileBytes(GetDataFolders().logs / "Dial Data Results Log"),
              second + "================================================\n\n" + expectedReport);
    // The re-downloaded distribution is already recorded: nothing adjusted or logged again.
    ExpectLine(Lines("FUNDX", 2), 4, {adjusted, adjusted, adjusted, adjusted, 0, 0});
    // A second adjustment would have brought the price of the 4th down to about 9.518 and added
    // another log line.
    EXPECT_EQ(ReadFileBytes(GetDataFolders().logs / "Dial Data Mutual Fund Distributions Log"),
              "01/08/08\tFUNDX\t01/07/08\t0.25000\t*\n");

    // The password did go to the peer in the account line, so these searches show that it was sent
    // but not stored or printed.
    EXPECT_EQ(AllFileBytes(Environment().DataHome()).find(kPassword), std::string::npos);
    EXPECT_EQ(AllFileBytes(Environment().ConfigHome()).find(kPassword), std::string::npos);
    EXPECT_EQ(console.find(kPassword), std::string::npos);
}

// Without the flag IBM would be asked from the 7th. With it the request covers the 8th alone, and
// NYSE A/D is not asked for at all.
TEST_F(DialDataEndToEndTest, TodayOnlyAsksForTodayWhateverThePlannedDates)
{
    MakeFile("IBM", 1, {2, 3, 4});
    MakeFile("NYSE A/D", 7);
    CDialData& task = StartTask(ReplyLine("IBM", "080108", "1.00", "1.00", "1.00", "1.00") + "\r\n");
    CDialDataSessionRec request = Request();
    request.flags = kDialDataTodayOnly;
    (void)RunSession(task, request);
    EXPECT_EQ(ReadFileBytes(GetDataFolders().dialData / "Dial Data Request"), "(IBM) 1/8/08 1/8/08\r");
    EXPECT_EQ(Lines("IBM", 1).GetCount(), 4);
}

} // namespace
} // namespace vexil::test
