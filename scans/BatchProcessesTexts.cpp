/*
 * Supplies the window's wording and decides whether a run may start. Each fixed message is looked
 * up in the string table by its English text, and counts are put into the text that comes back.
 * ValidateBatchSettings looks at the ticker count first and then only at the record of the chosen
 * process, so bad values left in another panel do not block a run.
 */
#include "scans/BatchProcessesTexts.h"

#include "foundation/CommonStrings.h"
#include "scans/BatchExportFormatter.h"
#include "scans/BatchProcessesSettings.h"
#include "textimport/UTIFieldsTable.h"

namespace vexil {
namespace {
// The key is the English sentence itself, so rewording one here, even its double space, asks the
// table for a different entry.
BCFString Text(const char* key)
{
    return LocalizedString(kBatchProcessingTable, key);
}

// Replaces "xx" in the table's text by the number.
BCFString WithCount(const char* key, int32_t count)
{
    std::string text = Text(key).ToUTF8();
    // Only the first "xx" is replaced, wherever a translation puts it: with 12, "xx securities
    // will be processed." becomes "12 securities will be processed." Text without the mark is
    // returned unchanged, since replacing at npos would throw.
    const size_t at = text.find("xx");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(count));
    return BCFString::FromUTF8(text);
}

bool ValidRange(BDate first, BDate last)
{
    // Both ends must be set, and equal dates pass as a range of one day.
    return !first.IsNull() && !last.IsNull() && first.GetSeconds() <= last.GetSeconds();
}
} // namespace

BCFString GetBatchProcessName(int32_t processType)
{
    switch (processType)
    {
    case kBatchEditSpecs:
        return Text("Edit Quote File Specs");
    case kBatchAdjust:
        return Text("Adjust Quote Records");
    case kBatchDelete:
        return Text("Delete Quote Records");
    case kBatchExport:
        return Text("Export Quote Records");
    default:
        return BCFString();
    }
}

BCFString GetBatchCountText(int32_t count)
{
    if (count == 1)
        return Text("1 security will be processed.");
    return WithCount("xx securities will be processed.", count);
}

BCFString GetBatchCompletionText(int32_t changed)
{
    if (changed == 1)
        return Text("Completed.  1 security was adjusted.");
    return WithCount("Completed.  xx securities were adjusted.", changed);
}

BCFString GetExportFieldsText(const std::array<int32_t, 10>& fields)
{
    const auto& items = GetUTIFieldsTable(UTIMenu::Fields);
    std::string text;
    // This is an index and the loop includes it: codes 5, 0, 7 followed by zeros give 2, hence
    // three texts with "Ignore" in the middle. A negative index leaves the text empty.
    const int32_t last = BatchExportFormatter::GetLastField(fields);
    for (int32_t c = 0; c <= last; ++c)
    {
        if (c > 0)
            text += ", ";
        // Menu items count from 1, so item 1 is items[0]; an item of 0 would index far outside the
        // table.
        text += items[size_t(GetExportFieldMenuItem(fields[size_t(c)]) - 1)].ToUTF8();
    }
    return BCFString::FromUTF8(text);
}

BCFString ValidateBatchSettings(const BatchProcessesSettings& settings, int32_t tickerCount)
{
    if (tickerCount == 0)
        return Text("No securities have been selection for processing.");
    switch (settings.admin.processType)
    {
    case kBatchEditSpecs:
        // One ticked box is enough, because the engine applies the two changes independently.
        if (!settings.editSpecs.adjustSecType && !settings.editSpecs.adjustDecimal)
            return Text("Please select at least one Quote File Spec to be changed.");
        break;
    case kBatchAdjust:
        if (!ValidRange(settings.adjust.begDate, settings.adjust.endDate))
            return Text("Please enter a valid range of dates.");
        // The writer would refuse it for every security; say so before anything runs.
        if (AdjustDividesByZero(settings.adjust))
            return Text("Please enter a non-zero amount.");
        break;
    case kBatchDelete:
        if (!ValidRange(settings.deleteRange.begDate, settings.deleteRange.endDate))
            return Text("Please enter a valid range of dates.");
        break;
    case kBatchExport:
        if (!ValidRange(settings.exportSpec.begDate, settings.exportSpec.endDate))
            return Text("Please enter a valid range of dates.");
        break;
    // A type without a case passes with no message; the engine's own switch does nothing for it.
    default:
        break;
    }
    return BCFString();
}

} // namespace vexil
