#include "scans/BatchExportFormatter.h"

#include "foundation/BCFString.h"
#include "quotes/CQuoteFile.h"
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

TEST_F(BatchExportFormatterTest, LastFieldIsTheLastNonZeroCode)
{
    EXPECT_EQ(BatchExportFormatter::GetLastField({}), -1);
    EXPECT_EQ(BatchExportFormatter::GetLastField({1, 16, 0, 0, 0, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(BatchExportFormatter::GetLastField({0, 0, 0, 0, 0, 0, 0, 0, 0, 128}), 9);
}

} // namespace
} // namespace vexil::test
