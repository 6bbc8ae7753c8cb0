#pragma once
// The user's own folders (data, configuration, cache) by the XDG rules, and the modes
// of what the program makes in them: other local users must not read a user's quotes,
// documents or preferences, whatever the umask, so folders made there are 0700 and
// files 0600. Elsewhere (exports, PDFs, files saved where the user chooses) the umask
// decides. Existing folders and files are never changed.

#include <sys/types.h>

#include <filesystem>
#include <system_error>

namespace vexil {

// The user's home: HOME, else the password database's entry, else "/".
std::filesystem::path HomeFolder();
// An XDG base folder: the variable when it holds an absolute path, else fallback
// (relative to the home folder).
std::filesystem::path XdgFolder(const char* variable, const char* fallback);
std::filesystem::path UserDataHome();     // XDG_DATA_HOME or ~/.local/share
std::filesystem::path UserConfigHome();   // XDG_CONFIG_HOME or ~/.config
std::filesystem::path UserCacheHome();    // XDG_CACHE_HOME or ~/.cache

// Whether path lies in (or is) the user's data, configuration or cache folder, or the
// data root a link in the data folder leads to; those of the current process context
// where one exists. Links on the way are followed.
bool IsInUsersOwnFolders(const std::filesystem::path& path);

// The mode to give ::mkdir / ::open for a new folder or file at path: 0700 / 0600 in
// the user's own folders, 0777 / 0666 (left to the umask) elsewhere.
mode_t NewFolderMode(const std::filesystem::path& path);
mode_t NewFileMode(const std::filesystem::path& path);

// Makes path and whichever of its parents are missing, each with NewFolderMode; true
// when path is a folder afterwards. ec holds the failure.
bool MakeFolders(const std::filesystem::path& path, std::error_code& ec);

// Makes the file empty, with NewFileMode, when nothing has its name (its folders as
// MakeFolders does), so that a library writing it later keeps that mode; true when it
// is there afterwards. An existing file is left as it is.
bool MakeFileIfMissing(const std::filesystem::path& file);

// The settings file in which Qt keeps its own dialogs' state for every Qt program of
// the user (made with the umask's mode when Qt makes it).
std::filesystem::path QtSharedSettingsFile();

} // namespace vexil
