/*
 * Keeps a sorted list of quote file records, one per ticker identity, in memory and in an index
 * file of the quotes folder. Entry points take mLock and then use Find, AddOrReplace, Remove or
 * Write, which take no lock themselves and need it held. Two stamps drive saving: a change raises
 * mChangeStamp, a save raises mSavedStamp, and the timer saves while the first is ahead. Loading
 * reads the file, creates it when missing, or sets a damaged one aside and rebuilds the list from
 * a scan. Rebuild scans without the lock and then replays the changes made meanwhile.
 */
#include "quotes/CVadovuRurozeDB.h"

#include "foundation/AlertSeam.h"
#include "foundation/BCFString.h"
#include "foundation/BDataStream.h"
#include "foundation/BException.h"
#include "foundation/BFile.h"
#include "foundation/BFileHeader.h"
#include "foundation/BVectorStream.h"
#include "foundation/Clock.h"
#include "foundation/CommonStrings.h"
#include "foundation/ErrorTexts.h"
#include "foundation/FileDamage.h"
#include "foundation/FolderWalk.h"
#include "foundation/StOpenForRead.h"
#include "foundation/StSafeSave.h"
#include "foundation/VectorStreamForms.h"
#include "foundation/StSemaphoreLock.h"
#include "quotes/AppendedQuoteFiles.h"
#include "quotes/CDataFoldersRec.h"
#include "quotes/NewQuoteFiles.h"
#include "quotes/ProcessSlot.h"
#include "quotes/QFileReadCache.h"

#include <algorithm>
#include <typeinfo>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr const char* kVadovuRurozeTable = "VadovuRuroze";

[[noreturn]] void ThrowPresence(const CTickerID& ticker, int32_t code, const char* text)
{
    // The text is appended directly to the ticker's description, which is why the callers' texts
    // begin with a space.
    BException::ThrowWithName(ticker.GetDescription() + LocalizedString(kVadovuRurozeTable, text), code);
}

// Keeps the last of each run of equal records, as inserting them in file order would.
void SortAndDropDuplicates(std::vector<CVadovuRurozeRec>& items)
{
    // Looks for a neighbour pair that is not strictly ascending. Without one the list is already
    // sorted and unique, the usual case for a file written from the sorted list, and nothing is
    // copied.
    if (std::adjacent_find(items.begin(), items.end(), [](const auto& a, const auto& b) { return !(a < b); }) ==
        items.end())
        return;
    // The sort must be stable: equal records have to stay in file order for the loop below to keep
    // the last. B1, A1, B2 sorts to A1, B1, B2 and ends as A1, B2.
    std::stable_sort(items.begin(), items.end());
    std::vector<CVadovuRurozeRec> kept;
    kept.reserve(items.size());
    for (const CVadovuRurozeRec& item : items) {
        if (!kept.empty() && kept.back() == item)
            kept.back() = item;
        else
            kept.push_back(item);
    }
    items = std::move(kept);
}

} // namespace

CVadovuRurozeDB& CVadovuRurozeDB::GetVadovuRurozeDB()
{
    return vexil::ProcessSlot<CVadovuRurozeDB>::GetOrMake([] {
        std::unique_ptr<CVadovuRurozeDB> db(new CVadovuRurozeDB);
        // The read comes before the timer, so no timed save can run on a list that is not loaded
        // yet. If the read throws, the new object is destroyed and no timer was started.
        db->ReadVadovuRurozeDB();
        db->mSaveTimer.Set(db.get(), &CVadovuRurozeDB::OnSaveTimer);
        db->mSaveTimer.Install(vexil::kVadovuRurozeSaveInterval, 0.0);
        return db;
    });
}

void CVadovuRurozeDB::DeleteVadovuRurozeDB()
{
    // Take empties the slot and passes ownership here, so the object is destroyed on return, even
    // if the write throws. The write happens whether or not anything changed.
    std::unique_ptr<CVadovuRurozeDB> db = vexil::ProcessSlot<CVadovuRurozeDB>::Take();
    if (db)
        db->WriteVadovuRurozeDB();
}

CVadovuRurozeDB::~CVadovuRurozeDB() = default;

std::filesystem::path CVadovuRurozeDB::GetVadovuRurozePath()
{
    return GetDataFolders().quotes / vexil::kVadovuRurozeFileName;
}

int64_t CVadovuRurozeDB::NextStamp()
{
    // Stamps of changes and saves must differ even within one microsecond, or a
    // change made right after a save would look saved already.
    const int64_t last = std::max(mChangeStamp, mSavedStamp);
    // With both stamps at 1000 and the clock still at 1000, the result is 1001. A clock that was
    // set back cannot lower the stamps either.
    return std::max(int64_t(vexil::GetClock().Microseconds()), last + 1);
}

