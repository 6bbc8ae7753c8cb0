#pragma once
// Removing the temporary files that a save killed half-way leaves behind. Only
// our own name patterns are touched, only files older than the start, so a save
// running now (another window, another task) keeps its file.

#include <cstdint>
#include <filesystem>
#include <string>

namespace vexil {

// The start of a safe-save temporary's name; six letters or digits follow.
inline constexpr const char* kSafeSaveTempPrefix = ".vexil-save-";
// Whether name is one of our safe-save temporaries: kSafeSaveTempPrefix and six
// letters or digits, or the form older versions made, "." + the document's name +
// ".save-" and six letters or digits.
bool IsSafeSaveTempName(const std::string& name);
// Whether name is a temporary of the preferences file named prefsName: "." +
// prefsName + "." and six letters or digits.
bool IsPrefsTempName(const std::string& name, const std::string& prefsName);

// Removes the safe-save temporaries under root (its whole tree, without following
// symbolic links) last changed before startedAt; answers how many went. Never throws.
int32_t RemoveLeftoverSaveFiles(const std::filesystem::path& root, std::filesystem::file_time_type startedAt);
// Removes the temporaries of that preferences file beside it (that folder only,
// which other programs share) last changed before startedAt. Never throws.
int32_t RemoveLeftoverPrefsFiles(const std::filesystem::path& prefsFile, std::filesystem::file_time_type startedAt);

} // namespace vexil
