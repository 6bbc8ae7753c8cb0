#pragma once
// What start-up and quit do so that no file of ours is lost or fails silently:
// leftover save temporaries are removed, the quote index is checked after an
// unclean end, every file that did not read clean is shown, and every failed
// save at quit is shown and logged.

#include "foundation/BCFString.h"
#include "foundation/MacTypes.h"

#include <cstdint>
#include <memory>

class BException;

namespace vexil {

class CIndexCheckWindow;

// A write past the file-size limit then fails with an error instead of ending
// the process. Call once, first thing.
void IgnoreFileSizeSignal();
// Removes our own save temporaries older than now from the data folder tree and
// beside the preferences file. Needs the data folders.
void RemoveLeftoverTemporaries();
// Progress of the index check: posted to the application now and then with the
// number of quote files read so far.
inline constexpr uint32_t kEventIndexCheckProgress = FourCharCode("IdxC");
inline constexpr OSType kIndexCheckFilesRead = FourCharCode("Read");
// Marks the session as running; when the last one did not quit cleanly, posts the
// check of the VadovuRuroze against the quote files to the quote writer task and
// answers the window that shows it (nullptr after a clean quit). Needs the quote
// database.
std::unique_ptr<CIndexCheckWindow> BeginQuotesSessionWithCheck();
// One alert per file of ours that did not read clean at start (preferences,
// ticker notes, ticker changes, holidays, mappings), naming the file.
void ReportStartupFileProblems();
// An alert, then the log line, for something that failed where no window waits for
// the answer: at quit, or in work start-up left running.
void ReportAndLogFailure(const BCFString& message, const BCFString& detail);
void ReportAndLogFailure(const BException& error);
// Writes the preferences, reporting a failure as ReportAndLogFailure does.
void SynchronizePreferencesAtQuit();

} // namespace vexil
