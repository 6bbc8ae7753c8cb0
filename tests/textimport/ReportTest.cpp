/*
 * Checks the text of an import report and how it is put into the log file. A hand-made job and
 * outcome go into BuildImportReport, which returns two texts: the full report and a log version
 * that details at most 20 errors. No import runs, so counts and errors are exactly those the test
 * sets. The last test works on the log file itself, which keeps the newest report first and has a
 * size limit.
 */
#include "textimport/UTIReport.h"

#include "quotes/CDataFoldersRec.h"
#include "tests/quotes/QuoteDatabaseFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace vexil::test {
namespace {

using ReportTest = QuoteDatabaseTest;

// The start time is 9 x 3600 + 30 x 60 = 34200 seconds into the fixture's day, which the header
// prints as 09:30. Both formats are set by hand because a new settings record takes its number
// format from the current price markers.
CUTIJob Job()
{
    CUTIJob job;
    job.id = 1;
    job.fileName = BCFString("prices.csv");
    job.startedAt = BDate(kFixtureToday + 9 * 3600 + 30 * 60);
    job.settingsName = BCFString("Daily");
    job.settings.autoDetect = false;
    job.settings.dateFormat = 0;
    job.settings.numberFormat = 0;
    return job;
}

// The part that Job() gives each report, down to the dashes; the outcome decides what follows.
const std::string kHeader = "Rudoroziv Edod Ezudidav Report\n\n"
                            "Run time: 03/15/24, 09:30\n"
                            "Source file: prices.csv\n\n"
                            "Settings: Daily\n"
                            "Parsing: Tab  Ignore\n"
                            "Processing: Log Errors, Skip New Symbols, Replace Existing Dates\n"
                            "Adjustments: None\n"
                            "Dates: Month Day Year\n"
                            "Numbers: USA\n\n"
                            "--------------------------------------\n\n";

TEST_F(ReportTest, TwelveLinesOneWeekendOneError)
{
    // The outcome holds no count of imported lines: it is worked out as 12 accepted - 1 weekend -
    // 1 error = 10. The CRs inside the error come out as line feeds, and an empty line follows the
    // entry.
    UTITextJobOutcome o;
    o.result = kUTIResultCompleted;
    o.accepted = 12;
    o.weekendFiltered = 1;
    o.errors = {BCFString("Invalid Date Field:  x\r  AAA,x\r")};
    const auto texts = BuildImportReport(Job(), o);
    EXPECT_EQ(texts.report.ToUTF8(), kHeader + "12 lines of text were encountered.\n"
                                               "10 lines were successfully imported.\n"
                                               "1 weekend date was filtered out.\n"
                                               "1 line was skipped due to an error:\n\n"
                                               "Invalid Date Field:  x\n  AAA,x\n\n");
    EXPECT_EQ(texts.log.ToUTF8(), texts.report.ToUTF8());
}

TEST_F(ReportTest, TwentyFiveErrorsInTheReportTwentyInTheLog)
{
    UTITextJobOutcome o;
    o.result = kUTIResultCompleted;
    o.accepted = 25;
    std::string entries;
    for (int i = 0; i < 25; ++i)
    {
        const std::string entry = "E" + std::to_string(i) + "\n";
        o.errors.push_back(BCFString(entry.c_str()));
        // The bar marks where the log has to stop, before the 21st entry. Entries E0 to E9 take 4
        // characters each and E10 to E19 take 5, so it stands at 90.
        if (i == 20)
            entries += "|";
        entries += entry + "\n";
    }
    const auto texts = BuildImportReport(Job(), o);
    const std::string counts = "25 lines of text were encountered.\n"
                               "0 lines were successfully imported.\n"
                               "25 lines were skipped due to errors:\n\n";
    // The full report has all 25 entries, so the mark is cut out again.
    const std::string all = entries.substr(0, entries.find('|')) + entries.substr(entries.find('|') + 1);
    EXPECT_EQ(texts.report.ToUTF8(), kHeader + counts + all);
    EXPECT_EQ(texts.log.ToUTF8(), kHeader + counts + entries.substr(0, entries.find('|')) +
                                      "(Only the first 20 errors are detailed in this report.)\n\n");
}

// An empty settings name prints as "Custom", and a ticker assigned to the job adds a line of its
// own above the dashes. A failed job shows its message in place of the line counts.
TEST_F(ReportTest, CustomSettingsAssignedValuesAndFailure)
{
    CUTIJob job = Job();
    job.settingsName = BCFString("");
    UTITextJobOutcome o;
    o.result = kUTIResultFailed;
    o.failureMessage = BCFString("Broken.");
    o.defaultTicker = Ticker("IBM", 1);
    const std::string report = BuildImportReport(job, o).report.ToUTF8();
    EXPECT_NE(report.find("Settings: Custom\n"), std::string::npos);
    EXPECT_NE(report.find("Numbers: USA\n\nAssigned Ticker: IBM (Stock)\n\n---"), std::string::npos);
    EXPECT_NE(report.find("-\n\nThis file could not be imported: Broken.\n\nYour quotes database was not updated.\n\n"),
              std::string::npos);
}

TEST_F(ReportTest, LogKeepsTheNewReportAndCutsTheOldest)
{
    // An output stream creates the file but not its folder.
    std::filesystem::create_directories(GetUTILogPath().parent_path());
    std::ofstream(GetUTILogPath(), std::ios::binary) << std::string(99000, 'o');
    AppendLog(BCFString(std::string(5000, 'n').c_str()));
    std::ifstream in(GetUTILogPath(), std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The new text with 61 equal signs and two line feeds takes 5063 characters. The log is held
    // to 100000, so 94937 of the 99000 old ones remain and the end of the file is lost.
    EXPECT_EQ(log, std::string(5000, 'n') + std::string(61, '=') + "\n\n" + std::string(100000 - 5063, 'o'));
}

} // namespace
} // namespace vexil::test
