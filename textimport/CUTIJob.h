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

class CUTICompletedJob : public CUTIJob
{
public:
    CUTICompletedJob() = default;
    CUTICompletedJob(const CUTIJob& job, const BCFString& reportText) : CUTIJob(job), report(reportText) {}

    BCFString report{""};
};
