#pragma once
// Recursive copy and delete of files and folders. Symbolic links are never
// followed: a link inside a copied folder is copied as a link, a link inside
// a deleted folder is deleted itself.

#include "foundation/MacTypes.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>

namespace vexil
{
// What FSCopyObject does with a name already taken in the destination.
enum class DuplicateAction : int32_t
{
    kReplace = 0, // the copy replaces the object of that name
    kRename = 1,  // "Name 1.ext" .. "Name 9.ext", the first free one
    kIgnore = 2,  // the copy fails with -48
};

// The first free name for a copy in folder: name itself when free, else the
// name with " 1" .. " 9" before its extension (a leading dot is not an
// extension). Returns -48 when all nine are taken, else 0; out gets the name.
OSStatus ResolveNameConflict(const std::filesystem::path& folder, const std::string& name,
                             std::string& out);
} // namespace vexil

// Copies a file, or a folder with everything inside it (levels up to
// maxLevels, 0 = no limit), into destFolder. -50 for a missing argument,
// -1407 when destFolder is not a folder, -1234 when it lies inside the source.
// Inside a folder an item that cannot be copied is reported and passed over.
// A failed file copy removes its partial file. Modes and times are kept.
// The trace of the work goes to trace (standard output by default; nullptr
// for none). newObject receives the copy's path on success.
OSStatus FSCopyObject(const std::filesystem::path& source, const std::filesystem::path& destFolder,
                      int32_t maxLevels, vexil::DuplicateAction action, std::filesystem::path* newObject,
                      std::ostream* trace);
// Deletes a file, or a folder with all it holds, unlocking locked items first.
// trace as above.
OSStatus FSDeleteObjects(const std::filesystem::path& ref, std::ostream* trace);
