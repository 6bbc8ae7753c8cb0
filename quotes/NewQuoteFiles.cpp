#include "quotes/NewQuoteFiles.h"

#include "quotes/ProcessSlot.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Slot = vexil::ProcessSlot<vexil::NewQuoteFiles>;

void Sync(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Files held open at once while their write-back runs: far below the usual
// limit of open descriptors.
constexpr size_t kFilesAtOnce = 256;

} // namespace

std::vector<std::string> vexil::FlushFilesTogether(const std::vector<std::string>& files)
{
    std::vector<std::string> failed;
    std::vector<std::pair<int, const std::string*>> held;
    held.reserve(std::min(files.size(), kFilesAtOnce));
    for (size_t first = 0; first < files.size(); first += kFilesAtOnce) {
        held.clear();
        for (size_t i = first; i < std::min(files.size(), first + kFilesAtOnce); ++i) {
            const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) {
                if (errno != ENOENT)
                    failed.push_back(files[i]);
                continue;
            }
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            held.emplace_back(fd, &files[i]);
        }
        for (const auto& [fd, path] : held) {
            if (::fsync(fd) != 0)
                failed.push_back(*path);
            ::close(fd);
        }
    }
    return failed;
}

vexil::NewQuoteFiles& vexil::NewQuoteFiles::Get()
{
    return Slot::GetOrMake([] { return std::make_unique<NewQuoteFiles>(); });
}

void vexil::NewQuoteFiles::Dispose()
{
    if (std::unique_ptr<NewQuoteFiles> files = Slot::Take())
        files->MakeDurable();
}

void vexil::NewQuoteFiles::MakeDurableIfAny()
{
    if (NewQuoteFiles* files = Slot::Find())
        files->MakeDurable();
}

void vexil::NewQuoteFiles::Add(const fs::path& file)
{
    std::lock_guard lock(mLock);
    mEntries.insert(file.native());
}

bool vexil::NewQuoteFiles::IsUnflushed(const fs::path& file)
{
    std::lock_guard lock(mLock);
    return mEntries.contains(file.native());
}

bool vexil::NewQuoteFiles::WriteWhileWaiting(const fs::path& file, const std::function<void()>& write)
{
    // Held over the write: a MakeDurable between its flush of the file and the end
    // of the write would forget a file whose last bytes no one flushes.
    std::lock_guard lock(mLock);
    if (!mEntries.contains(file.native()))
        return false;
    write();
    return true;
}

bool vexil::NewQuoteFiles::Any()
{
    std::lock_guard lock(mLock);
    return !mEntries.empty();
}

size_t vexil::NewQuoteFiles::Count()
{
    std::lock_guard lock(mLock);
    return mEntries.size();
}

void vexil::NewQuoteFiles::MakeDurable()
{
    // Held throughout, so a caller that goes on to save the index finds every
    // file it lists on the disk.
    std::lock_guard lock(mLock);
    const std::vector<std::string> files(mEntries.begin(), mEntries.end());
    FlushFilesTogether(files);
    std::unordered_set<std::string> folders;
    for (const std::string& file : files)
        folders.insert(fs::path(file).parent_path().native());
    for (const std::string& folder : folders)
        Sync(folder, O_RDONLY | O_DIRECTORY);
    mEntries.clear();
}
