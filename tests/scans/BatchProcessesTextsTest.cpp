/*
 * Checks the wording shown around a batch run: the counts before and after it, the process names,
 * the list of export columns and the message that refuses a run. The texts are compared as UTF-8,
 * letter for letter. Validation signals success by an empty text, so the same table covers
 * accepted and refused settings.
 */
#include "scans/BatchProcessesTexts.h"

#include "scans/BatchProcessesSettings.h"
#include "tests/foundation/TestEnvironment.h"

#include <gtest/gtest.h>

namespace vexil::test {
namespace {

class BatchProcessesTextsTest : public TestEnvironment
{
};

TEST_F(BatchProcessesTextsTest, CountAndCompletionTexts)
{
    // Only exactly 1 takes the singular; 0 is plural like 12. In the completion text the verb
    // changes along with the noun.
    EXPECT_EQ(GetBatchCountText(1).ToUTF8(), "1 security will be processed.");
    EXPECT_EQ(GetBatchCountText(0).ToUTF8(), "0 securities will be processed.");
    EXPECT_EQ(GetBatchCountText(12).ToUTF8(), "12 securities will be processed.");
    EXPECT_EQ(GetBatchCompletionText(1).ToUTF8(), "Completed.  1 security was adjusted.");
    EXPECT_EQ(GetBatchCompletionText(0).ToUTF8(), "Completed.  0 securities were adjusted.");
    EXPECT_EQ(GetBatchProcessName(3).ToUTF8(), "Adjust Quote Records");
    // Process 2 has no name, and asking for it gives an empty text.
    EXPECT_EQ(GetBatchProcessName(2).ToUTF8(), "");
}

TEST_F(BatchProcessesTextsTest, FieldsText)
{
    EXPECT_EQ(GetExportFieldsText({512, 1, 2, 4, 8, 16, 32, 0, 0, 0}).ToUTF8(),
              "Ticker, Date, Open, High, Low, Close, Volume");
    // A zero between used fields still holds a column and reads "Ignore", as 128 does, whereas the
    // zeros after the last used field are dropped: ten slots give four names here.
    EXPECT_EQ(GetExportFieldsText({1, 0, 128, 2048, 0, 0, 0, 0, 0, 0}).ToUTF8(), "Date, Ignore, Ignore, Name");
    EXPECT_EQ(GetExportFieldsText({}).ToUTF8(), "");
}

TEST_F(BatchProcessesTextsTest, ValidationMessages)
{
    const char* const noSecurities = "No securities have been selection for processing.";
    const char* const noSpec = "Please select at least one Quote File Spec to be changed.";
    const char* const badRange = "Please enter a valid range of dates.";
    const char* const zero = "Please enter a non-zero amount.";
    // Two dates exactly one day (86400 seconds) apart, enough to build a reversed range.
    BDate day1(3192393600u), day2(3192393600u + 86400);
    struct Case
    {
        int32_t process;
        int32_t count;
        // Alters a freshly built settings object, so each case states only what differs from the
        // defaults.
        std::function<void(BatchProcessesSettings&)> change;
        const char* message;
    } const cases[] = {
        {5, 0, [](auto&) {}, noSecurities},
        {5, 1, [](auto&) {}, ""},
        {1, 2, [](auto& s) { s.editSpecs.adjustDecimal = false; }, noSpec},
        {1, 2, [](auto& s) { s.editSpecs = {true, 2, false, 999}; }, ""},
        {3, 2, [&](auto& s) { s.adjust.begDate = day2, s.adjust.endDate = day1; }, badRange},
        {3, 2, [&](auto& s) { s.adjust.begDate = s.adjust.endDate = day1; }, ""},
        {3, 2, [](auto& s) { s.adjust.endDate = BDate(); }, badRange},
        {3, 2, [](auto& s) { s.adjust.adjustType = 2, s.adjust.adjustAmt = BPrice::FromDouble(0.000004); }, zero},
        {3, 2, [](auto& s) { s.adjust.adjustType = 1, s.adjust.adjustAmt = BPrice(); }, ""},
        {4, 2, [&](auto& s) { s.deleteRange.begDate = BDate(); }, badRange},
        {5, 2, [&](auto& s) { s.exportSpec.begDate = day2, s.exportSpec.endDate = day1; }, badRange},
    };
    // A range of a single day passes and a missing date at either end is refused. An amount of
    // 0.000004 is refused for type 2, because it rounds to zero, while type 1 takes a plain zero.
    for (const Case& c : cases)
    {
        BatchProcessesSettings settings;
        settings.admin.processType = c.process;
        c.change(settings);
        EXPECT_EQ(ValidateBatchSettings(settings, c.count).ToUTF8(), c.message) << c.process << " " << c.message;
    }
}

} // namespace
} // namespace vexil::test
