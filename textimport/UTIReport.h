#pragma once
// The report every import job that is not dropped ends with, and the "UTI Log" text
// file in the "Logs" folder that keeps the newest reports first (at most 100,000
// characters, reports separated by a line of 61 '='). Line ends are line feeds.

#include "containers/BVectorSorted.h"
#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "quotes/CTickerID.h"
#include "textimport/CUTIJob.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CUTIQueue;

namespace vexil {

inline constexpr int32_t kUTIMaxReportErrors = 10000;
inline constexpr int32_t kUTIMaxLogErrors = 20;
inline constexpr int32_t kUTIMaxLogCharacters = 100000;

// What a text job counted and collected.
struct UTITextJobOutcome
{
    int32_t result = kUTIResultDropped;
    BCFString failureMessage{""};
    BDate defaultDate;
    CTickerID defaultTicker;
    int32_t accepted = 0;
    int32_t skipped = 0;
    int32_t weekendFiltered = 0;
    int32_t holidayFiltered = 0;
    int32_t existingSkipped = 0;
    int32_t linesLost = 0;
    // Accepted lines that reached no quote file without an error: header tag lines and
    // lines without price columns.
    int32_t notImported = 0;
    // Lines read but never stored because the job was cancelled (or the application
    // quit) first: its last ticker's lines not yet merged, and a line read but not
    // yet handled. The report counts them, so its totals add up.
    int32_t notReached = 0;
    // One entry per line in error; past the detail limit the entries are empty.
    std::vector<BCFString> errors;
    BVectorSorted<CTickerID> addedTickers{0};
    // Why the lines ended before the file's end (it became shorter while it was
    // read), or empty: the lines before were imported; the report says so after its
    // counts, and the job counts it as one error.
    BCFString endedEarly{""};
};

// What a quote-document job counted and collected.
struct UTIDocumentJobOutcome
{
    int32_t result = kUTIResultDropped;
    BCFString failureMessage{""};
    BCFString description{""};
    int32_t recordsRead = 0;
    int32_t notInDatabase = 0;
    int32_t existingSkipped = 0;
    int32_t linesLost = 0;
    // Records read but never merged: a cancelled job's last group.
    int32_t notImported = 0;
    std::vector<BCFString> errors;
    BVectorSorted<CTickerID> addedTickers{0};
    BVectorSorted<CTickerID> updatedTickers{0};
};

struct UTIReportTexts
{
    BCFString report;
    BCFString log;
};

// The texts of a finished job (result not 5).
UTIReportTexts BuildImportReport(const CUTIJob& job, const UTITextJobOutcome& outcome);
UTIReportTexts BuildDocumentReport(const CUTIJob& job, const UTIDocumentJobOutcome& outcome);
// Builds the report, puts its log text in front of the log and completes the job
// (a dropped job only leaves the pending list; a removed one still leaves its log).
void WriteImportReport(CUTIQueue& queue, const CUTIJob& job, const UTITextJobOutcome& outcome);
void WriteDocumentReport(CUTIQueue& queue, const CUTIJob& job, const UTIDocumentJobOutcome& outcome);
// Puts text and a separator in front of the log and keeps its first 100,000
// characters, cut between characters. Saved atomically: a log that cannot be written
// stays as it was (none is created), and the answer is why; empty when written.
BCFString AppendLog(const BCFString& text);
// The same for texts already joined, each followed by its separator, newest first.
BCFString PrependToLog(std::u16string block);
// text and the separator that follows each report in the log.
std::u16string LogEntry(const BCFString& text);
std::filesystem::path GetUTILogPath();
// The whole log as text; empty when it is missing or cannot be read.
BCFString ReadUTILog();

} // namespace vexil
