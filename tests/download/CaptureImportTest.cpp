/*
 * Feeds canned service replies through whole Dial Data sessions and checks what reaches the quote
 * files, the distributions log and the session report. One table drives it: each case builds its
 * quote files, names the reply and the adjustment flag, and checks the result once RunSession has
 * returned the report. All cases run on one fixture object, so the loop itself takes the data down
 * and sets it up again between them.
 */
#include "tests/download/DialDataSessionFixture.h"

#include <filesystem>
#include <functional>

namespace vexil::test {
namespace {

using CaptureImportTest = DialDataSessionTest;

// Puts one close in all four price fields and leaves the volume zero, so a case varies only the
// close and the last field. That field carries the distribution in thousandths: "250" is logged as
// 0.25000. The line ending lets two results be joined into one batch.
std::string FundLine(const char* date, const char* close, const char* interest)
{
    return ReplyLine("FUNDX", date, close, close, close, close, "0", interest) + "\r\n";
}

TEST_F(CaptureImportTest, FundAndSymbolRules)
{
    const std::filesystem::path log = GetDataFolders().logs / "Dial Data Mutual Fund Distributions Log";
    // An older close of 10 times close / (close + distribution) for a distribution of 0.25: 10 *
    // 10 / 10.25, about 9.7561.
    const double adjusted = 10.0 * 10.0 / 10.25;
    struct Case
    {
        const char* name;
        std::function<void(CaptureImportTest&)> setUp;
        bool adjust;
        std::string reply;
        std::function<void(CaptureImportTest&, const std::string& report)> check;
    };
    const Case cases[] = {
        {"flag off: logged without a star, history kept",
         [](CaptureImportTest& t) { t.MakeFile("FUNDX", 2, {2, 3, 4}); }, false, FundLine("080107", "10", "250"),
         [&](CaptureImportTest& t, const std::string& report) {
             // The flag governs only the adjustment: the distribution is logged all the same, the
             // reply's date in the third field.
             EXPECT_EQ(ReadFileBytes(GetDataFolders().logs / "Dial Data Mutual Fund Distributions Log"),
                       "01/08/08\tFUNDX\t01/07/08\t0.25000\n");
             EXPECT_TRUE(t.Lines("FUNDX", 2)[2].close == 10.0);
             EXPECT_EQ(report.find("distribution"), std::string::npos);
         }},
        {"distribution on the first line", [](CaptureImportTest& t) { t.MakeFile("FUNDX", 2); }, true,
         FundLine("080107", "10", "250"),
         [&](CaptureImportTest& t, const std::string&) {
             EXPECT_FALSE(std::filesystem::exists(log));
             // With no history in the file there is nothing to adjust; the one line is the
             // imported one and no log entry is made.
             EXPECT_EQ(t.Lines("FUNDX", 2).GetCount(), 1);
         }},
        {"distribution larger than the close",
         [](CaptureImportTest& t) { t.MakeFile("FUNDX", 2, {2, 3, 4}); }, true, FundLine("080107", "0.10", "250"),
         [&](CaptureImportTest& t, const std::string&) {
             // A distribution of 0.25 on a close of 0.10 is neither logged nor applied, yet the
             // history stays in place at 10.
             EXPECT_FALSE(std::filesystem::exists(log));
             EXPECT_TRUE(t.Lines("FUNDX", 2)[0].close == 10.0);
         }},
        {"two distributions in one batch",
         [](CaptureImportTest& t) { t.MakeFile("FUNDX", 2, {2, 3, 4}); }, true,
         FundLine("080107", "10", "250") + FundLine("080108", "10", "250"),
         [&](CaptureImportTest& t, const std::string& report) {
             EXPECT_NE(report.find("2 mutual fund distributions were detected in this session.  The quotes files "
                                   "were automatically back-adjusted for the distributions.\n\n"),
                       std::string::npos);
             const double twice = 10.0 * 10.0 / 10.25 * 10.0 / 10.25;
             EXPECT_TRUE(t.Lines("FUNDX", 2)[0].close == twice) << t.Lines("FUNDX", 2)[0].close.GetDouble();
             EXPECT_TRUE(t.Lines("FUNDX", 2)[3].close == adjusted);
         }},
        {"an older line keeps the adjusted history",
         [&](CaptureImportTest& t) {
             t.MakeFile("FUNDX", 2, {2, 3, 4});
             CQuoteLineVector lines;
             CQuoteLineRec line;
             line.date = MakeDate(2008, 1, 7).GetSeconds();
             line.close = BPrice::FromDouble(10);
             line.volume = line.openInterest = BPrice::FromDouble(250);
             lines.Insert(line);
             // Puts 7 January in the file before the session starts, which makes the reply's 3
             // January an older line.
             CQuotesDBProcessor::MergeQuoteLines(Ticker("FUNDX", 2), lines, t.mQueue, 0);
             t.Wait();
         },
         true, FundLine("080103", "99", "0"),
         [&](CaptureImportTest& t, const std::string&) {
             // Index 1 is 3 January, which the file already held: the stored 10 wins over the 99
             // sent.
             EXPECT_TRUE(t.Lines("FUNDX", 2)[1].close == 10.0);
             EXPECT_FALSE(std::filesystem::exists(log));
         }},
        {"five letters ending in X held as a stock",
         [](CaptureImportTest& t) { t.MakeFile("ABCDX", 1, {2}); }, true,
         ReplyLine("ABCDX", "080107", "1.00", "1.00", "1.00", "1.00", "500") + "\r\n",
         [&](CaptureImportTest& t, const std::string&) {
             ASSERT_EQ(t.Lines("ABCDX", 1).GetCount(), 2);
             // The existing type 1 file decides over the look of the symbol, and the 500 sent is
             // stored as 5.
             EXPECT_TRUE(t.Lines("ABCDX", 1)[1].volume == 5.0);
         }},
        {"*NADV without its market-data ticker is skipped",
         [](CaptureImportTest& t) { t.MakeFile("IBM", 1, {2}); }, true,
         ReplyLine("*NADV", "080107", "12.34", "5.67", "1.00", "0") + "\r\n",
         [&](CaptureImportTest& t, const std::string& report) {
             EXPECT_NE(report.find("Records imported:         0\n"), std::string::npos);
             EXPECT_EQ(t.Lines("IBM", 1).GetCount(), 1);
         }},
    };
    bool first = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The test framework has already set the fixture up for the first case and takes it down
        // after the last, so only the changes in between are made here.
        if (!first)
        {
            TearDown();
            SetUp();
        }
        first = false;
        c.setUp(*this);
        CDialData& task = StartTask(c.reply);
        CDialDataAccountRec account = task.GetAccount();
        account.adjustForDistributions = c.adjust;
        // The account was changed in a local variable and counts only once it is set back, which
        // must happen before RunSession.
        task.SetAccount(account);
        const std::string report = RunSession(task, Request());
        c.check(*this, report);
    }
}

} // namespace
} // namespace vexil::test
