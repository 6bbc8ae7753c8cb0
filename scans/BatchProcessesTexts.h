#pragma once
// The texts the batch processes window shows (string table "Batch Processing")
// and the check of the settings before a run, kept here so they work without a
// window.

#include "foundation/BCFString.h"
#include "quotes/CBatchProcessesRecs.h"

#include <array>
#include <cstdint>

namespace vexil {

class BatchProcessesSettings;

inline constexpr const char* kBatchProcessingTable = "Batch Processing";

// "Edit Quote File Specs", "Adjust Quote Records", "Delete Quote Records",
// "Export Quote Records"; empty for any other type.
BCFString GetBatchProcessName(int32_t processType);
// "1 security will be processed." or "n securities will be processed." (0 included).
BCFString GetBatchCountText(int32_t count);
// "Completed.  1 security was adjusted." or the plural with the count; these words
// serve edit, adjust and delete runs alike.
BCFString GetBatchCompletionText(int32_t changed);
// The menu texts of the export columns up to the last non-zero code, joined by
// ", " (a zero code before it shows as the "Ignore" item); empty when all are 0.
BCFString GetExportFieldsText(const std::array<int32_t, 10>& fields);
// The first reason the settings cannot run, as its message; empty when they can.
// tickerCount is what the selection counts.
BCFString ValidateBatchSettings(const BatchProcessesSettings& settings, int32_t tickerCount);

} // namespace vexil
