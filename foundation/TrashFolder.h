#pragma once
// The desktop's trash in the home of the user's data: <data home>/Trash, where
// files/ holds each trashed object and info/ a "<name>.trashinfo" beside it that
// names the object's original path ("Path=", percent-encoded) and the local time it
// was trashed ("DeletionDate=YYYY-MM-DDThh:mm:ss"). Only this trash is read: what
// the system drags out lives under the data home, on the same file system.

#include <ctime>
#include <filesystem>

namespace vexil
{
// <data home>/Trash of the current process context (whether or not it exists).
std::filesystem::path GetTrashFolder();
// The trashed object that came from original (an absolute path) and went to the
// trash at or after notBefore; the empty path when there is none. Info files written
// before notBefore, unreadable ones and ones whose object is missing are passed over.
std::filesystem::path FindTrashedObject(const std::filesystem::path& original, std::time_t notBefore);
// Deletes an object of the trash's files/ folder and its info file; false when
// either is still there afterwards or the object is not in that folder.
bool PurgeTrashedObject(const std::filesystem::path& trashed);
} // namespace vexil
