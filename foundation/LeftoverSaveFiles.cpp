/*
 * Finds and deletes temporary files left by interrupted saves. Both cleaners work alike: they list
 * entries, let a name test pick the candidates and hand those to RemoveIfOlder, which has the last
 * word on file kind and age. One walks a whole tree, the other a single folder.
 */
#include "foundation/LeftoverSaveFiles.h"

#include <cctype>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The six characters mkstemp puts in place of "XXXXXX".
bool EndsWithTempSuffix(std::string_view name, std::string_view stem)
{
    constexpr size_t kSuffix = 6;
    if (name.size() != stem.size() + kSuffix || name.substr(0, stem.size()) != stem)
        return false;
    // The cast is needed because isalnum is undefined for negative values, which bytes beyond
    // ASCII can be where char is signed.
    for (const char c : name.substr(stem.size()))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool RemoveIfOlder(const fs::directory_entry& entry, fs::file_time_type startedAt)
{
    std::error_code ec;
    // is_regular_file looks through a symbolic link to its target, so links need their own test to
    // be left alone.
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec))
        return false;
    const fs::file_time_type changed = entry.last_write_time(ec);
    // A file whose time cannot be read is kept, and so is one changed exactly at startedAt.
    if (ec || changed >= startedAt)
        return false;
    return fs::remove(entry.path(), ec) && !ec;
}

} // namespace

bool vexil::IsSafeSaveTempName(const std::string& name)
{
    if (EndsWithTempSuffix(name, kSafeSaveTempPrefix))
        return true;
    constexpr std::string_view kMark = ".save-";
    if (name.size() < 2 + kMark.size() + 6 || name[0] != '.')
        return false;
    // The mark is located by counting back from the end, so the document's name may itself contain
    // dots or ".save-". For ".a.save-Ab12Cd", 14 characters, mark is 14 - 6 - 6 = 2 and the stem
    // becomes ".a.save-".
    const size_t mark = name.size() - 6 - kMark.size();
    return mark > 1 && EndsWithTempSuffix(name, name.substr(0, mark) + std::string(kMark));
}

bool vexil::IsPrefsTempName(const std::string& name, const std::string& prefsName)
{
    return EndsWithTempSuffix(name, "." + prefsName + ".");
}

int32_t vexil::RemoveLeftoverSaveFiles(const fs::path& root, fs::file_time_type startedAt)
{
    int32_t removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, ec);
    // An error while opening or advancing ends the loop, and the files removed up to then are
    // still counted.
    for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
        if (IsSafeSaveTempName(walk->path().filename().string()) && RemoveIfOlder(*walk, startedAt))
            ++removed;
    }
    return removed;
}

int32_t vexil::RemoveLeftoverPrefsFiles(const fs::path& prefsFile, fs::file_time_type startedAt)
{
    int32_t removed = 0;
    const std::string prefsName = prefsFile.filename().string();
    std::error_code ec;
    fs::directory_iterator list(prefsFile.parent_path(), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && list != fs::directory_iterator(); list.increment(ec)) {
        if (IsPrefsTempName(list->path().filename().string(), prefsName) && RemoveIfOlder(*list, startedAt))
            ++removed;
    }
    return removed;
}
