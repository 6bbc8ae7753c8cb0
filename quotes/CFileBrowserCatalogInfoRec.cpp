#include "quotes/CFileBrowserCatalogInfoRec.h"

#include "containers/BVectorSorted.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"
#include "foundation/ProcessContext.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr int64_t kSecondsFrom1904To1970 = 2082844800;

uint32_t LocalDate1904(time_t t)
{
    struct tm local;
    localtime_r(&t, &local);
    return uint32_t(int64_t(t) + kSecondsFrom1904To1970 + local.tm_gmtoff);
}

CFileBrowserCatalogInfoRec MakeRecord(const fs::directory_entry& entry)
{
    CFileBrowserCatalogInfoRec rec;
    rec.fileRef = entry.path();
    rec.name = vexil::NameFromPath(entry.path());
    struct stat st;
    if (::lstat(entry.path().c_str(), &st) != 0)
        return rec;
    rec.date = LocalDate1904(st.st_mtim.tv_sec);
    if (S_ISDIR(st.st_mode))
        rec.isFolder = 1;
    else if (S_ISREG(st.st_mode))
        rec.fileType = vexil::ReadFileType(entry.path());
    // Links and special files keep type 0, so no list or menu offers to open them.
    return rec;
}

} // namespace

void ListFolderCatalog(const fs::path& folder, BVector<CFileBrowserCatalogInfoRec>& items)
{
    items.clear();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return;
    for (; it != fs::directory_iterator(); it.increment(ec))
    {
        if (ec)
            break;
        items.Insert(MakeRecord(*it));
    }
    if (ec)
        BException::Throw(vexil::OSErrFromErrorCode(ec));
}

namespace {

// One entry as the search needs it: the kind the directory listing already
// gives (a status call only where the file system gives none).
struct SearchEntry
{
    BCFString name;
    fs::path path;
    unsigned char kind = DT_UNKNOWN;   // as the directory gives it

    // The listing's rule: names told apart with case ignored, in name order.
    bool operator==(const SearchEntry& other) const { return name == other.name; }
    bool operator<(const SearchEntry& other) const { return name < other.name; }
};

// What identifies a folder's or file's state for the memo below: a name added,
// removed or renamed in a folder moves the folder's modification time.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};

    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileStamp StampOf(const struct stat& st)
{
    return FileStamp{st.st_dev, st.st_ino, st.st_mtim};
}

bool ReadStamp(const fs::path& path, FileStamp& stamp)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    stamp = StampOf(st);
    return true;
}

// A time stamp this recent may still be shared by a change to come (file systems
// keep coarse clocks), so what was read under it is not remembered.
bool IsSettled(const FileStamp& stamp)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return stamp.modified.tv_sec + 2 < now.tv_sec;
}

struct SearchRun
{
    std::vector<std::pair<fs::path, FileStamp>> listed;   // every folder read, in order
    bool complete = true;                                 // false when a folder could not be read
};

bool SearchFolderTree(const fs::path& folder, const BCFString& name, OSType documentType, fs::path& ref,
                      SearchRun& run)
{
    // Kept with the listing's duplicate rule (the first listed of a name stays),
    // so the search finds what a listing of the folder shows.
    BVectorSorted<SearchEntry> entries(0);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    struct stat st;
    if (!dir || ::fstat(::dirfd(dir.get()), &st) != 0)
    {
        run.complete = false;
        return false;   // a folder that cannot be read counts as empty, as in a listing
    }
    run.listed.emplace_back(folder, StampOf(st));
    while (true)
    {
        errno = 0;
        const dirent* item = ::readdir(dir.get());
        if (item == nullptr)
        {
            if (errno == 0)
                break;
            run.complete = false;
            return false;
        }
        const std::string_view leaf(item->d_name);
        if (leaf == "." || leaf == "..")
            continue;
        SearchEntry entry{vexil::NameFromPath(fs::path(leaf)), folder / leaf, item->d_type};
        struct stat entryStatus;
        if (entry.kind == DT_UNKNOWN && ::lstat(entry.path.c_str(), &entryStatus) == 0)
            entry.kind = S_ISDIR(entryStatus.st_mode) ? DT_DIR : S_ISREG(entryStatus.st_mode) ? DT_REG : DT_LNK;
        entries.Insert(entry);
    }
    for (const SearchEntry& entry : entries)
    {
        if (entry.kind == DT_REG && entry.name.IsEqual(name, false) &&
            vexil::ReadFileType(entry.path) == documentType)
        {
            ref = entry.path;
            return true;
        }
    }
    for (const SearchEntry& entry : entries)
    {
        if (entry.kind == DT_DIR && SearchFolderTree(entry.path, name, documentType, ref, run))
            return true;
    }
    return false;
}

// Searches of the run, found or not, with the state of every folder they read
// and of the document found. A search is answered from here while none of those
// changed: a document added, removed or renamed in a folder read moves that
// folder's time, so an answer can never hide a document listed earlier.
class FolderSearchMemo
{
public:
    bool Find(const fs::path& folder, const BCFString& name, OSType documentType, bool& found, fs::path& ref)
    {
        const std::lock_guard lock(mMutex);
        for (auto it = mSearches.begin(); it != mSearches.end(); ++it)
        {
            if (it->documentType != documentType || it->root != folder || !it->name.IsEqual(name, true))
                continue;
            if (!StillValid(*it))
            {
                mSearches.erase(it);
                return false;
            }
            found = it->found;
            ref = it->ref;
            return true;
        }
        return false;
    }

    void Remember(const fs::path& folder, const BCFString& name, OSType documentType, bool found, const fs::path& ref,
                  const SearchRun& run)
    {
        Search search{folder, name, documentType, found, ref, {}, run.listed};
        if (!run.complete || (found && !ReadStamp(ref, search.refStamp)))
            return;
        for (const auto& [path, stamp] : run.listed)
            if (!IsSettled(stamp))
                return;
        if (found && !IsSettled(search.refStamp))
            return;
        const std::lock_guard lock(mMutex);
        if (mSearches.size() >= kMaxSearches)
            mSearches.clear();
        mSearches.push_back(std::move(search));
    }

private:
    static constexpr size_t kMaxSearches = 256;

    struct Search
    {
        fs::path root;
        BCFString name;
        OSType documentType = 0;
        bool found = false;
        fs::path ref;
        FileStamp refStamp;
        std::vector<std::pair<fs::path, FileStamp>> listed;
    };

    static bool StillValid(const Search& search)
    {
        FileStamp now;
        for (const auto& [path, stamp] : search.listed)
            if (!ReadStamp(path, now) || !(now == stamp))
                return false;
        return !search.found || (ReadStamp(search.ref, now) && now == search.refStamp);
    }

    std::mutex mMutex;
    std::vector<Search> mSearches;
};

} // namespace

// The search runs at every formula evaluation that names a document: it lists
// with the kinds the directory gives (no status call per entry), reads a header
// only for the entry whose name matches, and answers a repeated search with a
// status call per folder it read.
bool FindFileInFolderTree(const fs::path& folder, const BCFString& name, OSType documentType, fs::path& ref)
{
    FolderSearchMemo* memo =
        vexil::ProcessContext::Exists() ? &vexil::ProcessContext::Current().Get<FolderSearchMemo>() : nullptr;
    bool found = false;
    if (memo && memo->Find(folder, name, documentType, found, ref))
        return found;
    SearchRun run;
    found = SearchFolderTree(folder, name, documentType, ref, run);
    if (memo)
        memo->Remember(folder, name, documentType, found, ref, run);
    return found;
}