// Call with mLock held. The pointer leads into mRecords and is good only until the list next
// changes or the lock is released.
const CVadovuRurozeRec* CVadovuRurozeDB::Find(const CTickerID& ticker) const
{
    CVadovuRurozeRec key;
    key.tickerID = ticker;
    const int32_t index = mRecords.FindItem(key);
    return index < 0 ? nullptr : &mRecords.items[size_t(index)];
}

bool CVadovuRurozeDB::ContainsTicker(const CTickerID& ticker)
{
    StSemaphoreLock lock(mLock);
    // The answer describes the moment of the call; once the lock is released, another thread may
    // add or remove the ticker.
    return Find(ticker) != nullptr;
}

void CVadovuRurozeDB::CheckTickerExists(const CTickerID& ticker)
{
    if (!ContainsTicker(ticker))
        ThrowPresence(ticker, vexil::kTickerNotListed, " is not in the VadovuRuroze");
}

void CVadovuRurozeDB::CheckTickerNotExists(const CTickerID& ticker)
{
    if (ContainsTicker(ticker))
        ThrowPresence(ticker, vexil::kTickerAlreadyListed, " already exists in the VadovuRuroze");
}

int16_t CVadovuRurozeDB::FindSecTypeOfTicker(const CTickerID& ticker)
{
    StSemaphoreLock lock(mLock);
    CTickerID probe;
    for (int16_t secType = 1; secType <= 7; ++secType) {
        // Only the ticker text of the argument counts, its own type is ignored. Types are tried in
        // ascending order, so a text listed under types 2 and 5 gives 2; 0 means it is listed
        // under none.
        probe.Set(ticker.GetTickerBytes(), secType);
        if (Find(probe) != nullptr)
            return secType;
    }
    return 0;
}

int32_t CVadovuRurozeDB::CountBySecType(int16_t secType)
{
    StSemaphoreLock lock(mLock);
    // Type 0 stands for all types here, as it does in GetRecordsBySecType.
    if (secType == 0)
        return mRecords.size();
    return int32_t(std::count_if(mRecords.items.begin(), mRecords.items.end(),
                                 [secType](const CVadovuRurozeRec& r) { return r.tickerID.GetSecType() == secType; }));
}

int64_t CVadovuRurozeDB::GetChangeStamp()
{
    StSemaphoreLock lock(mLock);
    return mChangeStamp;
}

int64_t CVadovuRurozeDB::GetSavedStamp()
{
    StSemaphoreLock lock(mLock);
    return mSavedStamp;
}

void CVadovuRurozeDB::GetRecord(const CTickerID& ticker, CVadovuRurozeRec& record)
{
    StSemaphoreLock lock(mLock);
    const CVadovuRurozeRec* found = Find(ticker);
    if (found)
        record = *found;
    else
        record.Clear();
}

CVadovuRurozeRec CVadovuRurozeDB::GetRecordCopy(const CTickerID& ticker)
{
    CVadovuRurozeRec record;
    GetRecord(ticker, record);
    return record;
}

int64_t CVadovuRurozeDB::GetRecordsBySecType(BVector<CVadovuRurozeRec>& list, int16_t secType)
{
    list.items.clear();
    StSemaphoreLock lock(mLock);
    // The records are in order, so a plain list without duplicates can meet an equal
    // record only as its last: checking that one keeps what Insert does without a
    // search through the whole list per record (quadratic on a large database).
    const bool plain = typeid(list) == typeid(BVector<CVadovuRurozeRec>) && !list.allowDuplicates;
    for (const CVadovuRurozeRec& record : mRecords.items) {
        if (secType != 0 && record.tickerID.GetSecType() != secType)
            continue;
        // A list of a derived class, or one that allows duplicates, gets its records through its
        // own Insert, so its order and duplicate rules still apply.
        if (!plain)
            list.Insert(record);
        else if (!list.items.empty() && list.items.back() == record)
            list.items.back() = record;
        else
            list.items.push_back(record);
    }
    // The stamp is taken under the same lock as the copy, so a caller can compare it with
    // GetChangeStamp later to learn whether its list is out of date.
    return mChangeStamp;
}

