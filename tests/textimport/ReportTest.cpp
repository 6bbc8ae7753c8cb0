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

const std::string kHeader = "Rudoroziv Edod Ezudidav Report\r\r"
                            "Run time: 03/15/24, 09:30\r"
                            "Source file: prices.csv\r\r"
                            "Settings: Daily\r"
                            "Parsing: Tab  Ignore\r"
                            "Processing: Log Errors, Skip New Symbols, Replace Existing Dates\r"
                            "Adjustments: None\r"
                            "Dates: Month Day Year\r"
                            "Numbers: USA\r\r"
                            "--------------------------------------\r\r";

TEST_F(ReportTest, TwelveLinesOneWeekendOneError)
{
    UTITextJobOutcome o;
    o.result = kUTIResultCompleted;
    o.accepted = 12;
    o.weekendFiltered = 1;
    o.errors = {BCFString("Invalid Date Field:  x\r  AAA,x\r")};
    const auto texts = BuildImportReport(Job(), o);
    EXPECT_EQ(texts.report.ToUTF8(), kHeader + "12 lines of text were encountered.\r"
                                               "10 lines were successfully imported.\r"
                                               "1 weekend date was filtered out.\r"
                                               "1 line was skipped due to an error:\r\r"
                                               "Invalid Date Field:  x\r  AAA,x\r\r");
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
        const std::string entry = "E" + std::to_string(i) + "\r";
        o.errors.push_back(BCFString(entry.c_str()));
        if (i == 20)
            entries += "|";
        entries += entry + "\r";
    }
    const auto texts = BuildImportReport(Job(), o);
    const std::string counts = "25 lines of text were encountered.\r"
                               "0 lines were successfully imported.\r"
                               "25 lines were skipped due to errors:\r\r";
    const std::string all = entries.substr(0, entries.find('|')) + entries.substr(entries.find('|') + 1);
    EXPECT_EQ(texts.report.ToUTF8(), kHeader + counts + all);
    EXPECT_EQ(texts.log.ToUTF8(), kHeader + counts + entries.substr(0, entries.find('|')) +
                                      "(Only the first 20 errors are detailed in this report.)\r\r");
}

TEST_F(ReportTest, CustomSettingsAssignedValuesAndFailure)
{
    CUTIJob job = Job();
    job.settingsName = BCFString("");
    UTITextJobOutcome o;
    o.result = kUTIResultFailed;
    o.failureMessage = BCFString("Broken.");
    o.defaultTicker = Ticker("IBM", 1);
    const std::string report = BuildImportReport(job, o).report.ToUTF8();
    EXPECT_NE(report.find("Settings: Custom\r"), std::string::npos);
    EXPECT_NE(report.find("Numbers: USA\r\rAssigned Ticker: IBM (Stock)\r\r---"), std::string::npos);
    EXPECT_NE(report.find("-\r\rThis file could not be imported: Broken.\r\rYour quotes database was not updated.\r\r"),
              std::string::npos);
}

TEST_F(ReportTest, LogKeepsTheNewReportAndCutsTheOldest)
{
    std::filesystem::create_directories(GetUTILogPath().parent_path());
    std::ofstream(GetUTILogPath(), std::ios::binary) << std::string(99000, 'o');
    AppendLog(BCFString(std::string(5000, 'n').c_str()));
    std::ifstream in(GetUTILogPath(), std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(log, std::string(5000, 'n') + std::string(61, '=') + "\r\r" + std::string(100000 - 5063, 'o'));
}

} // namespace
} // namespace vexil::test
