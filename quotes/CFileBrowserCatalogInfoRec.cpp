#include "quotes/CFileBrowserCatalogInfoRec.h"

#include "containers/BVectorSorted.h"
#include "foundation/BException.h"
#include "foundation/FolderWalk.h"

#include <sys/stat.h>

#include <ctime>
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

bool FindFileInFolderTree(const fs::path& folder, const BCFString& name, OSType documentType, fs::path& ref)
{
    BVectorSorted<CFileBrowserCatalogInfoRec> items(0);
    try
    {
        ListFolderCatalog(folder, items);
    }
    catch (const BException&)
    {
        return false;
    }
    for (const CFileBrowserCatalogInfoRec& item : items)
    {
        if (!item.isFolder && item.fileType == documentType && item.name.IsEqual(name, false))
        {
            ref = item.fileRef;
            return true;
        }
    }
    for (const CFileBrowserCatalogInfoRec& item : items)
    {
        if (item.isFolder && FindFileInFolderTree(item.fileRef, name, documentType, ref))
            return true;
    }
    return false;
}
