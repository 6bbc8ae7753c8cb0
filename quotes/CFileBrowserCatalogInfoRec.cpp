#include "quotes/CFileBrowserCatalogInfoRec.h"

#include "containers/BVectorSorted.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <string_view>
#include <system_error>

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

} // namespace

// The search runs at every formula evaluation that names a document, so it reads
// a file's header only for the entry whose name matches.
bool FindFileInFolderTree(const fs::path& folder, const BCFString& name, OSType documentType, fs::path& ref)
{
    // Kept with the listing's duplicate rule (the first listed of a name stays),
    // so the search finds what a listing of the folder shows.
    BVectorSorted<SearchEntry> entries(0);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir)
        return false;
    while (true)
    {
        errno = 0;
        const dirent* item = ::readdir(dir.get());
        if (item == nullptr)
        {
            if (errno != 0)
                return false;   // a folder that cannot be read counts as empty, as in a listing
            break;
        }
        const std::string_view leaf(item->d_name);
        if (leaf == "." || leaf == "..")
            continue;
        SearchEntry entry{vexil::NameFromPath(fs::path(leaf)), folder / leaf, item->d_type};
        struct stat st;
        if (entry.kind == DT_UNKNOWN && ::lstat(entry.path.c_str(), &st) == 0)
            entry.kind = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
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
        if (entry.kind == DT_DIR && FindFileInFolderTree(entry.path, name, documentType, ref))
            return true;
    }
    return false;
}
