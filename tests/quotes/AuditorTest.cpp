/*
 * Runs CQuoteFileAuditor over small quote files and compares the problem count, the findings and
 * their formatted texts with literal expectations. A test describes its lines as LineSpec values,
 * WriteFile stores them under the one test ticker and lists it, and the auditor then reads them
 * back through the quote database. The expected dates depend on the fixture's clock, since the
 * audit judges lines against today. Further tests cover a ticker that was never listed and the
 * saving and loading of the auditor's settings.
 */
#include "quotes/CQuoteFileAuditor.h"

#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "quotes/CHolidaysDB.h"
#include "quotes/CQuoteFile.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexil::test {
namespace {

// Today is Friday 2024-03-15 (the fixture's clock); March 2024 days by number.
BDate March(int32_t day)
{
    BDate date;
    date.SetDate(2024, 3, day);
    return date;
}

struct LineSpec
{
    BDate date;
    double close;
    // A negative value stands for "same as close", so {date, 100} makes a flat line, while {date,
    // 0, 100} zeroes the close alone.
    double other = -1;   // open, high and low; -1: the close
};

struct Expected
{
    // In the cases below 1 goes with an invalid date, 2 with missing dates, 3 with an unusual
    // value, 4 with a zero value and 99 with "No errors were found".
    int16_t kind;
    // Only missing dates fill both ends of the range; the other findings about a line leave last
    // null, and kind 99 leaves both null.
    BDate first, last;
    // Which values of the line are concerned; 16 is the close. Findings about dates have 0.
    int16_t fields;
    // The number of missing dates in the range; 0 for the other kinds, even though such a finding
    // adds one to the audit's total.
    int32_t count;
    const char* text;   // FormatFinding
};

// n weekday lines ending on Thursday 2024-03-14, every value 100, open interest 0.
std::vector<LineSpec> AuditWeekdays(int32_t n)
{
    std::vector<LineSpec> lines;
    BDate date = March(15);
    // Stepping back before inserting leaves the 15th itself out, and inserting at the front keeps
    // the dates ascending. For n = 5 the result is the 8th, 11th, 12th, 13th and 14th.
    for (int32_t i = 0; i < n; ++i) {
        date.PreviousWeekday();
        lines.insert(lines.begin(), {date, 100});
    }
    return lines;
}

// Supplies the steps the tests share: writing a file, adding a calendar, configuring an auditor
// and comparing findings. Only WriteFile lists the ticker, so a test that skips it works with an
// unlisted one.
class AuditorTest : public QuoteDatabaseTest
{
protected:
    // Lists the ticker and writes its quote file.
    void WriteFile(const std::vector<LineSpec>& specs)
    {
        CQuoteFile file;
        file.spec.ticker = mTicker;
        for (const LineSpec& spec : specs) {
            CQuoteLineRec line;
            line.date = spec.date.GetSeconds();
            const double other = spec.other < 0 ? spec.close : spec.other;
            line.open = line.high = line.low = BPrice::FromDouble(other);
            line.close = BPrice::FromDouble(spec.close);
            line.volume = BPrice::FromDouble(1000);
            file.lines.InsertLine(line);
        }
        BFile target;
        QFileReadCache::GetQFileReadCache().GetQuoteFileRef(mTicker, target);
        WriteQuoteFile(file, target);
        // The same ticker's file is rewritten for every case, so the read cache has to be told, or
        // an audit could see the lines of the case before.
        QFileReadCache::GetQFileReadCache().MarkStale(mTicker);
        CVadovuRurozeRec record;
        record.InitFromTickerID(mTicker);
        CVadovuRurozeDB::GetVadovuRurozeDB().AddOrReplaceRecord(record);
    }

    // Adds a calendar with a single holiday, Monday March 11. An audit uses it only if its
    // holidays field names "Exchange".
    static void AddCalendar()
    {
        CHolidaysDBRec calendar;
        calendar.name = BCFString("Exchange");
        calendar.holidays.Insert(CHoliday(March(11), BCFString("Spring Day")));
        CHolidaysDB::GetHolidaysDB().AddHolidayFile(calendar, false, nullptr, nullptr);
    }

