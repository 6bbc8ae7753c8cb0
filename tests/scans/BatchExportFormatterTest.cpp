#include "scans/BatchExportFormatter.h"

#include "foundation/BCFString.h"
#include "foundation/BDatePrefs.h"
#include "quotes/CQuoteFile.h"
#include "scans/BatchExportText.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class BatchExportFormatterTest : public TestEnvironment
{
};

TEST_F(BatchExportFormatterTest, NameIsWrittenAsItsRomanBytesWithItsDelimiters)
{
    CQuoteFile file;
    file.spec.ticker = MakeTickerIDFromText(BCFString("ABC"), 3);
    const std::string name = "Caf\x8E, Inc";   // the Roman byte of e-acute
    file.spec.name[0] = uint8_t(name.size());
    std::copy(name.begin(), name.end(), file.spec.name.begin() + 1);
    CQuoteLineRec line;
    line.date = 3192393600u;   // 2005-02-28
    file.lines.InsertLine(line);

    CBatchProcessesExportRec spec;
    spec.delim = 44;
    spec.fields = {2048, 512, 1024, 0, 0, 0, 0, 0, 0, 0};
    std::string text = "kept";
    BatchExportFormatter(spec).AppendSecurity(file, text);
    EXPECT_EQ(text, "keptCaf\x8E, Inc,ABC,I\r");
}

TEST_F(BatchExportFormatterTest, DatesReadAsTheirDateTextsUnderEverySetting)
{
    // Every day from 2003-12-20 to 2004-03-05 (a year's end, a 29th of February),
    // then jumps within a month, over one and over several.
    CQuoteFile file;
    std::vector<BDate> days;
    BDate day;
    day.SetDate(2003, 12, 20);
    BDate stop;
    stop.SetDate(2004, 3, 5);
    for (; day <= stop; day = BDate(day.GetSeconds() + BDate::kSecondsPerDay))
        days.push_back(day);
    for (const auto& [month, dayOfMonth] : {std::pair{3, 27}, {4, 2}, {5, 31}, {6, 1}, {7, 30}, {10, 3}}) {
        day.SetDate(2004, month, dayOfMonth);
        days.push_back(day);
    }
    for (const BDate& d : days) {
        CQuoteLineRec line;
        line.date = d.GetSeconds();
        file.lines.InsertLine(line);
    }
    CBatchProcessesExportRec spec;
    spec.fields = {kQuoteFieldDate, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    BDatePrefs& prefs = BDatePrefs::Get();
    for (int32_t setting = 0; setting < 48; ++setting) {
        prefs.zeroPadding = (setting & 1) != 0;
        prefs.showCentury = (setting & 2) != 0;
        prefs.yearComesFirst = (setting & 4) != 0;
        prefs.intlDateOrdering = (setting & 8) != 0;
        prefs.separator = "/\0-"[setting / 16];
        std::string expected;
        for (const BDate& d : days)
            expected += d.Format(&prefs).ToMacRoman() + "\r";
        std::string text;
        BatchExportFormatter(spec).AppendSecurity(file, text);
        EXPECT_EQ(text, expected) << "setting " << setting;
    }
}

TEST_F(BatchExportFormatterTest, SecuritiesLargerThanABlockReadAsTheOneStringDoes)
{
    // Wide lines (the longest name seven times) make the large security fill more than
    // one of the text's blocks, and it starts where a small one ended.
    const auto makeFile = [](const char* ticker, int32_t lines) {
        CQuoteFile file;
        file.spec.ticker = MakeTickerIDFromText(BCFString(ticker), 3);
        const std::string name(file.spec.name.size() - 1, 'N');
        file.spec.name[0] = uint8_t(name.size());
        std::copy(name.begin(), name.end(), file.spec.name.begin() + 1);
        BDate day;
        day.SetDate(2000, 1, 1);
        for (int32_t i = 0; i < lines; ++i) {
            CQuoteLineRec line;
            line.date = day.GetSeconds() + uint32_t(i) * BDate::kSecondsPerDay;
            line.close = BPrice::FromDouble(0.37 * i - 40);
            file.lines.InsertLine(line);
        }
        return file;
    };
    const CQuoteFile small = makeFile("SM", 3);
    const CQuoteFile large = makeFile("LARGE", 12000);
    CBatchProcessesExportRec spec;
    spec.fields = {kQuoteFieldDate, 2048, 2048, 2048, 2048, 2048, 2048, 2048, kQuoteFieldClose, 512};
    const BatchExportFormatter formatter(spec);
    std::string expected;
    for (const CQuoteFile* file : {&small, &large, &small})
        formatter.AppendSecurity(*file, expected);
    ASSERT_GT(expected.size(), size_t(4) << 20);

    BatchExportText text;
    for (int run = 0; run < 2; ++run) {   // the second reuses the first's blocks
        text.Start(2, 3);
        formatter.AppendSecurity(small, text, 0, 0);
        formatter.AppendSecurity(large, text, 0, 1);
        formatter.AppendSecurity(small, text, 1, 2);
        text.Finish(3);
        EXPECT_TRUE(text.ToString() == expected) << "run " << run;
    }
}

TEST_F(BatchExportFormatterTest, LastFieldIsTheLastNonZeroCode)
{
    EXPECT_EQ(BatchExportFormatter::GetLastField({}), -1);
    EXPECT_EQ(BatchExportFormatter::GetLastField({1, 16, 0, 0, 0, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(BatchExportFormatter::GetLastField({0, 0, 0, 0, 0, 0, 0, 0, 0, 128}), 9);
}

} // namespace
} // namespace vexil::test
