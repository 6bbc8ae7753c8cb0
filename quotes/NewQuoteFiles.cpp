#include "quotes/NewQuoteFiles.h"

#include "quotes/ProcessSlot.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <unordered_set>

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
    mEntries.insert_or_assign(file.native(), false);
}

bool vexil::NewQuoteFiles::IsUnflushed(const fs::path& file)
{
    std::lock_guard lock(mLock);
    const auto found = mEntries.find(file.native());
    return found != mEntries.end() && !found->second;
}

void vexil::NewQuoteFiles::FileFlushed(const fs::path& file)
{
    std::lock_guard lock(mLock);
    if (const auto found = mEntries.find(file.native()); found != mEntries.end())
        found->second = true;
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
    std::unordered_set<std::string> folders;
    for (const auto& [file, fileFlushed] : mEntries) {
        if (!fileFlushed)
            Sync(file, O_RDONLY);
        folders.insert(fs::path(file).parent_path().native());
    }
    for (const std::string& folder : folders)
        Sync(folder, O_RDONLY | O_DIRECTORY);
    mEntries.clear();
}
