#pragma once
// One queued import, and a finished one with its report. Plain values; lists of
// them are sorted by id alone.

#include "foundation/BCFString.h"
#include "foundation/BDate.h"
#include "textimport/CUTISettingsRec.h"

#include <cstdint>
#include <filesystem>

namespace vexil {
// Job kind bits.
enum : int32_t
{
    kUTIJobRunWhilePaused = 1,
    kUTIJobDQDocument = 2,
    kUTIJobHQDocument = 4,
};
// Job results.
enum : int32_t
{
    kUTIResultCompleted = 0,
    kUTIResultRemoved = 1,
    kUTIResultCancelled = 2,
    kUTIResultQuit = 3,
    kUTIResultFailed = 4,
    kUTIResultDropped = 5,
};
} // namespace vexil

class CUTIJob
{
public:
    int32_t id = 0;
    std::filesystem::path source;
    BCFString fileName{""};
    BDate enqueuedAt;
    BDate startedAt;
    BCFString settingsName{""};   // empty: custom settings
    CUTISettingsRec settings;
    int32_t kind = 0;
    int32_t result = 0;
    int32_t errorCount = 0;

    friend bool operator<(const CUTIJob& a, const CUTIJob& b) { return a.id < b.id; }
    friend bool operator==(const CUTIJob& a, const CUTIJob& b) { return a.id == b.id; }
};

// What a list of jobs shows of one: neither its settings nor its report, so copying
// thousands of them stays cheap.
struct CUTIJobSummary
{
    int32_t id = 0;
    BCFString fileName{""};
    BDate enqueuedAt;
    BCFString settingsName{""};   // empty: custom settings
    int32_t kind = 0;
    int32_t result = 0;
    int32_t errorCount = 0;

    CUTIJobSummary() = default;
    CUTIJobSummary(const CUTIJob& job)
        : id(job.id), fileName(job.fileName), enqueuedAt(job.enqueuedAt), settingsName(job.settingsName),
          kind(job.kind), result(job.result), errorCount(job.errorCount)
    {
    }
};

class CUTICompletedJob : public CUTIJob
{
public:
    CUTICompletedJob() = default;
    CUTICompletedJob(const CUTIJob& job, const BCFString& reportText) : CUTIJob(job), report(reportText) {}

    BCFString report{""};
    // False once writing the import log failed for this job: its report is then
    // nowhere but here.
    bool logKept = true;
};
