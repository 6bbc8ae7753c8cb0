#pragma once
// What start-up does for the quote database after a session that did not end
// with a clean quit: a marker file says a session is running; when it is still
// there at the next start, the VadovuRuroze (saved only every few seconds) is
// checked against the quote files and repaired.

#include <cstdint>
#include <filesystem>
#include <functional>

namespace vexil {

// The marker, in the workspace's "Quotes" folder.
inline constexpr const char* kSessionMarkerName = ".Session Running";

// Writes the marker; true when it was already there (the last session of this
// workspace did not quit cleanly). A marker that cannot be written is no error:
// the next start then simply does no check.
bool BeginQuotesSession();
// Removes the marker at a clean quit.
void EndQuotesSession();

// What a check repaired.
struct VadovuRurozeRepairs
{
    int32_t updated = 0;   // records whose count or first or last line differed
    int32_t adopted = 0;   // quote files that had no record
    int32_t dropped = 0;   // records whose file does not exist
    int32_t countFields = 0;   // quote files whose count and byte size disagreed, written anew
};

// Compares every record with its quote file (the file list, line counts, first
// and last lines, from each file's header and end lines) and repairs what
// differs: a file without a record is adopted, never moved aside; a record whose
// file is gone is removed; a file that cannot be read keeps its record. A quote
// file whose count and byte size disagree, one of them matching its lines, gets
// both rewritten to match them; so does the index itself. Changes are saved at once. progress, when set, is called now and then with the number
// of files read so far. Run it on the quote writer task (see
// CQuotesDBProcessor::CheckVadovuRuroze) so no change to a file runs meanwhile.
VadovuRurozeRepairs CheckVadovuRurozeAgainstFiles(const std::function<void(int32_t filesRead)>& progress = {});

} // namespace vexil