    // Sets the four checks and the ticker; sensitivity and holidays keep their defaults unless the
    // test changes them.
    CQuoteFileAuditor Auditor(bool missing, bool invalid, bool zero, bool unusual)
    {
        CQuoteFileAuditor auditor;
        auditor.ticker = mTicker;
        auditor.missingDates = missing;
        auditor.invalidDates = invalid;
        auditor.zeroValues = zero;
        auditor.unusualValues = unusual;
        return auditor;
    }

    static void ExpectFindings(const std::vector<Expected>& expected, const CQuoteFileAuditFindings& findings)
    {
        // The sizes must agree before the loop indexes findings. A failed ASSERT leaves only this
        // helper, so the calling test carries on.
        ASSERT_EQ(expected.size(), size_t(findings.GetCount()));
        for (size_t i = 0; i < expected.size(); ++i) {
            const CQuoteFileAuditWindowSummaryRec& found = *findings[int32_t(i)];
            EXPECT_EQ(expected[i].kind, found.kind);
            EXPECT_EQ(expected[i].first, found.firstDate);
            EXPECT_EQ(expected[i].last, found.lastDate);
            EXPECT_EQ(expected[i].fields, found.fields);
            EXPECT_EQ(expected[i].count, found.count);
            EXPECT_EQ(expected[i].text, CQuoteFileAuditor::FormatFinding(found).ToUTF8());
        }
    }

