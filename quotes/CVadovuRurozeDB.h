#pragma once
// The VadovuRuroze: one summary record per quote file of the workspace, kept in
// identity order in memory and in the file "VadovuRuroze" of the "Quotes" folder.
// The file is rewritten atomically by a 5-second main-loop timer when the records
// changed since the last write or load, and once more at quit. File format, all
// numbers big-endian:
//   0 short header ('VXLa', 'VXLt', version 1)   12 duplicates flag byte (0)
//  13 int32 count N   17 int32 byte size N x 248   21 the N records in identity order.
// Every operation takes the database's lock for its whole body unless it says otherwise.

#include "containers/BVectorSorted.h"
#include "foundation/BDate.h"
#include "foundation/BMPSemaphore.h"
#include "foundation/MacTypes.h"
#include "foundation/TTimer.h"
#include "quotes/CTickerID.h"
#include "quotes/CVadovuRurozeRec.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class BCFString;
class BStream;

namespace vexil {
inline constexpr OSType kVadovuRurozeFileType = FourCharCode("VXLt");
inline constexpr int32_t kVadovuRurozeVersion = 1;
inline constexpr const char* kVadovuRurozeFileName = "VadovuRuroze";
// The first bytes of the file before the records.
inline constexpr int32_t kVadovuRurozeHeaderSize = 21;
// Error codes of the presence checks.
inline constexpr int32_t kTickerAlreadyListed = 2000100;
inline constexpr int32_t kTickerNotListed = 2000101;
// Seconds between two looks of the save timer.
inline constexpr double kVadovuRurozeSaveInterval = 5.0;
} // namespace vexil

using CVadovuRurozeList = BVectorSorted<CVadovuRurozeRec>;

class CVadovuRurozeDB
{
public:
    // The database of the current process context. The first call makes it, reads
    // the file (creating an empty one when there is none) and installs the save
    // timer; a read error passes to the caller and leaves no database behind.
    static CVadovuRurozeDB& GetVadovuRurozeDB();
    // At quit: writes the file, removes the timer and ends the database; nothing
    // when none exists.
    static void DeleteVadovuRurozeDB();

    CVadovuRurozeDB(const CVadovuRurozeDB&) = delete;
    CVadovuRurozeDB& operator=(const CVadovuRurozeDB&) = delete;
    ~CVadovuRurozeDB();

    bool ContainsTicker(const CTickerID& ticker);
    // Throws 2000101 "<description> is not in the VadovuRuroze" when absent.
    void CheckTickerExists(const CTickerID& ticker);
    // Throws 2000100 "<description> already exists in the VadovuRuroze" when present.
    void CheckTickerNotExists(const CTickerID& ticker);
    // The first type 1..7 under which the ticker's text is listed; 0 when none.
    int16_t FindSecTypeOfTicker(const CTickerID& ticker);
    // Records of that type; type 0 counts every record.
    int32_t CountBySecType(int16_t secType);
    // Microseconds of the last change of the records; a new value means new records.
    int64_t GetChangeStamp();
    // Microseconds at the end of the last write or load.
    int64_t GetSavedStamp();

    // A copy of the record, or the cleared record when absent.
    void GetRecord(const CTickerID& ticker, CVadovuRurozeRec& record);
    CVadovuRurozeRec GetRecordCopy(const CTickerID& ticker);
    // Empties list, then puts every record of the type (all when 0) through the
    // list's own Insert, in identity order; returns the change stamp of that moment.
    // The list must not call back into the database.
    int64_t GetRecordsBySecType(BVector<CVadovuRurozeRec>& list, int16_t secType);
    // The ticker's description; with name: two spaces + name; with dates (and lines):
    // two spaces + first - last date; with count: two spaces + "N record(s)".
    BCFString GetTickerDescription(const CTickerID& ticker, bool withName, bool withDates, bool withCount);
    // The latest last-line date among the first limit records; with ignoreFuture a
    // date after the start of tomorrow does not count. 0 when none qualifies.
    BDate GetLatestQuoteDate(int32_t limit, bool ignoreFuture);

    // Inserts, replacing a record of the same identity; true when the list grew.
    bool AddOrReplaceRecord(const CVadovuRurozeRec& record);
    // Removes the record of that identity; false when absent.
    bool RemoveRecord(const CVadovuRurozeRec& record);
    bool RemoveTicker(const CTickerID& ticker);

    // Rebuilds the records from the quote files of the workspace. The scan runs
    // without the lock into a list of its own, which then replaces the records at
    // once (with every change made meanwhile applied to it), so the records stay
    // listed while the scan runs. A failure is shown as an alert and keeps the
    // records as they were.
    void Rebuild();
    // Replaces the records by the file's (see GetVadovuRurozeDB); writes an empty
    // file when there is none. A damaged file (short, counts that fit neither its
    // records nor its length, a count of 0 over records) is renamed aside with
    // " (damaged)" after its name and the records are rebuilt from the quote
    // files; a file of another type (900001), of a newer version (900002) or that
    // cannot be read throws.
    void ReadVadovuRurozeDB();
    // The place a damaged index was set aside at since the last call, if any:
    // start-up tells the user once.
    std::optional<std::filesystem::path> TakeSetAsideIndex();
    // Writes every record atomically; a failure throws and leaves the old file.
    void WriteVadovuRurozeDB();
    // Writes the file when the records changed since the last write or load.
    void SaveIfChanged();

    // The file of the current workspace.
    static std::filesystem::path GetVadovuRurozePath();
    // The file form from the stream's position, and back. Reading refuses a count
    // the remaining bytes cannot hold, or a byte size other than N x 248, before
    // allocating, except that a count and a byte size that disagree read as the
    // records the one matching the bytes left covers (vexil::AgreedRecordCount; the
    // answer is then true); records out of order are sorted (a later duplicate
    // wins); bytes after the N records are ignored.
    static void StreamOutRecords(BStream& stream, const CVadovuRurozeList& records);
    static bool StreamInRecords(BStream& stream, CVadovuRurozeList& records);

private:
    CVadovuRurozeDB() = default;

    // Unlocked helpers, called with the lock held.
    const CVadovuRurozeRec* Find(const CTickerID& ticker) const;
    bool AddOrReplace(const CVadovuRurozeRec& record);
    bool Remove(const CTickerID& ticker);
    void Write();
    int64_t NextStamp();
    // Sets the damaged file at path aside and rebuilds the records; called
    // without the lock.
    void RebuildFromDamaged(const std::filesystem::path& path);

    void OnSaveTimer(TTimer<CVadovuRurozeDB>& timer);

    // A change made while a rebuild scans: true adds or replaces, false removes.
    struct RebuildChange
    {
        bool add;
        CVadovuRurozeRec record;
    };

    BMPSemaphore mLock{1, 1};
    CVadovuRurozeList mRecords;
    int64_t mChangeStamp = 0;
    int64_t mSavedStamp = 0;
    TTimer<CVadovuRurozeDB> mSaveTimer;
    std::optional<std::vector<RebuildChange>> mRebuildChanges;   // set while a rebuild scans
    std::optional<std::filesystem::path> mSetAside;   // a damaged index set aside, until told
};
