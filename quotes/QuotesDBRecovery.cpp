#include "quotes/QuotesDBRecovery.h"

#include "containers/BVectorSorted.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileReadCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path MarkerPath()
{
    return GetDataFolders().quotes / vexil::kSessionMarkerName;
}

bool SameSummary(const CVadovuRurozeRec& a, const CVadovuRurozeRec& b)
{
    return a.count == b.count && a.firstLine.date == b.firstLine.date && a.lastLine.date == b.lastLine.date &&
           a.previousLine.date == b.previousLine.date;
}

} // namespace

bool vexil::BeginQuotesSession()
{
    const fs::path marker = MarkerPath();
    std::error_code ec;
    const bool unclean = fs::exists(fs::symlink_status(marker, ec));
    if (!unclean) {
        const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            // The marker must outlive a crash of the whole machine, or the check is skipped.
            ::fsync(fd);
            ::close(fd);
        }
    }
    return unclean;
}

void vexil::EndQuotesSession()
{
    std::error_code ec;
    fs::remove(MarkerPath(), ec);
}

vexil::VadovuRurozeRepairs vexil::CheckVadovuRurozeAgainstFiles(const std::function<void(int32_t filesRead)>& progress)
{
    VadovuRurozeRepairs repairs;
    QFileReadCache& cache = QFileReadCache::GetQFileReadCache();
    CVadovuRurozeDB& db = CVadovuRurozeDB::GetVadovuRurozeDB();
    BVectorSorted<CVadovuRurozeRec> files;
    cache.ScanQuoteFiles(files, progress);
    BVector<CVadovuRurozeRec> records;
    db.GetRecordsBySecType(records, 0);

    for (const CVadovuRurozeRec& file : files.items) {
        CVadovuRurozeRec listed;
        db.GetRecord(file.tickerID, listed);
        if (listed.tickerID.IsEmpty()) {
            db.AddOrReplaceRecord(file);
            ++repairs.adopted;
        } else if (!SameSummary(listed, file)) {
            db.AddOrReplaceRecord(file);
            ++repairs.updated;
        }
    }
    for (const CVadovuRurozeRec& record : records.items) {
        if (files.FindItem(record) >= 0)
            continue;
        // Only a file that is gone loses its record: one we could not read may be
        // readable again once the user fixes it.
        std::error_code ec;
        const fs::path path = cache.GetQuoteFilePath(record.tickerID, false);
        if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
            db.RemoveTicker(record.tickerID);
            ++repairs.dropped;
        }
    }
    if (repairs.updated + repairs.adopted + repairs.dropped > 0)
        db.WriteVadovuRurozeDB();
    return repairs;
}
