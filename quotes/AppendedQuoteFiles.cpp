/*
 * Tracks quote files whose count fields still wait for a flush, with the index record to list for
 * each meanwhile. Add enters a path and stamps it with a new serial; Flush copies paths and
 * serials, flushes the files, and drops only the entries whose serial has not moved. One mutex
 * guards the map, the serial and the start time, and is let go during the disk work.
 */
#include "quotes/AppendedQuoteFiles.h"

#include "quotes/CVadovuRurozeDB.h"
#include "quotes/NewQuoteFiles.h"
#include "quotes/ProcessSlot.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace {

using AppendedSlot = vexil::ProcessSlot<vexil::AppendedQuoteFiles>;

// Files waiting at once before the writer flushes them without an idle moment:
// about the flushes of a plain disk's 150 ms, as for new files.
constexpr size_t kMostWaiting = 1024;

} // namespace

vexil::AppendedQuoteFiles& vexil::AppendedQuoteFiles::Get()
{
    return AppendedSlot::GetOrMake([] { return std::make_unique<AppendedQuoteFiles>(); });
}

vexil::AppendedQuoteFiles* vexil::AppendedQuoteFiles::Find()
{
    return AppendedSlot::Find();
}

void vexil::AppendedQuoteFiles::Dispose()
{
    if (std::unique_ptr<AppendedQuoteFiles> files = AppendedSlot::Take())
        files->Flush();
}

void vexil::AppendedQuoteFiles::Add(const std::filesystem::path& file, const CVadovuRurozeRec& listed)
{
    std::lock_guard lock(mLock);
    // The clock starts when the set stops being empty, so ShouldFlushNow measures the wait of the
    // whole set, not of each file.
    if (mEntries.empty())
        mOldest = std::chrono::steady_clock::now();
    // try_emplace leaves an existing entry alone, so the first record stays while the serial is
    // renewed on each append.
    const auto [entry, added] = mEntries.try_emplace(file.native(), Waiting{listed, 0});
    entry->second.serial = ++mSerial;
}

void vexil::AppendedQuoteFiles::Forget(const std::filesystem::path& file)
{
    std::lock_guard lock(mLock);
    mEntries.erase(file.native());
}

std::vector<CVadovuRurozeRec> vexil::AppendedQuoteFiles::FlushedRecords()
{
    std::lock_guard lock(mLock);
    std::vector<CVadovuRurozeRec> records;
    records.reserve(mEntries.size());
    for (const auto& [path, waiting] : mEntries)
        records.push_back(waiting.listed);
    return records;
}

bool vexil::AppendedQuoteFiles::Any()
{
    std::lock_guard lock(mLock);
    return !mEntries.empty();
}

bool vexil::AppendedQuoteFiles::ShouldFlushNow()
{
    std::lock_guard lock(mLock);
    if (mEntries.empty())
        return false;
    return mEntries.size() >= kMostWaiting ||
           std::chrono::steady_clock::now() - mOldest >=
               std::chrono::duration<double>(vexil::kVadovuRurozeSaveInterval);
}

void vexil::AppendedQuoteFiles::Flush()
{
    std::vector<std::string> files;
    std::vector<uint64_t> serials;
    {
        std::lock_guard lock(mLock);
        for (const auto& [path, waiting] : mEntries) {
            files.push_back(path);
            serials.push_back(waiting.serial);
        }
    }
    if (files.empty())
        return;
    // Flushed without the lock: an index save meanwhile still lists the records
    // from before, which is what the disk holds at worst.
    const std::vector<std::string> failed = FlushFilesTogether(files);
    const std::unordered_set<std::string> failures(failed.begin(), failed.end());
    std::lock_guard lock(mLock);
    for (size_t i = 0; i < files.size(); ++i) {
        const auto entry = mEntries.find(files[i]);
        // An entry copied with serial 5 and appended to during the flush now has a higher serial
        // and stays, since its newest count fields may have missed the flush. Failed files stay as
        // well.
        if (entry != mEntries.end() && entry->second.serial == serials[i] && !failures.contains(files[i]))
            mEntries.erase(entry);
    }
    // Entries left over start a new wait, so their age does not call for another flush at once.
    mOldest = std::chrono::steady_clock::now();
}