BCFString CVadovuRurozeDB::GetTickerDescription(const CTickerID& ticker, bool withName, bool withDates,
                                                bool withCount)
{
    BCFString text = ticker.GetDescription();
    const CVadovuRurozeRec record = GetRecordCopy(ticker);
    // An unlisted ticker gives just its own description, whatever details were asked for.
    if (record.tickerID.IsEmpty() || record.tickerID.GetSecType() == 0)
        return text;
    const BCFString gap("  ");
    if (withName)
        text = text + gap + record.GetName();
    if (withDates && record.count > 0)
        text = text + gap + BDate::FormatRange(BDate(record.firstLine.date), BDate(record.lastLine.date));
    // A count of 1 takes text 110022; any other count, 0 included, takes 110023.
    if (withCount)
        text = text + gap + BCFString::FromInteger(record.count) + BCFString(" ") +
               GetCommonString(record.count == 1 ? 110022 : 110023);
    return text;
}

BDate CVadovuRurozeDB::GetLatestQuoteDate(int32_t limit, bool ignoreFuture)
{
    BDate today;
    today.SetToToday();
    // The limit lies one day past today's value, so a date slightly ahead of the local day still
    // counts. Dates beyond it are skipped only when ignoreFuture is set.
    const uint32_t cutoff = today.GetSeconds() + BDate::kSecondsPerDay;
    uint32_t latest = 0;
    StSemaphoreLock lock(mLock);
    // A negative limit counts as 0 and one past the end as the list size: with 10 records, -5
    // looks at none and 50 at all 10. The records looked at are the first in ticker order, not the
    // newest, and if none qualifies the result is BDate(0).
    const size_t n = std::min(size_t(std::max(limit, 0)), mRecords.items.size());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t date = mRecords.items[i].lastLine.date;
        if ((!ignoreFuture || date <= cutoff) && date > latest)
            latest = date;
    }
    return BDate(latest);
}

bool CVadovuRurozeDB::AddOrReplace(const CVadovuRurozeRec& record)
{
    const int32_t before = mRecords.size();
    mRecords.Insert(record);
    mChangeStamp = NextStamp();
    // While a rebuild is scanning, its result will replace mRecords, so the change is also logged
    // for replay.
    if (mRebuildChanges)
        mRebuildChanges->push_back({true, record});
    // True when the list grew, that is for a new identity; false when an existing record was
    // replaced.
    return mRecords.size() > before;
}

bool CVadovuRurozeDB::Remove(const CTickerID& ticker)
{
    CVadovuRurozeRec key;
    key.tickerID = ticker;
    // Logged before the lookup, even for a ticker that is not listed: the running scan may have
    // picked up its file, and the replay must then take it out again.
    if (mRebuildChanges)
        mRebuildChanges->push_back({false, key});
    const int32_t index = mRecords.FindItem(key);
    if (index < 0)
        return false;
    mRecords.Remove(index);
    mChangeStamp = NextStamp();
    return true;
}

bool CVadovuRurozeDB::AddOrReplaceRecord(const CVadovuRurozeRec& record)
{
    StSemaphoreLock lock(mLock);
    return AddOrReplace(record);
}

bool CVadovuRurozeDB::RemoveRecord(const CVadovuRurozeRec& record)
{
    StSemaphoreLock lock(mLock);
    return Remove(record.tickerID);
}

bool CVadovuRurozeDB::RemoveTicker(const CTickerID& ticker)
{
    StSemaphoreLock lock(mLock);
    return Remove(ticker);
}

void CVadovuRurozeDB::Rebuild()
{
    {
        StSemaphoreLock lock(mLock);
        // Starting the log before the scan leaves no gap in which a change could be missed by
        // both.
        mRebuildChanges.emplace();
    }
    try {
        CVadovuRurozeList scanned;
        // Runs without the lock, so other threads can go on reading and changing the list during a
        // long scan.
        QFileReadCache::GetQFileReadCache().ScanQuoteFiles(scanned);
        StSemaphoreLock lock(mLock);
        // Replayed in the order the changes were made, so an add followed by a removal of the same
        // ticker ends as removed. The lock is held from here through the swap, so no change can
        // slip in between.
        for (const RebuildChange& change : *mRebuildChanges) {
            if (change.add) {
                scanned.Insert(change.record);
            } else if (const int32_t index = scanned.FindItem(change.record); index >= 0) {
                scanned.Remove(index);
            }
        }
        mRebuildChanges.reset();
        mRecords = std::move(scanned);
        mChangeStamp = NextStamp();
        // If this throws, the new list stays in memory with its change stamp ahead of the saved
        // one, so the next timed save tries again.
        Write();
    } catch (const BException& e) {
        {
            // Unwinding has already released the lock taken inside the try block. The log is
            // dropped so that later changes stop adding to it, and the lock is free again before
            // the alert is shown.
            StSemaphoreLock lock(mLock);
            mRebuildChanges.reset();
        }
        vexil::AlertRequest alert;
        alert.alertType = 0;
        alert.message = GetErrorTitle(e);
        alert.informative = GetErrorDetail(e);
        vexil::RunAlert(alert);
    } catch (...) {
        StSemaphoreLock lock(mLock);
        mRebuildChanges.reset();
        throw;
    }
}

