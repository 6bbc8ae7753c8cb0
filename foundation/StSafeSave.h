#pragma once
// Saving never overwrites a file in place: the new content goes to a
// temporary sibling (".vexil-save-" and six letters or digits), is flushed to the disk and then renamed over the old
// file, whose permissions it takes. Until Commit the old file is untouched;
// a save that ends without Commit removes the temporary file.

#include "foundation/BFile.h"

#include <filesystem>
#include <functional>
#include <optional>

#include <sys/types.h>

namespace vexil
{
// What a save flushes to the disk before it answers: the new file and then its
// folder (the rename), the file only (the caller flushes the folder later), or
// nothing (the caller makes both durable later). Until then a crash may leave
// the old file, an empty one or none under the name.
enum class SaveFlush
{
    kFileAndFolder,
    kFileOnly,
    kNothing,
};

class StSafeSave
{
public:
    // Opens a temporary sibling of target for writing. When the old file
    // starts with a long header, the temporary file starts with the same 20
    // bytes, so a writer that keeps the fingerprint finds it; the written
    // length starts at 0 all the same. A locked target is refused (-45); a
    // symbolic link is saved through to its target. Throws the stamped BException.
    explicit StSafeSave(BFile& target);
    ~StSafeSave();
    StSafeSave(const StSafeSave&) = delete;
    StSafeSave& operator=(const StSafeSave&) = delete;

    // The stream to write the new content into, positioned at 0. Its writes are
    // buffered (BFile::BufferWrites): they reach the file at the latest in Commit.
    BFile& GetStream() { return mTemp; }
    // Cuts the temporary file to what was written, flushes it, gives it the
    // old file's permissions and renames it over the target, and flushes the
    // folder (the flushes as flush says). Throws on failure (the target is then
    // left as it was).
    void Commit(SaveFlush flush = SaveFlush::kFileAndFolder);

    // Runs write on a safe save of target and commits it. A failure throws with the
    // target's path as its subject (writing, unless it failed creating).
    static void Save(BFile& target, const std::function<void(BStream&)>& write,
                     SaveFlush flush = SaveFlush::kFileAndFolder);

private:
    BFile& mTarget;
    std::filesystem::path mTargetPath;
    // What the save saw of the target as it began (not kept for a link, which is
    // asked again): whether it was a file to seed from, and the permissions the new
    // file takes (none when there was no old file).
    bool mTargetKnown = false;
    bool mTargetIsFile = false;
    std::optional<mode_t> mTargetMode;
    BFile mTemp;
    bool mCommitted = false;
};
} // namespace vexil
