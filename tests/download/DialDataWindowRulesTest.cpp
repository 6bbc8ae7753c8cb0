/*
 * Checks the rules behind the Dial Data window as plain calls from input to value: the end date
 * offered at opening, the pop-up items, the status and progress display, the height of the results
 * and the schedule text. Several checks are tables of cases, walked by a loop that names the
 * failing input. Nothing here starts a session, and the checks do not depend on one another's
 * order.
 */
#include "download/DialDataWindowRules.h"

#include "download/CDialData.h"
#include "tests/download/DialDataFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vexil::test {
namespace {

class DialDataWindowRulesTest : public DialDataTest
{
};

// In these cases a weekday without intraday data counts as the end date from a cut-off hour on: 22
// plus the GMT offset for offsets -10 to -5, which gives 17:00 at GMT-5 and 14:00 at GMT-8, and
// otherwise 16:00. Before it the date goes back a day, and Saturdays and Sundays go back to
// Friday. With intraday on, the cut-off does not apply.
TEST_F(DialDataWindowRulesTest, EndDateAtOpening)
{
    struct Case
    {
        BDate now;
        // In seconds. Minus 4.5 hours must become -4 and so use 16:00; taken as -5 the cut-off
        // would be 17:00, and 16:30 would still give the 7th.
        int32_t gmtOffset;
        bool intraday;
        BDate expected;
    };
    // 2008-01-07 was a Monday; the 4th a Friday.
    const Case cases[] = {
        {MakeDate(2008, 1, 5, 23, 0), 0, false, MakeDate(2008, 1, 4)},       // Saturday evening
        {MakeDate(2008, 1, 6, 9, 0), 0, true, MakeDate(2008, 1, 4)},         // Sunday, intraday on
        {MakeDate(2008, 1, 7, 10, 0), -5 * 3600, false, MakeDate(2008, 1, 4)},  // before 17:00: Sunday, then Friday
        {MakeDate(2008, 1, 7, 17, 0), -5 * 3600, false, MakeDate(2008, 1, 7)},  // at the cut-off
        {MakeDate(2008, 1, 8, 15, 0), 3600, false, MakeDate(2008, 1, 7)},      // GMT+1, before 16:00
        {MakeDate(2008, 1, 8, 15, 0), 3600, true, MakeDate(2008, 1, 8)},
        {MakeDate(2008, 1, 8, 13, 59), -8 * 3600, false, MakeDate(2008, 1, 7)},  // 14:00 at GMT-8
        {MakeDate(2008, 1, 8, 14, 0), -8 * 3600, false, MakeDate(2008, 1, 8)},
        {MakeDate(2008, 1, 8, 16, 30), -11 * 3600, false, MakeDate(2008, 1, 8)},  // outside -10..-5: 16:00
        {MakeDate(2008, 1, 8, 16, 30), -4 * 3600 - 1800, false, MakeDate(2008, 1, 8)},  // -4.5 h truncates to -4
    };
    for (const Case& c : cases)
    {
        const BDate end = GetDownloadEndDate(c.now, c.gmtOffset, c.intraday);
        EXPECT_EQ(end.GetSeconds() / 86400, c.expected.GetSeconds() / 86400) << c.now.Format().ToUTF8();
    }
    // The first representable day never wraps round.
    EXPECT_EQ(GetDownloadEndDate(BDate(3600), 0, false).GetSeconds(), 0u);
}

TEST_F(DialDataWindowRulesTest, RecollectAndPeriodItems)
{
    // A count above 0 lies two items further down, and counts over 5 stay at item 7: 4 gives 6, 9
    // gives 7.
    const std::pair<int32_t, uint16_t> recollect[] = {{-3, 1}, {0, 1}, {1, 3}, {4, 6}, {5, 7}, {9, 7}};
    for (const auto& [count, item] : recollect)
        EXPECT_EQ(GetRecollectItem(count), item) << count;
    // The way back is the item less 2, held between 0 and 5, so items 0, 1 and 2 give 0.
    const std::pair<uint16_t, int32_t> counts[] = {{1, 0}, {2, 0}, {3, 1}, {7, 5}, {0, 0}, {12, 5}};
    for (const auto& [item, count] : counts)
        EXPECT_EQ(GetRecollectCount(item), count) << item;
    // Each code keeps its meaning through the pop-up.
    for (int32_t code : {101, 1, 2, 3, 4, 5, 0, 9, -2})
    {
        // Compares the lengths in seconds rather than the codes, because an unlisted code such as
        // 9 need not come back as itself.
        const uint16_t item = GetPeriodItem(code);
        EXPECT_EQ(CDialDataSchedulesRec::GetPeriodSeconds(GetPeriodCode(item)), CDialDataSchedulesRec::GetPeriodSeconds(code))
            << code;
    }
    EXPECT_EQ(GetPeriodItem(101), 1);
    EXPECT_EQ(GetPeriodCode(1), 101);
    EXPECT_EQ(GetPeriodItem(5), 6);
    EXPECT_EQ(GetPeriodCode(6), 5);
}

TEST_F(DialDataWindowRulesTest, StatusLinesAndBar)
{
    const std::pair<int32_t, const char*> lines[] = {
        {10, "Reviewing settings."}, {20, "Compiling Data Request"}, {30, "Contacting Dial Data"},
        {40, "Sending User Info"},   {50, "Requesting Data"},        {60, "Awaiting Data"},
        {70, "Downloading Data"},    {80, "Logging Off"},            {90, "Importing Data"},
        {100, "Preparing Report"},   {0, "Idle."},                   {-1, "Idle."},
        {55, "Idle."}};
    for (const auto& [state, text] : lines)
        EXPECT_EQ(GetStatusLine(state).ToUTF8(), std::string("Status:  ") + text) << state;
    // Progress times 1000, cut to a whole number and held within 0 to 999: 0.5555 gives 555. NaN
    // needs care of its own, since converting it to an integer is undefined in C++.
    const std::pair<double, int32_t> bars[] = {{0.0, 0},   {0.5555, 555}, {0.99, 990},
                                               {1.0, 999}, {7.0, 999},    {-0.3, 0},
                                               {std::numeric_limits<double>::quiet_NaN(), 0},
                                               {std::numeric_limits<double>::infinity(), 999}};
    for (const auto& [progress, bar] : bars)
        EXPECT_EQ(GetProgressBarValue(progress), bar) << progress;
}

TEST_F(DialDataWindowRulesTest, ResultsHeight)
{
    std::u16string ten;
    for (int i = 0; i < 10; ++i)
        ten += u"Symbols reviewed:  2\r";
    // The empty piece after the last line end counts too, so ten ended lines make 11; 140
    // characters fold into three lines and make 4.
    EXPECT_EQ(CountReportLines(BCFString(ten)), 11);
    EXPECT_EQ(CountReportLines(BCFString(std::u16string(140, u'x') + u"\r")), 4);
    EXPECT_EQ(CountReportLines(BCFString()), 1);
    // A report read back from its log may end its lines with LF or CR LF: the same count.
    for (const std::u16string end : {u"\n", u"\r\n"}) {
        std::u16string text;
        for (int i = 0; i < 10; ++i)
            text += u"Symbols reviewed:  2" + end;
        EXPECT_EQ(CountReportLines(BCFString(text)), 11);
        EXPECT_EQ(CountReportLines(BCFString(std::u16string(140, u'x') + end)), 4);
    }
    // 11 lines of 14 pixels: 154 + 85.
    EXPECT_EQ(GetResultsContentHeight(BCFString(ten), 14), 239);
    // Two lines give 2 x 14 + 85 = 113, which is raised to the least height of 150.
    EXPECT_EQ(GetResultsContentHeight(BCFString(u"x\r"), 14), 150);
    std::u16string many;
    for (int i = 0; i < 5000; ++i)
        many += u"line\r";
    // 5001 lines would give 70,099; the height stops at 5000.
    EXPECT_EQ(GetResultsContentHeight(BCFString(many), 14), 5000);
}

TEST_F(DialDataWindowRulesTest, ScheduleLine)
{
    EXPECT_EQ(GetScheduleLine(BDate()).ToUTF8(),
              "No automated sessions are scheduled.\rClick Schedules to enable automated sessions.");
    const BDate run = MakeDate(2008, 1, 8, 18, 30);
    EXPECT_EQ(GetScheduleLine(run).ToUTF8(), "Next automated download scheduled for " +
                                                 run.GetSystemDateString(1).ToUTF8() + " at " +
                                                 run.GetTimeString(false, false).ToUTF8() + ".");
}

} // namespace
} // namespace vexil::test
