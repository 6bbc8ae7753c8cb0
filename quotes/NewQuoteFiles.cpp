#include "quotes/NewQuoteFiles.h"

#include "quotes/ProcessSlot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace fs = std::filesystem;

namespace {

using Slot = vexil::ProcessSlot<vexil::NewQuoteFiles>;

void Sync(const fs::path& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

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
    std::erase_if(mEntries, [&file](const Entry& entry) { return entry.file == file; });
    mEntries.push_back({file, false});
}

bool vexil::NewQuoteFiles::IsUnflushed(const fs::path& file)
{
    std::lock_guard lock(mLock);
    return std::any_of(mEntries.begin(), mEntries.end(),
                       [&file](const Entry& entry) { return entry.file == file && !entry.fileFlushed; });
}

void vexil::NewQuoteFiles::FileFlushed(const fs::path& file)
{
    std::lock_guard lock(mLock);
    for (Entry& entry : mEntries)
        if (entry.file == file)
            entry.fileFlushed = true;
}

bool vexil::NewQuoteFiles::Any()
{
    std::lock_guard lock(mLock);
    return !mEntries.empty();
}

void vexil::NewQuoteFiles::MakeDurable()
{
    // Held throughout, so a caller that goes on to save the index finds every
    // file it lists on the disk.
    std::lock_guard lock(mLock);
    std::vector<fs::path> folders;
    for (const Entry& entry : mEntries) {
        if (!entry.fileFlushed)
            Sync(entry.file, O_RDONLY);
        const fs::path folder = entry.file.parent_path();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const fs::path& folder : folders)
        Sync(folder, O_RDONLY | O_DIRECTORY);
    mEntries.clear();
}