void CVadovuRurozeDB::StreamOutRecords(BStream& stream, const CVadovuRurozeList& records)
{
    BFileHeader::WriteShort(stream, vexil::kVadovuRurozeFileType, vexil::kVadovuRurozeVersion);
    const uint8_t allowDuplicates = 0;
    stream.WriteBytes(&allowDuplicates, 1);
    const int32_t count = records.size();
    stream.WriteLong(count);
    // StreamInRecords checks this byte size against the count, which lets it notice when one of
    // the two fields is damaged.
    stream.WriteLong(vexil::StreamedCount(size_t(count), size_t(CVadovuRurozeRec::kStreamSize)));
    for (const CVadovuRurozeRec& record : records.items)
        record.StreamOut(stream);
}

bool CVadovuRurozeDB::StreamInRecords(BStream& stream, CVadovuRurozeList& records)
{
    BFileHeader::ReadShortChecked(stream, vexil::kVadovuRurozeFileType, vexil::kVadovuRurozeVersion);
    // The stored duplicates flag is read and not used: identities are unique here
    // whatever a damaged file says.
    uint8_t allowDuplicates = 0;
    stream.ReadBytes(&allowDuplicates, 1);
    int32_t count = stream.ReadLong();
    const int32_t bytes = stream.ReadLong();
    vexil::CheckStoredRecordCount(stream, count);
    std::vector<CVadovuRurozeRec> items;
    bool countsDisagree = false;
    if (count > 0) {
        // Compared in 64 bits, since a damaged count times the record size could overflow 32.
        if (int64_t(bytes) != int64_t(count) * CVadovuRurozeRec::kStreamSize) {
            const std::optional<int32_t> agreed =
                vexil::AgreedRecordCount(count, bytes, CVadovuRurozeRec::kStreamSize, stream.GetBytesLeft());
            if (!agreed)
                BException::Throw(stream.ShortReadStatus());
            count = *agreed;
            // The list is still usable, but the caller is told so that the file gets corrected
            // count fields.
            countsDisagree = true;
        }
        // Has to come before the multiplication and the allocation below, which take the count as
        // given.
        stream.CheckCount(count, CVadovuRurozeRec::kStreamSize);
        const int32_t blockBytes = count * CVadovuRurozeRec::kStreamSize;
        // One read for the whole block, then the records from memory.
        std::vector<char> block(static_cast<size_t>(blockBytes));
        stream.ReadBytes(block.data(), blockBytes);
        BDataStream memory;
        memory.SetReadOnlyBuffer(block.data(), blockBytes);
        items.resize(size_t(count));
        for (CVadovuRurozeRec& item : items)
            item.StreamIn(memory);
        SortAndDropDuplicates(items);
    }
    // The caller's list is touched only here, after every record was read, so an exception leaves
    // it unchanged.
    records.items = std::move(items);
    records.allowDuplicates = 0;
    return countsDisagree;
}

void CVadovuRurozeDB::ReadVadovuRurozeDB()
{
    const std::filesystem::path path = GetVadovuRurozePath();
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone counts as present and
    // is not taken for a missing file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        // Writes the list as it stands in memory, which is empty on the first load, so that the
        // next start finds a file.
        WriteVadovuRurozeDB();
        return;
    }
    CVadovuRurozeList records;
    BFile file(path);
    bool countsDisagree = false;
    try {
        StOpenForRead open(file);
        try {
            countsDisagree = StreamInRecords(file, records);
        } catch (BException& e) {
            // Stamped in an inner handler, while the file is still open; by the time the outer
            // handler decides about damage, the open guard is gone and the file can be renamed.
            vexil::StampReadError(e, file);
            throw;
        }
    } catch (const BException& e) {
        // A file whose bytes do not read as an index (zeros a lost block left,
        // garbage, another kind of file) is damage: set aside and rebuilt from the
        // quote files. An index of a newer version is not ours to replace, and a
        // file that cannot be read at all may read again once the user fixes it.
        if (!vexil::IsDamageError(e) || e.GetCode() == vexil::kFileFromNewerVersion)
            throw;
        RebuildFromDamaged(path);
        return;
    }
    StSemaphoreLock lock(mLock);
    mRecords = std::move(records);
    mChangeStamp = NextStamp();
    // The second stamp is larger than the first, which marks the fresh list as saved and keeps the
    // timer from rewriting an unchanged file.
    mSavedStamp = NextStamp();
    // Count fields that disagree are written anew by the next save.
    if (countsDisagree)
        mChangeStamp = NextStamp();
}

