#include "quotes/QuotesDBRecovery.h"

#include "containers/BVectorSorted.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/StOpenForRead.h"
#include "foundation/UserFolders.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/CVadovuRurozeDB.h"
#include "quotes/QFileAppendHandle.h"
#include "quotes/QFileReadCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>
#include <vector>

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

// Gives a quote file whose count fields disagree the pair that matches its
// lines, flushed; a file that cannot be opened for writing is left as it is (it
// still reads).
bool RewriteCountFields(const fs::path& path)
{
    try {
        BFile file(path);
        StOpenForReadWrite open(file);
        if (!QFileAppendHandle::RepairCountFields(file))
            return false;
        file.Flush();
        return true;
    } catch (const BException&) {
        return false;
    }
}

} // namespace

bool vexil::BeginQuotesSession()
{
    const fs::path marker = MarkerPath();
    std::error_code ec;
    const bool unclean = fs::exists(fs::symlink_status(marker, ec));
    if (!unclean) {
        const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                vexil::NewFileMode(marker));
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
    std::vector<fs::path> countsDisagreeing;
    cache.ScanQuoteFiles(files, progress, &countsDisagreeing);
    for (const fs::path& path : countsDisagreeing)
        if (RewriteCountFields(path))
            ++repairs.countFields;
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
    else
        db.SaveIfChanged();   // an index read with count fields that disagreed
    return repairs;
}
