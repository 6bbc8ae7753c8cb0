/*
 * Finds the trashed object that came from a given path by scanning the info files, and deletes
 * such an object with its info file. The search tests the extension and file type first, then the
 * modification time, and opens a file only after that to compare its path and deletion date. The
 * first match whose object exists is returned, in the order the directory happens to list them.
 */
#include "foundation/TrashFolder.h"

#include "foundation/HexDigits.h"
#include "foundation/ProcessContext.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace vexil
{
namespace
{

constexpr const char* kInfoExtension = ".trashinfo";
// DeletionDate has whole seconds and the info file's time may lag the clock.
constexpr std::time_t kClockSlack = 2;

// A DeletionDate value as seconds since the epoch (local time); -1 when unreadable.
std::time_t ParseDeletionDate(const std::string& text)
{
    // The seventh conversion catches trailing text: 2024-05-01T10:20:30 fills six fields, while a
    // Z after it makes seven and is refused.
    std::tm when{};
    char rest = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &when.tm_year, &when.tm_mon, &when.tm_mday,
                    &when.tm_hour, &when.tm_min, &when.tm_sec, &rest) != 6)
        return -1;
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    // Lets mktime work out whether daylight saving applied at that local time.
    when.tm_isdst = -1;
    return std::mktime(&when);
}

struct TrashInfo
{
    std::string path;
    std::time_t deleted = -1;
};

// The two keys of the "[Trash Info]" group; false when the file is not an info file.
bool ReadTrashInfo(const fs::path& file, TrashInfo& info)
{
    std::ifstream in(file);
    std::string line;
    bool inGroup = false;
    bool sawGroup = false;
    while (std::getline(in, line))
    {
        // The group header is compared as a whole line, so a carriage return left at its end would
        // hide the group.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[')
        {
            inGroup = line == "[Trash Info]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        if (line.rfind("Path=", 0) == 0)
            info.path = DecodePercentEscapes(line.substr(5));
        else if (line.rfind("DeletionDate=", 0) == 0)
            info.deleted = ParseDeletionDate(line.substr(13));
    }
    return sawGroup && !info.path.empty();
}

} // namespace

fs::path GetTrashFolder()
{
    return ProcessContext::Current().GetDataHome() / "Trash";
}

fs::path FindTrashedObject(const fs::path& original, std::time_t notBefore)
{
    const fs::path trash = GetTrashFolder();
    const fs::path wanted = original.lexically_normal();
    std::error_code error;
    fs::directory_iterator entries(trash / "info", error);
    if (error)
        return {};
    // File times may count from another epoch than time_t, so the limit is now less the age of
    // notBefore: for a notBefore 100 s ago, files older than 102 s are skipped.
    const auto earliest = fs::file_time_type::clock::now() -
                          std::chrono::seconds(std::time(nullptr) - notBefore + kClockSlack);
    for (const fs::directory_entry& entry : entries)
    {
        const fs::path& file = entry.path();
        if (file.extension() != kInfoExtension || !entry.is_regular_file(error))
            continue;
        // Older info files cannot be of this drop; their contents are not read.
        if (entry.last_write_time(error) < earliest || error)
            continue;
        TrashInfo info;
        if (!ReadTrashInfo(file, info) || fs::path(info.path).lexically_normal() != wanted)
            continue;
        // An unreadable date (-1) does not rule the file out. A readable one may precede notBefore
        // by the slack: with notBefore 1000, 998 passes and 997 does not.
        if (info.deleted >= 0 && info.deleted + kClockSlack < notBefore)
            continue;
        const fs::path object = trash / "files" / file.stem();
        // Looks at the entry itself, so a trashed link whose target is gone still counts as
        // present.
        if (fs::exists(fs::symlink_status(object, error)))
            return object;
    }
    return {};
}

bool PurgeTrashedObject(const fs::path& trashed)
{
    const fs::path files = GetTrashFolder() / "files";
    if (trashed.parent_path().lexically_normal() != files.lexically_normal() || trashed.filename().empty())
        return false;
    const fs::path info = GetTrashFolder() / "info" / (trashed.filename().string() + kInfoExtension);
    std::error_code error;
    fs::remove_all(trashed, error);
    fs::remove(info, error);
    // The answer rests on what is left, not on the removals' own results, so an info file that was
    // already missing is no failure.
    return !fs::exists(fs::symlink_status(trashed, error)) && !fs::exists(fs::symlink_status(info, error));
}

} // namespace vexil