    CTickerID mTicker = Ticker("ACME", 1);
};

TEST_F(AuditorTest, Audits)
{
    // Added once for all cases, so those with an empty calendar name also show that a stored
    // calendar isn't applied unless it is chosen.
    AddCalendar();
    std::vector<LineSpec> weekendAfterFirst = AuditWeekdays(10);
    weekendAfterFirst.insert(weekendAfterFirst.begin(), {{March(1), 100}, {March(2), 100}});
    std::vector<LineSpec> mondayHoliday = AuditWeekdays(5);   // Friday 8th, then Monday 11th to Thursday 14th
    // Index 1 is Monday the 11th, the day of the calendar's holiday.
    mondayHoliday.erase(mondayHoliday.begin() + 1);
    std::vector<LineSpec> zeroClose = AuditWeekdays(100);
    zeroClose[40] = {zeroClose[40].date, 0, 100};
    std::vector<LineSpec> fifteen = AuditWeekdays(15);
    // The mean of all 15 closes is (300 + 14 * 100) / 15, about 113, so a close of 300 stands well
    // above it even with itself included.
    fifteen[0] = {fifteen[0].date, 300, 100};
    std::vector<LineSpec> lowClose = AuditWeekdays(21);
    // The 20 closes before this last line are all 100, so 65 is exactly 65 % of their mean.
    lowClose[20] = {lowClose[20].date, 65, 100};

    struct Case
    {
        const char* name;
        std::vector<LineSpec> lines;
        CQuoteFileAuditor auditor;
        const char* calendar;
        int32_t problems;
        std::vector<Expected> findings;
    };
    // Today's own date is never expected as missing: with the last line on March 7 the gap is the
    // 8th and the 11th to 14th, five weekdays. A run with checks on and no problems expects one
    // finding of kind 99, but with every check off the list stays empty.
    const Case cases[] = {
        {"one line has no missing dates", {{March(4), 100}}, Auditor(true, false, false, false), "", 0,
         {{99, BDate(), BDate(), 0, 0, "No errors were found"}}},
        {"last line on the weekday before today", AuditWeekdays(5), Auditor(true, false, false, false), "", 0,
         {{99, BDate(), BDate(), 0, 0, "No errors were found"}}},
        {"last line a week old", {{March(6), 100}, {March(7), 100}}, Auditor(true, false, false, false), "", 5,
         {{2, March(8), March(14), 0, 5, "Missing Dates (5)"}}},
        {"Monday holiday of the calendar", mondayHoliday, Auditor(true, true, false, false), "Exchange", 0,
         {{99, BDate(), BDate(), 0, 0, "No errors were found"}}},
        {"Monday holiday without a calendar", mondayHoliday, Auditor(true, false, false, false), "", 1,
         {{2, March(11), March(11), 0, 1, "Missing Date"}}},
        {"weekend line right after the first line", weekendAfterFirst, Auditor(true, false, false, false), "", 0,
         {{99, BDate(), BDate(), 0, 0, "No errors were found"}}},
        {"next Saturday is past today only", {{March(14), 100}, {March(16), 100}}, Auditor(false, true, false, false),
         "", 1, {{1, March(16), BDate(), 0, 0, "Invalid Date:  Past today's date"}}},
        {"weekend and holiday lines", {{March(9), 100}, {March(11), 100}, {March(15), 100}},
         Auditor(false, true, false, false), "Exchange", 2,
         {{1, March(9), BDate(), 0, 0, "Invalid Date:  Weekend"},
          {1, March(11), BDate(), 0, 0, "Invalid Date:  Spring Day"}}},
        {"one zero close among 100, open interest never carried", zeroClose, Auditor(false, false, true, false), "",
         1, {{4, zeroClose[40].date, BDate(), 16, 0, "Zero Value:  Close"}}},
        {"15 lines compare with the mean of all 15", fifteen, Auditor(false, false, false, true), "", 1,
         {{3, fifteen[0].date, BDate(), 16, 0, "Unusual Value:  Close"}}},
        {"65 % of the 20-close mean at medium sensitivity", lowClose, Auditor(false, false, false, true), "", 0,
         {{99, BDate(), BDate(), 0, 0, "No errors were found"}}},
        {"every check off", AuditWeekdays(3), Auditor(false, false, false, false), "", 0, {}},
    };
    for (const Case& c : cases) {
        // Names the case in failure messages, which would otherwise point at the same lines for
        // every case.
        SCOPED_TRACE(c.name);
        WriteFile(c.lines);
        CQuoteFileAuditor auditor = c.auditor;
        auditor.holidays = BCFString(c.calendar);
        // A new list per case keeps earlier findings out of the comparison.
        CQuoteFileAuditFindings findings;
        EXPECT_EQ(c.problems, auditor.AuditQuoteFile(&findings));
        ExpectFindings(c.findings, findings);
    }

    // The same 65 % close that passes at medium sensitivity must be reported at 3, which places
    // the threshold for the two settings on either side of 65 %.
    CQuoteFileAuditor high = Auditor(false, false, false, true);
    high.sensitivity = 3;
    WriteFile(lowClose);
    CQuoteFileAuditFindings findings;
    EXPECT_EQ(1, high.AuditQuoteFile(&findings));
    ExpectFindings({{3, lowClose[20].date, BDate(), 16, 0, "Unusual Value:  Close"}}, findings);
}

// WriteFile isn't called, so the ticker has no record. All four checks are on, to show that the
// audit throws before any of them adds a finding.
TEST_F(AuditorTest, UnlistedTickerFailsWithNothingAdded)
{
    CQuoteFileAuditor auditor = Auditor(true, true, true, true);
    CQuoteFileAuditFindings findings;
    try {
        auditor.AuditQuoteFile(&findings);
        // Reached only if nothing was thrown. FAIL returns from the test, so the check on the
        // empty list below is then skipped.
        FAIL() << "an unlisted ticker was audited";
    } catch (const BException& e) {
        EXPECT_EQ(kTickerNotListed, e.GetCode());
    }
    EXPECT_TRUE(findings.empty());
}

// Saves through one auditor and loads through a second, newly built one, so the values can only
// arrive by way of the stored settings. The ticker isn't compared.
TEST_F(AuditorTest, SettingsRoundTrip)
{
    CQuoteFileAuditor saved = Auditor(false, false, true, true);
    saved.holidays = BCFString("Exchange");
    saved.sensitivity = 3;
    saved.WriteSettings();
    CQuoteFileAuditor loaded;
    loaded.ReadSettings();
    // Comparing the flags as one vector also catches two of them being swapped between the first
    // and second pair.
    EXPECT_EQ(std::vector<bool>({false, false, true, true}),
              std::vector<bool>({loaded.missingDates, loaded.invalidDates, loaded.zeroValues, loaded.unusualValues}));
    EXPECT_EQ(BCFString("Exchange"), loaded.holidays);
    EXPECT_EQ(3, loaded.sensitivity);
}

} // namespace
} // namespace vexil::test