void CVadovuRurozeDB::RebuildFromDamaged(const std::filesystem::path& path)
{
    // Kept aside under a name of its own, never deleted: it may still help the user.
    std::filesystem::path aside;
    std::error_code ec;
    for (int32_t n = 1;; ++n) {
        aside = path;
        // Tries the file name with " (damaged)", then " (damaged 2)", " (damaged 3)" and so on
        // until one is free, so earlier copies are not overwritten.
        aside += n == 1 ? std::string(" (damaged)") : " (damaged " + std::to_string(n) + ")";
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec)))
            break;
    }
    // The rename must succeed before anything is written, because Write below saves under the
    // original name.
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        BException e(vexil::OSErrFromErrorCode(ec));
        vexil::StampPathError(e, path, vexil::kFileOpWriting);
        throw e;
    }
    CVadovuRurozeList scanned;
    QFileReadCache::GetQFileReadCache().ScanQuoteFiles(scanned);
    StSemaphoreLock lock(mLock);
    mRecords = std::move(scanned);
    mChangeStamp = NextStamp();
    Write();
    // Set only after the new index has been written; TakeSetAsideIndex then hands the path out
    // once.
    mSetAside = aside;
}

std::optional<std::filesystem::path> CVadovuRurozeDB::TakeSetAsideIndex()
{
    StSemaphoreLock lock(mLock);
    return std::exchange(mSetAside, std::nullopt);
}

// Call with mLock held. Both steps on the quote files have to finish before the index is saved.
void CVadovuRurozeDB::Write()
{
    // The index on disk must not list a quote file that a crash could still take.
    vexil::NewQuoteFiles::MakeDurableIfAny();
    // Nor a count that a file's count fields on the disk may not hold yet: such a
    // file is listed as its flushed fields stand, and the next save lists it anew.
    std::vector<CVadovuRurozeRec> flushed;
    if (vexil::AppendedQuoteFiles* appended = vexil::AppendedQuoteFiles::Find())
        flushed = appended->FlushedRecords();
    bool heldBack = false;
    BVectorStream image;
    if (flushed.empty()) {
        StreamOutRecords(image, mRecords);
    } else {
        // The substitution is made in a copy, so memory keeps the newer figures. If memory counts
        // 120 quotes and the flushed fields say 100, the file lists 100.
        CVadovuRurozeList listed = mRecords;
        for (const CVadovuRurozeRec& record : flushed) {
            const int32_t index = listed.FindItem(record);
            // A flushed record whose ticker is no longer listed is skipped, not added back.
            if (index >= 0 && !(listed.items[size_t(index)].count == record.count &&
                                listed.items[size_t(index)].lastLine.date == record.lastLine.date)) {
                listed.items[size_t(index)] = record;
                heldBack = true;
            }
        }
        StreamOutRecords(image, listed);
    }
    BFile file(GetDataFolders().quotes, BCFString(vexil::kVadovuRurozeFileName), vexil::kApplicationCreator,
               vexil::kVadovuRurozeFileType);
    // The whole image is built in memory first, so an error while streaming records comes up
    // before the file is touched.
    const BVector<char>& bytes = image.GetData();
    vexil::StSafeSave::Save(file, [&bytes](BStream& out) { out.WriteBytes(bytes.items.data(), bytes.size()); });
    // Reached only when the save did not throw; otherwise the list still counts as unsaved.
    mSavedStamp = NextStamp();
    // Moves the change stamp ahead again, so the next SaveIfChanged writes the held-back figures
    // without waiting for another change.
    if (heldBack)
        mChangeStamp = NextStamp();
}

void CVadovuRurozeDB::WriteVadovuRurozeDB()
{
    StSemaphoreLock lock(mLock);
    Write();
}

void CVadovuRurozeDB::SaveIfChanged()
{
    StSemaphoreLock lock(mLock);
    // Comparing and writing under one lock keeps a change from falling between the check and the
    // save.
    if (mChangeStamp > mSavedStamp)
        Write();
}

void CVadovuRurozeDB::OnSaveTimer(TTimer<CVadovuRurozeDB>&)
{
    SaveIfChanged();
}
