/*
 * Works out the user's home and XDG folders, and makes new folders and files with owner-only modes
 * inside them and umask-controlled modes elsewhere. MakeFolders and MakeFileIfMissing take their
 * modes from NewFolderMode and NewFileMode, which both rest on IsInUsersOwnFolders. That check
 * compares normalised paths first, then the same paths with links resolved. The data and
 * configuration homes come from the process context when one exists, the cache home from
 * UserCacheHome either way.
 */
#include "foundation/UserFolders.h"

#include "foundation/ProcessContext.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

namespace fs = std::filesystem;

namespace vexil {

namespace {

// The path without a trailing separator, made absolute and lexically normal.
fs::path Normal(const fs::path& path)
{
    std::error_code ec;
    fs::path normal = fs::absolute(path, ec).lexically_normal();
    if (ec)
        normal = path.lexically_normal();
    // A trailing separator leaves an empty last component that Within could not match: /home/a/
    // becomes /home/a, while / has no relative part and stays.
    if (normal.has_relative_path() && normal.filename().empty())
        normal = normal.parent_path();
    return normal;
}

bool Within(const fs::path& path, const fs::path& folder)
{
    // An empty folder has no components to mismatch, so it would otherwise contain every path.
    if (folder.empty())
        return false;
    // Compares whole components, so /home/ab is not within /home/a, and a folder is within itself.
    const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end();
}

// The part of path that exists, its links resolved, followed by the rest as written.
fs::path Resolved(const fs::path& path)
{
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? path : Normal(resolved);
}

} // namespace

fs::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // The entry's strings lie in buffer; the returned path copies the folder name before buffer
    // goes out of scope.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

fs::path XdgFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && *value == '/')
        return value;
    return HomeFolder() / fallback;
}

fs::path UserDataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
fs::path UserConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }
fs::path UserCacheHome() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

bool IsInUsersOwnFolders(const fs::path& path)
{
    const bool context = ProcessContext::Exists();
    const fs::path dataHome = context ? ProcessContext::Current().GetDataHome() : UserDataHome();
    const std::array<fs::path, 3> homes = {
        Normal(dataHome), Normal(context ? ProcessContext::Current().GetConfigHome() : UserConfigHome()),
        Normal(UserCacheHome())};
    const fs::path normal = Normal(path);
    for (const fs::path& home : homes)
        if (Within(normal, home))
            return true;
    // Through links: a home reached by another name, or the data root a link named
    // "Vexil" in the data home leads to.
    const fs::path resolved = Resolved(normal);
    for (const fs::path& home : homes)
        if (Within(resolved, Resolved(home)))
            return true;
    std::error_code ec;
    // canonical needs an existing target, so without a Vexil entry ec is set and the answer is
    // false.
    const fs::path root = fs::canonical(dataHome / "Vexil", ec);
    return !ec && Within(resolved, root);
}

mode_t NewFolderMode(const fs::path& path) { return IsInUsersOwnFolders(path) ? 0700 : 0777; }

mode_t NewFileMode(const fs::path& path) { return IsInUsersOwnFolders(path) ? 0600 : 0666; }

bool MakeFolders(const fs::path& path, std::error_code& ec)
{
    ec.clear();
    const fs::path normal = Normal(path);
    fs::path made;
    for (const fs::path& part : normal)
    {
        // Grows the path from the root so that parents are made before children: /a/b/c is tried
        // as /a, /a/b, then /a/b/c.
        made /= part;
        struct stat st {};
        if (made == made.root_path() || ::stat(made.c_str(), &st) == 0)
            continue;
        // EEXIST after a failed stat means the name appeared in between or is a link leading
        // nowhere; the checks after the loop settle which.
        if (::mkdir(made.c_str(), NewFolderMode(made)) == 0 || errno == EEXIST)
            continue;
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    struct stat st {};
    if (::stat(normal.c_str(), &st) != 0)
    {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    // The loop accepts any existing entry, so a plain file at the full path is caught only here.
    if (!S_ISDIR(st.st_mode))
    {
        ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

bool MakeFileIfMissing(const fs::path& file)
{
    std::error_code ec;
    if (!MakeFolders(file.parent_path(), ec))
        return false;
    // O_EXCL makes the test and the creation one step: an existing file is neither opened nor
    // truncated, and a link of that name also gives EEXIST.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, NewFileMode(file));
    if (fd >= 0)
        return ::close(fd) == 0;
    return errno == EEXIST;
}

fs::path QtSharedSettingsFile()
{
    const fs::path config = ProcessContext::Exists() ? ProcessContext::Current().GetConfigHome() : UserConfigHome();
    return config / "QtProject.conf";
}

} // namespace vexil
