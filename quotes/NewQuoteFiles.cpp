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
    if (std::find(mFiles.begin(), mFiles.end(), file) == mFiles.end())
        mFiles.push_back(file);
}

bool vexil::NewQuoteFiles::Contains(const fs::path& file)
{
    std::lock_guard lock(mLock);
    return std::find(mFiles.begin(), mFiles.end(), file) != mFiles.end();
}

void vexil::NewQuoteFiles::Forget(const fs::path& file)
{
    std::lock_guard lock(mLock);
    std::erase(mFiles, file);
}

bool vexil::NewQuoteFiles::Any()
{
    std::lock_guard lock(mLock);
    return !mFiles.empty();
}

void vexil::NewQuoteFiles::MakeDurable()
{
    // Held throughout, so a caller that goes on to save the index finds every
    // file it lists on the disk.
    std::lock_guard lock(mLock);
    std::vector<fs::path> folders;
    for (const fs::path& file : mFiles) {
        Sync(file, O_RDONLY);
        if (std::find(folders.begin(), folders.end(), file.parent_path()) == folders.end())
            folders.push_back(file.parent_path());
    }
    for (const fs::path& folder : folders)
        Sync(folder, O_RDONLY | O_DIRECTORY);
    mFiles.clear();
}
